// A text that GLib hands over to its caller, freed with g_free.
#pragma once

#include <glib.h>

#include <memory>

namespace quorvel {

using GlibText = std::unique_ptr<char, decltype(&g_free)>;

}  // namespace quorvel
