// quorvel-open [OPTION]... [FOLDER]: starts quorvel in the game folder given,
// or without one (the menu entry) in the one the user chooses. quorvel reads
// no arguments and works in the folder it starts in, so the launcher enters
// the folder: it checks it by the walk a reset takes, then calls fchdir() on
// the descriptor that walk opened.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banlist/ban_list.h"
#include "banlist/game_folder_posix.h"
#include "command_line/options.h"
#include "command_line/shown.h"
#include "gtk/error_box.h"
#include "gtk/glib_text.h"
#include "identity.h"
#include "open/chooser.h"
#include "open/message_box.h"
#include "open/options.h"
#include "posix/standard_streams.h"
#include "report/failure_report.h"

namespace {

// The exit statuses the manual page lists. quorvel's own (0, 1) are the
// launcher's once it has become quorvel.
constexpr int kDone = 0;         // also a cancelled chooser
constexpr int kCannotEnter = 2;  // also a wrong command line, or no display to ask on
constexpr int kCannotStart = 126;
constexpr int kNotFound = 127;  // as a shell reports a missing command

constexpr const char* kProgram = QUORVEL_GTK_PROGRAM;
constexpr const quorvel::command_line::Program& kLauncher = quorvel::launcher::kOpen;
constexpr std::string_view kLinePrefix = QUORVEL_LAUNCHER ": ";
// Where the window, run by root, finds the path of the folder it starts in.
constexpr const char* kWorkingPath = "PWD";

using quorvel::GlibText;

// Its windows, the chooser and the boxes, belong to the desktop entry.
bool OpenDisplay() {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  gdk_set_program_class(QUORVEL_APP_ID);
  return true;
}

using quorvel::command_line::ShownName;

// The words on standard error; started from the menu or a file manager nobody
// reads that, so they also show in a box when a display is there.
int Tell(int status, const std::string& text, const std::string& words) {
  std::fputs(text.c_str(), stderr);
  if (isatty(STDERR_FILENO) == 0 && OpenDisplay()) {
    quorvel::launcher::ShowMessageBox(words);
  }
  return status;
}

// One line naming the program. Names in it are shown by ShownName().
int Fail(int status, const std::string& line) {
  return Tell(status, std::string(kLinePrefix) + line + "\n", line);
}

std::string AsItIs(const std::string& text) { return text; }
std::string OnTerminal(const std::string& name) { return ShownName(name); }

// A folder the walk would not enter, told in the report's words: on a
// terminal with names shown as the command shows them, in a box as the
// window's error box shows them.
int CannotEnter(const quorvel::BanListError& error) {
  using quorvel::Audience;
  const quorvel::TextConversion on_terminal{.system_text = AsItIs, .path = OnTerminal};
  std::fputs(
      quorvel::PrefixedLines(FailureReportFor(error, Audience::kWindow, on_terminal), kLinePrefix)
          .c_str(),
      stderr);
  if (isatty(STDERR_FILENO) == 0 && OpenDisplay()) {
    quorvel::gtk::ShowErrorBox(nullptr,
                               FailureReportFor(error, Audience::kWindow, quorvel::gtk::kShowable));
  }
  return kCannotEnter;
}

int WrongCommandLine(const std::string& what) {
  return Tell(kCannotEnter, quorvel::command_line::UsageError(kLauncher, what), what);
}

// Checked before anything else a run does, so a host without one hears it in
// its own words, not GTK's; only the help and the version need none.
bool HasDisplay() {
  const auto set = [](const char* name) {
    const char* value = g_getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool IsProgram(const std::string& path) {
  struct stat file = {};
  return stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The launcher's real place, whatever link or copy it was reached by.
std::string OwnFolder() {
  const GlibText self(g_file_read_link("/proc/self/exe", nullptr), &g_free);
  if (!self) return {};
  return GlibText(g_path_get_dirname(self.get()), &g_free).get();
}

// The folders of PATH that are named in full: an empty or relative entry would
// name the current folder, which may be anyone's.
std::optional<std::string> OnPath() {
  const char* path = g_getenv("PATH");
  if (path == nullptr) return {};
  std::unique_ptr<gchar*, decltype(&g_strfreev)> folders(g_strsplit(path, ":", -1), &g_strfreev);
  for (gchar** folder = folders.get(); *folder != nullptr; ++folder) {
    if (!g_path_is_absolute(*folder)) continue;
    std::string candidate = std::string(*folder) + "/" + kProgram;
    if (IsProgram(candidate)) return candidate;
  }
  return {};
}

// quorvel beside the launcher, as a package installs them, else on PATH.
std::optional<std::string> FindQuorvel(const std::string& own_folder) {
  if (!own_folder.empty()) {
    std::string beside = own_folder + "/" + kProgram;
    if (IsProgram(beside)) return beside;
  }
  return OnPath();
}

// Enters the folder with fchdir() on the descriptor the walk opened, never by
// its name again, and execs quorvel there, as a file manager's "Open With" or
// a terminal would. A folder chosen is remembered once entered.
int EnterAndStart(const quorvel::OpenedFolder& folder, const std::string& program, bool chosen) {
  if (fchdir(folder.Fd()) != 0) {
    return Fail(kCannotEnter,
                "cannot enter " + ShownName(folder.Path()) + ": " + std::strerror(errno));
  }
  g_setenv(kWorkingPath, folder.Path().c_str(), TRUE);
  if (chosen) quorvel::launcher::RememberGameFolder(folder.Path());
  execl(program.c_str(), kProgram, nullptr);
  // quorvel was found, so even ENOENT (a missing interpreter) is a start that failed.
  const int error = errno;
  return Fail(kCannotStart, "cannot start " + ShownName(program) + ": " + std::strerror(error));
}

// Without a folder (the menu entry) the user chooses one before any window of
// quorvel's shows; a cancel ends here, with nothing written.
int AskAndStart(const std::string& program) {
  if (!OpenDisplay()) {
    return Fail(kCannotEnter,
                "no display to ask for the game folder on: give it as " QUORVEL_LAUNCHER " FOLDER");
  }
  const std::optional<quorvel::OpenedFolder> folder = quorvel::launcher::AskForGameFolder();
  if (!folder) return kDone;
  return EnterAndStart(*folder, program, true);
}

// A folder given is taken as given: whether it is the game's, the window says.
int OpenAndStart(const std::string& name, const std::string& program) {
  std::optional<quorvel::OpenedFolder> folder;
  try {
    folder.emplace(quorvel::OpenGameFolder(name));
  } catch (const quorvel::BanListError& error) {
    return CannotEnter(error);
  }
  return EnterAndStart(*folder, program, false);
}

}  // namespace

int main(int argc, char** argv) {
  // Else the display's socket or a file the chooser opens could take 0, 1 or 2.
  quorvel::posix::HoldClosedStandardStreams();
  std::setlocale(LC_ALL, "");     // names shown in the user's encoding, as GTK will have it
  g_set_prgname(QUORVEL_APP_ID);  // the name its windows and recent places go by
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto line = quorvel::command_line::Parse(kLauncher, arguments);
  if (line.request == quorvel::command_line::Request::kHelp) {
    std::fputs(quorvel::command_line::HelpText(kLauncher).c_str(), stdout);
    return kDone;
  }
  if (line.request == quorvel::command_line::Request::kVersion) {
    std::fputs(quorvel::command_line::VersionText(kLauncher, QUORVEL_DISPLAY_VERSION).c_str(),
               stdout);
    return kDone;
  }
  if (!HasDisplay()) {
    return Fail(kCannotEnter,
                "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): "
                "on a host without one, clear the list with " QUORVEL_COMMAND " FOLDER");
  }
  if (line.request == quorvel::command_line::Request::kUnknownOption) {
    return WrongCommandLine(
        quorvel::command_line::UnknownOption(ShownName(line.unknown), line.ambiguous));
  }
  if (line.operands.size() > 1) return WrongCommandLine("one folder at most");
  const std::string own_folder = OwnFolder();
  const std::optional<std::string> program = FindQuorvel(own_folder);
  if (!program) {
    return Fail(kNotFound, "cannot find " QUORVEL_GTK_PROGRAM " beside it (" +
                               ShownName(own_folder) + ") or on PATH");
  }
  if (!line.operands.empty()) return OpenAndStart(line.operands[0], *program);
  return AskAndStart(*program);
}
