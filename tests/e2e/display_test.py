"""The window on the displays users have: fonts, scale, DPI and themes. Each
condition starts the real program and reads a capture of its client area."""

import dataclasses
import os
import pathlib
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from collections import Counter
from typing import Callable

from PIL import Image

import front_ends
import x11
from harness import REFERENCE_DPI, GameTest, Layout, start_display, stop_display, wait_until

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "resources"))
import make_artwork  # noqa: E402  the generator's own drawing of the head

WORDS = len("Put this file in the BlockLand0002 Folder".split())
MIN_CONTRAST = 4.5
MIN_CAPTION_GAP = 2  # pixels between the button's border and its caption
MIN_DETAIL = 0.85  # of the generator's drawing at the same size
HEAD_EDGE = 2  # pixels the head's drawn outline may stray from the generator's
HEAD_INK = 64  # the head stands out this far from its white ground
INK = 16  # a channel this far from the background is text, however faint
BUTTON_EDGE = 48  # a border stands out this far from the backdrop; a shadow does not
OUT_OF_SIGHT = (1020, 760)  # where the pointer hovers over nothing


@dataclasses.dataclass(frozen=True)
class Condition:
    """A display a user may have: how to start the program on it, and the DPI
    the display reports in the program's own pixels."""

    name: str
    # Given a private folder, returns the keyword arguments of GameTest.start
    # (env, wine_prefix) that start the program under this condition.
    prepare: Callable[[str], dict]
    display_dpi: int = REFERENCE_DPI
    scale: int = 1  # device pixels per program pixel
    layout_dpi: int | None = None  # where the layout is known in advance
    # The colours of the hint's field and text that the user's scheme or theme
    # sets, where they are not the defaults.
    field_colours: Callable[[], tuple] | None = None


def gtk(**variables):
    """The GTK program with these environment variables."""
    return lambda folder: {"env": {**front_ends.environment(), **variables}}


def gtk_settings(settings, **variables):
    """The GTK program with a user's own settings.ini, in a configuration of its own."""

    def prepare(folder):
        config = pathlib.Path(folder) / "config"
        (config / "gtk-3.0").mkdir(parents=True)
        (config / "gtk-3.0" / "settings.ini").write_text("[Settings]\n" + settings + "\n")
        return gtk(XDG_CONFIG_HOME=str(config), **variables)(folder)

    return prepare


def _css_colour(value):
    named = {"white": (255, 255, 255), "black": (0, 0, 0)}
    if value in named:
        return named[value]
    digits = value.lstrip("#")
    if len(digits) == 3:
        digits = "".join(digit * 2 for digit in digits)
    return tuple(int(digits[i:i + 2], 16) for i in (0, 2, 4))


def gtk_theme_colours(theme, variant=""):
    """The field and text colours (theme_base_color, theme_text_color) of a
    theme GTK carries, read from the style sheet in its library."""
    library = re.search(r"=> (\S*libgtk-3\.so\.0) ",
                        subprocess.run(["ldd", os.environ["QUORVEL_PROGRAM"]], check=True,
                                       capture_output=True, text=True).stdout)[1]

    def sheet(path):
        text = subprocess.run(["gresource", "extract", library, path], check=True,
                              capture_output=True, text=True).stdout
        for imported in re.findall(r'@import url\("resource://([^"]+)"\)', text):
            text += sheet(imported)
        return text

    text = sheet(f"/org/gtk/libgtk/theme/{theme}/gtk{variant}.css")
    colours = dict(re.findall(r"@define-color (\w+) ([^;]+);", text))
    return tuple(_css_colour(colours[name]) for name in ("theme_base_color", "theme_text_color"))


def wine_scheme_colours(registry, text="ButtonText"):
    """The field and the hint's text colours of a Windows scheme: the window
    colour, and the button-text colour the hint keeps on it (or the colour
    named by `text`, where the scheme makes the hint take another)."""
    colours = registry[r"Control Panel\Colors"]
    return tuple(tuple(map(int, colours[name].split())) for name in ("Window", text))


