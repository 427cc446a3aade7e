#include "error_box.h"

#include <exception>

// Every problem has its advice in every build, not only where warnings are errors.
#pragma GCC diagnostic error "-Wswitch"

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

// The command is told the folder; it is run again, not started.
constexpr std::string_view kCommandFolderMissingAdvice =
    "Give " QUORVEL_COMMAND " the BlockLand0002 folder, or run it in that folder.";
constexpr std::string_view kNotWritableAdvice =
    "Make sure the ban list is not read-only or open in another program, and that you may write "
    "to its folder.";
constexpr std::string_view kWriteFailedAdvice =
    "Make sure the drive has free space and is working, then start Quorvel again.";
constexpr std::string_view kCommandWriteFailedAdvice =
    "Make sure the drive has free space and is working, then run " QUORVEL_COMMAND " again.";

// Refusals: the file shown was planted or left by someone else, so the
// advice says why Quorvel stops there and what to put in its place.
constexpr std::string_view kLinkRefusedAdvice =
    "It is a link to a file or folder of another user, or to nothing; Quorvel does not follow "
    "it. Put the file or folder itself in its place, owned by the game's user.";
constexpr std::string_view kOwnerRefusedAdvice =
    "It belongs to another user than the folder it is in; Quorvel does not write it. Give it to "
    "the folder's owner, or delete it so that Quorvel makes a new one.";
constexpr std::string_view kNotAFileAdvice =
    "It is not a regular file (a device, a FIFO or a socket); Quorvel writes only a regular "
    "file. Delete it so that Quorvel makes a new one.";

// What the user can do about each problem. No default: a problem added
// without its advice stops the build here.
std::string_view Advice(BanListProblem problem, Audience audience) {
  const bool window = audience == Audience::kWindow;
  switch (problem) {
    case BanListProblem::kFolderMissing:
      return window ? kFolderMissingAdvice : kCommandFolderMissingAdvice;
    case BanListProblem::kNotWritable:
      return kNotWritableAdvice;
    case BanListProblem::kWriteFailed:
      return window ? kWriteFailedAdvice : kCommandWriteFailedAdvice;
    case BanListProblem::kLinkRefused:
      return kLinkRefusedAdvice;
    case BanListProblem::kOwnerRefused:
      return kOwnerRefusedAdvice;
    case BanListProblem::kNotAFile:
      return kNotAFileAdvice;
  }
  return {};
}

std::string Converted(std::string (*convert)(const std::string&), const std::string& text) {
  return convert != nullptr ? convert(text) : text;
}

// Where the system has no text for a number (FormatMessageW fails), the
// words glibc's strerror gives for one it does not know.
std::string Description(const BanListError& error, const std::string& code,
                        const TextConversion& conversion) {
  const std::string text = Converted(conversion.system_text, error.Description());
  return text.empty() ? "Unknown error " + code : text;
}

}  // namespace

ErrorBox ErrorBoxFor(const BanListError& error, Audience audience,
                     const TextConversion& conversion) {
  const std::string code = std::to_string(error.Code());
  return {.title = "Quorvel - Error " + code,
          .headline = std::string(kErrorBoxHeadline),
          .details = "Error " + code + ": " + Description(error, code, conversion) +
                     std::string(kParagraphBreak) +
                     "File: " + Converted(conversion.path, error.Path()),
          .advice = std::string(Advice(error.Problem(), audience))};
}

ErrorBox UnexpectedErrorBox(const TextConversion& conversion) {
  std::string what;
  try {
    throw;
  } catch (const std::exception& error) {
    what = Converted(conversion.system_text, error.what());
  } catch (...) {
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
