// The wording of a failure, shared by the window's error box and the
// command's lines on standard error; neither front end words any of it
// itself. A window shows the report in a modal box it owns, then ends with
// status 1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "banlist/ban_list.h"

namespace quorvel {

struct FailureReport {
  std::string title;  // "Quorvel - Error N": the number stays readable even where the text is not
  std::string headline;  // what failed, in one sentence
  std::string details;   // the error number and the system's description, the path tried
  std::string advice;    // what the user can do about it
};

// How a front end makes the system's texts showable: its messages (in the
// locale's encoding on Linux) and file names (bytes in any encoding). The
// program's own texts are UTF-8 and pass untouched.
struct TextConversion {
  std::string (*system_text)(const std::string&) = nullptr;
  std::string (*path)(const std::string&) = nullptr;
};

// Who acts on the advice: the user of a window, or of the command that is
// given the game folder.
enum class Audience { kWindow, kCommand };

// The system's error a report shows: the number the core carries and the
// system's own description of it (strerror, FormatMessageW).
struct ShownError {
  int number = 0;
  std::string description;  // as TextConversion takes it; empty where the system has none
};

// None for a refusal, which no system call made: its report says why instead.
std::optional<ShownError> ShownErrorOf(const BanListError& error);

// The report of a failed reset, its advice for that audience.
FailureReport FailureReportFor(const BanListError& error, Audience audience,
                               const TextConversion& conversion = {});

// A fault of the program itself, caught at the front end's one edge: the same
// kind of report, with the exception's own text. Call it only inside a catch block.
FailureReport UnexpectedFailureReport(const TextConversion& conversion = {});

// Everything below the headline, as one text.
std::string Body(const FailureReport& report);

// Headline and body as one text, for a box that shows a single message.
std::string FullText(const FailureReport& report);

// The report's text for standard error: a paragraph a line, each line starting
// with `prefix` (the program's name), so that a journal that keeps each line
// as a record of its own can still find it all. Ends with a newline.
std::string PrefixedLines(const FailureReport& report, std::string_view prefix);

}  // namespace quorvel
