#!/usr/bin/env python3
"""The one table of Quorvel's artwork: each picture, the DPIs it is drawn at
and the files and resources it lands in, and the icon's sizes. Which control
shows each picture, and its box, are read from the window's own description,
src/window/form.h.

Run with a folder, the build writes from it what the programs need there:
resource_ids.h (ids for the resource script and Quorvel.exe), artwork.h (the
drawings for the C++ side), artwork.rc (Quorvel.exe's pictures),
quorvel.gresource.xml (the GTK bundle) and artwork.cmake (lists for the
build and its tests). make_artwork.py draws the pictures from the same table."""

import dataclasses
import pathlib
import re
import sys

RESOURCES = pathlib.Path(__file__).resolve().parent
FORM = RESOURCES.parent / "src" / "window" / "form.h"
REFERENCE_DPI = 96
TWIPS_PER_INCH = 1440

# The layouts the head is drawn for: 100 % to 600 %, so that no window up to
# 6x (a scale factor of 3 over a large font, say) enlarges a small one.
HEAD_DPIS = (96, 120, 144, 168, 192, 240, 288, 384, 480, 576)

# The scaled heads of the layouts that screens at 100 % to 200 % get (a layout
# may lie a step or two above its screen's DPI, so that its texts fit: 108 at
# 96, 204 at 192). Quorvel.exe keeps them as 8-bit run-length bitmaps, which the
# system's own bitmap calls draw; only the larger ones are PNGs, which need the
# imaging component and the COM it runs on (about 2 MiB more of the process
# under Wine), as does the 96-dpi head, the JPEG the program has always shown.
BITMAP_HEAD_DPIS = (120, 144, 168, 192, 240)

# Quorvel.exe's icon: one group naming one classic 32 x 32 image.
ICON_GROUP_ID = 1
ICON_IMAGE_ID = 30001
EXE_ICON_SIZE = 32
# The sizes desktops ask of an application icon, installed in the icon theme.
APP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
# Those the GTK window carries itself, for its title bar, task bar and window
# switcher; docks and menus find the larger ones through the desktop entry. A
# 256-pixel icon took 512 KiB of memory shared with the X server, besides its
# own pixels and the property that carries them.
WINDOW_ICON_SIZES = (16, 24, 32, 48, 64)


@dataclasses.dataclass(frozen=True)
class Drawing:
    """One drawing of a picture: the GTK program bundles `bundled`, Quorvel.exe
    carries `resource_file` as resource `resource_id` of `resource_type`. A
    drawing of one colour gives it instead of a file and a resource: both
    programs fill its box with it, which looks the same at any size."""

    picture: str  # its enumerator in form.h's Picture
    dpi: int  # the layout it is drawn for
    bundled: str
    resource_id: int
    resource_type: str
    resource_file: str
    resource_name: str = ""  # the id's name, where Quorvel.exe's code names it
    colour: int | None = None  # 0xRRGGBB, for a drawing of one opaque colour


def head(dpi):
    """Each scaled head's resource id is its DPI."""
    png = f"head/head-{dpi}.png"
    if dpi == REFERENCE_DPI:  # Quorvel.exe has always carried this JPEG
        return Drawing("kHead", dpi, png, 3, "RCDATA", "head.jpg", "IDR_HEAD_JPEG")
    if dpi in BITMAP_HEAD_DPIS:
        return Drawing("kHead", dpi, png, dpi, "BITMAP", f"head/head-{dpi}.bmp")
    return Drawing("kHead", dpi, png, dpi, "RCDATA", png)


# Every drawing, smallest first for each picture. The backdrop is one colour:
# one drawing, filled, fits any size, and Quorvel.exe carries no bitmap of it.
WHITE = 0xFFFFFF
DRAWINGS = (
    Drawing("kBackdrop", REFERENCE_DPI, "", 0, "", "", colour=WHITE),
    *(head(dpi) for dpi in HEAD_DPIS),
)


