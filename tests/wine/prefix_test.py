"""tests/wine/run's copy of a template prefix, on a small file system of its
own that fills up: a copy cut short is never marked ready, and the next run,
with room, makes a whole one. No Wine runs: the template is already ready."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

RUN = pathlib.Path(__file__).resolve().with_name("run")
ROOM = 512 * 1024
# Larger than the room, and listed before the ready mark or after it as it may be.
WINE_FILE = 2 * ROOM
# In a private mount namespace, so the file system goes with the run, even a killed one.
IN_ROOM = """set -e
mount -t tmpfs -o size={room} quorvel-prefix-test "$1"
shift
"$@"
"""


class PrefixCopyTest(unittest.TestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("a file system of its own is mounted by root")
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-prefix-"))
        self.addCleanup(shutil.rmtree, self.work)
        self.template = self.work / "template"
        (self.template / "drive_c").mkdir(parents=True)
        (self.template / "drive_c/system.reg").write_bytes(b"\0" * WINE_FILE)
        (self.template / ".ready").touch()
        self.room = self.work / "room"
        self.room.mkdir()
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.work), "LC_ALL": "C.UTF-8",
                    "QUORVEL_WINE_TEMPLATE": str(self.template)}

    def test_a_copy_cut_short_is_never_ready_and_the_next_is_whole(self):
        prefix = self.room / "prefix"
        # The first run has too little room; the second, after the room grew, enough.
        line = (f"{RUN} {prefix} 2>/dev/null && echo copied; ls -A {prefix} 2>/dev/null; echo --; "
                f"mount -o remount,size={4 * ROOM} {self.room} && {RUN} {prefix} && "
                f"ls -A {prefix} && stat -c %s {prefix}/drive_c/system.reg")
        done = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             IN_ROOM.format(room=ROOM), "in-room", self.room, "sh", "-c", line],
            capture_output=True, text=True, env=self.env)
        self.assertEqual(done.returncode, 0, done.stderr)
        cut, whole = done.stdout.split("--\n")
        self.assertNotIn("copied", cut.split(), "the copy did not fill the room")
        self.assertNotIn(".ready", cut.split(), "a copy cut short was marked ready")
        self.assertEqual(whole.split(), [".ready", "drive_c", str(WINE_FILE)])


if __name__ == "__main__":
    unittest.main()
