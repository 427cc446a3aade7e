// Which drawing of a picture a front end shows, the same on both.
#pragma once

#include <algorithm>
#include <span>

#include "artwork.h"
#include "window/form.h"

namespace quorvel {

// The smallest drawing made at or above `dpi` (the layout's, times the scale
// factor where the toolkit has one), so that a picture is only ever shrunk;
// above them all, the largest. None for form::Picture::kNone.
constexpr const artwork::Drawing* DrawingFor(form::Picture picture, int dpi) {
  const std::span<const artwork::Drawing> drawn = artwork::DrawingsOf(picture);
  if (drawn.empty()) return nullptr;
  const auto found =
      std::find_if(drawn.begin(), drawn.end(),
                   [dpi](const artwork::Drawing& drawing) { return drawing.dpi >= dpi; });
  return found != drawn.end() ? &*found : &drawn.back();
}

// Whether a picture is left out of the window's first paint and drawn just
// after it: the head, which is read and may be shrunk, work the first paint
// need not wait for, while the backdrop is what the first paint shows.
constexpr bool WaitsForFirstPaint(form::Picture picture) { return picture == form::Picture::kHead; }

}  // namespace quorvel
