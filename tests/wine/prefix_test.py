"""A test's Wine prefix, made by tests/wine/run from the build's template:
what it shares with the template by hard links and what is its own, that
Wine's writes to it leave the template as it was, and that tests/wine/end
stops its server and removes it."""

import glob
import os
import pathlib
import subprocess
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent
RUN, END = HERE / "run", HERE / "end"
PREFIX = pathlib.Path(os.environ["QUORVEL_WINEPREFIX"])
TEMPLATE = pathlib.Path(os.environ["QUORVEL_WINE_TEMPLATE"])
# file in the prefix: whether it is the template's own file, linked
SHARED = {
    "drive_c/windows/system32/kernel32.dll": True,
    "drive_c/windows/system32/notepad.exe": True,
    "drive_c/windows/Fonts/courier.ttf": True,
    "drive_c/windows/system32/c_037.nls": True,
    "system.reg": False,  # Wine rewrites a file of several links in place
    "user.reg": False,
    "userdef.reg": False,
    "drive_c/windows/win.ini": False,
    ".update-timestamp": False,
}
KEY = r"HKCU\Software\Quorvel prefix test"


def wine(prefix, *args, **kwargs):
    env = dict(os.environ, QUORVEL_WINE_TEMPLATE=str(TEMPLATE))
    return subprocess.run([RUN, prefix, *args], env=env, check=True, capture_output=True,
                          **kwargs)


def without_tmpdir(**more):
    """A Wine tool's environment as tests/wine/run gives it: no TMPDIR, so its
    server is below /tmp."""
    env = {name: value for name, value in os.environ.items() if name != "TMPDIR"}
    env.update(more)
    return env


def own_processes(prefix):
    """The processes whose environment names this prefix."""
    found = []
    for proc in pathlib.Path("/proc").glob("[0-9]*"):
        try:
            if f"WINEPREFIX={prefix}".encode() in (proc / "environ").read_bytes().split(b"\0"):
                found.append(proc.name)
        except OSError:
            pass
    return found


class PrefixTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        wine(PREFIX)

    def test_programs_libraries_and_fonts_are_linked_the_rest_copied(self):
        for name, linked in SHARED.items():
            with self.subTest(name):
                made, template = (PREFIX / name).stat(), (TEMPLATE / name).stat()
                self.assertEqual(made.st_ino == template.st_ino, linked)

    def test_the_copy_is_small_and_ready(self):
        copied = sum(path.stat().st_size for path in PREFIX.rglob("*")
                     if path.is_file() and path.stat().st_nlink == 1)
        self.assertLess(copied, 20 * 1024 * 1024)
        self.assertTrue((PREFIX / ".ready").exists())
        self.assertFalse(pathlib.Path(f"{PREFIX}.copy").exists())

    def test_a_change_in_the_copy_leaves_the_template_alone(self):
        before = {name: (TEMPLATE / name).read_bytes() for name in SHARED}
        wine(PREFIX, "reg", "add", KEY, "/v", "Cleared", "/d", "yes", "/f")
        subprocess.run(["wineserver", "-w"], check=True,
                       env=without_tmpdir(WINEPREFIX=str(PREFIX)))
        self.assertIn(b"Quorvel prefix test", (PREFIX / "user.reg").read_bytes())
        for name, content in before.items():
            with self.subTest(name):
                self.assertEqual((TEMPLATE / name).read_bytes(), content)

    def test_end_stops_the_server_and_removes_the_prefix(self):
        prefix = pathlib.Path(f"{PREFIX}-ended")
        self.addCleanup(subprocess.run, [END, prefix], check=False)
        wine(prefix)
        # Where tests/wine/run has Wine keep its servers' sockets, named for the prefix.
        made = prefix.stat()
        sockets = f"/tmp/wine-*/server-{made.st_dev:x}-{made.st_ino:x}"
        # In the foreground the server is the process started, with no fork to race.
        server = subprocess.Popen(["wineserver", "--foreground", "--persistent"],
                                  env=without_tmpdir(WINEPREFIX=str(prefix)))
        self.addCleanup(lambda: server.poll() is None and server.kill())
        deadline = time.monotonic() + 10
        while not (glob.glob(sockets) and str(server.pid) in own_processes(prefix)):
            self.assertIsNone(server.poll(), "the server ended")
            self.assertLess(time.monotonic(), deadline, "no server with a socket folder " + sockets)
            time.sleep(0.1)
        subprocess.run([END, prefix], check=True, timeout=30)
        self.assertIsNotNone(server.poll(), "the server still runs")
        self.assertEqual(own_processes(prefix), [])
        self.assertFalse(prefix.exists())
        self.assertEqual(glob.glob(sockets), [])
        self.assertFalse(pathlib.Path(f"{prefix}.lock").exists())
        self.assertTrue((TEMPLATE / ".ready").exists())


if __name__ == "__main__":
    unittest.main()