def pixels(twips, dpi):
    """Twips to pixels, rounding half up, as the window lays them out."""
    return (twips * dpi + TWIPS_PER_INCH // 2) // TWIPS_PER_INCH


def form_text():
    return FORM.read_text()


def picture_names(text=None):
    """The enumerators of form.h's Picture, kNone left out."""
    body = re.search(r"enum class Picture\s*\{([^}]*)\}", text or form_text()).group(1)
    return [name.strip() for name in body.split(",") if name.strip() not in ("", "kNone")]


def _controls(text):
    """Each Control{...} of form.h, with its name."""
    for block in (text or form_text()).split("Control{")[1:]:
        name = re.search(r'\.name\s*=\s*"(\w+)"', block)
        if name:
            yield name.group(1), block


def control_boxes(text=None):
    """{control name: (left, top, width, height)} in twips, as form.h gives them."""
    boxes = {}
    for name, block in _controls(text):
        bounds = re.search(r"\.bounds\s*=\s*\{\s*" + r",\s*".join(
            rf"\.{field}\s*=\s*(-?\d+)" for field in ("left", "top", "width", "height")), block)
        if bounds:
            boxes[name] = tuple(int(value) for value in bounds.groups())
    return boxes


def shown_by(text=None):
    """{picture: the name of the control of form.h that shows it}."""
    shown = {}
    for name, block in _controls(text):
        picture = re.search(r"\.picture\s*=\s*Picture::(\w+)", block)
        if picture:
            shown[picture.group(1)] = name
    return shown


def box_of(picture):
    """The twips of the control that shows the picture."""
    text = form_text()
    return control_boxes(text)[shown_by(text)[picture]]


def size_at(picture, dpi):
    """A drawing's size in pixels: its box in a layout at `dpi`."""
    _, _, width, height = box_of(picture)
    return pixels(width, dpi), pixels(height, dpi)


def drawings_of(picture):
    return [drawing for drawing in DRAWINGS if drawing.picture == picture]


def problems(text=None):
    """What keeps the table from matching form.h: a picture it names and the
    table does not draw, a control missing to show one, a drawing of none."""
    text = text or form_text()
    names = picture_names(text)
    boxes = control_boxes(text)
    shown = shown_by(text)
    found = [f"form.h names the picture {name}, which the table does not draw"
             for name in names if not drawings_of(name)]
    found += [f"no control of form.h shows {name}"
              for name in names if drawings_of(name) and shown.get(name) not in boxes]
    found += [f"the table draws {name}, which form.h does not name"
              for name in sorted({drawing.picture for drawing in DRAWINGS} - set(names))]
    return found


def resource_ids_h():
    lines = ["// Resource ids of Quorvel.exe, for the resource script and the program.",
             "// Written by resources/artwork.py from its table; edit that.", "#pragma once", "",
             f"#define IDI_QUORVEL {ICON_GROUP_ID}  // the icon group",
             f"#define IDI_QUORVEL_IMAGE {ICON_IMAGE_ID}  // its one {EXE_ICON_SIZE} x "
             f"{EXE_ICON_SIZE} image"]
    lines += [f"#define {drawing.resource_name} {drawing.resource_id}"
              for drawing in carried() if drawing.resource_name]
    return "\n".join(lines) + "\n"


def bundled_path(drawing):
    return f'"/quorvel/{drawing.bundled}"' if drawing.bundled else "nullptr"


def colour_of(drawing):
    return f"0x{drawing.colour:06X}" if drawing.colour is not None else "std::nullopt"


def artwork_h():
    names = picture_names()
    out = ["// The drawings of each picture of the window, smallest first.",
           "// Written by resources/artwork.py from its table and form.h; edit those.",
           "#pragma once", "", "#include <array>", "#include <cstdint>", "#include <optional>",
           "#include <span>", "#include <string_view>", "",
           '#include "window/form.h"', "", "namespace quorvel::artwork {", "",
           "struct Drawing {", "  int dpi;  // the layout it is drawn for",
           "  int resource;  // Quorvel.exe's resource id, 0 for a drawing it fills",
           "  bool bitmap;  // a bitmap resource; else compressed, for the imaging component",
           "  const char* bundled;  // the GTK program's resource path, or nullptr",
           "  std::optional<std::uint32_t> colour;  // 0xRRGGBB, where it is of one colour",
           "};", ""]
    for name in names:
        rows = drawings_of(name)
        out.append(f"inline constexpr std::array<Drawing, {len(rows)}> {name}Drawings = {{{{")
        out += [f"    {{{row.dpi}, {row.resource_id}, "
                f"{'true' if row.resource_type == 'BITMAP' else 'false'}, "
                f"{bundled_path(row)}, {colour_of(row)}}}," for row in rows]
        out += ["}};", ""]
    out += ["// A picture form.h names and this file lacks stops the build here.",
            "constexpr std::span<const Drawing> DrawingsOf(form::Picture picture) {",
            "  switch (picture) {", "    case form::Picture::kNone:", "      return {};"]
    for name in names:
        out += [f"    case form::Picture::{name}:", f"      return {name}Drawings;"]
    out += ["  }", "  return {};", "}", "",
            "inline constexpr std::string_view kIconFolder = \"/quorvel/icons/\";", "",
            "// The boxes the drawings were made for, as read from form.h.",
            "constexpr bool DrawnFor(std::string_view control, form::TwipRect box) {",
            "  for (const form::Control& shown : form::kControls) {",
            "    if (shown.name != control) continue;",
            "    return shown.bounds.left == box.left && shown.bounds.top == box.top &&",
            "           shown.bounds.width == box.width && shown.bounds.height == box.height;",
            "  }", "  return false;", "}"]
    shown = shown_by()
    for name in names:
        control = shown[name]
        box = ", ".join(str(value) for value in box_of(name))
        out.append(f'static_assert(DrawnFor("{control}", {{{box}}}), '
                   f'"{name} is drawn for another box than form.h gives {control}");')
    out += ["", "}  // namespace quorvel::artwork"]
    return "\n".join(out) + "\n"


def carried():
    """The drawings Quorvel.exe carries as resources: all but those it fills."""
    return [drawing for drawing in DRAWINGS if drawing.resource_file]


def artwork_rc():
    lines = ["// Quorvel.exe's pictures. Written by resources/artwork.py from its table."]
    lines += [f'{drawing.resource_name or drawing.resource_id} {drawing.resource_type} '
              f'"{RESOURCES / drawing.resource_file}"' for drawing in carried()]
    return "\n".join(lines) + "\n"


def app_icon(size):
    return f"icons/quorvel-{size}.png"


def bundled_files():
    """What the GTK program bundles: the drawings it decodes and its window's icons."""
    return ([drawing.bundled for drawing in DRAWINGS if drawing.bundled]
            + [app_icon(size) for size in WINDOW_ICON_SIZES])


def gresource_xml():
    files = bundled_files()
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The GTK program's pictures and icons, PNGs only: the one loader every",
             "     GdkPixbuf and cairo has. Written by resources/artwork.py. -->",
             "<gresources>", '  <gresource prefix="/quorvel">']
    lines += [f"    <file>{name}</file>" for name in files]
    lines += ["  </gresource>", "</gresources>"]
    return "\n".join(lines) + "\n"


def artwork_cmake():
    def listed(paths):
        return " ".join(f'"{RESOURCES / path}"' for path in paths)

    windows = sorted({drawing.resource_file for drawing in carried()})
    bundled = bundled_files()
    return "\n".join([
        "# Written by resources/artwork.py from its table.",
        f"set(QUORVEL_ICON_IMAGE_ID {ICON_IMAGE_ID})",
        f"set(QUORVEL_APP_ICON_SIZES {' '.join(map(str, APP_ICON_SIZES))})",
        f"set(QUORVEL_WINDOWS_PICTURES {listed(windows)})",
        f"set(QUORVEL_BUNDLED_PICTURES {listed(bundled)})",
    ]) + "\n"


OUTPUTS = {
    "resource_ids.h": resource_ids_h,
    "artwork.h": artwork_h,
    "artwork.rc": artwork_rc,
    "quorvel.gresource.xml": gresource_xml,
    "artwork.cmake": artwork_cmake,
}


def main():
    found = problems()
    if found:
        sys.exit("\n".join(found))
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in OUTPUTS.items():
        text = make()
        path = folder / name
        if not path.exists() or path.read_text() != text:  # unchanged files rebuild nothing
            path.write_text(text)


if __name__ == "__main__":
    main()
