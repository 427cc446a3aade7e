"""scripts/test's verdict, from its own stage logic run with stages that pass
or fail as a preset does: a failed stage fails the run, whatever it wrote."""

import pathlib
import subprocess
import unittest

STAGES = pathlib.Path(__file__).resolve().parents[2] / "scripts/stages"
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
                                      capture_output=True, text=True,
                                      env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"})
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertEqual(done.stdout.splitlines(), ["", "Summary (1 s):", *lines])


if __name__ == "__main__":
    unittest.main()
