#!/usr/bin/env python3
"""The one table of Quorvel's artwork: each picture, the DPIs it is drawn at
and the files and resources it lands in, and the icon's sizes. Which entry
shows each picture, and its box, are the form's table, form.py.

Run with a folder, the build writes from it what the programs need there:
form_geometry.h (the form's boxes and pictures, for form.h), resource_ids.h
(ids for the resource script and Quorvel.exe), artwork.h (the drawings for the
C++ side), artwork.rc (Quorvel.exe's pictures), quorvel.gresource.xml (the GTK
bundle) and artwork.cmake (lists for the build and its tests). make_artwork.py
draws the pictures from the same table."""

import dataclasses
import pathlib
import sys

sys.dont_write_bytecode = True  # the source tree stays clean
import form  # noqa: E402  the window's boxes and the picture each entry shows

RESOURCES = pathlib.Path(__file__).resolve().parent
REFERENCE_DPI = form.REFERENCE_DPI

# The layouts the head is drawn for: 100 % to 600 %, so that no window up to
# 6x (a scale factor of 3 over a large font, say) enlarges a small one.
# Quorvel.exe keeps each as an 8-bit run-length bitmap, which GDI reads itself:
# decoding a PNG or JPEG would map the imaging component and the COM it runs
# on, about 2 MiB more of the process under Wine.
HEAD_DPIS = (96, 120, 144, 168, 192, 240, 288, 384, 480, 576)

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
    """One drawing of a picture: the GTK program bundles the PNG `bundled`,
    Quorvel.exe carries the bitmap `resource_file` as resource `resource_id`.
    A drawing of one colour gives it instead of files and a resource: both
    programs fill its box with it, which looks the same at any size."""

    picture: str  # its enumerator in form.h's Picture
    dpi: int  # the layout it is drawn for
    bundled: str
    resource_id: int
    resource_file: str
    colour: int | None = None  # 0xRRGGBB, for a drawing of one opaque colour


def head(dpi):
    """Each scaled head's resource id is its DPI."""
    return Drawing("kHead", dpi, f"head/head-{dpi}.png", dpi, f"head/head-{dpi}.bmp")


# Every drawing, smallest first for each picture. The backdrop is one colour:
# one drawing, filled, fits any size, and Quorvel.exe carries no bitmap of it.
WHITE = 0xFFFFFF
DRAWINGS = (
    Drawing("kBackdrop", REFERENCE_DPI, "", 0, "", colour=WHITE),
    *(head(dpi) for dpi in HEAD_DPIS),
)


def size_at(picture, dpi):
    """A drawing's size in pixels: its box in a layout at `dpi`."""
    _, _, width, height = form.box_of(picture)
    return form.pixels(width, dpi), form.pixels(height, dpi)


def drawings_of(picture):
    return [drawing for drawing in DRAWINGS if drawing.picture == picture]


def problems(boxes=None, shows=None):
    """What keeps the artwork table from matching the form's: a picture an
    entry shows and the table does not draw, one shown by an entry without a
    box, a drawing of a picture no entry shows."""
    boxes = form.BOXES if boxes is None else boxes
    shows = form.SHOWS if shows is None else shows
    names = form.pictures(shows)
    found = [f"{entry} shows the picture {picture}, which the table does not draw"
             for entry, picture in shows.items() if not drawings_of(picture)]
    found += [f"{entry} shows {picture} but has no box"
              for entry, picture in shows.items() if entry not in boxes]
    found += [f"the table draws {name}, which no entry of the form shows"
              for name in sorted({drawing.picture for drawing in DRAWINGS} - set(names))]
    return found


def form_geometry_h():
    rect = "{{.left = {}, .top = {}, .width = {}, .height = {}}}"
    out = ["// The window's geometry in twips, and the picture each picture entry",
           "// paints. Written by resources/artwork.py from resources/form.py; edit that.",
           "#pragma once", "", "namespace quorvel::form {", "",
           f"inline constexpr int kTwipsPerInch = {form.TWIPS_PER_INCH};",
           f"inline constexpr int kReferenceDpi = {form.REFERENCE_DPI};  // 15 twips a pixel",
           f"inline constexpr int kClientWidth = {form.CLIENT_WIDTH};",
           f"inline constexpr int kClientHeight = {form.CLIENT_HEIGHT};", "",
           "// What a picture entry paints, filling its bounds. Each is drawn at the DPIs",
           "// resources/artwork.py lists; one missing there stops the build.",
           f"enum class Picture {{ {', '.join(['kNone', *form.pictures()])} }};", "",
           "struct TwipRect {", "  int left;", "  int top;", "  int width;", "  int height;",
           "};", "", "// Each entry's bounds, by its name in kControls.", "namespace box {"]
    out += [f"inline constexpr TwipRect k{name}{rect.format(*bounds)};"
            for name, bounds in form.BOXES.items()]
    out += ["}  // namespace box", "", "// What each picture entry paints, by its name.",
            "namespace shows {"]
    out += [f"inline constexpr Picture k{name} = Picture::{picture};"
            for name, picture in form.SHOWS.items()]
    out += ["}  // namespace shows", "", "}  // namespace quorvel::form"]
    return "\n".join(out) + "\n"


