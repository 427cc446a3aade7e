"""scripts/test's verdict, from its own stage logic run with stages that pass
or fail as a preset does: a failed stage fails the run, whatever it wrote.
CI's verdict (.ci/run, .ci/bare-root) likewise, from theirs."""

import os
import pathlib
import re
import subprocess
import tempfile
import unittest

TOP = pathlib.Path(__file__).resolve().parents[2]
STAGES = TOP / "scripts/stages"
CI_STAGES = TOP / ".ci/stages"
ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
# A stage as a preset is one: it may leave its own lines, then ends with a status.
RUN = """set -euo pipefail
source "$1"
shift
ends() { [ -z "$2" ] || echo "$2" >"$said"; return "$1"; }
while [ $# -gt 0 ]; do
  stage "$1" ends "$2" "$3"
  shift 3
done
verdict "1 s"
"""
# name: (each stage's name, status and lines), the run's status, its summary's lines.
CASES = {
    "every stage passed": (
        [("linux", 0, ""), ("lint", 0, "")], 0,
        ["linux: passed", "lint: passed", "All stages passed."]),
    "a stage that passed with lines of its own": (
        [("linux", 0, "linux: 3 passed, 0 failed, 0 skipped")], 0,
        ["linux: 3 passed, 0 failed, 0 skipped", "All stages passed."]),
    "a stage failed without a word": (
        [("linux", 0, ""), ("lint", 1, "")], 1,
        ["linux: passed", "lint: FAILED (status 1)", "Some stage FAILED."]),
    "a stage failed after lines that do not say so": (
        [("windows", 8, "windows: 75 passed, 0 failed, 0 skipped"), ("lint", 0, "")], 1,
        ["windows: 75 passed, 0 failed, 0 skipped", "windows: FAILED (status 8)",
         "lint: passed", "Some stage FAILED."]),
    "a stage failed after lines that say so": (
        [("windows", 1, "windows: 1 passed, 1 failed\n  FAILED x: why")], 1,
        ["windows: 1 passed, 1 failed", "  FAILED x: why", "Some stage FAILED."]),
}


class VerdictTest(unittest.TestCase):
    def test_the_run_fails_when_any_stage_failed(self):
        for name, (stages, status, lines) in CASES.items():
            with self.subTest(name):
                args = [str(part) for stage in stages for part in stage]
                done = subprocess.run(["bash", "-c", RUN, "run", STAGES, *args],
                                      capture_output=True, text=True, env=ENV)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertEqual(done.stdout.splitlines(), ["", "Summary (1 s):", *lines])


# A CI run as .ci/run and .ci/bare-root are one: stages by name, status and
# what they print; a stage named "needed" is one the later stages cannot do without.
CI_RUN = """set -euo pipefail
source "$1"
shift
trap drop_stage_log EXIT
while [ $# -gt 0 ]; do
  timed "$1" bash -c 'printf "%b" "$1"; exit "$2"' stage "$3" "$2"
  [ "$1" != needed ] || stop_if_failed "Bare root"
  shift 3
done
verdict "Bare root"
echo "not stopped"
"""
# A run stopped by a signal while a stage runs, as CI is when it is cancelled.
STOPPED_RUN = """source "$1"
trap drop_stage_log EXIT
timed stopped bash -c 'echo started; kill -TERM $PPID; sleep 5'
echo "not stopped"
"""
# name: (each stage's name, status and output), the run's status, its lines with the
# times left out.
CI_CASES = {
    "every stage passed": (
        [("package", 0, ""), ("test", 0, "")], 0,
        ["== package", "== package: passed", "== test", "== test: passed",
         "Bare root: every stage passed.", "not stopped"]),
    "the first of two failed": (
        [("package", 3, ""), ("test", 0, "")], 1,
        ["== package", "== package: FAILED (3)", "== test", "== test: passed",
         "Bare root: FAILED package"]),
    "the last failed": (
        [("package", 0, ""), ("test", 1, "")], 1,
        ["== package", "== package: passed", "== test", "== test: FAILED (1)",
         "Bare root: FAILED test"]),
    "each failed stage named": (
        [("package", 1, ""), ("test", 2, "")], 1,
        ["== package", "== package: FAILED (1)", "== test", "== test: FAILED (2)",
         "Bare root: FAILED package", "Bare root: FAILED test"]),
    "a needed stage failed: the rest not run": (
        [("needed", 1, ""), ("test", 0, "")], 1,
        ["== needed", "== needed: FAILED (1)", "Bare root: FAILED needed"]),
    "a needed stage passed: the rest run": (
        [("needed", 0, ""), ("test", 0, "")], 0,
        ["== needed", "== needed: passed", "== test", "== test: passed",
         "Bare root: every stage passed.", "not stopped"]),
    "a failed stage's failures repeated in the verdict, its other lines not": (
        [("test", 8, "ok 1\\n  FAILED e2e.x: why\\n1/2 Test #2: y ***Failed\\nok 3\\n"),
         ("later", 0, "ok\\n")], 1,
        ["== test", "ok 1", "  FAILED e2e.x: why", "1/2 Test #2: y ***Failed", "ok 3",
         "== test: FAILED (8)", "== later", "ok", "== later: passed",
         "Bare root: FAILED test", "    FAILED e2e.x: why", "  1/2 Test #2: y ***Failed"]),
}


class CiVerdictTest(unittest.TestCase):
    def test_ci_fails_when_any_stage_failed(self):
        for name, (stages, status, lines) in CI_CASES.items():
            with self.subTest(name):
                args = [str(part) for stage in stages for part in stage]
                done = self.run_ci(args)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                said = [re.sub(r" in [0-9]+ s$", "", line) for line in done.stdout.splitlines()]
                self.assertEqual(said, lines)

    def test_a_run_stopped_in_a_stage_leaves_no_copy_of_its_output(self):
        done = self.run_ci([], STOPPED_RUN)
        self.assertEqual(done.stdout.splitlines(), ["== stopped", "started"])

    def run_ci(self, args, script=CI_RUN):
        """Runs the stages with a TMPDIR of their own, which they leave empty."""
        with tempfile.TemporaryDirectory(prefix="quorvel-ci-test-") as tmp:
            done = subprocess.run(["bash", "-c", script, "run", CI_STAGES, *args],
                                  capture_output=True, text=True, env={**ENV, "TMPDIR": tmp})
            self.assertEqual(os.listdir(tmp), [], "the stages' copies of their output")
        return done


if __name__ == "__main__":
    unittest.main()
