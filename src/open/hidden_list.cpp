// GLib lists a folder by reading the ".hidden" file in it, the names a file
// manager hides, with a blocking open and a read to its end: a FIFO planted
// there holds the chooser for good, a link to /dev/zero fills the memory. The
// chooser lists folders that other users fill, so in this process that file
// is never read, and every folder in it shows. GLib reads it through this
// function, which the program's own definition takes the place of.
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
