#include "ban_list.h"

#include <utility>

namespace quorvel {

BanListError::BanListError(BanListProblem problem, int code, std::string description,
                           std::string path, Owners owners, std::string game_folder)
    : problem_(problem),
      code_(code),
      description_(std::move(description)),
      path_(std::move(path)),
      owners_(std::move(owners)),
      game_folder_(std::move(game_folder)) {}

}  // namespace quorvel
