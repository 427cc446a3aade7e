// The write loop of the POSIX reset, apart so that a test can hand it a
// write() that does what no file here does on demand.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <string_view>

namespace quorvel {

// Writes every byte through `write_some`, which keeps write()'s contract.
// Returns 0 or the errno of the failure. A write that takes nothing would
// loop forever; like a full device, it is reported as ENOSPC.
template <typename WriteSome>
int WriteAll(WriteSome write_some, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write_some(bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace quorvel
