#include "report/failure_report.h"

#include <exception>
#ifndef _WIN32
#include <system_error>
#endif

#include "identity.h"
#ifdef _WIN32
#include "win32/system_text.h"
#endif

// Every problem has its advice in every build, not only where warnings are errors.
#pragma GCC diagnostic error "-Wswitch"

namespace quorvel {
namespace {

constexpr std::string_view kParagraphBreak = "\n\n";

constexpr std::string_view kFailureHeadline = "The ban list could not be cleared.";
constexpr std::string_view kRefusalTitle = "Quorvel - Refused";
constexpr std::string_view kRefusalHeadline = "Quorvel refused to write the ban list.";
constexpr std::string_view kUnexpectedErrorTitle = "Quorvel - Error";
constexpr std::string_view kUnexpectedErrorHeadline = "Quorvel stopped after an unexpected error.";

// The folder below the game folder that the list lives in.
constexpr std::string_view kServerFolder = kBanListPath.substr(0, kBanListPath.rfind('/'));

// Quorvel.exe is copied into the game folder; on Linux the installed program
// is started there by its launcher, from the file manager or a terminal.
#ifdef _WIN32
constexpr std::string_view kFolderMissingAdvice =
    "Put Quorvel in the BlockLand0002 folder and start it from there.";
#else
constexpr std::string_view kFolderMissingAdvice =
    "Start Quorvel from the applications menu and choose the BlockLand0002 folder, or "
    "run " QUORVEL_LAUNCHER " with that folder.";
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

// Refusals: the entry shown was planted or left by someone else. The one fix
// that is always safe is to remove the name: that never touches what a link
// or another name of the file leads to.
#ifdef _WIN32
constexpr std::string_view kLinkRefusedAdvice =
    "Remove the link (del for a link to a file, rmdir for a junction or a link to a folder: "
    "both remove the link only, never what it leads to) and try again; where it stood for "
    "the fps or server folder, put that folder itself in its place first.";
constexpr std::string_view kRemoveNameAdvice =
    "Remove this name of the file with del, which leaves the file under its other names, and "
    "try again: Quorvel then makes a new list.";
constexpr std::string_view kRemoveListAdvice =
    "Remove the list with del and try again: Quorvel then makes a new list.";
#else
constexpr std::string_view kLinkRefusedAdvice =
    "Remove the link with rm, which removes the link only, never what it leads to, and try "
    "again; where it stood for the fps or server folder, put that folder itself in its place "
    "first.";
constexpr std::string_view kRemoveNameAdvice =
    "Remove this name of the file with rm, which leaves the file under its other names, and "
    "try again: Quorvel then makes a new list.";
constexpr std::string_view kRemoveListAdvice =
    "Remove the list with rm (rm removes the name only) and try again: Quorvel then makes a "
    "new list.";
#endif
// Only a run by root places its working directory by PWD, which Windows has not.
#ifdef _WIN32
constexpr std::string_view kWorkingFolderAdvice = kFolderMissingAdvice;
#else
constexpr std::string_view kWorkingFolderAdvice =
    "Start Quorvel with " QUORVEL_LAUNCHER " and the game folder's full path.";
#endif
constexpr std::string_view kCommandWorkingFolderAdvice =
    "Give " QUORVEL_COMMAND " the game folder by its full path.";

// What the user can do about each problem. No default: a problem added
// without its advice stops the build here.
std::string_view Advice(BanListProblem problem, Audience audience) {
  const bool window = audience == Audience::kWindow;
  switch (problem) {
    case BanListProblem::kGameFolderMissing:
    case BanListProblem::kFolderMissing:
      return window ? kFolderMissingAdvice : kCommandFolderMissingAdvice;
    case BanListProblem::kNotWritable:
      return kNotWritableAdvice;
    case BanListProblem::kWriteFailed:
      return window ? kWriteFailedAdvice : kCommandWriteFailedAdvice;
    case BanListProblem::kLinkRefused:
      return kLinkRefusedAdvice;
    case BanListProblem::kSecondNameRefused:
      return kRemoveNameAdvice;
    case BanListProblem::kOwnerRefused:
    case BanListProblem::kNotAFile:
      return kRemoveListAdvice;
    case BanListProblem::kWorkingFolderUnknown:
      return window ? kWorkingFolderAdvice : kCommandWorkingFolderAdvice;
  }
  return {};
}

std::string Converted(std::string (*convert)(const std::string&), const std::string& text) {
  return convert != nullptr ? convert(text) : text;
}

// Why Quorvel refused, with whose entries it was about.
std::string Refusal(const BanListError& error, const TextConversion& conversion) {
  const Owners whose{.entry = Converted(conversion.path, error.Whose().entry),
                     .other = Converted(conversion.path, error.Whose().other),
                     .shared_folder = error.Whose().shared_folder};
  switch (error.Problem()) {
    case BanListProblem::kLinkRefused:
      if (whose.shared_folder) {
        return "It is a link of " + whose.entry +
               "'s in a folder that others than its owner may write; Quorvel follows no link "
               "there.";
      }
      if (whose.other.empty()) {
        return "It is a link of " + whose.entry +
               "'s that leads to nothing; Quorvel makes no list through a link.";
      }
      return "It is a link of " + whose.entry + "'s to a file or folder of " + whose.other +
             "'s; Quorvel follows a link only to its owner's own files.";
    case BanListProblem::kSecondNameRefused:
      if (whose.shared_folder) {
        return "It is a file of " + whose.entry +
               "'s with a second name, in a folder that others than its owner may write; "
               "Quorvel does not write a file with a second name there.";
      }
      return "It is a file of " + whose.entry + "'s with a second name, in a folder of " +
             whose.other +
             "'s; Quorvel writes a file with a second name only in its owner's "
             "own folders.";
    case BanListProblem::kOwnerRefused:
      return "It belongs to " + whose.entry + ", and " + whose.other +
             ", as whom Quorvel works in this folder, may not write it.";
    case BanListProblem::kNotAFile:
      return "It is not a regular file (a device, a FIFO or a socket); Quorvel writes only a "
             "regular file.";
    case BanListProblem::kWorkingFolderUnknown:
      return "Run by root with no game folder named, or one named from the working directory, "
             "Quorvel does not know the path of the working directory (PWD is not set or names "
             "another folder), so it cannot check the way to it.";
    default:
      return {};
  }
}

// The system's own description of an error number: strerror's, in the
// locale's encoding, on Linux; FormatMessageW's, in UTF-8, on Windows, empty
// where it has none.
std::string SystemText(int code) {
#ifdef _WIN32
  return win32::SystemDescription(static_cast<DWORD>(code));
#else
  return std::system_category().message(code);
#endif
}

// Where the system has no text for a number (FormatMessageW fails), the
// words glibc's strerror gives for one it does not know.
std::string Description(const ShownError& shown, const std::string& number,
                        const TextConversion& conversion) {
  const std::string text = Converted(conversion.system_text, shown.description);
  return text.empty() ? "Unknown error " + number : text;
}

// Which folder is missing, where a folder is: the game folder named, or the
// server folder below it.
std::string WhichFolder(const BanListError& error, const TextConversion& conversion) {
  if (error.GameFolder().empty()) return {};
  const std::string folder = Converted(conversion.path, error.GameFolder());
  if (error.Problem() == BanListProblem::kGameFolderMissing) {
    return "There is no folder " + folder + ".";
  }
  if (error.Problem() == BanListProblem::kFolderMissing) {
    return folder + " holds no " + std::string(kServerFolder) + " folder.";
  }
  return {};
}

}  // namespace

std::optional<ShownError> ShownErrorOf(const BanListError& error) {
  if (IsRefusal(error.Problem())) return std::nullopt;
  return ShownError{.number = error.Code(), .description = SystemText(error.Code())};
}

FailureReport FailureReportFor(const BanListError& error, Audience audience,
                               const TextConversion& conversion) {
  const std::string file = "File: " + Converted(conversion.path, error.Path());
  const std::string advice(Advice(error.Problem(), audience));
  const std::optional<ShownError> shown = ShownErrorOf(error);
  if (!shown) {
    return {.title = std::string(kRefusalTitle),
            .headline = std::string(kRefusalHeadline),
            .details = Refusal(error, conversion) + std::string(kParagraphBreak) + file,
            .advice = advice};
  }
  const std::string number = std::to_string(shown->number);
  std::string details = "Error " + number + ": " + Description(*shown, number, conversion);
  if (const std::string which = WhichFolder(error, conversion); !which.empty()) {
    details += std::string(kParagraphBreak) + which;
  }
  return {.title = "Quorvel - Error " + number,
          .headline = std::string(kFailureHeadline),
          .details = details + std::string(kParagraphBreak) + file,
          .advice = advice};
}

FailureReport UnexpectedFailureReport(const TextConversion& conversion) {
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

std::string Body(const FailureReport& report) {
  return report.details + std::string(kParagraphBreak) + report.advice;
}

std::string PrefixedLines(const FailureReport& report, std::string_view prefix) {
  const std::string text = FullText(report);
  std::string lines(prefix);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\n\n") == 0) ++at;
    lines += text[at];
    if (text[at] == '\n' && at + 1 < text.size()) lines += prefix;
  }
  return lines + "\n";
}

std::string FullText(const FailureReport& report) {
  return report.headline + std::string(kParagraphBreak) + Body(report);
}

}  // namespace quorvel
