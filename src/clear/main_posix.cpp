// The command on POSIX: arguments are bytes, texts go out in the locale's
// encoding, as the system's own messages come.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clear/command.h"
#include "command_line/shown.h"
#include "posix/standard_streams.h"

namespace {

int lost_output = 0;  // errno of the first write to standard output that failed

// Each text is flushed at once, so that in a log shared by both streams the
// lines stand in the order they happened.
bool Write(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

void Out(std::string_view text) {
  if (lost_output == 0 && !Write(stdout, text)) lost_output = errno != 0 ? errno : EIO;
}

void Err(std::string_view text) { Write(stderr, text); }

std::string CloseOut() {
  if (std::fclose(stdout) != 0 && lost_output == 0) lost_output = errno;
  return lost_output == 0 ? std::string() : std::strerror(lost_output);
}

std::string Shown(const std::string& name) { return quorvel::command_line::ShownName(name); }

// strerror() already speaks the locale's encoding.
std::string AsItIs(const std::string& text) { return text; }

}  // namespace

int main(int argc, char** argv) {
  // A closed standard stream is opened on /dev/null, so that no list the
  // command opens takes its number; output that started closed counts as lost.
  if (quorvel::posix::HoldClosedStandardStreams().output) lost_output = EBADF;
  // A reader that went away is a write error told at the end, not the end of the work.
  std::signal(SIGPIPE, SIG_IGN);
  std::setlocale(LC_ALL, "");  // the user's language and encoding, as the window has them
  const std::vector<quorvel::FolderName> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const quorvel::cli::Streams streams{.out = Out,
                                      .err = Err,
                                      .argument = Shown,
                                      .close_out = CloseOut,
                                      .conversion = {.system_text = AsItIs, .path = Shown}};
  return quorvel::cli::Run(arguments, streams, quorvel::command_line::Syntax::kPosix);
}
