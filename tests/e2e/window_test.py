"""The real program in a temporary game folder, driven through its window."""

import errno
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import accessibility
import front_ends
import x11
from harness import (CAPTION, ERROR_BOX, LIST, GameTest, Layout, Running, ban_list,
                     start_display, stop_display, wait_until)

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "resources"))
import artwork  # noqa: E402  the sizes the icon is drawn at

WHITE = (255, 255, 255)
# Places where only the backdrop lies at the initial size, in twips.
BACKDROP_POINTS = [(45, 45), (1725, 900), (3075, 600), (2850, 300)]
HEAD_MIDDLE = (2325, 375)  # in the head picture, between the stud and the eyes
FOLDER_NAME = "Blöckländ"  # a game folder named with umlauts
SMALL_ICON_SIZE = 16  # ICON_SMALL at 96 dpi, beside the 32 x 32 ICON_BIG
VERSION = os.environ.get("QUORVEL_DISPLAY_VERSION", "")
# What quorvel is given, its status and the patterns of its standard output and
# error; OTHER stands for another game folder's full path.
REFUSED = r": to start it in a game folder, run quorvel-open FOLDER\n\Z"
GTK_ARGUMENTS = [
    (["other"], 2, r"^\Z", r"^quorvel: takes no folder \('other'\)" + REFUSED),
    (["OTHER"], 2, r"^\Z", r"^quorvel: takes no folder \('OTHER'\)" + REFUSED),
    (["--display=:no-such-display", "other"], 2, r"^\Z", r"^quorvel: takes no folder"),
    (["--", "-x"], 2, r"^\Z", r"^quorvel: unknown option '[^']*'" + REFUSED),  # GTK keeps --
    (["--bogus"], 2, r"^\Z", r"^quorvel: unknown option '--bogus'" + REFUSED),
    (["-q"], 2, r"^\Z", r"^quorvel: unknown option '-q'" + REFUSED),
    (["--help", "other"], 0, r"^Usage: quorvel \[OPTION\]\.\.\.\n(?s:.*)quorvel-open FOLDER",
     r"^\Z"),
    (["--he"], 0, r"^Usage: quorvel ", r"^\Z"),
    (["--version"], 0, rf"^quorvel \(Quorvel\) {VERSION}\n\Z", r"^\Z"),
]
# A folder dropped on Quorvel.exe, a shortcut's argument, a switch.
WINDOWS_ARGUMENTS = [(["OTHER"], 2, None, None), (["other"], 2, None, None),
                     (["/?"], 2, None, None)]


def is_yellow(colour):
    red, green, blue = colour
    return red > 200 and green > 150 and blue < 90


def shows_the_head(program):
    """Whether the head is drawn: it comes after the first paint."""
    return is_yellow(x11.Picture(program.window).pixel(*program.layout.point(*HEAD_MIDDLE)))


def carries_icons(program, sizes):
    """Whether the title bar has an icon of each size: they come after the first paint."""
    shown = x11.icon_sizes(program.window)
    return all((str(size), str(size)) in shown for size in sizes)


def laid_out(window, display_dpi):
    """Whether the window's size is that of a layout at this DPI or above."""
    try:
        Layout.of_window(window, display_dpi)
    except AssertionError:
        return False
    return True


def icon_pixels(*args):
    """An icon's pixels as the window system gets them, by the helper program:
    (width, height) and the pixels, as x11.icons gives them."""
    shown = subprocess.run(front_ends.wine(os.environ["QUORVEL_ICON_PIXELS"], *args),
                           check=True, capture_output=True, text=True).stdout.split()
    return (int(shown[0]), int(shown[1])), tuple(int(pixel, 16) for pixel in shown[2:])


