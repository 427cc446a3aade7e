"""What scripts/test does to leave nothing behind (scripts/confine), run with a
stand-in for the tests that leaves what a stopped test leaves: a folder in the
temporary folder, a read-only bind mount inside it, a process that left the
session, one that dropped the run's name, a Wine prefix in the build tree."""

import os
import pathlib
import signal
import subprocess
import tempfile
import time
import unittest

CONFINE = pathlib.Path(__file__).resolve().parents[2] / "scripts/confine"
AS_ROOT = os.geteuid() == 0
# The outer script confines itself; the inner one leaves things behind, then
# ends with the status it is given or waits to be stopped.
RUN = """#!/bin/bash
set -euo pipefail
source "$CONFINE"
if [ -z "${QUORVEL_RUN:-}" ]; then
  confine "$0" "$@"
  exit
fi
mkdir -p "$TMPDIR/quorvel-game-left/fps/server" build/windows/wine/e2e.wine.window
if [ -n "$AS_ROOT" ]; then
  mount --bind "$TMPDIR/quorvel-game-left/fps/server" "$TMPDIR/quorvel-game-left/fps/server"
  mount -o remount,bind,ro "$TMPDIR/quorvel-game-left/fps/server"
fi
setsid sleep 300 &
echo $! >>"$PIDS"
env -u QUORVEL_RUN sleep 300 &
echo $! >>"$PIDS"
echo inner $$ >>"$PIDS"
[ "$1" = stop ] || exit "$1"
sleep 300
"""
# The footprint stage after a stand-in for the stages: what it leaves, its lines.
FOOTPRINT = """#!/bin/bash
set -euo pipefail
source "$CONFINE"
export QUORVEL_RUN=$TMPDIR
mkdir -p build/windows/wine/e2e.wine.window
said=$(mktemp)
case "$1" in
  folder) mkdir "$TMPDIR/quorvel-game-left" ;;
  tool) mkdir "$TMPDIR/wine-server-sockets" ;;
  process) setsid sleep 300 & echo $! >>"$PIDS" ;;
esac
footprint "$said" && echo "status 0" || echo "status $?"
cat "$said"
rm "$said"
"""


def alive(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/stat").read_text().split(") ")[1][0] != "Z"
    except FileNotFoundError:
        return False


def mounts_below(folder):
    return [line for line in pathlib.Path("/proc/self/mountinfo").read_text().splitlines()
            if f" {folder}/" in line]


class Run:
    """The script run in a folder of its own, with its own temporary folder."""

    def __init__(self, test, script, *args):
        base = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-confine-"))
        test.addCleanup(subprocess.run, ["rm", "-rf", "--one-file-system", base])
        self.tmp, self.pids = base / "tmp", base / "pids"
        self.tmp.mkdir()
        self.base = base
        env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL": "C.UTF-8", "HOME": str(base),
               "TMPDIR": str(self.tmp), "CONFINE": str(CONFINE), "PIDS": str(self.pids),
               "AS_ROOT": "1" if AS_ROOT else ""}
        program = base / "run"
        program.write_text(script)
        program.chmod(0o755)
        # Files, not pipes: a process left behind would hold a pipe open.
        with open(base / "out", "w") as out, open(base / "err", "w") as err:
            self.process = subprocess.Popen([program, *args], cwd=base, env=env, stdout=out,
                                            stderr=err)
        test.addCleanup(self.end)

    def output(self, timeout):
        """Standard output and error, once the script has ended."""
        self.process.wait(timeout)
        return (self.base / "out").read_text(), (self.base / "err").read_text()

    def started(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.pids.exists() and "inner" in self.pids.read_text():
                return
            time.sleep(0.05)
        raise AssertionError("the stand-in never started")

    def left_processes(self):
        if not self.pids.exists():
            return []
        pids = [line.split()[-1] for line in self.pids.read_text().splitlines()]
        return [pid for pid in pids if alive(pid)]

    def end(self):
        for pid in self.left_processes():
            os.kill(int(pid), signal.SIGKILL)
        for line in reversed(mounts_below(self.base)):
            subprocess.run(["umount", "-l", line.split()[4]], check=False)
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class ConfineTest(unittest.TestCase):
    def test_a_run_leaves_nothing_however_it_ends(self):
        # how the run ends: (what the stand-in is told, a signal sent to it, its status)
        endings = {
            "the tests end with a failure": ("3", None, 3),
            "the tests pass": ("0", None, 0),
            "stopped with SIGTERM": ("stop", signal.SIGTERM, 143),
            "stopped with SIGINT, as Ctrl-C does": ("stop", signal.SIGINT, 130),
            "its terminal closed": ("stop", signal.SIGHUP, 129),
        }
        for name, (told, sent, status) in endings.items():
            with self.subTest(name):
                run = Run(self, RUN, told)
                run.started()
                if sent:
                    run.process.send_signal(sent)
                _, stderr = run.output(timeout=30)
                self.assertEqual(run.process.returncode, status, stderr)
                self.assertEqual(list(run.tmp.iterdir()), [])
                self.assertEqual(run.left_processes(), [])
                self.assertEqual(mounts_below(run.base), [])
                self.assertFalse((run.base / "build/windows/wine").exists())

    def test_the_footprint_stage_fails_for_what_the_tests_left(self):
        # what the stand-in leaves: (its status, a line the stage must say)
        cases = {
            "nothing": (0, "footprint: the build tree holds "),
            "folder": (1, "footprint: FAILED, left in the temporary folder: quorvel-game-left"),
            "tool": (0, "footprint: the build tree holds "),
            "process": (1, "footprint: FAILED, left running: sleep"),
        }
        for left, (status, line) in cases.items():
            with self.subTest(left):
                run = Run(self, FOOTPRINT, left)
                stdout, stderr = run.output(timeout=60)
                said = stdout.splitlines()
                self.assertEqual(said[0], f"status {status}", stdout + stderr)
                self.assertTrue(any(shown.startswith(line) for shown in said[1:]), stdout)
                self.assertEqual(list(run.tmp.iterdir()), [])
                self.assertEqual(run.left_processes(), [])
                self.assertFalse((run.base / "build/windows/wine").exists())


if __name__ == "__main__":
    unittest.main()
