/*
 * Turns a failed reset, or another exception, into the texts of an error box. ClearBanListOrReport
 * runs the reset and hands a BanListError to ErrorBoxFor, which joins its number, description and
 * path with advice chosen by its problem. UnexpectedErrorBox fills the same fields from the
 * exception being handled, and Body and FullText join a finished box into one message.
 */
#include "error_box.h"

#include <exception>

#include "banlist/ban_list.h"

namespace quorvel {
namespace {

constexpr std::string_view kParagraphBreak = "\n\n";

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

// A null convert leaves the text as it is.
std::string Converted(std::string (*convert)(const std::string&), const std::string& text) {
  return convert != nullptr ? convert(text) : text;
}

}  // namespace

ErrorBox ErrorBoxFor(const BanListError& error, const TextConversion& conversion) {
  // Used in both title and details, so code 5 gives "Quorvel - Error 5" and "Error 5: " before the
  // description.
  const std::string code = std::to_string(error.Code());
  return {
      .title = "Quorvel - Error " + code,
      .headline = std::string(kErrorBoxHeadline),
      .details = "Error " + code + ": " + Converted(conversion.system_text, error.Description()) +
                 std::string(kParagraphBreak) + "File: " + Converted(conversion.path, error.Path()),
      .advice = std::string(Advice(error.Problem()))};
}

std::optional<ErrorBox> ClearBanListOrReport(const TextConversion& conversion) {
  try {
    // Only a BanListError becomes a box here; any other exception passes to the caller.
    ClearBanList();
  } catch (const BanListError& error) {
    return ErrorBoxFor(error, conversion);
  }
  return std::nullopt;
}

ErrorBox UnexpectedErrorBox(const TextConversion& conversion) {
  std::string what;
  try {
    // Rethrows the exception the caller is handling, to sort it by type; with none being handled,
    // this ends the program through std::terminate.
    throw;
  } catch (const std::exception& error) {
    what = Converted(conversion.system_text, error.what());
  } catch (...) {
    // A thrown value that is no std::exception has no what() to show.
    what = "an exception of unknown type";
  }
  return {.title = std::string(kUnexpectedErrorTitle),
          .headline = std::string(kUnexpectedErrorHeadline),
          .details = what,
          .advice = "Start Quorvel again."};
}

std::string Body(const ErrorBox& box) {
  return box.details + std::string(kParagraphBreak) + box.advice;
}

std::string FullText(const ErrorBox& box) {
  return box.headline + std::string(kParagraphBreak) + Body(box);
}

}  // namespace quorvel
