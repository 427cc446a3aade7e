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

}  // namespace quorvel
