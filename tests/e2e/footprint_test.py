"""The GTK window beside the least GTK window with the same two kinds of
control, on the same display and fonts: Quorvel's start reads nothing more.
Its peak memory beside that window is a figure that moves with the machine's
load, so bench/run reports it rather than a test holding it."""

import os
import re
import signal
import subprocess
import tempfile
import time
import unittest

import front_ends
import harness
import x11

BARE_CAPTION = "^Bare window$"
SETTLED = 0.3  # seconds after the last step of the start
PATH_MAX = 4096


def opened(log):
    """The files a trace shows opened, looked into or run, each found."""
    with open(log) as lines:
        return {path for line in lines if " = -1 " not in line
                for path in re.findall(r'"(/[^"]*)"', line)}


@unittest.skipIf(front_ends.WINE, "the Wine process's memory is mostly Wine's")
class FootprintTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        harness.start_display()

    @classmethod
    def tearDownClass(cls):
        harness.stop_display()

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-footprint-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.env = {**front_ends.environment(), "HOME": self.folder, "PATH": "/usr/bin:/bin",
                    "LC_ALL": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(self.folder, "config")}

    def run_once(self, command, caption, started, traced_to=None):
        """One run, ended once `started(window)` holds; with `traced_to`, the
        run's file calls are traced to that log."""
        # Whole paths: strace cuts strings at 32 characters unless told.
        trace = (["strace", "-f", "-qq", "-s", str(PATH_MAX), "-e", "trace=%file", "-o", traced_to]
                 if traced_to else [])
        process = subprocess.Popen(trace + command, cwd=self.folder,
                                   env=dict(self.env, PWD=str(self.folder)),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pid = process.pid
        try:
            window = x11.wait_for_window(caption)
            pid = int(x11.xdotool("getwindowpid", window)[0])  # beneath strace, if traced
            self.assertTrue(harness.wait_until(lambda: started(window)), command)
            time.sleep(SETTLED)
        finally:
            os.kill(pid, signal.SIGKILL)
            process.wait()
            harness.wait_until(lambda: not x11.visible_windows(caption))

    def quorvel(self, traced_to=None):
        # The last step of a start: the icons, set after the first paint.
        return self.run_once(front_ends.command(), harness.CAPTION,
                             lambda window: bool(x11.icon_sizes(window)), traced_to)

    def bare(self, traced_to=None):
        return self.run_once([os.environ["QUORVEL_BARE_GTK"]], BARE_CAPTION, lambda window: True,
                             traced_to)

    def test_the_start_reads_no_file_the_bare_window_does_not(self):
        """No MIME database, icon theme or shared C++ run time: each made the
        start slower and the window larger."""
        self.bare()  # the first GTK program on a display also probes its GL
        logs = [os.path.join(self.folder, name) for name in ("quorvel.trace", "bare.trace")]
        self.quorvel(traced_to=logs[0])
        self.bare(traced_to=logs[1])
        ours = opened(logs[0]) - {os.environ["QUORVEL_PROGRAM"]}
        self.assertTrue(any(path.endswith("/libgtk-3.so.0") for path in ours), "a whole start")
        self.assertEqual(ours - opened(logs[1]), set())


if __name__ == "__main__":
    unittest.main()
