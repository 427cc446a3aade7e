#include "posix/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel::posix {
namespace {

// Streams are held from 0 up, so the lowest free number, which open() gives,
// is this stream's; a descriptor of any other number is not kept.
bool Hold(int stream) {
  if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) return false;
  const int held = open("/dev/null", O_RDWR);
  if (held != stream && held != -1) close(held);
  return true;
}

}  // namespace

ClosedStreams HoldClosedStandardStreams() {
  ClosedStreams closed;
  closed.input = Hold(STDIN_FILENO);
  closed.output = Hold(STDOUT_FILENO);
  closed.error = Hold(STDERR_FILENO);
  return closed;
}

}  // namespace quorvel::posix
