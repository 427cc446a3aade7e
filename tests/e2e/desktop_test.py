"""Quorvel.exe while the desktop changes under it: a new colour scheme, a new
message font, each announced as Windows announces it. After any run of
changes the window is the one a fresh start under the final settings shows."""

import dataclasses
import os
import subprocess
import sys
import tempfile
import unittest

import display_test
import front_ends
import x11
from display_test import (OUT_OF_SIGHT, WINDOWS_BLUE_BUTTON_TEXT, WINDOWS_HIGH_CONTRAST,
                          WINDOWS_WHITE_BUTTON_TEXT, Condition, wine_scheme_colours)
from harness import CAPTION, REFERENCE_DPI, GameTest, Layout, start_display, stop_display

# The system's index of each colour a scheme names (COLOR_WINDOW and so on).
COLOUR_INDEX = {
    "Background": 1, "ActiveTitle": 2, "InactiveTitle": 3, "Menu": 4, "Window": 5,
    "WindowFrame": 6, "MenuText": 7, "WindowText": 8, "TitleText": 9, "ActiveBorder": 10,
    "Hilight": 13, "HilightText": 14, "ButtonFace": 15, "ButtonShadow": 16, "GrayText": 17,
    "ButtonText": 18, "InactiveTitleText": 19, "ButtonHilight": 20, "ButtonDkShadow": 21,
    "ButtonLight": 22,
}
COLOURS = r"Control Panel\Colors"
# Wine's own scheme, which the tests' prefix starts with.
WINE_SCHEME = {COLOURS: {
    "Background": "37 111 149", "ActiveTitle": "50 150 250", "InactiveTitle": "128 128 128",
    "Menu": "255 255 255", "Window": "255 255 255", "WindowFrame": "158 158 158",
    "MenuText": "0 0 0", "WindowText": "0 0 0", "TitleText": "0 0 0",
    "ActiveBorder": "255 255 255", "Hilight": "48 150 250", "HilightText": "255 255 255",
    "ButtonFace": "245 245 245", "ButtonShadow": "166 166 166", "GrayText": "166 166 166",
    "ButtonText": "0 0 0", "InactiveTitleText": "200 200 200", "ButtonHilight": "255 255 255",
    "ButtonDkShadow": "106 106 106", "ButtonLight": "227 227 227",
}}
# Light text on dark grounds; the button text reads on the window.
DARK_SCHEME = {COLOURS: {
    "Window": "0 0 0", "WindowText": "255 255 255", "ButtonFace": "32 32 32",
    "ButtonText": "230 230 230", "ButtonHilight": "96 96 96", "ButtonLight": "64 64 64",
    "ButtonShadow": "16 16 16", "ButtonDkShadow": "0 0 0",
}}
# White button text on a white window, as display_test's scheme has it, but
# with navy window text, which the hint then takes: no colour it had before.
WHITE_BUTTON_TEXT = {COLOURS: {**WINDOWS_WHITE_BUTTON_TEXT[COLOURS], "WindowText": "0 0 128"}}
# A change takes the tool a second or two; a thread of its that never runs, for ever.
TOOL_SECONDS = 60
WINE_FONT = 11  # pixels: Wine's 8-point Tahoma at 96 dpi
LARGER_FONT = 16
# WM_SETTINGCHANGE's areas: the metrics (the message font), the icon-title
# font, high contrast.
SPI_SETNONCLIENTMETRICS = "0x2A"
SPI_SETICONTITLELOGFONT = "0x22"
SPI_SETHIGHCONTRAST = "0x43"


def colours(scheme):
    """The step that sets a scheme's colours, as SetSysColors takes them."""
    pairs = (f"{COLOUR_INDEX[name]}={''.join(f'{int(c):02x}' for c in value.split())}"
             for name, value in scheme[COLOURS].items())
    return ("colours", ",".join(pairs))


def message_font(pixels):
    return ("message-font", str(pixels))


@dataclasses.dataclass(frozen=True)
class DesktopRun:
    """Changes made under the running window, each by one run of the helper
    (whose steps follow each other as fast as the system takes them); the
    colours the hint's field and text end in, where the run sets a scheme; and
    whether the run ends where the window started."""

    name: str
    changes: tuple
    field_colours: tuple | None = None
    as_started: bool = False
    # Whether display_test's readers of the hint and the caption can read them.
    hint_readable: bool = True
    caption_readable: bool = True


class ToolHung(Exception):
    """The tool that changes the desktop did not end."""


