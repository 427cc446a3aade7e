/*
 * Runs the reset and turns a BanListError into a box worded for a window's user.
 */
#include "window/action.h"

#include "banlist/ban_list.h"

namespace quorvel {

std::optional<ErrorBox> ClearBanListOrReport(const TextConversion& conversion) {
  try {
    ClearBanList();
  } catch (const BanListError& error) {
    return ErrorBoxFor(error, Audience::kWindow, conversion);
  }
  return std::nullopt;
}

}  // namespace quorvel