def resource_ids_h():
    lines = ["// Resource ids of Quorvel.exe, for the resource script and the program.",
             "// Written by resources/artwork.py from its table; edit that.", "#pragma once", "",
             f"#define IDI_QUORVEL {ICON_GROUP_ID}  // the icon group",
             f"#define IDI_QUORVEL_IMAGE {ICON_IMAGE_ID}  // its one {EXE_ICON_SIZE} x "
             f"{EXE_ICON_SIZE} image"]
    return "\n".join(lines) + "\n"


def bundled_path(drawing):
    return f'"/quorvel/{drawing.bundled}"' if drawing.bundled else "nullptr"


def colour_of(drawing):
    return f"0x{drawing.colour:06X}" if drawing.colour is not None else "std::nullopt"


def drawings_h(names):
    out = []
    for name in names:
        rows = drawings_of(name)
        out.append(f"inline constexpr std::array<Drawing, {len(rows)}> {name}Drawings = {{{{")
        out += [f"    {{{row.dpi}, {row.resource_id}, {bundled_path(row)}, {colour_of(row)}}},"
                for row in rows]
        out += ["}};", ""]
    out += ["// A picture the form shows and this file lacks stops the build here.",
            "constexpr std::span<const Drawing> DrawingsOf(form::Picture picture) {",
            "  switch (picture) {", "    case form::Picture::kNone:", "      return {};"]
    for name in names:
        out += [f"    case form::Picture::{name}:", f"      return {name}Drawings;"]
    return out + ["  }", "  return {};", "}", ""]


def checks_h(names):
    """Checks that form.h takes each entry's box and picture from the table
    under that entry's name, and that the C++ rounding gives each drawing the
    size the generator drew it at."""
    out = ["// Form.h's entries as resources/form.py gives them, by name.",
           "constexpr bool AsTabled(std::string_view name, form::TwipRect box,",
           "                        form::Picture picture) {",
           "  for (const form::Control& entry : form::kControls) {",
           "    if (entry.name != name) continue;",
           "    return entry.bounds.left == box.left && entry.bounds.top == box.top &&",
           "           entry.bounds.width == box.width && entry.bounds.height == box.height &&",
           "           entry.picture == picture;",
           "  }", "  return false;", "}",
           f"static_assert(form::kControls.size() == {len(form.BOXES)},",
           '              "form.h has an entry resources/form.py gives no box");']
    for name, bounds in form.BOXES.items():
        picture = f"form::Picture::{form.SHOWS.get(name, 'kNone')}"
        out.append(f'static_assert(AsTabled("{name}", form::box::k{name}, {picture}),')
        out.append(f'              "form.h gives {name} another box or picture than its table");')
    for name in names:
        _, _, width, height = form.box_of(name)
        for row in drawings_of(name):
            if row.colour is not None:
                continue
            drawn_width, drawn_height = size_at(name, row.dpi)
            out.append(f"static_assert(form::TwipsToPixels({width}, {row.dpi}) == {drawn_width} "
                       f"&& form::TwipsToPixels({height}, {row.dpi}) == {drawn_height},")
            out.append(f'              "{name} at {row.dpi} dpi is laid out at another size '
                       'than it is drawn");')
    return out


def artwork_h():
    names = form.pictures()
    out = ["// The drawings of each picture of the window, smallest first.",
           "// Written by resources/artwork.py from its table and form.py; edit those.",
           "#pragma once", "", "#include <array>", "#include <cstdint>", "#include <optional>",
           "#include <span>", "#include <string_view>", "",
           '#include "window/form.h"', "", "namespace quorvel::artwork {", "",
           "struct Drawing {", "  int dpi;  // the layout it is drawn for",
           "  int resource;  // Quorvel.exe's bitmap resource id, 0 for a drawing it fills",
           "  const char* bundled;  // the GTK program's resource path, or nullptr",
           "  std::optional<std::uint32_t> colour;  // 0xRRGGBB, where it is of one colour",
           "};", ""]
    out += drawings_h(names)
    out += ['inline constexpr std::string_view kIconFolder = "/quorvel/icons/";', ""]
    out += checks_h(names)
    out += ["", "}  // namespace quorvel::artwork"]
    return "\n".join(out) + "\n"


def carried():
    """The drawings Quorvel.exe carries as resources: all but those it fills."""
    return [drawing for drawing in DRAWINGS if drawing.resource_file]


def artwork_rc():
    lines = ["// Quorvel.exe's pictures. Written by resources/artwork.py from its table."]
    lines += [f'{drawing.resource_id} BITMAP "{RESOURCES / drawing.resource_file}"'
              for drawing in carried()]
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
    "form_geometry.h": form_geometry_h,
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
