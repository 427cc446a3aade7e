/*
 * Builds the exception a failed reset throws; both strings come by value and are moved in.
 */
#include "ban_list.h"

#include <utility>

namespace quorvel {

BanListError::BanListError(BanListProblem problem, int code, std::string description,
                           std::string path)
    : problem_(problem),
      code_(code),
      description_(std::move(description)),
      path_(std::move(path)) {}

}  // namespace quorvel
