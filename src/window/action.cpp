/*
 * Clears the ban list of the working folder, turning a BanListError from either call into a window
 * report.
 */
#include "window/action.h"

#include "banlist/ban_list.h"

namespace quorvel {

std::optional<FailureReport> ClearBanListOrReport(const TextConversion& conversion) {
  try {
    ClearBanList(WorkingFolder());
  } catch (const BanListError& error) {
    return FailureReportFor(error, Audience::kWindow, conversion);
  }
  return std::nullopt;
}

}  // namespace quorvel
