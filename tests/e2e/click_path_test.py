"""What a click does at the system level, traced in the live GTK program."""

import os
import re
import signal
import subprocess
import tempfile
import time
import unittest

import x11
from harness import CLEARED, LIST, GameTest, ban_list, start_display, stop_display

CLEARED_WRITE = r'"\$Ban::numBans = 0;\\r\\n", 20\) = 20'


def setUpModule():
    start_display()


def tearDownModule():
    stop_display()


def descriptor_count(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


class Trace:
    """strace attached to a running process, each descriptor shown with its path."""

    def __init__(self, pid, folder):
        self.log = os.path.join(folder, "trace")
        self.tracer = subprocess.Popen(
            ["strace", "-f", "-y", "-qq", "-e", "trace=%file,%desc", "-o", self.log,
             "-p", str(pid)], stderr=subprocess.PIPE, text=True)
        time.sleep(0.5)  # strace needs a moment to attach; it reports failure at once
        if self.tracer.poll() is not None:
            raise unittest.SkipTest(f"strace cannot attach here: {self.tracer.stderr.read()}")

    def lines(self):
        self.tracer.send_signal(signal.SIGINT)
        self.tracer.wait(10)
        with open(self.log) as log:
            return log.read().splitlines()


class ClickPathTest(GameTest):
    def trace_one_click(self, list_name):
        self.make_server_folder()
        (self.game / LIST.parent / list_name).write_bytes(ban_list(50))
        program = self.start()
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        trace = Trace(program.process.pid, folder.name)
        x11.click(program.window, *program.layout.button_middle)
        self.assertEqual((self.game / LIST.parent / list_name).read_bytes(), CLEARED)
        time.sleep(0.3)
        lines = trace.lines()
        on_list = [line for line in lines if re.search(rf"{re.escape(list_name)}\b", line)]
        # A folder is listed through a descriptor opened on it; the flags a
        # later call on that descriptor shows are no second listing.
        listings = [line for line in lines if re.search(r"\bopenat?\(", line)
                    and "O_DIRECTORY" in line and "fps" in line]
        return on_list, listings

    def assert_one_open_write_close(self, on_list):
        # Looking at the entry (O_PATH) opens nothing that could be read or written.
        opens = [line for line in on_list if re.search(r"\bopenat?\(", line)
                 and "O_PATH" not in line]
        self.assertEqual(len(opens), 1, opens)
        flags = set(re.search(r'", ([A-Z_|]+)', opens[0]).group(1).split("|"))
        # Never through a link, never waiting, and cut only once it is checked.
        self.assertLessEqual({"O_WRONLY", "O_NOFOLLOW", "O_NONBLOCK"}, flags, opens[0])
        self.assertNotIn("O_TRUNC", flags, opens[0])
        cuts = [line for line in on_list if re.search(r"\bftruncate\(", line)]
        self.assertEqual(len(cuts), 1, cuts)
        self.assertRegex(cuts[0], r", 0\) += 0$")
        writes = [line for line in on_list if re.search(r"\bwrite\(", line)]
        self.assertEqual(len(writes), 1, writes)
        self.assertRegex(writes[0], CLEARED_WRITE)
        # What looked at the list and what wrote it, each closed once.
        self.assertEqual(len([line for line in on_list if re.search(r"\bclose\(", line)]), 2)
        self.assertEqual([line for line in on_list if re.search(r"\b(p?read|readv)\(", line)], [],
                         "the old list is never read")

    def assert_server_folder_listed_once(self, listings):
        """Once, for every spelling the game may read, the exact one too."""
        self.assertEqual(len([line for line in listings if "fps/server>" in line]), 1, listings)

    def test_with_the_exact_name_one_open_one_write_one_close(self):
        on_list, listings = self.trace_one_click(LIST.name)
        self.assert_one_open_write_close(on_list)
        self.assert_server_folder_listed_once(listings)

    def test_a_name_in_other_case_is_found_by_listing_its_folder(self):
        on_list, listings = self.trace_one_click("ipbanlist.cs")
        self.assert_one_open_write_close(on_list)
        self.assert_server_folder_listed_once(listings)

    def test_200_clicks_leave_no_descriptor_behind(self):
        self.make_server_folder(ban_list(10))
        program = self.start()
        x11.click(program.window, *program.layout.button_middle)
        self.assert_cleared()
        time.sleep(0.3)
        before = descriptor_count(program.process.pid)
        x11.xdotool("mousemove", "--window", program.window, *program.layout.button_middle,
                    "click", "--repeat", "200", "--delay", "15", "1")
        time.sleep(0.5)
        self.assertEqual(descriptor_count(program.process.pid), before)
        self.assertEqual(self.list_bytes(), CLEARED)
        self.assertIsNone(program.process.poll())


if __name__ == "__main__":
    unittest.main()
