// The standard streams a POSIX program may be started without.
#pragma once

namespace quorvel::posix {

// Which of them the program was started without.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null in the place of each closed standard stream, so that no descriptor the
// program opens later (a list, a toolkit's own) takes its number and gets
// what was meant for that stream. Called first thing in main().
ClosedStreams HoldClosedStandardStreams();

}  // namespace quorvel::posix