def wine_at_dpi(dpi, registry=None):
    """Quorvel.exe in a prefix of its own whose screen has this DPI, with
    these values of the user's registry."""

    def prepare(folder):
        prefix = front_ends.wine_prefix_at_dpi(folder, dpi)
        if registry:
            front_ends.set_wine_registry(prefix, registry)
        return {"wine_prefix": prefix}

    return prepare


# A high-contrast scheme as Windows sets it: light text on black in every
# role, and no visual style, which such schemes turn off.
WINDOWS_HIGH_CONTRAST = {
    r"Control Panel\Colors": {
        "Window": "0 0 0", "WindowText": "255 255 255", "ButtonFace": "0 0 0",
        "ButtonText": "255 255 255", "ButtonHilight": "255 255 255", "ButtonLight": "192 192 192",
        "ButtonShadow": "128 128 128", "ButtonDkShadow": "128 128 128", "GrayText": "0 255 0",
        "Hilight": "0 128 255", "HilightText": "255 255 255", "WindowFrame": "255 255 255",
        "Background": "0 0 0", "Menu": "0 0 0", "MenuText": "255 255 255",
        "ActiveTitle": "0 0 255", "TitleText": "255 255 255", "InactiveTitle": "0 255 0",
        "InactiveTitleText": "0 0 0", "ActiveBorder": "0 0 0",
    },
    r"Control Panel\Accessibility\HighContrast": {
        "Flags": "127", "High Contrast Scheme": "High Contrast Black"},
    r"Software\Microsoft\Windows\CurrentVersion\ThemeManager": {"ThemeActive": "0"},
}

# Dark buttons on a light window, so the button text is as white as the
# window: the hint takes the window-text colour, every scheme's text on it.
WINDOWS_WHITE_BUTTON_TEXT = {
    r"Control Panel\Colors": {
        "Window": "255 255 255", "WindowText": "0 0 0", "ButtonFace": "64 64 64",
        "ButtonText": "255 255 255", "ButtonHilight": "128 128 128",
        "ButtonLight": "96 96 96", "ButtonShadow": "32 32 32", "ButtonDkShadow": "0 0 0",
    },
    r"Software\Microsoft\Windows\CurrentVersion\ThemeManager": {"ThemeActive": "0"},
}
# Button text that differs from the window text and still reads on the window:
# the hint keeps the button-text colour.
WINDOWS_BLUE_BUTTON_TEXT = {
    r"Control Panel\Colors": {
        "Window": "255 255 255", "WindowText": "0 0 0", "ButtonFace": "240 240 240",
        "ButtonText": "0 0 160", "ButtonHilight": "255 255 255", "ButtonLight": "227 227 227",
        "ButtonShadow": "160 160 160", "ButtonDkShadow": "105 105 105",
    },
    r"Software\Microsoft\Windows\CurrentVersion\ThemeManager": {"ThemeActive": "0"},
}


def message_font(height, face="MS Shell Dlg"):
    """The system's message font as Windows keeps it: a LOGFONTW, `height` pixels at 96 dpi."""
    normal_weight, variable_pitch_swiss = 400, 0x22
    return (struct.pack("<5l8B", -height, 0, 0, 0, normal_weight, 0, 0, 0, 0, 0, 0, 0,
                        variable_pitch_swiss) + face.encode("utf-16-le").ljust(64, b"\0"))


# The message font smaller than Wine's 8-point default: small enough for the
# window as it was drawn.
WINDOWS_SMALL_FONT = {r"Control Panel\Desktop\WindowMetrics": {"MessageFont": message_font(9)}}

