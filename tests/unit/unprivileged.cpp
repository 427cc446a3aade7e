/*
 * Runs a reset in a forked child that has given up root and carries its Outcome back through a
 * pipe as text. The parent reads to the end, reaps the child and parses the report only if it
 * exited with 0. Without root there is no fork.
 */
#include "unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace quorvel::test {
namespace {

constexpr int kChildSetupFailed = 2;

const passwd& UnprivilegedUser() {
  const passwd* user = getpwnam("nobody");
  if (user == nullptr) throw std::runtime_error("no user 'nobody' to drop privileges to");
  return *user;
}

// Four numbers share the first line, then description and path take one line each, so neither may
// contain a newline. The written field is left out because RunReset never sets it.
std::string Serialise(const Outcome& outcome) {
  std::ostringstream out;
  out << outcome.failed << ' ' << static_cast<int>(outcome.problem) << ' ' << outcome.code << ' '
      << outcome.leaked_handles << '\n'
      << outcome.description << '\n'
      << outcome.path << '\n';
  return out.str();
}

Outcome Deserialise(const std::string& text) {
  std::istringstream in(text);
  Outcome outcome;
  int problem = 0;
  in >> outcome.failed >> problem >> outcome.code >> outcome.leaked_handles;
  // Skips the newline after the numbers; otherwise the description would read as empty.
  in.ignore();
  std::getline(in, outcome.description);
  std::getline(in, outcome.path);
  if (!in) throw std::runtime_error("child reported nothing");
  outcome.problem = static_cast<BanListProblem>(problem);
  return outcome;
}

[[noreturn]] void RunInChild(int report_fd, const passwd& user) {
  // Groups go first, because changing them needs the privilege that setresuid gives up. Setting
  // the saved ids too leaves no way back to root.
  if (setgroups(0, nullptr) != 0 || setresgid(user.pw_gid, user.pw_gid, user.pw_gid) != 0 ||
      setresuid(user.pw_uid, user.pw_uid, user.pw_uid) != 0) {
    _exit(kChildSetupFailed);
  }
  const std::string report = Serialise(RunReset());
  const bool sent =
      write(report_fd, report.data(), report.size()) == static_cast<ssize_t>(report.size());
  // _exit skips the exit handlers and stdio buffers copied from the parent.
  _exit(sent ? 0 : kChildSetupFailed);
}

}  // namespace

void GiveToUnprivilegedUser(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  const passwd& user = UnprivilegedUser();
  if (lchown(path.c_str(), user.pw_uid, user.pw_gid) != 0) {
    throw std::runtime_error("cannot hand over " + path.string());
  }
}

Outcome RunResetUnprivileged() {
  if (geteuid() != 0) return RunReset();
  const passwd& user = UnprivilegedUser();
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(fds[0]);
    RunInChild(fds[1], user);
  }
  // While the parent holds a write end, read() would never report the end.
  close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading, as a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the unprivileged child failed");
  }
  return Deserialise(report);
}

}  // namespace quorvel::test
