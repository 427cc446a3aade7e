#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>

#include "report/failure_report.h"

namespace quorvel::test {

namespace fs = std::filesystem;

namespace {

// Entered as a shell enters a folder: a run by root places "." by PWD.
void Enter(const fs::path& folder, std::error_code& error) {
  fs::current_path(folder, error);
#ifndef _WIN32
  if (!error) setenv("PWD", fs::current_path(error).c_str(), 1);
#endif
}

}  // namespace

GameFolder::GameFolder(std::u8string_view name) : previous_cwd_(fs::current_path()) {
  std::random_device random;
  do {
    const std::string number = "-" + std::to_string(random());
    root_ = fs::temp_directory_path() / (std::u8string(name) + fs::path(number).u8string());
  } while (!fs::create_directory(root_));
  // Another user may have to reach it (tests that drop privileges).
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  std::error_code error;
  Enter(root_, error);
  if (error) throw fs::filesystem_error("cannot enter", root_, error);
  root_ = fs::current_path();  // as the system spells it
}

GameFolder::~GameFolder() {
  std::error_code ignored;
  Enter(previous_cwd_, ignored);
  // Give write access back where a test took it away, so the folder can go.
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(root_, ignored);
}

void GameFolder::MakeFolders(const fs::path& relative) const {
  fs::create_directories(root_ / relative);
}

void GameFolder::WriteFile(const fs::path& relative, std::string_view content) const {
  std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffer, so the check below also catches a late write error.
  out.close();
  if (!out) throw std::runtime_error("cannot prepare " + relative.string());
}

std::string GameFolder::ReadFile(const fs::path& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + relative.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> GameFolder::Tree() const {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    entries.push_back(entry.path().lexically_relative(root_).generic_string());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::string BanListWithEntries(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) {
    // Addresses repeat while names stay unique: entry 249 ends in .249, entry 250 in .0 and entry
    // 251 in .1.
    list += "$Ban::ip" + std::to_string(i) + " = \"192.0.2." + std::to_string(i % 250) + "\";\r\n";
  }
  list += "$Ban::numBans = " + std::to_string(count) + ";\r\n";
  return list;
}

namespace {

template <typename Reset>
Outcome Observe(Reset reset) {
  Outcome outcome;
  const int before = OpenHandleCount();
  try {
    reset(outcome);
  } catch (const BanListError& error) {
    outcome.failed = true;
    outcome.problem = error.Problem();
    outcome.code = error.Code();
    const std::optional<ShownError> shown = ShownErrorOf(error);
    outcome.description = shown ? shown->description : "";
    outcome.path = error.Path();
  }
  outcome.leaked_handles = OpenHandleCount() - before;
  return outcome;
}

}  // namespace

Outcome RunReset() { return RunResetIn(WorkingFolder()); }

Outcome RunResetIn(const FolderName& folder) {
  return Observe([&folder](Outcome& outcome) { outcome.written = ClearBanList(folder); });
}

}  // namespace quorvel::test
