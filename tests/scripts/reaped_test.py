"""scripts/reaped: whatever a command leaves running is ended once it ends,
and the command's own status is kept."""

import os
import pathlib
import signal
import subprocess
import tempfile
import unittest

REAPED = pathlib.Path(__file__).resolve().parents[2] / "scripts/reaped"
# Each leftover writes its pid to $1 and stays.
LEFTOVERS = {
    "a child in the background": "sleep 300 & echo $! >>\"$1\"",
    "a daemon in a session of its own":
        "setsid sh -c 'sleep 300 & echo $! >>\"$1\"' \"$0\" \"$1\"",
    "one that ignores SIGTERM":
        "sh -c 'trap \"\" TERM; echo $$ >>\"$1\"; exec sleep 300' \"$0\" \"$1\" &",
}
# name: (the command's last words, the status reaped ends with).
ENDINGS = {
    "a command that passed": ("exit 0", 0),
    "a command that failed": ("exit 3", 3),
    "a command killed": ("kill -9 $$", 128 + 9),
}


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def end(pids):
    """What a broken reaped left running ends with the test."""
    for pid in pids:
        if alive(pid):
            os.kill(pid, signal.SIGKILL)


class ReapedTest(unittest.TestCase):
    def test_nothing_is_left_running(self):
        for ending, (last, status) in ENDINGS.items():
            for name, leftover in LEFTOVERS.items():
                with self.subTest(f"{ending}, {name}"), tempfile.NamedTemporaryFile() as pids:
                    line = f"{leftover}\nwhile [ ! -s \"$1\" ]; do sleep 0.01; done\n{last}"
                    done = subprocess.run([REAPED, "sh", "-c", line, "sh", pids.name],
                                          env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"},
                                          timeout=60)
                    self.assertEqual(done.returncode, status)
                    left = [int(pid) for pid in pathlib.Path(pids.name).read_text().split()]
                    self.addCleanup(end, left)
                    self.assertTrue(left, "the leftover did not start")
                    self.assertEqual([pid for pid in left if alive(pid)], [])


if __name__ == "__main__":
    unittest.main()
