// The wording of the one error box that ends the program after a failed reset.
#pragma once

#include <string>
#include <string_view>

#include "banlist/ban_list.h"

namespace quorvel {

inline constexpr std::string_view kErrorBoxHeadline = "The ban list could not be cleared.";

// "Quorvel - Error N": the number stays readable even where the text is not.
std::string ErrorBoxTitle(const BanListError& error);

// Error number and the system's description, the path tried, and what to do.
std::string ErrorBoxDetails(const BanListError& error);

// A fault of the program itself, not of the reset, caught at the edge of the
// toolkit's callbacks: the same kind of box, with the exception's own text.
inline constexpr std::string_view kUnexpectedErrorTitle = "Quorvel - Error";
inline constexpr std::string_view kUnexpectedErrorHeadline =
    "Quorvel stopped after an unexpected error.";

// The text of the exception being handled; call it only inside a catch block.
std::string UnexpectedErrorDetails();

}  // namespace quorvel