CONDITIONS = {
    "gtk": [
        Condition("default", gtk()),
        # A small font that fits the described geometry as it is.
        Condition("font_size_7", gtk_settings("gtk-font-name = Sans 7"), layout_dpi=96),
        Condition("font_size_14", gtk_settings("gtk-font-name = Sans 14")),
        Condition("gdk_scale_2", gtk(GDK_SCALE="2"), scale=2),
        Condition("gdk_scale_3", gtk(GDK_SCALE="3"), scale=3),
        Condition("gdk_scale_2_font_size_7",
                  gtk_settings("gtk-font-name = Sans 7", GDK_SCALE="2"), scale=2, layout_dpi=96),
        Condition("gdk_dpi_scale_1_5", gtk(GDK_DPI_SCALE="1.5"), display_dpi=144),
        Condition("adwaita_dark", gtk(GTK_THEME="Adwaita:dark"),
                  field_colours=lambda: gtk_theme_colours("Adwaita", "-dark")),
        Condition("high_contrast", gtk(GTK_THEME="HighContrast"),
                  field_colours=lambda: gtk_theme_colours("HighContrast")),
        Condition("high_contrast_inverse", gtk(GTK_THEME="HighContrastInverse"),
                  field_colours=lambda: gtk_theme_colours("HighContrastInverse")),
    ],
    "wine": [
        # Wine's 8-point Tahoma at the window's DPI needs one step more than
        # the display gives.
        Condition("dpi_96", wine_at_dpi(96), layout_dpi=108),
        *(Condition(f"dpi_{dpi}", wine_at_dpi(dpi), display_dpi=dpi) for dpi in (120, 144)),
        Condition("dpi_192", wine_at_dpi(192), display_dpi=192, layout_dpi=204),
        Condition("high_contrast", wine_at_dpi(REFERENCE_DPI, WINDOWS_HIGH_CONTRAST),
                  field_colours=lambda: wine_scheme_colours(WINDOWS_HIGH_CONTRAST)),
        Condition("font_size_7", wine_at_dpi(REFERENCE_DPI, WINDOWS_SMALL_FONT), layout_dpi=96),
        Condition("white_button_text", wine_at_dpi(REFERENCE_DPI, WINDOWS_WHITE_BUTTON_TEXT),
                  field_colours=lambda: wine_scheme_colours(WINDOWS_WHITE_BUTTON_TEXT,
                                                            text="WindowText")),
        Condition("blue_button_text", wine_at_dpi(REFERENCE_DPI, WINDOWS_BLUE_BUTTON_TEXT),
                  field_colours=lambda: wine_scheme_colours(WINDOWS_BLUE_BUTTON_TEXT)),
    ],
}


