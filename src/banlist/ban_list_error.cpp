#include "ban_list.h"

#include <utility>

namespace quorvel {

BanListError::BanListError(BanListProblem problem, int code, const std::string& description,
                           std::string path)
    : std::runtime_error(description), problem_(problem), code_(code), path_(std::move(path)) {}

}  // namespace quorvel
