#include "command_line/options.h"

#include <array>

#include "identity.h"

namespace quorvel::command_line {
namespace {

constexpr std::array kOptions{
    Option{OptionName::kQuiet, 'q', "quiet", "write nothing for a list that was cleared", true,
           false, false},
    Option{OptionName::kHelp, 'h', "help", "show the help and exit", true, true, true},
    Option{OptionName::kVersion, '\0', "version", "show the version and exit", true, true, true},
    Option{OptionName::kEndOfOptions, '\0', "",
           "end the options: every argument after it is a folder", true, true, false},
};

// The help's option column is this wide, the two spaces before it included.
constexpr std::size_t kOptionColumn = 17;

constexpr std::string_view kLoneDash = "A lone - is a folder named -, like any other folder.\n";

// Only quorvel-clear has two short options to bundle.
constexpr std::string_view kBundles =
    "Short options may be bundled (-qh), and a long one shortened to any start\n"
    "that is no other's (--he).\n";
constexpr std::string_view kStarts =
    "A long option may be shortened to any start that is no other's (--he).\n";

constexpr std::string_view kClearAbout =
    "Clears the ban list of each BlockLand game FOLDER, or of the current folder when\n"
    "none is given: fps/server/ipBanList.CS becomes the one line \"$Ban::numBans = 0;\".\n"
    "\n"
    "Stop the server first: a running server writes its list back when it stops.\n";

constexpr std::string_view kClearEnd =
    "Each list cleared is named on standard output; each failure is told on standard\n"
    "error, and the next folder is cleared all the same.\n"
    "\n"
    "Exit status: 0 when every list was cleared, 1 when any was not or the output\n"
    "was lost, 2 for a wrong command line.\n";

constexpr std::string_view kOpenAbout =
    "Starts quorvel in the BlockLand game FOLDER (BlockLand0002), or without one in\n"
    "the folder chosen in the desktop's folder chooser.\n";

constexpr std::string_view kOpenEnd =
    "Exit status:\n"
    "  0    the window was closed, or the chooser was cancelled\n"
    "  1    the ban list could not be written (quorvel showed its error box)\n"
    "  2    a wrong command line, a folder it cannot enter, or no display\n"
    "  126  quorvel was found but could not be started\n"
    "  127  no quorvel beside quorvel-open or on PATH\n";

constexpr std::string_view kWindowAbout =
    "Opens the window whose Clear Ban List button clears the ban list of the folder\n"
    "quorvel is started in, the BlockLand game folder (BlockLand0002). It takes no\n"
    "folder: to start it in one, run quorvel-open FOLDER.\n";

constexpr std::string_view kWindowEnd =
    "GTK's own options, such as --display=DISPLAY, are taken too; any other argument\n"
    "is refused.\n"
    "\n"
    "Exit status: 0 when the window was closed, 1 when the list could not be written,\n"
    "2 for an argument it does not take.\n";

std::string OptionLine(const Option& option) {
  std::string line = option.short_name != '\0' ? std::string{' ', ' ', '-', option.short_name} +
                                                     (option.long_name.empty() ? "" : ", ")
                                               : "      ";
  line += "--" + std::string(option.long_name);
  line.resize(std::max(line.size() + 2, kOptionColumn), ' ');
  return line + std::string(option.help) + "\n";
}

// Windows users write /Q as readily as -q; the paragraph names each switch.
std::string SwitchesParagraph(Program program) {
  std::string names = "/?";
  for (const Option& option : OptionsOf(program)) {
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

struct Texts {
  std::string_view usage_end, about, end;
};

Texts TextsOf(Program program) {
  switch (program) {
    case Program::kClear:
      return {" [OPTION]... [FOLDER]...\n", kClearAbout, kClearEnd};
    case Program::kOpen:
      return {" [OPTION]... [FOLDER]\n", kOpenAbout, kOpenEnd};
    case Program::kWindow:
      return {" [OPTION]...\n", kWindowAbout, kWindowEnd};
  }
  return {};
}

}  // namespace

std::span<const Option> Options() { return kOptions; }

std::vector<Option> OptionsOf(Program program) {
  std::vector<Option> taken;
  for (const Option& option : kOptions) {
    const bool takes = program == Program::kClear  ? option.clear
                       : program == Program::kOpen ? option.open
                                                   : option.window;
    if (takes) taken.push_back(option);
  }
  return taken;
}

std::string_view ProgramName(Program program) {
  switch (program) {
    case Program::kClear:
      return QUORVEL_COMMAND;
    case Program::kOpen:
      return QUORVEL_LAUNCHER;
    case Program::kWindow:
      return QUORVEL_GTK_PROGRAM;
  }
  return {};
}

std::string UsageLine(Program program) {
  return "Usage: " + std::string(ProgramName(program)) + std::string(TextsOf(program).usage_end);
}

std::string HelpText(Program program, Syntax syntax) {
  const Texts texts = TextsOf(program);
  std::string help = UsageLine(program) + std::string(texts.about) + "\n";
  for (const Option& option : OptionsOf(program)) help += OptionLine(option);
  help += "\n" + std::string(program == Program::kClear ? kBundles : kStarts);
  if (program != Program::kWindow) help += kLoneDash;
  if (syntax == Syntax::kWindows) help += SwitchesParagraph(program);
  return help + "\n" + std::string(texts.end);
}

std::string VersionText(Program program, std::string_view version) {
  return std::string(ProgramName(program)) + " (Quorvel) " + std::string(version) + "\n";
}

std::string UsageError(Program program, std::string_view what) {
  const std::string name(ProgramName(program));
  return name + ": " + std::string(what) + "\nTry '" + name + " --help' for more information.\n";
}

std::string UnknownOption(std::string_view shown_option, bool ambiguous) {
  return (ambiguous ? "ambiguous option '" : "unknown option '") + std::string(shown_option) + "'";
}

}  // namespace quorvel::command_line
