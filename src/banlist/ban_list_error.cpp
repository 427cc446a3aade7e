#include "ban_list.h"

#include <utility>

namespace quorvel {

BanListError::BanListError(BanListProblem problem, int code, std::string path, Owners owners,
                           std::string game_folder)
    : problem_(problem),
      code_(code),
      path_(std::move(path)),
      owners_(std::move(owners)),
      game_folder_(std::move(game_folder)) {}

// Only a caller that does not expect the error shows this; the report says more.
const char* BanListError::what() const noexcept { return "the ban list could not be cleared"; }

}  // namespace quorvel
