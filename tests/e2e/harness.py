"""What the window tests share: the display, a game folder, the running program."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import front_ends
import x11

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "resources"))
import form  # noqa: E402  the window's boxes, as the programs are built from them

CAPTION = "^Quorvel - By Mendravik$"
ERROR_BOX = "^Quorvel - (Error [0-9]+|Refused)$"
LIST = pathlib.Path("fps/server/ipBanList.CS")
CLEARED = b"$Ban::numBans = 0;\r\n"
# What a refusal says: in Quorvel's own words, whose entry it is and the one
# safe fix, removing the name (POSIX wording; the reasons are alike on Windows).
REFUSED = "Quorvel refused to write the ban list."
LINK_REFUSED = "Remove the link with rm, which removes the link only, never what it leads to"
SECOND_NAME_REFUSED = ("Remove this name of the file with rm, which leaves the file under its "
                       "other names")
OWNER_REFUSED = "as whom Quorvel works in this folder, may not write it."
NOT_WRITABLE = ("Make sure the ban list is not read-only or open in another program, and that "
                "you may write to its folder.")
NOT_A_FILE = ("It is not a regular file (a device, a FIFO or a socket); Quorvel writes only a "
              "regular file.")
# The window's name for the window system and its desktop entry's, from the build.
APP_ID = os.environ.get("QUORVEL_APP_ID", "")

# The window as described, in twips, from the table the programs are built
# from: client area and the controls' left, top, width, height.
CLIENT_TWIPS = (form.CLIENT_WIDTH, form.CLIENT_HEIGHT)
HINT_TWIPS = form.BOXES["Text1"]
BUTTON_TWIPS = form.BOXES["Command1"]
HEAD_TWIPS = form.box_of("kHead")
BACKDROP_TWIPS = form.box_of("kBackdrop")
REFERENCE_DPI = form.REFERENCE_DPI
LAYOUT_STEP_DPI = 12  # the layout grows in eighths
MAX_LAYOUT_DPI = 768

# What hold_list_win32's check answers when the list is held, and how many
# holders are started before a test gives up on one that holds it.
HELD = 0
HOLD_ATTEMPTS = 3

_xvfb = None


class Layout:
    """The described window at the DPI it was laid out at, in the display's
    pixels: a toolkit that scales by a whole factor (GDK_SCALE) lays out in
    logical pixels, each `scale` pixels wide."""

    def __init__(self, dpi, scale=1):
        self.dpi = dpi
        self.scale = scale

    @classmethod
    def of_window(cls, window, display_dpi=REFERENCE_DPI, scale=1):
        """The layout whose client area the window has: the display's DPI, or a
        step above it where the user's font needs more room."""
        shown = x11.size(window)
        steps = range(display_dpi // LAYOUT_STEP_DPI * LAYOUT_STEP_DPI + LAYOUT_STEP_DPI,
                      MAX_LAYOUT_DPI + 1, LAYOUT_STEP_DPI)
        for dpi in [display_dpi, *steps]:
            layout = cls(dpi, scale)
            if layout.client == shown:
                return layout
        raise AssertionError(f"a client area of {shown} is no layout at {display_dpi} dpi or above")

    @property
    def client(self):
        return self.rect(CLIENT_TWIPS)

    def rect(self, twips):
        return tuple(form.pixels(value, self.dpi) * self.scale for value in twips)

    def point(self, x, y):
        return self.rect((x, y))

    @property
    def backdrop(self):
        return self.rect(BACKDROP_TWIPS)

    @property
    def button(self):
        return self.rect(BUTTON_TWIPS)

    @property
    def hint(self):
        return self.rect(HINT_TWIPS)

    @property
    def head(self):
        return self.rect(HEAD_TWIPS)

    @property
    def button_middle(self):
        left, top, width, height = self.button
        return left + width // 2, top + height // 2


def start_display():
    global _xvfb
    _xvfb, os.environ["DISPLAY"] = x11.start_xvfb()


def stop_display():
    front_ends.shut_down()
    _xvfb.terminate()
    _xvfb.wait()


