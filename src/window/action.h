// What pressing a control does, the same code in both front ends.
#pragma once

#include <optional>

#include "report/failure_report.h"
#include "window/form.h"

namespace quorvel {

// Clears the ban list; the box to show where that failed, nothing where it
// worked. Any other exception is a fault of the program and passes through.
std::optional<FailureReport> ClearBanListOrReport(const TextConversion& conversion = {});

// Runs the action; the box to show where it failed, nothing where it worked
// or there is nothing to do. Any other exception passes through, as from
// ClearBanListOrReport.
inline std::optional<FailureReport> RunAction(form::Action action,
                                              const TextConversion& conversion = {}) {
  switch (action) {
    case form::Action::kClearBanList:
      return ClearBanListOrReport(conversion);
    case form::Action::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace quorvel
