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

#include "window/gtk/launcher/chooser.h"

namespace {

// The exit statuses the manual page lists. quorvel's own (0, 1) are the
// launcher's once it has become quorvel.
constexpr int kCancelled = 0;
constexpr int kCannotEnter = 2;  // also a wrong command line, or no display to ask on
constexpr int kCannotStart = 126;
constexpr int kNotFound = 127;  // as a shell reports a missing command

constexpr const char* kProgram = "quorvel";
constexpr const char* kUsage = "usage: quorvel-open [FOLDER]";

using GlibText = std::unique_ptr<char, decltype(&g_free)>;

int Fail(int status, const std::string& line) {
  std::fprintf(stderr, "quorvel-open: %s\n", line.c_str());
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
  const int error = errno;
  return Fail(error == ENOENT ? kNotFound : kCannotStart,
              "cannot start " + program + ": " + std::strerror(error));
}

// Without a folder (the menu entry) the user chooses one before any window of
// quorvel's shows; a cancel ends here, with nothing written.
int AskAndStart(const std::string& program) {
  g_set_prgname(QUORVEL_APP_ID);  // the chooser belongs to the desktop entry
  if (!gtk_init_check(nullptr, nullptr)) {
    return Fail(kCannotEnter,
                "no display to ask for the game folder on: give it as quorvel-open FOLDER");
  }
  gdk_set_program_class(QUORVEL_APP_ID);
  const std::optional<std::string> folder = quorvel::launcher::AskForGameFolder();
  if (!folder) return kCancelled;
  return EnterAndStart(*folder, program, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) return Fail(kCannotEnter, kUsage);
  const std::string own_folder = OwnFolder();
  const std::optional<std::string> program = FindQuorvel(own_folder);
  if (!program) {
    return Fail(kNotFound, "cannot find quorvel beside it (" + own_folder + ") or on PATH");
  }
  if (argc == 2) return EnterAndStart(argv[1], *program, false);
  return AskAndStart(*program);
}
