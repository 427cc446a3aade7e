// The command on POSIX: arguments are bytes, texts go out in the locale's
// encoding, as the system's own messages come.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/shown_posix.h"

namespace {

void Write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

void Out(std::string_view text) { Write(stdout, text); }

void Err(std::string_view text) { Write(stderr, text); }

// strerror() already speaks the locale's encoding.
std::string AsItIs(const std::string& text) { return text; }

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // the user's language and encoding, as the window has them
  const std::vector<quorvel::FolderName> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const quorvel::cli::Streams streams{
      .out = Out,
      .err = Err,
      .argument = quorvel::cli::ShownName,
      .conversion = {.system_text = AsItIs, .path = quorvel::cli::ShownName}};
  return quorvel::cli::Run(arguments, streams);
}
