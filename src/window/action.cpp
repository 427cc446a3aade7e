#include "window/action.h"

namespace quorvel {

std::optional<ErrorBox> RunAction(form::Action action, const TextConversion& conversion) {
  switch (action) {
    case form::Action::kClearBanList:
      return ClearBanListOrReport(conversion);
    case form::Action::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace quorvel
