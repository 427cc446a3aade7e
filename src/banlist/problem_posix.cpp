#include <cerrno>

#include "problem.h"

namespace quorvel {

BanListProblem ProblemOfSystemError(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return BanListProblem::kFolderMissing;
    case ENOSPC:
    case EDQUOT:
    case EIO:
      return BanListProblem::kWriteFailed;
    default:
      return BanListProblem::kNotWritable;
  }
}

}  // namespace quorvel
