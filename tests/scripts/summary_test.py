"""scripts/test-summary on a small ctest report: the counts, and every skip's
reason on the line that names it."""

import pathlib
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts/test-summary"
# One GoogleTest case skipped by ctest, one passed, one failed, and a Python
# suite that passed with cases skipped inside it, for one reason and another.
REPORT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="Linux" tests="4" failures="1" skipped="1">
  <testcase name="Rows/Reset.Clears/ReadOnly  # GetParam() = ReadOnly" status="run">
    <system-out>[ RUN      ] x
here.cpp:10: Skipped
root ignores file modes
[  SKIPPED ] x</system-out>
    <skipped message="Disabled"/>
  </testcase>
  <testcase name="Reset.Passes" status="run"><system-out>ok</system-out></testcase>
  <testcase name="Reset.Fails" status="fail"><failure message="Failed"/></testcase>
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
            "linux: 2 passed, 1 failed, 1 skipped; 3 cases skipped inside suites",
            "  skipped Rows/Reset.Clears/ReadOnly: root ignores file modes",
            "  skipped package.zip: DebTest.test_a: Windows only",
            "  skipped package.zip: 2 cases: the .deb's on Linux",
        ])


if __name__ == "__main__":
    unittest.main()
