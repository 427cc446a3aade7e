#include "error_box.h"

#include <exception>

namespace quorvel {
namespace {

// Quorvel.exe is copied into the game folder; on Linux the installed program
// is started there by its launcher, from the file manager or a terminal.
#ifdef _WIN32
constexpr std::string_view kFolderMissingAdvice =
    "Put Quorvel in the BlockLand0002 folder and start it from there.";
#else
constexpr std::string_view kFolderMissingAdvice =
    "Start Quorvel from the applications menu and choose the BlockLand0002 folder, or run "
    "quorvel-open with that folder.";
#endif

std::string_view Advice(BanListProblem problem) {
  switch (problem) {
    case BanListProblem::kFolderMissing:
      return kFolderMissingAdvice;
    case BanListProblem::kNotWritable:
      return "Make sure the ban list is not read-only or open in another program, and that you "
             "may write to its folder.";
    case BanListProblem::kWriteFailed:
      return "Make sure the drive has free space and is working, then start Quorvel again.";
  }
  return {};
}

}  // namespace

std::string ErrorBoxTitle(const BanListError& error) {
  return "Quorvel - Error " + std::to_string(error.Code());
}

std::string ErrorBoxDetails(const BanListError& error) {
  std::string text = "Error " + std::to_string(error.Code()) + ": " + error.Description();
  text += "\n\nFile: " + error.Path();
  text += "\n\n";
  text += Advice(error.Problem());
  return text;
}

std::string UnexpectedErrorDetails() {
  std::string what;
  try {
    throw;
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
    what = "an exception of unknown type";
  }
  return what + "\n\nStart Quorvel again.";
}

}  // namespace quorvel
