// quorvel-clear's run over its arguments, its streams handed in: the exit
// status, what goes to each stream, and a lost output.
#include "clear/command.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "identity.h"
#include "test_support.h"

namespace quorvel::cli {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

using Words = std::vector<std::string>;

// Runs the command in-process once for each row of a table, against a game folder that already
// holds an old ban list, then checks the exit status, the list's content and both streams. The
// functions handed in as streams carry no state of their own, so they meet the test in one global:
// the test resets it and sets the output's fate before the run, the functions read that fate and
// append text during it, and the checks read the text afterwards.
constexpr std::string_view kPrefix = "quorvel-clear: ";
constexpr std::string_view kTryHelp = "Try 'quorvel-clear --help' for more information.";
// Has to differ from test::kCleared, or a row could not tell a cleared list from one left alone.
constexpr std::string_view kOldList = "$Ban::numBans = 1;\r\n";
// CloseOut gives these words as the reason, and the lost-output rows spell them out again after
// "write error: ", so both change together.
constexpr std::string_view kLostWords = "the disk is full";

// As the platform's users write a command line.
#ifdef _WIN32
constexpr auto kSyntax = command_line::Syntax::kWindows;
#else
constexpr auto kSyntax = command_line::Syntax::kPosix;
#endif

// What becomes of the command's output: written, lost (every write fails and
// closing says why), or naming a list cleared fails as a fault of the program.
enum class Output { kWritten, kLost, kNamingFails };

struct RunRow {
  const char* name;
  Words arguments;  // "." is the game folder, "no-such" is no folder
  Output output;
  int status;
  bool list_cleared;
  // Compared only when out_starts is empty; the 0 in the Help and Version rows is not checked.
  std::size_t cleared_lines;  // "Cleared PATH" lines on standard output
  const char* out_starts;     // standard output, when it is not cleared lists
  bool told;                  // anything on standard error
  // A suffix, so "" matches any text: rows with told true and "" here check only that something
  // was written and how its lines begin.
  const char* err_ends;
};

// Several rows pin an order of work. UnknownOption puts "." before "-x" and still expects the old
// list, so the whole command line must be read before any folder is cleared. LostOutput expects a
// cleared list together with kSomeFailed, since the loss shows up after the work is done.
// LostOutputKeepsTheUsageError expects kWrongCommandLine to win over the status of a lost output.
const std::array kRunRows{
    RunRow{"CurrentFolder", {}, Output::kWritten, kAllCleared, true, 1, "", false, ""},
    RunRow{"FolderGiven", {"."}, Output::kWritten, kAllCleared, true, 1, "", false, ""},
    RunRow{"EachFolderNamed", {".", "."}, Output::kWritten, kAllCleared, true, 2, "", false, ""},
    RunRow{"Quiet", {"-q", "."}, Output::kWritten, kAllCleared, true, 0, "", false, ""},
    RunRow{"NoSuchFolder", {"no-such"}, Output::kWritten, kSomeFailed, false, 0, "", true, ""},
    RunRow{"NextFolderAfterAFailure",
           {"no-such", "."},
           Output::kWritten,
           kSomeFailed,
           true,
           1,
           "",
           true,
           ""},
    RunRow{"FailureAfterAClearedList",
           {".", "no-such"},
           Output::kWritten,
           kSomeFailed,
           true,
           1,
           "",
           true,
           ""},
    RunRow{"UnknownOption",
           {".", "-x"},
           Output::kWritten,
           kWrongCommandLine,
           false,
           0,
           "",
           true,
           "quorvel-clear: unknown option '-x'\n"
           "Try 'quorvel-clear --help' for more information.\n"},
    RunRow{"Help",
           {".", "--help"},
           Output::kWritten,
           kAllCleared,
           false,
           0,
           "Usage: quorvel-clear [OPTION]... [FOLDER]...\n",
           false,
           ""},
    RunRow{"Version",
           {"--version"},
           Output::kWritten,
           kAllCleared,
           false,
           0,
           "quorvel-clear (Quorvel) " QUORVEL_DISPLAY_VERSION "\n",
           false,
           ""},
    RunRow{"LostOutput",
           {"."},
           Output::kLost,
           kSomeFailed,
           true,
           0,
           "",
           true,
           "quorvel-clear: write error: the disk is full\n"},
    RunRow{"LostOutputOfQuiet",
           {"-q"},
           Output::kLost,
           kSomeFailed,
           true,
           0,
           "",
           true,
           "quorvel-clear: write error: the disk is full\n"},
    RunRow{"LostHelp",
           {"-h"},
           Output::kLost,
           kSomeFailed,
           false,
           0,
           "",
           true,
           "quorvel-clear: write error: the disk is full\n"},
    RunRow{"LostOutputAfterAFailure",
           {"no-such"},
           Output::kLost,
           kSomeFailed,
           false,
           0,
           "",
           true,
           "quorvel-clear: write error: the disk is full\n"},
    RunRow{"LostOutputKeepsTheUsageError",
           {"-x"},
           Output::kLost,
           kWrongCommandLine,
           false,
           0,
           "",
           true,
           "Try 'quorvel-clear --help' for more information.\n"
           "quorvel-clear: write error: the disk is full\n"},
    RunRow{"FaultOfTheProgram", {"."}, Output::kNamingFails, kSomeFailed, true, 0, "", true, ""},
};

// The streams are plain functions, as the command's mains hand them in.
struct Captured {
  Output output = Output::kWritten;
  std::string out;
  std::string err;
};
Captured captured;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void Out(std::string_view text) {
  // Lost text is dropped without a sign, as this function returns nothing; the command learns of
  // the loss only from CloseOut.
  if (captured.output != Output::kLost) captured.out += text;
}

void Err(std::string_view text) { captured.err += text; }

// An empty string means the output was closed well; any other text is the reason it was lost.
std::string CloseOut() {
  return captured.output == Output::kLost ? std::string(kLostWords) : std::string();
}

std::string AsItIs(const std::string& text) { return text; }

std::string Named(const std::string& path) {
  // The FaultOfTheProgram row expects the list to be cleared already when this throws, and the
  // exception to end as kSomeFailed with a message rather than escape from Run.
  if (captured.output == Output::kNamingFails) throw std::runtime_error("no name");
  return path;
}

// The rows' arguments are ASCII, in whichever form the platform hands them.
std::string Argument(const FolderName& argument) {
  std::string shown;
  for (const auto c : argument) shown += static_cast<char>(c);
  return shown;
}

// A final newline adds no empty line: "a\nb\n" gives two lines and "" gives none. An empty line in
// the middle is kept, and would fail the checks on how lines begin.
Words Lines(const std::string& text) {
  Words lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RunRows : public testing::TestWithParam<RunRow> {};

TEST_P(RunRows, StatusAndStreams) {
  const RunRow& row = GetParam();
  // Rows name the folder as "." or not at all, so the run depends on this object having made its
  // root the working directory.
  test::GameFolder game;
  game.MakeFolders("fps/server");
  game.WriteFile("fps/server/ipBanList.CS", kOldList);
  // The global outlives each row, so text left by an earlier one would spoil the checks. The reset
  // comes before the output is set, because it puts back kWritten.
  captured = Captured{};
  captured.output = row.output;
  std::vector<FolderName> arguments;
  for (const std::string& word : row.arguments) arguments.emplace_back(word.begin(), word.end());
  const Streams streams{.out = Out,
                        .err = Err,
                        .argument = Argument,
                        .close_out = CloseOut,
                        .conversion = {.system_text = AsItIs, .path = Named}};
  const int status = cli::Run(arguments, streams, kSyntax);

  EXPECT_EQ(status, row.status) << captured.err;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), row.list_cleared ? test::kCleared : kOldList);
  if (*row.out_starts != '\0') {
    EXPECT_TRUE(captured.out.starts_with(row.out_starts)) << captured.out;
  } else {
    const Words lines = Lines(captured.out);
    EXPECT_EQ(lines.size(), row.cleared_lines) << captured.out;
    for (const std::string& line : lines) {
      // Only the two ends are compared, which leaves the spelling of the path between them open.
      EXPECT_TRUE(line.starts_with("Cleared ") && line.ends_with("ipBanList.CS")) << line;
    }
  }
  EXPECT_EQ(!captured.err.empty(), row.told) << captured.err;
  EXPECT_TRUE(captured.err.ends_with(row.err_ends)) << captured.err;
  // Holds for each line, not just the first: a message that runs over several lines must repeat
  // the prefix on every one, the hint about --help excepted.
  for (const std::string& line : Lines(captured.err)) {
    EXPECT_TRUE(line.starts_with(kPrefix) || line == kTryHelp) << line;
  }
}

// GoogleTest needs the generated names to be unique within the suite and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, RunRows, testing::ValuesIn(kRunRows), test::RowName());

}  // namespace
}  // namespace quorvel::cli