DESKTOP_RUNS = [
    DesktopRun("nothing_changed",
               (("announce", "colours", "announce", "theme",
                 "announce", "setting", SPI_SETNONCLIENTMETRICS),),
               as_started=True),
    DesktopRun("the_same_colours", (colours(WINE_SCHEME),), as_started=True),
    DesktopRun("a_dark_scheme", (colours(DARK_SCHEME),),
               field_colours=wine_scheme_colours(DARK_SCHEME)),
    # White button text on a white window: the hint takes the window text.
    DesktopRun("a_scheme_the_hint_cannot_keep_its_colour_in",
               (colours(WHITE_BUTTON_TEXT),),
               field_colours=wine_scheme_colours(WHITE_BUTTON_TEXT, text="WindowText")),
    DesktopRun("that_scheme_and_back", (colours(WHITE_BUTTON_TEXT), colours(WINE_SCHEME)),
               field_colours=wine_scheme_colours(WINE_SCHEME), as_started=True),
    # From the fallback to a button text that reads on the window again.
    DesktopRun("that_scheme_then_blue_button_text",
               (colours(WHITE_BUTTON_TEXT), colours(WINDOWS_BLUE_BUTTON_TEXT)),
               field_colours=wine_scheme_colours(WINDOWS_BLUE_BUTTON_TEXT)),
    DesktopRun("dark_then_that_scheme",
               (colours(DARK_SCHEME), colours(WHITE_BUTTON_TEXT)),
               field_colours=wine_scheme_colours(WHITE_BUTTON_TEXT, text="WindowText")),
    # The display tests' reader of a caption takes a classic button's white
    # highlight, on Wine's near-white face, for the face.
    DesktopRun("visual_styles_turned_off", (("theming", "off"),), caption_readable=False),
    # As Windows turns it on: the scheme, no visual styles, the setting announced.
    DesktopRun("high_contrast_turned_on",
               (colours(WINDOWS_HIGH_CONTRAST) + ("theming", "off")
                + ("announce", "setting", SPI_SETHIGHCONTRAST),),
               field_colours=wine_scheme_colours(WINDOWS_HIGH_CONTRAST)),
    DesktopRun("a_larger_font", (message_font(LARGER_FONT),)),
    DesktopRun("a_larger_font_and_back", (message_font(LARGER_FONT), message_font(WINE_FONT)),
               as_started=True),
    # The same room needed, so nothing moves: only a repaint shows it.
    # Italic letters run into each other, so the hint's words are not counted.
    DesktopRun("the_font_in_italics", (("italic-message-font", str(WINE_FONT)),),
               hint_readable=False),
    DesktopRun("a_dark_scheme_and_a_larger_font",
               (colours(DARK_SCHEME) + message_font(LARGER_FONT),),
               field_colours=wine_scheme_colours(DARK_SCHEME)),
    # A slider dragged through sizes while the scheme changes twice.
    DesktopRun("a_burst", (message_font(9) + message_font(20) + colours(DARK_SCHEME)
                           + message_font(13) + colours(WHITE_BUTTON_TEXT)
                           + message_font(LARGER_FONT),),
               field_colours=wine_scheme_colours(WHITE_BUTTON_TEXT, text="WindowText")),
    # The window draws nothing in it.
    DesktopRun("a_larger_icon_title_font", (("icon-font", str(LARGER_FONT)),), as_started=True),
]

# The message font changed without a word, then one message alone: each has
# the window take the desktop's settings again.
ANNOUNCEMENTS = {
    "WM_SYSCOLORCHANGE": ("announce", "colours"),
    "WM_THEMECHANGED": ("announce", "theme"),
    "WM_SETTINGCHANGE_metrics": ("announce", "setting", SPI_SETNONCLIENTMETRICS),
    "WM_SETTINGCHANGE_icon_title_font": ("announce", "setting", SPI_SETICONTITLELOGFONT),
    "WM_SETTINGCHANGE_high_contrast": ("announce", "setting", SPI_SETHIGHCONTRAST),
}


def setUpModule():
    start_display()


def tearDownModule():
    stop_display()


