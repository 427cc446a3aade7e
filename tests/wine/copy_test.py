"""tests/wine/run's copy of a template prefix, cut short by a limit on the
size of a file it may write: a copy cut short is never marked ready, and the
next run, without the limit, makes a whole one. No Wine runs: the template is
already ready."""

import pathlib
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest

RUN = pathlib.Path(__file__).resolve().with_name("run")
LIMIT = 512 * 1024
# Larger than the limit, and listed before the ready mark or after it as it may be.
WINE_FILE = 2 * LIMIT


def limited():
    """Writes beyond LIMIT fail, as on a full disk, and cp goes on with the rest."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))


class PrefixCopyTest(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-prefix-"))
        self.addCleanup(shutil.rmtree, self.work)
        template = self.work / "template"
        (template / "drive_c").mkdir(parents=True)
        (template / "drive_c/system.reg").write_bytes(b"\0" * WINE_FILE)
        (template / ".ready").touch()
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.work), "LC_ALL": "C.UTF-8",
                    "QUORVEL_WINE_TEMPLATE": str(template), "XDG_RUNTIME_DIR": str(self.work)}

    def test_a_copy_cut_short_is_never_ready_and_the_next_is_whole(self):
        prefix = self.work / "prefix"
        cut = subprocess.run([RUN, prefix], env=self.env, capture_output=True,
                             preexec_fn=limited)
        self.assertNotEqual(cut.returncode, 0, "the copy was not cut short")
        self.assertFalse((prefix / ".ready").exists(), "a copy cut short was marked ready")
        whole = subprocess.run([RUN, prefix], env=self.env, capture_output=True, text=True)
        self.assertEqual(whole.returncode, 0, whole.stderr)
        self.assertEqual(sorted(path.name for path in prefix.iterdir()), [".ready", "drive_c"])
        self.assertEqual((prefix / "drive_c/system.reg").stat().st_size, WINE_FILE)


if __name__ == "__main__":
    unittest.main()
