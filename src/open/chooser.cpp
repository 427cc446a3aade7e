#include "open/chooser.h"

#include <gtk/gtk.h>

#include <ctime>
#include <memory>
#include <string_view>

#include "banlist/ban_list.h"
#include "banlist/game_folder_posix.h"
#include "gtk/error_box.h"
#include "gtk/glib_text.h"
#include "identity.h"
#include "open/message_box.h"
#include "report/failure_report.h"

namespace quorvel::launcher {
namespace {

using Manager = std::unique_ptr<GtkRecentManager, decltype(&g_object_unref)>;

constexpr const char* kTitle = "Quorvel - Choose the game folder (BlockLand0002)";
// The pick's answer is the launcher's own, not GTK's accept: on an accept GTK's
// chooser adds what was picked to the desktop's recent places, refused or not.
constexpr int kPicked = 1;
constexpr const char* kFolderType = "inode/directory";
// How a recent place names the program that chose it and how to reopen it.
constexpr const char* kRecentApplication = QUORVEL_APP_ID;
constexpr const char* kRecentCommand = QUORVEL_LAUNCHER " %f";
// The folder below the game folder that the ban list lives in.
constexpr std::string_view kServerFolder = kBanListPath.substr(0, kBanListPath.rfind('/'));

// A manager of its own, not the shared default: letting it go writes what it
// was given at once, before this process becomes quorvel.
Manager RecentPlaces() {
  return {gtk_recent_manager_new(), [](gpointer manager) { g_object_unref(manager); }};
}

// The desktop's chooser registers what it opens under the same name, but with
// a command of its own: only what the launcher registered is a game folder.
bool RegisteredByLauncher(const gchar* command) {
  const std::string_view launcher =
      std::string_view(kRecentCommand).substr(0, std::string_view(kRecentCommand).find('%'));
  return command != nullptr && std::string_view(command).starts_with(launcher);
}

// The folder this program registered last that still exists.
std::optional<std::string> LastRemembered() {
  const Manager recent = RecentPlaces();
  GList* items = gtk_recent_manager_get_items(recent.get());
  std::optional<std::string> found;
  time_t latest = 0;
  for (GList* item = items; item != nullptr; item = item->next) {
    auto* info = static_cast<GtkRecentInfo*>(item->data);
    const gchar* command = nullptr;
    guint count = 0;
    time_t stamp = 0;
    if (!gtk_recent_info_is_local(info) ||
        !gtk_recent_info_get_application_info(info, kRecentApplication, &command, &count, &stamp) ||
        !RegisteredByLauncher(command) || (found && stamp < latest)) {
      continue;
    }
    const GlibText path(g_filename_from_uri(gtk_recent_info_get_uri(info), nullptr, nullptr),
                        &g_free);
    if (path && g_file_test(path.get(), G_FILE_TEST_IS_DIR)) {
      found = path.get();
      latest = stamp;
    }
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(gtk_recent_info_unref));
  return found;
}

// A folder picked in the chooser that opens at start, or nothing on a cancel.
std::optional<std::string> PickFolder(const std::string& start) {
  GtkWidget* chooser =
      gtk_file_chooser_dialog_new(kTitle, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Open", kPicked, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(chooser), kPicked);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), start.c_str());
  std::optional<std::string> folder;
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == kPicked) {
    const GlibText chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)), &g_free);
    if (chosen) folder = chosen.get();
  }
  gtk_widget_destroy(chooser);
  return folder;
}

// A folder picked is checked by the walk a reset takes and kept open as the
// descriptor that walk checked. A refusal is shown in the report's error box.
std::optional<OpenedFolder> GameFolder(const std::string& picked) {
  try {
    OpenedFolder folder = OpenGameFolder(picked);
    if (folder.HoldsServerFolder()) return folder;
    ShowMessageBox("This is not the game folder",
                   picked + " holds no " + std::string(kServerFolder) +
                       " folder. Choose the game folder (BlockLand0002), the one that holds it.");
  } catch (const BanListError& error) {
    gtk::ShowErrorBox(nullptr, FailureReportFor(error, Audience::kWindow, gtk::kShowable));
  }
  return std::nullopt;
}

}  // namespace

// A folder without fps/server is most often one level off (its parent, or a
// copy of the game without a server), so the chooser opens again inside it.
// The core checks it, matching names ignoring letter case as a reset does.
std::optional<OpenedFolder> AskForGameFolder() {
  std::string start = LastRemembered().value_or(g_get_home_dir());
  for (;;) {
    const std::optional<std::string> picked = PickFolder(start);
    if (!picked) return std::nullopt;
    if (std::optional<OpenedFolder> folder = GameFolder(*picked)) return folder;
    start = *picked;
  }
}

void RememberGameFolder(const std::string& folder) {
  const GlibText uri(g_filename_to_uri(folder.c_str(), nullptr, nullptr), &g_free);
  if (!uri) return;
  GtkRecentData data{};
  data.mime_type = const_cast<gchar*>(kFolderType);
  data.app_name = const_cast<gchar*>(kRecentApplication);
  data.app_exec = const_cast<gchar*>(kRecentCommand);
  gtk_recent_manager_add_full(RecentPlaces().get(), uri.get(), &data);
}

}  // namespace quorvel::launcher
