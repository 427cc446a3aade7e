// GLib lists a folder by reading its ".hidden" file (the names a file manager
// hides) with a blocking open and a read to the end. A FIFO planted there
// blocks the chooser for good; a link to /dev/zero fills the memory. The
// chooser lists folders that other users fill, so this process never reads
// that file, and every name in the folder shows. GLib reads the file through
// g_file_get_contents(), which the definition below replaces.
#include <dlfcn.h>
#include <glib.h>

#include <string_view>

namespace {

constexpr std::string_view kHiddenList = ".hidden";

using ContentsReader = gboolean (*)(const gchar*, gchar**, gsize*, GError**);

bool NamesHiddenList(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return path.substr(slash == std::string_view::npos ? 0 : slash + 1) == kHiddenList;
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): GLib's own name, which it calls
extern "C" gboolean g_file_get_contents(const gchar* filename, gchar** contents, gsize* length,
                                        GError** error) {
  if (filename != nullptr && NamesHiddenList(filename)) {
    if (contents != nullptr) *contents = nullptr;
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOENT,
                        "not read: the chooser shows every name");
    return FALSE;
  }
  static const auto glib = reinterpret_cast<ContentsReader>(dlsym(RTLD_NEXT, __func__));
  return glib(filename, contents, length, error);
}
