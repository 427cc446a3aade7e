// quorvel-open [FOLDER]: starts quorvel in the game folder, the one given or,
// without one (the menu entry), the one the user chooses. quorvel reads no
// arguments and works in the folder it starts in, so entering the folder is
// this launcher's job.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/gtk/glib_text.h"
#include "window/gtk/launcher/chooser.h"
#include "window/gtk/launcher/message_box.h"

namespace {

// The exit statuses the manual page lists. quorvel's own (0, 1) are the
// launcher's once it has become quorvel.
constexpr int kDone = 0;         // also a cancelled chooser
constexpr int kCannotEnter = 2;  // also a wrong command line, or no display to ask on
constexpr int kCannotStart = 126;
constexpr int kNotFound = 127;  // as a shell reports a missing command

constexpr const char* kProgram = "quorvel";
constexpr const char* kUsage = "usage: quorvel-open [--help | --version] [--] [FOLDER]";
constexpr const char* kHelp =
    "Starts quorvel in the BlockLand game folder FOLDER (BlockLand0002), or\n"
    "without one in the folder chosen in the desktop's folder chooser.\n"
    "\n"
    "  -h, --help   show this help and end\n"
    "  --version    show the version and end\n"
    "  --           what follows is the folder, even if it starts with -\n"
    "\n"
    "Exit status:\n"
    "  0    the window was closed, or the chooser was cancelled\n"
    "  1    the ban list could not be written (quorvel showed its error box)\n"
    "  2    a wrong command line, a folder it cannot enter, or no display\n"
    "  126  quorvel was found but could not be started\n"
    "  127  no quorvel beside quorvel-open or on PATH\n";

using quorvel::GlibText;

// Its windows, the chooser and the boxes, belong to the desktop entry.
bool OpenDisplay() {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  gdk_set_program_class(QUORVEL_APP_ID);
  return true;
}

// One line on standard error; started from the menu or a file manager nobody
// reads that, so the words also show in a box when a display is there.
int Fail(int status, const std::string& line) {
  std::fprintf(stderr, "quorvel-open: %s\n", line.c_str());
  if (isatty(STDERR_FILENO) == 0 && OpenDisplay()) {
    quorvel::launcher::ShowMessageBox(line);
  }
  return status;
}

bool IsProgram(const std::string& path) {
  struct stat file {};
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

// Enters the folder and becomes quorvel there, as a file manager's "Open
// With" or a terminal would have it; the folder chosen is remembered once entered.
int EnterAndStart(const std::string& folder, const std::string& program, bool chosen) {
  if (chdir(folder.c_str()) != 0) {
    return Fail(kCannotEnter, "cannot enter " + folder + ": " + std::strerror(errno));
  }
  if (chosen) quorvel::launcher::RememberGameFolder(folder);
  execl(program.c_str(), kProgram, nullptr);
  // quorvel was found, so even ENOENT (a missing interpreter) is a start that failed.
  const int error = errno;
  return Fail(kCannotStart, "cannot start " + program + ": " + std::strerror(error));
}

// Without a folder (the menu entry) the user chooses one before any window of
// quorvel's shows; a cancel ends here, with nothing written.
int AskAndStart(const std::string& program) {
  if (!OpenDisplay()) {
    return Fail(kCannotEnter,
                "no display to ask for the game folder on: give it as quorvel-open FOLDER");
  }
  const std::optional<std::string> folder = quorvel::launcher::AskForGameFolder();
  if (!folder) return kDone;
  return EnterAndStart(*folder, program, true);
}

// What the command line asks for: help, the version, a folder or none.
struct Request {
  std::optional<int> answered;  // the status once help, version or a refusal is given
  std::vector<std::string> folders;
};

Request Read(int argc, char** argv) {
  Request request;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (options && word == "--") {
      options = false;
    } else if (options && (word == "--help" || word == "-h")) {
      std::printf("%s\n%s", kUsage, kHelp);
      request.answered = kDone;
      return request;
    } else if (options && word == "--version") {
      std::printf("quorvel-open (%s) %s\n", QUORVEL_NAME, QUORVEL_DISPLAY_VERSION);
      request.answered = kDone;
      return request;
    } else if (options && word.starts_with('-')) {
      request.answered = Fail(kCannotEnter, "unknown option " + std::string(word) + "; " + kUsage);
      return request;
    } else {
      request.folders.emplace_back(word);
    }
  }
  if (request.folders.size() > 1) request.answered = Fail(kCannotEnter, kUsage);
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname(QUORVEL_APP_ID);  // the name its windows and recent places go by
  const Request request = Read(argc, argv);
  if (request.answered) return *request.answered;
  const std::string own_folder = OwnFolder();
  const std::optional<std::string> program = FindQuorvel(own_folder);
  if (!program) {
    return Fail(kNotFound, "cannot find quorvel beside it (" + own_folder + ") or on PATH");
  }
  if (!request.folders.empty()) return EnterAndStart(request.folders[0], *program, false);
  return AskAndStart(*program);
}
