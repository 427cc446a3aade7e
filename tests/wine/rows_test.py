"""tests/wine/rows on a small GoogleTest report: each row's verdict and text as
the program would print it, and no verdict where the report lacks the row."""

import pathlib
import subprocess
import tempfile
import unittest

ROWS = pathlib.Path(__file__).resolve().with_name("rows")
REPORT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="3" failures="1">
  <testsuite name="Rows/Reset" tests="3">
    <testcase name="Clears/Plain" status="run" result="completed" time="0.01"
              classname="Rows/Reset" />
    <testcase name="Clears/Full" status="run" result="completed" time="0.02"
              classname="Rows/Reset">
      <failure message="x" type=""><![CDATA[here.cpp:10
Expected equality]]></failure>
    </testcase>
    <testcase name="Clears/ReadOnly" status="run" result="skipped" time="0"
              classname="Rows/Reset">
      <skipped message="x"><![CDATA[here.cpp:20
root ignores file modes]]></skipped>
    </testcase>
  </testsuite>
</testsuites>
"""


class RowsTest(unittest.TestCase):
    def row(self, name):
        with tempfile.NamedTemporaryFile("w", suffix=".xml") as report:
            report.write(REPORT)
            report.flush()
            return subprocess.run([ROWS, "/nonexistent/run", "/nonexistent/prefix", report.name,
                                   "program.exe", f"--gtest_filter={name}",
                                   "--gtest_also_run_disabled_tests"],
                                  capture_output=True, text=True, env={"PATH": "/usr/bin:/bin"})

    def test_each_row_reads_its_verdict_from_the_one_run(self):
        rows = [("Rows/Reset.Clears/Plain", 0, "[       OK ] Rows/Reset.Clears/Plain"),
                ("Rows/Reset.Clears/Full", 1, "here.cpp:10: Failure\nExpected equality\n"
                 "[  FAILED  ] Rows/Reset.Clears/Full"),
                # ctest's skip pattern, and the reason where scripts/test-summary finds it.
                ("Rows/Reset.Clears/ReadOnly", 0, "here.cpp:20: Skipped\nroot ignores file modes"
                 "\n[  SKIPPED ] Rows/Reset.Clears/ReadOnly"),
                ("Rows/Reset.Clears/Gone", 1, "is not in")]
        for name, status, said in rows:
            with self.subTest(name):
                done = self.row(name)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(said, done.stdout)


if __name__ == "__main__":
    unittest.main()
