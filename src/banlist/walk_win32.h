// Each folder from a full path's root to the server folder, opened relative
// to its parent and kept open as a handle until the list is closed, so that
// nothing checked can be swapped under the run.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ban_list.h"
#include "nt_open_win32.h"

namespace quorvel {

// A failed walk or open as plain data; the job makes the report of it.
struct Failure {
  BanListProblem problem;
  DWORD code;         // the system's error number; 0 for a refusal
  std::wstring path;  // the entry refused, or the list tried
  Owners owners;
};

// The open handles of every folder and followed link on the path; Folder()
// is the folder reached last.
class Way {
 public:
  [[nodiscard]] HANDLE Folder() const { return held_.back().get(); }
  void Hold(Handle handle) { held_.push_back(std::move(handle)); }

 private:
  std::vector<Handle> held_;
};

// Opens each folder of `game_folder` (a full path) from its root down, then
// its fps and server folders, and keeps them open. A link is followed only
// where MayFollow() allows: in a folder no one else may write, to an entry the
// link's owner owns. Throws Failure, naming `list`.
Way WalkToServerFolder(const std::wstring& game_folder, const std::wstring& list);

// Opens `name` relative to `root`, failing with `list` at once where the
// open breaks another process's oplock: the run never waits for that process.
NTSTATUS Open(HANDLE root, std::wstring_view name, const OpenKind& kind, Handle& opened,
              const std::wstring& list);

// Whether an open entry is a junction or a symbolic link: a reparse point
// that stands for another name. Other reparse points are the entry itself.
bool IsLink(HANDLE entry);

// Follows `link`, named `name` in way.Folder() and shown as `shown`, where
// MayFollow() allows, and keeps the link's handle in `way`. Returns what the
// link leads to, opened as `kind`.
Handle Followed(Way& way, Handle link, std::wstring_view name, const std::wstring& shown,
                const OpenKind& kind, const std::wstring& list);

// The names of kBanListPath: the folders below the game folder, then the list.
std::vector<std::wstring> ListNames();

// The Failure of a status that is not a success.
Failure SystemFailure(NTSTATUS status, const std::wstring& list);

}  // namespace quorvel
