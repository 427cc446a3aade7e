"""scripts/test-summary on a small ctest report: the counts, and every skip's
reason on the line that names it."""

import pathlib
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts/test-summary"
# One GoogleTest case skipped by ctest, one passed, one failed, a Python
# suite that passed with cases skipped inside it, for one reason and another,
# one with three cases failed (one with a docstring) and one that ctest stopped.
REPORT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="Linux" tests="6" failures="3" skipped="1">
  <testcase name="Rows/Reset.Clears/ReadOnly  # GetParam() = ReadOnly" status="run">
    <system-out>[ RUN      ] x
here.cpp:10: Skipped
root ignores file modes
[  SKIPPED ] x</system-out>
    <skipped message="Disabled"/>
  </testcase>
  <testcase name="Reset.Passes" status="run"><system-out>ok</system-out></testcase>
  <testcase name="Reset.Fails" status="fail"><failure message="Failed"/>
    <system-out>[ RUN      ] Reset.Fails
here.cpp:20: Failure
Expected equality of these values:
  ReadAll(list)
[  FAILED  ] Reset.Fails (1 ms)</system-out>
  </testcase>
  <testcase name="e2e.wine.faults" status="fail"><failure message="Failed"/>
    <system-out>test_a (faults_test.FaultTest.test_a) ... FAIL
test_b (faults_test.FaultTest.test_b) ... ERROR
test_c (faults_test.FaultTest.test_c)
A docstring line. ... FAIL

======================================================================
FAIL: test_a (faults_test.FaultTest.test_a) [read-only]
----------------------------------------------------------------------
Traceback (most recent call last):
  File "faults_test.py", line 9, in test_a
AssertionError: 2 != 1 : no box

======================================================================
ERROR: test_b (faults_test.FaultTest.test_b)
----------------------------------------------------------------------
Traceback (most recent call last):
PermissionError: [Errno 13] Permission denied: '/root/quorvel'

======================================================================
FAIL: test_c (faults_test.FaultTest.test_c)
A docstring line.
----------------------------------------------------------------------
Traceback (most recent call last):
AssertionError: 0 != 1 : still held

----------------------------------------------------------------------
Ran 2 tests in 1.0s

FAILED (failures=2, errors=1)
</system-out>
  </testcase>
  <testcase name="e2e.gtk.window" status="fail"><failure message="Timeout"/>
    <system-out>test_a (window_test.WindowTest.test_a) ... ok
test_b (window_test.WindowTest.test_b) ...</system-out>
  </testcase>
  <testcase name="package.zip" status="run">
    <system-out>test_a (package_test.DebTest.test_a) ... skipped 'Windows only'
test_b (package_test.DebTest.test_b) ... skipped "the .deb's on Linux"
test_c (package_test.DebTest.test_c) ... skipped "the .deb's on Linux"
test_d (package_test.ZipTest.test_d)
A docstring line.  ... ok
</system-out>
  </testcase>
</testsuite>
"""


class SummaryTest(unittest.TestCase):
    def test_counts_and_each_reason(self):
        with tempfile.NamedTemporaryFile("w", suffix=".xml") as report:
            report.write(REPORT)
            report.flush()
            done = subprocess.run([SCRIPT, "linux", report.name], capture_output=True,
                                  text=True, env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"})
        self.assertEqual(done.returncode, 1, "a failed test fails the stage")
        self.assertEqual(done.stdout.splitlines(), [
            "linux: 2 passed, 3 failed, 1 skipped; 3 cases skipped inside suites",
            "  FAILED Reset.Fails: Expected equality of these values:",
            r"    rerun: ctest --preset linux -R '^Reset\.Fails( |$)' --output-on-failure",
            "  FAILED e2e.wine.faults: FaultTest.test_a [read-only]: "
            "AssertionError: 2 != 1 : no box",
            "  FAILED e2e.wine.faults: FaultTest.test_b: PermissionError: [Errno 13] "
            "Permission denied: '/root/quorvel'",
            "  FAILED e2e.wine.faults: FaultTest.test_c: AssertionError: 0 != 1 : still held",
            r"    rerun: ctest --preset linux -R '^e2e\.wine\.faults( |$)' "
            "--output-on-failure",
            "  FAILED e2e.gtk.window: Timeout: test_b (window_test.WindowTest.test_b) ...",
            r"    rerun: ctest --preset linux -R '^e2e\.gtk\.window( |$)' --output-on-failure",
            "  skipped Rows/Reset.Clears/ReadOnly: root ignores file modes",
            "  skipped package.zip: DebTest.test_a: Windows only",
            "  skipped package.zip: 2 cases: the .deb's on Linux",
        ])


if __name__ == "__main__":
    unittest.main()