def luminance(colour):
    """Relative luminance of an sRGB colour."""

    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4

    red, green, blue = map(linear, colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def differs(colour, background, threshold=INK):
    return max(abs(a - b) for a, b in zip(colour, background)) > threshold


class Region:
    """A rectangle of a capture: left, top, right and bottom (exclusive)."""

    def __init__(self, picture, left, top, right, bottom):
        self.picture = picture
        self.left, self.top = max(left, 0), max(top, 0)
        self.right, self.bottom = min(right, picture.width), min(bottom, picture.height)

    def points(self):
        return ((x, y) for y in range(self.top, self.bottom) for x in range(self.left, self.right))

    def background(self):
        """The colour most of the region has."""
        return Counter(self.picture.pixel(x, y) for x, y in self.points()).most_common(1)[0][0]

    def ink(self, background=None):
        """The points that differ from the background."""
        background = background or self.background()
        return [(x, y) for x, y in self.points()
                if differs(self.picture.pixel(x, y), background)]


def bounds(points):
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def word_count(ink):
    """Runs of inked columns split by gaps as wide as a space, which is wider
    than letters ever leave between them."""
    _, top, _, bottom = bounds(ink)
    space = 0.3 * (bottom - top)
    inked = sorted({x for x, _ in ink})
    return 1 + sum(right - left - 1 >= space for left, right in zip(inked, inked[1:]))


def detail(pixels, width, height):
    """Mean squared step between neighbouring pixels' luma: how much fine detail there is."""
    luma = [0.299 * r + 0.587 * g + 0.114 * b for r, g, b in pixels]
    total = 0.0
    for y in range(height - 1):
        for x in range(width - 1):
            here = luma[y * width + x]
            total += (luma[y * width + x + 1] - here) ** 2 + (luma[(y + 1) * width + x] - here) ** 2
    return total / ((width - 1) * (height - 1))


def setUpModule():
    start_display()


def tearDownModule():
    stop_display()


class SettingsManager:
    """The desktop's settings as a settings daemon hands them to running GTK
    programs (XSETTINGS): changed by rewriting its file and a hang-up."""

    def __init__(self, folder, settings):
        self.file = pathlib.Path(folder) / "xsettingsd.conf"
        self.change(settings, reload=False)
        self.process = subprocess.Popen(["xsettingsd", "-c", str(self.file)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def change(self, settings, reload=True):
        self.file.write_text("".join(f"{name} {value}\n" for name, value in settings.items()))
        if reload:
            self.process.send_signal(signal.SIGHUP)

    def stop(self):
        self.process.terminate()
        self.process.wait()


@dataclasses.dataclass(frozen=True)
class DesktopChange:
    """A setting the desktop changes under a running window, and the display's
    DPI and scale factor after it."""

    name: str
    before: dict
    after: dict
    display_dpi: int = REFERENCE_DPI
    scale: int = 1


XFT_DPI_UNIT = 1024  # Xft/DPI counts 1024ths of a dot per inch
DESKTOP_CHANGES = [
    DesktopChange("font", {"Gtk/FontName": '"Sans 10"'}, {"Gtk/FontName": '"Sans 16"'}),
    DesktopChange("text_scale", {"Xft/DPI": REFERENCE_DPI * XFT_DPI_UNIT},
                  {"Xft/DPI": 144 * XFT_DPI_UNIT}, display_dpi=144),
    DesktopChange("scale_factor", {"Gdk/WindowScalingFactor": 1},
                  {"Gdk/WindowScalingFactor": 2}, scale=2),
]


def desktop_font(size):
    return {"Gtk/FontName": f'"Sans {size}"'}


def font_resolution(dpi):
    return {"Xft/DPI": dpi * XFT_DPI_UNIT}


@dataclasses.dataclass(frozen=True)
class DesktopRun:
    """Settings the desktop goes through under a running window: those it
    starts with, then each change on top of the ones before; the display's
    DPI and scale factor after the last."""

    name: str
    steps: tuple
    display_dpi: int = REFERENCE_DPI
    scale: int = 1


DESKTOP_RUNS = [
    DesktopRun("bigger_then_back", (desktop_font(10), desktop_font(16), desktop_font(10))),
    DesktopRun("smaller_then_bigger_then_back",
               (desktop_font(10), desktop_font(8), desktop_font(16), desktop_font(10))),
    DesktopRun("font_resolution_up_and_back",
               (font_resolution(96), font_resolution(144), font_resolution(96))),
    DesktopRun("the_same_change_twice",
               (desktop_font(10), desktop_font(16), desktop_font(10), desktop_font(16))),
    DesktopRun("theme_resolution_scale_and_font",
               ({**desktop_font(10), **font_resolution(96), "Net/ThemeName": '"Adwaita"',
                 "Gdk/WindowScalingFactor": 1},
                {"Net/ThemeName": '"HighContrast"'}, font_resolution(120),
                {"Gdk/WindowScalingFactor": 2}, desktop_font(14)),
               display_dpi=120, scale=2),
    DesktopRun("a_theme_with_thicker_borders",
               ({**desktop_font(10), "Net/ThemeName": '"Adwaita"'},
                {"Net/ThemeName": '"ThickBorders"'})),
    # A change that reaches the caption's own label and nothing else.
    DesktopRun("a_theme_with_a_larger_caption",
               ({**desktop_font(10), "Net/ThemeName": '"Adwaita"'},
                {"Net/ThemeName": '"LargerCaption"'})),
]
# The run that now and then ended part of the way, at a size of one of its
# steps: repeated, so that a race that loses one run in several shows.
QUICK_RUN = "smaller_then_bigger_then_back"
QUICK_RUN_REPEATS = 12
# A user's theme whose buttons need more room than Adwaita's for the same caption.
THICK_BORDERS = """@import url("resource:///org/gtk/libgtk/theme/Adwaita/gtk-contained.css");
button { border-width: 6px; }
"""
LARGER_CAPTION = """@import url("resource:///org/gtk/libgtk/theme/Adwaita/gtk-contained.css");
button label { font-size: 16pt; }
"""
USER_THEMES = {"ThickBorders": THICK_BORDERS, "LargerCaption": LARGER_CAPTION}


def desktop_environment(folder):
    """The GTK program under the settings daemon, with a home, configuration
    and locale of its own, so that nothing of this machine's user changes what
    it measures, and with the themes a user may install."""
    home = pathlib.Path(folder) / "home"
    for name, sheet in USER_THEMES.items():
        theme = home / ".local" / "share" / "themes" / name / "gtk-3.0"
        theme.mkdir(parents=True)
        (theme / "gtk.css").write_text(sheet)
    return {**front_ends.environment(), "HOME": str(home), "PATH": "/usr/bin:/bin",
            "LC_ALL": "C.UTF-8", "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local" / "share")}


# Seconds between changes: a user clicking through settings, a slider dragged.
PACES = {"user": 0.7, "slider": 0.15}
REST = 0.6  # a window unchanged this long has finished following the settings


class DisplayTest(GameTest):
    """Every text whole and legible, and the head sharp, on one display."""

    def capture(self, program):
        return x11.settled_picture(program.window)

    def hint_region(self, picture, layout):
        left, top, width, height = layout.hint
        client_width, client_height = layout.client
        return Region(picture, left, top, min(left + width, client_width),
                      min(top + height, client_height))

    def assert_hint_whole(self, picture, layout, field_colours=None):
        """Returns the hint's inked points."""
        field = self.hint_region(picture, layout)
        background = field.background()
        ink = field.ink(background)
        self.assertTrue(ink, "the hint shows no text")
        if field_colours:
            field_colour, text_colour = field_colours
            self.assertEqual(background, field_colour, "the field in the scheme's colour")
            inkiest = max((picture.pixel(x, y) for x, y in ink),
                          key=lambda colour: contrast(colour, background))
            self.assertFalse(differs(inkiest, text_colour, threshold=INK),
                             f"the text in the scheme's colour {text_colour}, not {inkiest}")
        left, top, right, bottom = bounds(ink)
        self.assertGreater(left, field.left, "the text starts at the field's edge")
        self.assertGreater(top, field.top, "the text's top is cut")
        self.assertLess(right, field.right, "the text runs into the field's right edge")
        self.assertLess(bottom, field.bottom, "the text runs into the client area's bottom")
        self.assertEqual(word_count(ink), WORDS, "not every word of the hint shows")
        strongest = max(contrast(picture.pixel(x, y), background) for x, y in ink)
        self.assertGreaterEqual(strongest, MIN_CONTRAST, f"text against {background}")
        return set(ink)

    def border_width(self, picture, x, y, step_x, step_y, face):
        """Pixels from the button's edge inward that are not its face."""
        width = 0
        while differs(picture.pixel(x + width * step_x, y + width * step_y), face):
            width += 1
        return width

    def assert_caption_inside(self, picture, layout):
        """Returns the caption's ink bounds."""
        left, top, width, height = layout.button
        right, bottom = left + width, top + height
        middle_y = top + height // 2
        face = Counter(picture.pixel(x, middle_y) for x in range(left, right)).most_common(1)[0][0]
        borders = [self.border_width(picture, left, middle_y, 1, 0, face),
                   self.border_width(picture, right - 1, middle_y, -1, 0, face)]
        inner = Region(picture, left + borders[0], top, right - borders[1], bottom)
        column = inner.left + 1  # beside the caption, inside the side border
        borders += [self.border_width(picture, column, top, 0, 1, face),
                    self.border_width(picture, column, bottom - 1, 0, -1, face)]
        inner = Region(picture, left + borders[0], top + borders[2], right - borders[1],
                       bottom - borders[3])
        # Row by row, since a button's face may be a gradient; a rounded
        # border reaches into the corners, where a centred caption never is.
        corner = (inner.bottom - inner.top) // 4
        faces = {y: Counter(picture.pixel(x, y) for x in range(inner.left, inner.right))
                 .most_common(1)[0][0] for y in range(inner.top, inner.bottom)}
        ink = [(x, y) for x, y in inner.points()
               if differs(picture.pixel(x, y), faces[y])
               and not (min(x - inner.left, inner.right - 1 - x) < corner
                        and min(y - inner.top, inner.bottom - 1 - y) < corner)]
        self.assertTrue(ink, "the button shows no caption")
        ink_left, ink_top, ink_right, ink_bottom = bounds(ink)
        gaps = [ink_left - inner.left, inner.right - ink_right, ink_top - inner.top,
                inner.bottom - ink_bottom]
        self.assertGreaterEqual(min(gaps), MIN_CAPTION_GAP,
                                f"caption to border (left, right, top, bottom): {gaps}")
        return ink_left, ink_top, ink_right, ink_bottom

    def assert_ring_clear_of(self, focused, unfocused, layout, caption):
        """The focus ring (what focus changes on the button) stays off the caption."""
        left, top, width, height = layout.button
        ring = [(x, y) for x, y in Region(focused, left, top, left + width, top + height).points()
                if differs(focused.pixel(x, y), unfocused.pixel(x, y))]
        self.assertTrue(ring, "the focused button shows no focus ring")
        near = Region(focused, caption[0] - 1, caption[1] - 1, caption[2] + 1, caption[3] + 1)
        touching = [(x, y) for x, y in ring
                    if near.left <= x < near.right and near.top <= y < near.bottom]
        self.assertEqual(touching, [], "the focus ring runs through the caption")

    def assert_button_clear_of_head(self, picture, layout):
        """Between the button and the head lies only the backdrop."""
        left, top, width, height = layout.button
        head_left = layout.head[0]
        backdrop = picture.pixel(*layout.point(45, 45))
        strip = Region(picture, left + width, top, head_left, top + height)
        # A faint shadow may fall beside a button; its border may not.
        self.assertEqual([p for p in strip.points()
                          if differs(picture.pixel(*p), backdrop, threshold=BUTTON_EDGE)], [],
                         "the button reaches out towards the head")

    def assert_head_sharp(self, picture, layout):
        left, top, width, height = layout.head
        shown = [picture.pixel(x, y) for y in range(top, top + height)
                 for x in range(left, left + width)]
        drawn = make_artwork.head_picture(layout.dpi * layout.scale).convert("RGB")
        ratio = detail(shown, width, height) / detail(list(drawn.getdata()), *drawn.size)
        self.assertGreaterEqual(ratio, MIN_DETAIL, "the head is blurred")

    def assert_head_in_place(self, picture, layout):
        """The head fills its area at this layout and scale, as the generator
        draws it there: not the drawing of another layout, nor one left over."""
        left, top, width, height = layout.head
        white = (255, 255, 255)
        ink = [point for point in Region(picture, left, top, left + width, top + height).points()
               if differs(picture.pixel(*point), white, threshold=HEAD_INK)]
        self.assertTrue(ink, "no head is drawn")
        shown = bounds(ink)
        drawn = make_artwork.head_picture(layout.dpi * layout.scale).convert("RGB")
        if drawn.size != (width, height):
            drawn = drawn.resize((width, height), Image.Resampling.LANCZOS)
        expected = bounds([(left + x, top + y) for y in range(height) for x in range(width)
                           if differs(drawn.getpixel((x, y)), white, threshold=HEAD_INK)])
        for edge, seen, wanted in zip(("left", "top", "right", "bottom"), shown, expected):
            self.assertLessEqual(abs(seen - wanted), HEAD_EDGE,
                                 f"the head's {edge} edge at {seen}, not {wanted}: {shown}")

    def check(self, condition):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-display-")
        self.addCleanup(folder.cleanup)
        options = condition.prepare(folder.name)
        if options.get("wine_prefix"):  # a prefix of its own, ended after the program
            self.addCleanup(front_ends.shut_down, options["wine_prefix"])
        x11.move_pointer(*OUT_OF_SIGHT)
        program = self.start(display_dpi=condition.display_dpi, scale=condition.scale, **options)
        layout = program.layout
        if condition.layout_dpi is not None:
            self.assertEqual(layout.dpi, condition.layout_dpi, "laid out at another DPI")
        start = self.capture(program)
        self.save(start, condition)
        field_colours = condition.field_colours() if condition.field_colours else None
        text = self.assert_hint_whole(start, layout, field_colours)
        self.assert_button_clear_of_head(start, layout)
        self.assert_head_in_place(start, layout)
        if condition.display_dpi * condition.scale >= 2 * REFERENCE_DPI:
            self.assert_head_sharp(start, layout)
        x11.press(program.window, "Tab")
        on_hint = self.capture(program)
        caption = self.assert_caption_inside(on_hint, layout)
        # A text that does not fit scrolls when the cursor goes to its end, even
        # where what shows of its last word looks whole. Compared left of the
        # last letter, where the cursor does not stand.
        x11.press(program.window, "End")
        last = bounds(text)[2] - 2
        at_end = self.hint_region(self.capture(program), layout).ink()
        self.assertTrue({p for p in at_end if p[0] < last} == {p for p in text if p[0] < last},
                        "the hint scrolls to show its end")
        x11.press(program.window, "Tab")
        back = self.capture(program)
        self.assert_ring_clear_of(back, on_hint, layout, caption)
        self.assertTrue(self.assert_hint_whole(back, layout) == text,
                        "the hint moved after Tab, Tab")

    @unittest.skipIf(front_ends.WINE, "Quorvel.exe follows a change of DPI; window_test sends it")
    def test_the_running_window_is_laid_out_again_when_the_desktop_changes(self):
        for change in DESKTOP_CHANGES:
            with self.subTest(change.name):
                self.check_desktop_change(change)

    def check_desktop_change(self, change):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-desktop-")
        self.addCleanup(folder.cleanup)
        settings = SettingsManager(folder.name, change.before)
        program = None
        try:
            x11.move_pointer(*OUT_OF_SIGHT)
            program = self.start()
            before = program.layout
            self.assert_hint_whole(self.capture(program), before)
            settings.change(change.after)
            self.assertTrue(wait_until(lambda: x11.size(program.window) != before.client),
                            "the window keeps its size")
            changed = self.capture(program)
            after = Layout.of_window(program.window, change.display_dpi, change.scale)
            self.save(changed, Condition(f"{change.name}_changed", None))
            self.assert_hint_whole(changed, after)
            self.assert_caption_inside(changed, after)
            self.assert_head_in_place(changed, after)
            # The layout the new setting needs is the one a program started with it
            # takes; the first window goes first, so that the new one is measured.
            program.stop()
            fresh = self.start(display_dpi=change.display_dpi, scale=change.scale)
            fresh.stop()
            self.assertEqual(after.dpi, fresh.layout.dpi, "laid out otherwise than at a start")
        finally:
            if program:
                program.stop()
            settings.stop()

    def rested_capture(self, program, timeout=15.0):
        """The window once its size and pixels have stayed the same for a while."""
        deadline = time.monotonic() + timeout
        last = (x11.size(program.window), x11.Picture(program.window))
        while time.monotonic() < deadline:
            time.sleep(REST)
            now = (x11.size(program.window), x11.Picture(program.window))
            if now == last:
                return now[1]
            last = now
        raise AssertionError("the window keeps changing after the settings rest")

    def assert_same_window(self, shown, fresh, width, height):
        """The fresh window's pixels, from its top-left corner, are the shown one's."""
        differing = [(x, y) for y in range(height) for x in range(width)
                     if shown.pixel(x, y) != fresh.pixel(x, y)]
        self.assertEqual(differing[:5], [], f"{len(differing)} pixels differ from a fresh start's")

    @unittest.skipIf(front_ends.WINE, "the settings daemon drives GTK programs only")
    def test_after_any_run_of_desktop_changes_the_window_is_laid_out_as_at_a_start(self):
        for run in DESKTOP_RUNS:
            for pace_name, pace in PACES.items():
                with self.subTest(run.name, pace=pace_name):
                    self.check_desktop_run(run, pace_name, pace)

    @unittest.skipIf(front_ends.WINE, "the settings daemon drives GTK programs only")
    def test_a_quick_run_of_font_changes_ends_as_a_fresh_start_every_time(self):
        run = next(run for run in DESKTOP_RUNS if run.name == QUICK_RUN)
        for pace_name, pace in PACES.items():
            for attempt in range(QUICK_RUN_REPEATS):
                with self.subTest(pace=pace_name, attempt=attempt):
                    self.check_desktop_run(run, pace_name, pace)

    def check_desktop_run(self, run, pace_name, pace):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-desktop-")
        self.addCleanup(folder.cleanup)
        current = dict(run.steps[0])
        settings = SettingsManager(folder.name, current)
        env = desktop_environment(folder.name)
        program = None
        try:
            x11.move_pointer(*OUT_OF_SIGHT)
            program = self.start(env=env)
            self.rested_capture(program)
            for change in run.steps[1:]:
                current.update(change)
                settings.change(current)
                time.sleep(pace)
            shown = self.rested_capture(program)
            self.save(shown, Condition(f"{run.name}_{pace_name}", None))
            after = Layout.of_window(program.window, run.display_dpi, run.scale)
            self.assert_hint_whole(shown, after)
            self.assert_caption_inside(shown, after)
            program.stop()
            fresh = self.start(env=env, display_dpi=run.display_dpi, scale=run.scale)
            fresh_shown = self.rested_capture(fresh)
            self.save(fresh_shown, Condition(f"{run.name}_{pace_name}_fresh", None))
            fresh.stop()
            self.assertEqual(after.dpi, fresh.layout.dpi, "laid out otherwise than at a start")
            self.assert_same_window(shown, fresh_shown, *after.client)
        finally:
            if program:
                program.stop()
            settings.stop()

    @unittest.skipIf(front_ends.WINE, "the settings daemon drives GTK programs only")
    def test_a_window_the_user_sized_keeps_its_size_when_the_font_changes(self):
        # Larger than the layout at either font, and smaller than both.
        for user_size in [(520, 230), (250, 100)]:
            with self.subTest(user_size=user_size):
                self.check_user_sized(user_size)

    def check_user_sized(self, user_size):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-desktop-")
        self.addCleanup(folder.cleanup)
        settings = SettingsManager(folder.name, desktop_font(10))
        env = desktop_environment(folder.name)
        program = None
        try:
            x11.move_pointer(*OUT_OF_SIGHT)
            program = self.start(env=env)
            x11.resize(program.window, *user_size)
            self.rested_capture(program)
            settings.change(desktop_font(16))
            shown = self.rested_capture(program)
            self.save(shown, Condition(f"user_sized_{user_size[0]}_font_changed", None))
            self.assertEqual(x11.size(program.window), user_size, "the window snapped to a layout")
            program.stop()
            fresh = self.start(env=env)
            fresh_shown = self.rested_capture(fresh)
            fresh.stop()
            width, height = fresh.layout.client
            if width <= user_size[0] and height <= user_size[1]:
                self.assert_hint_whole(shown, fresh.layout)
            self.assert_same_window(shown, fresh_shown, min(width, user_size[0]),
                                    min(height, user_size[1]))
        finally:
            if program:
                program.stop()
            settings.stop()

    def save(self, picture, condition):
        folder = os.environ.get("QUORVEL_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            picture.save(os.path.join(folder, f"{front_ends.NAME}-{condition.name}.png"))


def _add_tests():
    for condition in CONDITIONS[front_ends.NAME]:
        def test(self, condition=condition):
            self.check(condition)

        setattr(DisplayTest, f"test_{condition.name}", test)


_add_tests()

if __name__ == "__main__":
    unittest.main()