def places_of(icon, picture):
    """Where in the picture the icon's fully opaque pixels show, whatever the
    background behind the others."""
    (width, height), pixels = icon
    opaque = [(i % width, i // width, ((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255))
              for i, pixel in enumerate(pixels) if pixel >> 24 == 255]
    return [(x, y) for y in range(picture.height - height + 1)
            for x in range(picture.width - width + 1)
            if all(picture.pixel(x + dx, y + dy) == colour for dx, dy, colour in opaque)]


def setUpModule():
    start_display()


def tearDownModule():
    stop_display()


class WindowTest(GameTest):
    def test_enter_right_after_start_clears_a_long_list(self):
        self.make_server_folder(ban_list(2000))
        program = self.start()
        x11.press(program.window, "Return")
        self.assert_cleared()
        self.assertIsNone(program.process.poll(), "the window stays after a success")

    def test_click_creates_a_missing_list_and_runs_again(self):
        self.make_server_folder()
        program = self.start()
        x11.click(program.window, *program.layout.button_middle)
        self.assert_cleared()
        self.assertEqual(os.listdir(self.game / LIST.parent), [LIST.name])
        (self.game / LIST).write_bytes(ban_list(3))
        x11.click(program.window, *program.layout.button_middle)
        self.assert_cleared()
        self.assertIsNone(program.process.poll())

    def assert_button_covers(self, window, left, top, width, height):
        """Clicks just inside each corner press the button; clicks just outside do not."""
        right, bottom = left + width - 1, top + height - 1
        middle_x, middle_y = left + width // 2, top + height // 2
        for point in [(left + 1, top + 1), (right - 1, top + 1), (left + 1, bottom - 1),
                      (right - 1, bottom - 1)]:
            with self.subTest(inside=point):
                x11.click(window, *point)
                self.assert_cleared()
                (self.game / LIST).unlink()
        for point in [(left - 2, middle_y), (middle_x, top - 2), (middle_x, bottom + 2)]:
            with self.subTest(outside=point):
                x11.click(window, *point)
                self.assert_not_cleared(None)

    def test_button_covers_exactly_its_described_place(self):
        self.make_server_folder()
        program = self.start()
        self.assert_button_covers(program.window, *program.layout.button)

    @unittest.skipUnless(front_ends.WINE, "GTK takes its scale from the display, not a DPI")
    def test_at_144_dpi_the_button_covers_its_place_in_the_grown_layout(self):
        """The layout is at 144 dpi or a step above, where the font needs it."""
        folder = tempfile.TemporaryDirectory(prefix="quorvel-wine-")
        self.addCleanup(folder.cleanup)
        prefix = front_ends.wine_prefix_at_dpi(folder.name, 144)
        self.addCleanup(front_ends.shut_down, prefix)
        self.make_server_folder()
        program = self.start(wine_prefix=prefix, display_dpi=144)
        self.assert_button_covers(program.window, *program.layout.button)

    def change_dpi(self, old_dpi, new_dpi, move=(0, 0)):
        """Sends the message Windows sends when the window reaches a monitor of
        another DPI; returns the rectangles suggested and taken, in screen pixels."""
        done = subprocess.run(front_ends.wine(os.environ["QUORVEL_CHANGE_DPI"], CAPTION.strip("^$"),
                                              str(old_dpi), str(new_dpi), *map(str, move)),
                              check=True, capture_output=True, text=True)
        rects = dict(line.split(" ", 1) for line in done.stdout.splitlines())
        return tuple(tuple(map(int, rects[name].split())) for name in ("suggested", "result"))

    @unittest.skipUnless(front_ends.WINE, "a change of DPI is a Windows message")
    def test_a_change_of_dpi_lays_the_window_out_again(self):
        """Wine never moves a window to a monitor of another DPI, so the test
        sends the message Windows sends then."""
        self.make_server_folder()
        program = self.start()
        first = program.layout
        for old_dpi, new_dpi, move in [(96, 192, (40, 30)), (192, 96, (0, 0))]:
            with self.subTest(dpi=new_dpi):
                suggested, result = self.change_dpi(old_dpi, new_dpi, move)
                self.assertEqual(result[:2], suggested[:2], "placed where the system suggests")
                # Sized twice: as the system suggests, then to its layout.
                self.assertTrue(wait_until(lambda: laid_out(program.window, new_dpi)))
                layout = Layout.of_window(program.window, new_dpi)
                self.assert_button_covers(program.window, *layout.button)
                colour = x11.settled_picture(program.window).pixel(*layout.point(*HEAD_MIDDLE))
                self.assertTrue(is_yellow(colour), colour)
        self.assertEqual(layout.client, first.client, "back where it started")

    @unittest.skipUnless(front_ends.WINE, "a change of DPI is a Windows message")
    def test_a_window_the_user_sized_keeps_the_size_the_system_suggests_at_a_new_dpi(self):
        self.make_server_folder()
        program = self.start()
        front_ends.resize(program.window, 300, 150)
        self.assertTrue(wait_until(lambda: x11.size(program.window) == (300, 150)))
        suggested, result = self.change_dpi(96, 192, (25, 15))
        # Neither left as it was nor snapped back to the layout's size.
        self.assertEqual(result, suggested, "the rectangle the system suggests, kept")

    @unittest.skipUnless(front_ends.WINE, "a change of DPI is a Windows message")
    def test_a_change_of_dpi_that_keeps_the_rectangle_draws_the_new_layout(self):
        """A window the user sized may already fit: the system suggests the
        rectangle it has, so nothing but the window itself paints it anew."""
        self.make_server_folder()
        program = self.start()
        self.change_dpi(96, 192)
        self.assertTrue(wait_until(lambda: laid_out(program.window, 192)))
        large = Layout.of_window(program.window, 192)
        width, height = large.client
        front_ends.resize(program.window, width + 30, height + 20)
        self.assertTrue(wait_until(lambda: x11.size(program.window) == (width + 30, height + 20)))
        suggested, result = self.change_dpi(192, 96, ("keep",))
        self.assertEqual(result, suggested, "the rectangle kept")
        wait_until(lambda: shows_the_head(program), timeout=5)
        picture = x11.settled_picture(program.window)
        new_place = picture.pixel(*program.layout.point(*HEAD_MIDDLE))
        old_place = picture.pixel(*large.point(*HEAD_MIDDLE))
        self.assertTrue(is_yellow(new_place), f"the head at its new place: {new_place}")
        self.assertEqual(old_place, WHITE, "the backdrop where the head was")

    @unittest.skipUnless(front_ends.WINE, "the icons come from Quorvel.exe's own resource")
    def test_title_bar_and_taskbar_icons_are_the_programs_icon_in_both_sizes(self):
        """ICON_BIG and ICON_SMALL: each drawn by the system from quorvel.ico
        at its size, not the system's generic icon, nor one size scaled for both."""
        program = self.start()
        icon = "Z:" + str(pathlib.Path(artwork.RESOURCES, "quorvel.ico")).replace("/", "\\")
        expected = dict(icon_pixels("file", icon, str(size))
                        for size in (SMALL_ICON_SIZE, artwork.EXE_ICON_SIZE))
        wait_until(lambda: x11.icons(program.window).keys() == expected.keys())
        self.assertEqual(x11.icons(program.window), expected)

    def test_clearing_an_existing_list_brings_no_box(self):
        self.make_server_folder(ban_list(3))
        program = self.start()
        x11.click(program.window, *program.layout.button_middle)
        self.assert_cleared()
        # A box would be up well within this time, as after a failure.
        self.assertFalse(wait_until(lambda: x11.visible_windows(ERROR_BOX), timeout=3),
                         "a box after a cleared list")
        self.assertIsNone(program.process.poll(), "the window stays after a success")

    def test_tab_goes_from_the_button_to_the_hint_and_back(self):
        old = ban_list(3)
        self.make_server_folder(old)
        program = self.start()
        x11.press(program.window, "Tab", "space")
        self.assert_not_cleared(old)
        x11.press(program.window, "Tab", "space")
        self.assert_cleared()

    @unittest.skipUnless(front_ends.WINE, "sharing modes are Windows'")
    def test_clears_a_list_another_program_holds_sharing_reading_and_writing(self):
        """The game, or an editor, may have the list open while Quorvel runs."""
        self.make_server_folder(ban_list(3))
        self.hold_list(shared=True)
        program = self.start()
        x11.press(program.window, "Return")
        self.assert_cleared()
        self.assertIsNone(program.process.poll(), "the window stays after a success")

    @unittest.skipUnless(front_ends.WINE, "a Windows program gives its focus back itself")
    def test_switching_to_another_window_and_back_keeps_the_focus_on_the_hint(self):
        old = ban_list(3)
        self.make_server_folder(old)
        program = self.start()
        x11.press(program.window, "Tab")
        # Another program's window, switched to and away from as a user does.
        other = subprocess.Popen(front_ends.wine("notepad"), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(other.wait, 20)
        self.addCleanup(other.kill)
        for window in [x11.wait_for_window("Notepad$"), program.window]:
            front_ends.take_focus(window)
            self.assertTrue(wait_until(lambda window=window: x11.focused() == window),
                            f"the focus did not move to window {window}")
        x11.press(program.window, "space")
        self.assert_not_cleared(old)
        x11.press(program.window, "Tab", "space")
        self.assert_cleared()

    @unittest.skipUnless(front_ends.WINE, "a shortcut's show state is given to a Windows program")
    def test_started_minimized_it_opens_minimized(self):
        """As a shortcut set to "Minimized" starts it. Without a window manager
        Wine leaves the window on the screen, so Windows' own state is read."""
        self.make_server_folder()
        program = os.environ["QUORVEL_PROGRAM"]
        starter = subprocess.Popen(front_ends.wine("start", "/min", "/wait", "/unix", program),
                                   cwd=self.game, stdin=subprocess.DEVNULL)
        self.addCleanup(starter.wait, 20)
        window = x11.wait_for_window(CAPTION)
        self.addCleanup(x11.send_wm_delete, window)
        shown = subprocess.run(front_ends.wine(os.environ["QUORVEL_WINDOW_STATE"],
                                               CAPTION.strip("^$")),
                               check=True, capture_output=True, text=True).stdout
        self.assertEqual(shown.split(), ["minimized", "1"])

    @unittest.skipUnless(front_ends.WINE, "a Windows field keeps its caret where it was left")
    def test_leaving_the_hint_puts_its_caret_back_at_the_start(self):
        """So that a hint too long for its field, scrolled to its end, shows
        its start again. Read from Windows' own state of the field."""
        self.make_server_folder()
        program = self.start()
        hint_length = len("Put this file in the BlockLand0002 Folder")

        def selection():
            shown = subprocess.run(front_ends.wine(os.environ["QUORVEL_WINDOW_STATE"],
                                                   CAPTION.strip("^$"), "hint"),
                                   check=True, capture_output=True, text=True).stdout
            return shown.split()

        x11.press(program.window, "Tab", "End")
        at_end = ["selection", str(hint_length), str(hint_length)]
        self.assertTrue(wait_until(lambda: selection() == at_end), "End did not reach the field")
        x11.press(program.window, "Tab")
        self.assertTrue(wait_until(lambda: selection() == ["selection", "0", "0"]),
                        f"the caret stayed at {selection()[1:]}")

    def test_enter_in_the_hint_presses_the_button(self):
        self.make_server_folder()
        for key in ["Return", "KP_Enter"]:  # the main keyboard's, the keypad's
            with self.subTest(key):
                (self.game / LIST).write_bytes(ban_list(3))
                program = self.start()  # afresh, its focus on the button: Tab takes it to the hint
                x11.press(program.window, "Tab", key)
                self.assert_cleared()
                self.assertIsNone(program.process.poll(), "the window stays after a success")
                program.stop()

    @unittest.skipIf(front_ends.WINE, "Wine gives a Windows program standard handles of its own")
    def test_started_with_standard_streams_closed_takes_dev_null_for_them(self):
        self.make_server_folder()
        for closed in [(0,), (1,), (2,), (0, 1, 2)]:
            with self.subTest(closed=closed):
                (self.game / LIST).write_bytes(ban_list(3))
                program = self.start(preexec_fn=lambda fds=closed: [os.close(fd) for fd in fds])
                for fd in closed:
                    self.assertEqual(os.readlink(f"/proc/{program.process.pid}/fd/{fd}"),
                                     "/dev/null", f"descriptor {fd}")
                x11.press(program.window, "Return")
                self.assert_cleared()
                x11.send_wm_delete(program.window)
                self.assertEqual(program.exit_status(), 0)

    def test_a_long_path_wraps_in_the_error_box(self):
        # One long name: nothing in it where a line could break between words.
        deep = self.game / ("BlockLand0002" * 19)
        deep.mkdir(parents=True)
        program = Running(deep, front_ends.command())
        self.addCleanup(program.stop)
        x11.press(program.window, "Return")
        box = x11.wait_for_window(ERROR_BOX)
        time.sleep(0.5)
        width, _ = x11.size(box)
        self.assertLess(width, 1024, "the box fits on the screen")
        x11.press(box, "Return")
        self.assertEqual(program.exit_status(), 1)

    @unittest.skipIf(front_ends.WINE, "Windows names and messages are UTF-16 already")
    def test_latin_1_names_and_messages_show_as_valid_utf_8(self):
        """In a Latin-1 locale the system's description comes in Latin-1 and is
        shown converted; a folder's name is bytes, in Latin-1 or UTF-8."""
        if not shutil.which("localedef"):
            self.skipTest("no localedef to build a Latin-1 locale")
        locales = pathlib.Path(self.game, "locales")
        locales.mkdir()
        subprocess.run(["localedef", "-i", "de_DE", "-f", "ISO-8859-1",
                        locales / "de_DE.ISO-8859-1"], check=True, capture_output=True)
        locale_env = {"LOCPATH": str(locales), "LC_ALL": "de_DE.ISO-8859-1"}
        # A FIFO with no reader gives German text with an umlaut: Latin-1 bytes here.
        description = subprocess.run(
            [sys.executable, "-c",
             "import ctypes, locale, sys; locale.setlocale(locale.LC_ALL, '');"
             "libc = ctypes.CDLL(None); libc.strerror.restype = ctypes.c_char_p;"
             f"sys.stdout.buffer.write(libc.strerror({errno.ENXIO}))"],
            env=dict(front_ends.environment(), **locale_env), check=True,
            capture_output=True).stdout.decode("latin-1")
        self.assertNotEqual(description, os.strerror(errno.ENXIO), "the system's German texts")
        for encoding in ["latin-1", "utf-8"]:
            with self.subTest(folder=encoding):
                self.check_box_in_latin_1(locale_env, FOLDER_NAME.encode(encoding), description)

    def check_box_in_latin_1(self, locale_env, name, description):
        """The box for a FIFO with no reader in a folder of this name, as a screen reader
        reads it."""
        game = os.path.join(os.fsencode(os.path.realpath(self.game)), name)
        os.makedirs(os.path.join(game, b"fps/server"))
        os.mkfifo(os.path.join(game, os.fsencode(LIST)))
        bus = accessibility.Bus()
        self.addCleanup(bus.stop)
        program = Running(game, front_ends.command(), env=dict(bus.environment(), **locale_env),
                          stderr=subprocess.PIPE)
        try:
            x11.press(program.window, "Return")
            box = x11.wait_for_window(f"^Quorvel - Error {errno.ENXIO}$")
            alerts = [node for node in bus.tree(program.process.pid).children
                      if node.role == "alert"]
            text = alerts[0].texts() if alerts else ""
            self.assertIn(f"Error {errno.ENXIO}: {description}", text)
            # Either way the name as it was written: UTF-8 as it is, other bytes
            # as text of the locale.
            self.assertIn(f"File: {os.path.realpath(self.game)}/{FOLDER_NAME}/{LIST}", text)
            x11.press(box, "Return")
            self.assertEqual(program.exit_status(), 1)
            complaints = program.process.stderr.read().decode("latin-1")
            self.assertNotIn("UTF-8", complaints)
        finally:
            program.stop()
            program.process.stderr.close()

    def test_failure_shows_one_error_box_then_ends_with_status_1(self):
        program = self.start()
        x11.click(program.window, *program.layout.button_middle)
        box = x11.wait_for_window(ERROR_BOX)
        self.assertEqual(x11.settled_windows(ERROR_BOX), [box])
        number = 3 if front_ends.WINE else errno.ENOENT  # ERROR_PATH_NOT_FOUND on Windows
        self.assertEqual(x11.visible_windows(f"^Quorvel - Error {number}$"), [box])
        self.assertIsNone(program.process.poll(), "the box waits for the user")
        x11.press(box, "Return")
        self.assertEqual(program.exit_status(), 1)
        self.assertEqual(list(self.game.iterdir()), [], "nothing is created")

    @unittest.skipUnless(front_ends.WINE, "the box's icon is the system's")
    def test_the_error_box_shows_the_systems_error_icon(self):
        program = self.start()
        x11.press(program.window, "Return")
        box = x11.wait_for_window(ERROR_BOX)
        self.addCleanup(x11.press, box, "Return")
        time.sleep(0.5)
        self.assertEqual(len(places_of(icon_pixels("error"), x11.settled_picture(box))), 1,
                         "the error icon, once")

    @unittest.skipUnless(front_ends.WINE, "sharing modes are Windows'")
    def test_a_list_held_without_sharing_is_reported_after_about_half_a_second(self):
        """A holder that stays is not waited for long: the window is frozen
        while the reset retries."""
        self.make_server_folder(ban_list(3))
        self.hold_list()
        program = self.start()
        clicked = time.monotonic()
        x11.click(program.window, *program.layout.button_middle)
        x11.wait_for_window("^Quorvel - Error 32$")
        waited = time.monotonic() - clicked
        self.assertGreater(waited, 0.3, "the open is retried a while")
        self.assertLess(waited, 2.0, "but not for long")

    def test_closing_the_window_ends_with_status_0(self):
        self.make_server_folder()
        program = self.start()
        x11.send_wm_delete(program.window)
        self.assertEqual(program.exit_status(), 0)
        self.assertIsNone(self.list_bytes())

    def test_client_area_is_the_described_layout_and_white_over_the_backdrop(self):
        program = self.start()
        # Under Wine the window may show before its first paint has ended.
        wait_until(lambda: all(
            x11.Picture(program.window).pixel(*program.layout.point(*point)) == WHITE
            for point in BACKDROP_POINTS), timeout=5)
        picture = x11.Picture(program.window)
        for point in BACKDROP_POINTS:
            self.assertEqual(picture.pixel(*program.layout.point(*point)), WHITE, point)

    def test_shows_the_head_over_the_backdrop_and_carries_an_icon(self):
        program = self.start()
        self.assertTrue(wait_until(lambda: shows_the_head(program)), "the head is yellow")
        # Quorvel.exe has its one classic icon; the GTK window the sizes a window
        # manager draws, and none larger: those come from the icon theme.
        sizes = [artwork.EXE_ICON_SIZE] if front_ends.WINE else list(artwork.WINDOW_ICON_SIZES)
        self.assertTrue(wait_until(lambda: carries_icons(program, sizes)),
                        x11.icon_sizes(program.window))
        if not front_ends.WINE:
            self.assertEqual(sorted(set(x11.icon_sizes(program.window))),
                             sorted((str(size), str(size)) for size in sizes))
        folder = os.environ.get("QUORVEL_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            x11.save_screenshot(program.window, os.path.join(folder, f"{front_ends.NAME}.png"))

    @unittest.skipIf(front_ends.WINE, "Quorvel.exe decodes its pictures itself")
    def test_pictures_and_icon_need_no_image_loader_modules(self):
        """gdk-pixbuf's BMP and ICO loaders are optional; its PNG loader is built in."""
        no_modules = self.game / "loaders.cache"
        no_modules.write_text("")
        env = dict(front_ends.environment(), GDK_PIXBUF_MODULE_FILE=str(no_modules))
        program = self.start(env=env)
        self.assertTrue(wait_until(lambda: shows_the_head(program)), "the head is yellow")
        picture = x11.Picture(program.window)
        for point in BACKDROP_POINTS:
            self.assertEqual(picture.pixel(*program.layout.point(*point)), WHITE, point)
        self.assertTrue(wait_until(lambda: carries_icons(program, [32])))

    def test_resizing_moves_nothing(self):
        self.make_server_folder()
        program = self.start()
        _, _, back_width, back_height = program.layout.backdrop
        left, top, width, height = program.layout.button
        larger = (back_width + 86, back_height + 55)
        smaller = (left + width + 4, top + height + 4)
        for size in [larger, smaller]:
            with self.subTest(size=size):
                front_ends.resize(program.window, *size)
                self.assertTrue(wait_until(lambda: x11.size(program.window) == size))
                x11.click(program.window, *program.layout.button_middle)
                self.assert_cleared()
                (self.game / LIST).unlink()
        front_ends.resize(program.window, *larger)
        wait_until(lambda: x11.size(program.window) == larger)
        time.sleep(0.3)
        picture = x11.Picture(program.window)
        face = picture.pixel(back_width + 36, back_height + 25)
        self.assertNotEqual(face, WHITE, "beyond the backdrop lies the button face")
        self.assertEqual(picture.pixel(back_width + 6, back_height // 2), face)
        self.assertEqual(picture.pixel(back_width // 4, back_height + 5), face)
        self.assertEqual(picture.pixel(back_width - 1, back_height - 1), WHITE,
                         "the backdrop keeps its size")

    def test_gtk_takes_its_own_options_first(self):
        """--display is GTK's: the window opens on the display it names, not
        on the one the environment names."""
        if front_ends.WINE:
            self.skipTest("Wine has no toolkit options")
        self.make_server_folder(ban_list(3))
        env = dict(front_ends.environment(), DISPLAY=":no-such-display")
        program = self.start(f"--display={os.environ['DISPLAY']}", env=env)
        x11.click(program.window, *program.layout.button_middle)
        self.assert_cleared()

    def test_arguments_are_answered_or_refused_and_nothing_is_cleared(self):
        """The window clears the list of the folder it starts in, so a folder
        given would not be the one cleared: quorvel answers its help and its
        version and refuses the rest; Quorvel.exe refuses any argument in a box."""
        self.make_server_folder(ban_list(3))
        other = self.game / "other"
        (other / LIST.parent).mkdir(parents=True)
        (other / LIST).write_bytes(ban_list(2))
        rows = WINDOWS_ARGUMENTS if front_ends.WINE else GTK_ARGUMENTS
        for arguments, status, stdout, stderr in rows:
            given = "Z:" + str(other).replace("/", "\\") if front_ends.WINE else str(other)
            arguments = [word.replace("OTHER", given) for word in arguments]
            with self.subTest(arguments=arguments):
                if front_ends.WINE:
                    self.assert_box_refuses(arguments)
                else:
                    done = self.run_gtk(arguments)
                    self.assertEqual(done.returncode, status, done.stderr)
                    self.assertRegex(done.stdout, stdout)
                    self.assertRegex(done.stderr, stderr.replace("OTHER", re.escape(given)))
                self.assertEqual(self.list_bytes(), ban_list(3), "the working folder's list")
                self.assertEqual((other / LIST).read_bytes(), ban_list(2), "the folder given")

    def run_gtk(self, arguments):
        """On the tests' display, where a window that opened would keep it
        running past the timeout."""
        env = dict(front_ends.environment(), LC_ALL="C.UTF-8")
        return subprocess.run(front_ends.command() + arguments, cwd=self.game, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=20)

    def assert_box_refuses(self, arguments):
        process = subprocess.Popen(front_ends.command() + arguments, cwd=self.game,
                                   env=front_ends.environment(), stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        box = x11.wait_for_window("^Quorvel$")
        text = accessibility.msaa_tree("Quorvel", front_ends.wine()).texts()
        self.assertIn("Quorvel takes no folder or other argument, so it has cleared nothing.",
                      text)
        self.assertIn("use quorvel-clear.exe FOLDER", text)
        self.assertEqual(x11.visible_windows(CAPTION), [], "no main window")
        x11.press(box, "Return")
        self.assertEqual(process.wait(20), 2)


if __name__ == "__main__":
    unittest.main()
