// The write loop against write() results that real files give only rarely:
// nothing taken, a part taken, a signal in between.
#include "banlist/write_all.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace quorvel::test {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

// What each call of write() does: take this many bytes, or fail with -errno.
struct WriteRow {
  const char* name;
  std::vector<int> calls;
  int expected_error;
  std::string expected_written;
};

class WriteAllTest : public ::testing::TestWithParam<WriteRow> {};

TEST_P(WriteAllTest, EndsWithEveryByteOrTheError) {
  const WriteRow& row = GetParam();
  std::string written;
  std::size_t call = 0;
  const auto write_some = [&](const char* data, std::size_t size) -> ssize_t {
    // Past the scripted calls the loop has gone on too long.
    const int result = call < row.calls.size() ? row.calls[call++] : -EIO;
    if (result < 0) {
      errno = -result;
      return -1;
    }
    const std::size_t taken = std::min(static_cast<std::size_t>(result), size);
    written.append(data, taken);
    return static_cast<ssize_t>(taken);
  };
  EXPECT_EQ(WriteAll(write_some, kCleared), row.expected_error);
  EXPECT_EQ(written, row.expected_written);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WriteAllTest,
    ::testing::Values(
        // A device that takes nothing and says no error: without a stop, the
        // window would hang for ever.
        WriteRow{"NothingTaken", {5, 0, 0}, ENOSPC, "$Ban:"},
        WriteRow{"TakenInPartsAcrossASignal", {7, -EINTR, 3, 20}, 0, std::string(kCleared)},
        WriteRow{"DeviceError", {-EIO}, EIO, ""}),
    RowName());

}  // namespace
}  // namespace quorvel::test
