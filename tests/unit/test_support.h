// Real temporary game folders and a way to run one reset and observe it.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "banlist/ban_list.h"

namespace quorvel::test {

// The exact bytes the game must find, spelled out apart from the program's own.
inline constexpr std::string_view kCleared = "$Ban::numBans = 0;\r\n";

// A fresh folder that is the working directory while the object lives; its
// name may carry any text, to try folders whose names are not ASCII.
class GameFolder {
 public:
  explicit GameFolder(std::u8string_view name = u8"quorvel-test");
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Root() const { return root_; }
  void MakeFolders(const std::filesystem::path& relative) const;
  void WriteFile(const std::filesystem::path& relative, std::string_view content) const;
  [[nodiscard]] std::string ReadFile(const std::filesystem::path& relative) const;
  // Every entry below the root, as sorted generic relative paths.
  [[nodiscard]] std::vector<std::string> Tree() const;

 private:
  std::filesystem::path previous_cwd_;
  std::filesystem::path root_;
};

// The path as UTF-8, the form in which the program reports it.
std::string Utf8(const std::filesystem::path& path);

// A long list in the form the game saves it: one variable a line, CR LF.
std::string BanListWithEntries(int count);

struct Outcome {
  bool failed = false;
  BanListProblem problem{};
  int code = 0;
  std::string description;  // the system's, as the report shows it; none for a refusal
  std::string path;
  std::vector<std::string> written;  // the paths the folder form reports on success
  int leaked_handles = 0;
};

// Runs ClearBanList on the working directory in this process, counting
// handles before and after.
Outcome RunReset();

// The same below the folder given, whatever the working directory.
Outcome RunResetIn(const FolderName& folder);

#ifndef _WIN32
// What the launcher's doors judge of a folder before entering it.
bool HoldsServerFolder(const FolderName& folder);
#endif

// A table's row carries its own name, which names it in the test's name and
// wherever GoogleTest prints the row, instead of its bytes.
template <typename Row>
concept NamedRow = requires(const Row& row) {
  { row.name } -> std::convertible_to<std::string_view>;
};

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct RowName {
  template <NamedRow Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return std::string(info.param.name);
  }
};

// Found through a using-declaration beside the row type: GoogleTest looks
// for PrintTo in the row's own namespace.
template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

// Platform parts.
int OpenHandleCount();
std::string SystemDescription(int code);

}  // namespace quorvel::test