def ban_list(count):
    lines = [f'$Ban::ip{i} = "192.0.2.{i % 250}";' for i in range(1, count + 1)]
    return "".join(line + "\r\n" for line in sorted(lines) + [f"$Ban::numBans = {count};"]).encode()


# What cron gives root, and no more.
BARE = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"}


def swap_in_a_loop(name, other, seconds, **popen):
    """Exchanges the two names (renameat2's RENAME_EXCHANGE) again and again,
    as the user `popen` names, until killed or the time is up: another user
    racing a run of Quorvel's."""
    script = ("import ctypes, os, sys, time\n"
              "libc = ctypes.CDLL(None, use_errno=True)\n"
              "end = time.monotonic() + float(sys.argv[3])\n"
              "a, b = os.fsencode(sys.argv[1]), os.fsencode(sys.argv[2])\n"
              "while time.monotonic() < end:\n"
              "    libc.renameat2(-100, a, -100, b, 2)\n")  # AT_FDCWD, RENAME_EXCHANGE
    # The system's Python: the one running the tests may sit in root's home.
    python = shutil.which("python3", path=BARE["PATH"])
    return subprocess.Popen([python, "-c", script, str(name), str(other), str(seconds)],
                            env=BARE, **popen)


def wait_until(condition, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


class Running:
    """The program started in a game folder, with its main window found."""

    def __init__(self, game, command, env=None, display_dpi=REFERENCE_DPI, scale=1, **popen):
        popen.setdefault("stdin", subprocess.DEVNULL)
        self.process = subprocess.Popen(command, cwd=game,
                                        env=front_ends.in_folder(env or front_ends.environment(),
                                                                 game),
                                        **popen)
        self.window = x11.wait_for_window(CAPTION)
        self.layout = Layout.of_window(self.window, display_dpi, scale)

    def exit_status(self, timeout=20):
        return self.process.wait(timeout)

    def stop(self):
        """Ends the program and waits for its window to go, so that the next
        window looked for by its caption is not this one."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        wait_until(lambda: self.window not in x11.visible_windows(CAPTION))


class GameTest(unittest.TestCase):
    """Each test gets a fresh game folder to start the program in."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-game-")
        self.addCleanup(folder.cleanup)
        self.game = pathlib.Path(folder.name)

    def start(self, *args, wine_prefix=None, command=None, env=None, display_dpi=REFERENCE_DPI,
              scale=1, **popen):
        running = Running(self.game, (command or front_ends.command(wine_prefix)) + list(args),
                          env=env, display_dpi=display_dpi, scale=scale, **popen)
        self.addCleanup(running.stop)
        return running

    def make_server_folder(self, old_list=None):
        (self.game / LIST.parent).mkdir(parents=True)
        if old_list is not None:
            (self.game / LIST).write_bytes(old_list)

    def hold_list(self, shared=False):
        """Another Windows program holds the list open for reading until the test
        ends: without sharing, or sharing reading and writing, as the game does.
        Unshared, the test goes on only once a program started after the holder
        finds the list held, as the program under test will."""
        helper = os.environ["QUORVEL_HOLD_LIST"]
        name = str(LIST).replace("/", "\\")
        for _ in range(HOLD_ATTEMPTS):
            mode = ["shared"] if shared else []
            holder = subprocess.Popen(front_ends.wine(helper, name, *mode), cwd=self.game,
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            self.addCleanup(holder.wait, 20)
            self.addCleanup(holder.stdin.close)
            self.assertEqual(holder.stdout.readline().strip(), b"held")
            if shared or subprocess.run(front_ends.wine(helper, name, "check"),
                                        cwd=self.game).returncode == HELD:
                return
            holder.stdin.close()
            holder.wait(20)
        self.fail(f"no holder of {name} was seen holding it")

    def list_bytes(self):
        try:
            return (self.game / LIST).read_bytes()
        except FileNotFoundError:
            return None

    def assert_cleared(self):
        self.assertTrue(wait_until(lambda: self.list_bytes() == CLEARED),
                        f"list holds {self.list_bytes()!r}")

    def assert_not_cleared(self, old_list):
        time.sleep(0.5)  # long enough for a click to have reached the disk
        self.assertEqual(self.list_bytes(), old_list)