@unittest.skipUnless(front_ends.WINE, "display_test changes the GTK program's desktop")
class DesktopTest(GameTest):
    # How the display tests read a window.
    capture = display_test.DisplayTest.capture
    hint_region = display_test.DisplayTest.hint_region
    assert_hint_whole = display_test.DisplayTest.assert_hint_whole
    border_width = display_test.DisplayTest.border_width
    assert_caption_inside = display_test.DisplayTest.assert_caption_inside
    rested_capture = display_test.DisplayTest.rested_capture
    assert_same_window = display_test.DisplayTest.assert_same_window
    save = display_test.DisplayTest.save

    def own_prefix(self):
        """A prefix of this test's own, whose Wine server outlives each program:
        a scheme set by SetSysColors lasts as long as the server, so a fresh
        start sees it, and ends with it, so no other test does."""
        folder = tempfile.TemporaryDirectory(prefix="quorvel-desktop-")
        self.addCleanup(folder.cleanup)
        prefix = front_ends.wine_prefix_at_dpi(folder.name, REFERENCE_DPI)
        subprocess.run(["wineserver", "-p"], check=True,
                       env=front_ends.wine_environment(WINEPREFIX=prefix))
        self.addCleanup(front_ends.shut_down, prefix)
        return prefix

    def change_desktop(self, prefix, steps):
        command = front_ends.wine(os.environ["QUORVEL_CHANGE_DESKTOP"], CAPTION.strip("^$"),
                                  *steps, prefix=prefix)
        try:
            subprocess.run(command, check=True, timeout=TOOL_SECONDS)
        except subprocess.TimeoutExpired as hung:
            raise ToolHung(" ".join(steps)) from hung

    def fresh_start(self, prefix, program):
        """The window a start under the desktop's settings now shows, once the
        running one has gone."""
        program.stop()
        fresh = self.start(wine_prefix=prefix)
        shown = self.rested_capture(fresh)
        size = x11.size(fresh.window)
        fresh.stop()
        return shown, size

    def assert_as_a_fresh_start(self, prefix, program, name, run=None):
        """Returns the window's rested capture."""
        shown = self.rested_capture(program)
        size = x11.size(program.window)
        self.save(shown, Condition(f"desktop_{name}", None))
        layout = Layout.of_window(program.window, REFERENCE_DPI)
        if run is None or run.hint_readable:
            self.assert_hint_whole(shown, layout, run.field_colours if run else None)
        if run is None or run.caption_readable:  # as display_test reads it, unfocused
            x11.press(program.window, "Tab")
            self.assert_caption_inside(self.capture(program), layout)
        fresh, fresh_size = self.fresh_start(prefix, program)
        self.save(fresh, Condition(f"desktop_{name}_fresh", None))
        self.assertEqual(size, fresh_size, "sized otherwise than at a start")
        self.assert_same_window(shown, fresh, *size)
        return shown

    def check_run(self, run):
        prefix = self.own_prefix()
        x11.move_pointer(*OUT_OF_SIGHT)
        program = self.start(wine_prefix=prefix)
        started = self.rested_capture(program)
        for change in run.changes:
            self.change_desktop(prefix, change)
        shown = self.assert_as_a_fresh_start(prefix, program, run.name, run)
        if run.as_started:
            self.assertTrue(shown == started, "not the window it started as")

    def check_announcement(self, name, announcement):
        prefix = self.own_prefix()
        x11.move_pointer(*OUT_OF_SIGHT)
        program = self.start(wine_prefix=prefix)
        started = program.layout
        self.change_desktop(prefix, ("quiet-message-font", str(LARGER_FONT)))
        self.assertEqual(x11.settled_picture(program.window).width, started.client[0],
                         "the window followed a change announced to no one")
        self.change_desktop(prefix, announcement)
        self.assert_as_a_fresh_start(prefix, program, name)

    def check_colours_reach_the_button(self):
        """Windows tells only top-level windows of a colour change; the tool
        fails its step unless the window passed it on to its button."""
        prefix = self.own_prefix()
        self.start(wine_prefix=prefix)
        self.change_desktop(prefix, ("button-hears", "colours"))

    def check_user_sized(self, user_size):
        prefix = self.own_prefix()
        x11.move_pointer(*OUT_OF_SIGHT)
        program = self.start(wine_prefix=prefix)
        front_ends.resize(program.window, *user_size, prefix=prefix)
        self.rested_capture(program)
        self.change_desktop(prefix, colours(DARK_SCHEME) + message_font(LARGER_FONT))
        shown = self.rested_capture(program)
        self.save(shown, Condition(f"desktop_user_sized_{user_size[0]}", None))
        self.assertEqual(x11.size(program.window), user_size, "the window snapped to a layout")
        fresh, (width, height) = self.fresh_start(prefix, program)
        self.assert_same_window(shown, fresh, min(width, user_size[0]),
                                min(height, user_size[1]))


def once_more_if_the_tool_hangs(check):
    """Under Wine a thread the tool starts in the program now and then never
    runs (about one row in thirty, in CI): such a row runs once more from its
    start, in a new prefix and Wine server. A window that does not follow the
    desktop fails either way, and so does a second hang."""
    def run(self, *arguments):
        try:
            check(self, *arguments)
        except ToolHung as hung:
            sys.stderr.write(f"the tool hung at '{hung}'; the row runs once more\n")
            self.doCleanups()
            self.setUp()
            check(self, *arguments)
    return run


def _add_tests():
    """A test a row, each in a prefix and Wine server of its own."""
    for run in DESKTOP_RUNS:
        @once_more_if_the_tool_hangs
        def test_run(self, run=run):
            self.check_run(run)

        setattr(DesktopTest, f"test_{run.name}_ends_as_a_fresh_start", test_run)
    for name, announcement in ANNOUNCEMENTS.items():
        @once_more_if_the_tool_hangs
        def test_announcement(self, name=name, announcement=announcement):
            self.check_announcement(name, announcement)

        setattr(DesktopTest, f"test_{name}_alone_takes_the_settings_again", test_announcement)

    @once_more_if_the_tool_hangs
    def test_colours(self):
        self.check_colours_reach_the_button()

    DesktopTest.test_a_colour_change_reaches_the_button = test_colours
    # Larger than the layout at either font, and smaller than both.
    for user_size in [(520, 230), (250, 100)]:
        @once_more_if_the_tool_hangs
        def test_user_sized(self, user_size=user_size):
            self.check_user_sized(user_size)

        setattr(DesktopTest, f"test_a_window_sized_{user_size[0]}_by_{user_size[1]}_keeps_its_size",
                test_user_sized)


_add_tests()

if __name__ == "__main__":
    unittest.main()
