"""What the window tests share: the display, a game folder, the running program."""

import os
import pathlib
import subprocess
import tempfile
import time
import unittest

import front_ends
import x11

CAPTION = "^Quorvel - By Mendravik$"
ERROR_BOX = "^Quorvel - Error [0-9]+$"
LIST = pathlib.Path("fps/server/ipBanList.CS")
CLEARED = b"$Ban::numBans = 0;\r\n"
BUTTON_LEFT, BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT = 16, 32, 89, 25
BUTTON_MIDDLE = (BUTTON_LEFT + BUTTON_WIDTH // 2, BUTTON_TOP + BUTTON_HEIGHT // 2)

_xvfb = None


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


def wait_until(condition, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


class Running:
    """The program started in a game folder, with its main window found."""

    def __init__(self, game, command, **popen):
        popen.setdefault("stdin", subprocess.DEVNULL)
        popen.setdefault("env", front_ends.environment())
        self.process = subprocess.Popen(command, cwd=game, **popen)
        self.window = x11.wait_for_window(CAPTION)

    def exit_status(self, timeout=20):
        return self.process.wait(timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class GameTest(unittest.TestCase):
    """Each test gets a fresh game folder to start the program in."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-game-")
        self.addCleanup(folder.cleanup)
        self.game = pathlib.Path(folder.name)

    def start(self, *args, wine_prefix=None, command=None, **popen):
        running = Running(self.game, (command or front_ends.command(wine_prefix)) + list(args),
                          **popen)
        self.addCleanup(running.stop)
        return running

    def make_server_folder(self, old_list=None):
        (self.game / LIST.parent).mkdir(parents=True)
        if old_list is not None:
            (self.game / LIST).write_bytes(old_list)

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
