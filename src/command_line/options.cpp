/*
 * Builds the texts a program prints about itself, returned as strings and not printed here.
 * HelpText() walks the option table in order and joins the usage line, the about paragraph, a row
 * for each option and the closing notes, so a new table entry shows up without a change here.
 * UsageError() wraps a reason, which UnknownOption() words for a refused option.
 */
#include "command_line/options.h"

#include <algorithm>

namespace quorvel::command_line {
namespace {

// The help's option column is this wide, the two spaces before it included.
constexpr std::size_t kOptionColumn = 17;

constexpr std::string_view kLoneDash = "A lone - is a folder named -, like any other folder.\n";

// Bundles are worth a word only where two short options can make one.
constexpr std::string_view kBundles =
    "Short options may be bundled (-qh), and a long one shortened to any start\n"
    "that is no other's (--he).\n";
constexpr std::string_view kStarts =
    "A long option may be shortened to any start that is no other's (--he).\n";

std::string UsageLine(const Program& program) {
  std::string line = "Usage: " + std::string(program.name) + " [OPTION]...";
  if (!program.operands.empty()) line += " " + std::string(program.operands);
  return line + "\n";
}

std::string OptionLine(const Option& option) {
  std::string line = option.short_name != '\0' ? std::string{' ', ' ', '-', option.short_name} +
                                                     (option.long_name.empty() ? "" : ", ")
                                               : "      ";
  // An empty long name leaves the bare "--" that the end-of-options row needs.
  line += "--" + std::string(option.long_name);
  // At least two spaces part the names from the help, and std::max keeps resize() from cutting a
  // long name: "  -h, --help" is 12 characters and pads to 17, while "      --version" is 15 and
  // reaches 17 with just those two.
  line.resize(std::max(line.size() + 2, kOptionColumn), ' ');
  return line + std::string(option.help) + "\n";
}

std::string_view Habits(const Program& program) {
  const auto shorts = std::ranges::count_if(
      program.options, [](const Option& option) { return option.short_name != '\0'; });
  return shorts > 1 ? kBundles : kStarts;
}

// Windows users write /Q as readily as -q; the paragraph names each switch.
std::string SwitchesParagraph(const Program& program) {
  // The parser matches "?" to the help option by itself, so the table has no entry to take it
  // from. The help option then adds ", /h, /help"; the end of options, with neither name, adds
  // nothing.
  std::string names = "/?";
  for (const Option& option : program.options) {
    if (option.short_name != '\0') names += std::string(", /") + option.short_name;
    if (!option.long_name.empty()) names += ", /" + std::string(option.long_name);
  }
  return "On Windows, -? also shows the help, and these switches are the options above,\n"
         "in any letter case: " +
         names +
         ".\n"
         "Any other / followed by letters only is an unknown option; a folder of that\n"
         "name at the drive's root is \\NAME.\n";
}

}  // namespace

std::string HelpText(const Program& program, Syntax syntax) {
  std::string help = UsageLine(program) + std::string(program.about) + "\n";
  for (const Option& option : program.options) help += OptionLine(option);
  help += "\n" + std::string(Habits(program));
  // The lone dash is said of folders, so only where folders are taken.
  if (!program.operands.empty()) help += kLoneDash;
  if (syntax == Syntax::kWindows) help += SwitchesParagraph(program);
  // The end text goes in as it stands, so it must bring its own last newline.
  return help + "\n" + std::string(program.end);
}

std::string VersionText(const Program& program, std::string_view version) {
  return std::string(program.name) + " (Quorvel) " + std::string(version) + "\n";
}

std::string UsageError(const Program& program, std::string_view what) {
  const std::string name(program.name);
  return name + ": " + std::string(what) + "\nTry '" + name + " --help' for more information.\n";
}

std::string UnknownOption(std::string_view shown_option, bool ambiguous) {
  return (ambiguous ? "ambiguous option '" : "unknown option '") + std::string(shown_option) + "'";
}

}  // namespace quorvel::command_line
