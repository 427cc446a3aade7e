"""A failure report's advice is found by a switch the compiler checks: a problem
added to BanListProblem without its advice stops the build, in every build."""

import json
import os
import pathlib
import re
import shlex
import subprocess
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ["QUORVEL_BUILD"])
FAILURE_REPORT = SOURCE / "src/report/failure_report.cpp"
HEADER = SOURCE / "src/banlist/ban_list.h"


def compile_failure_report(header_text):
    """Compiles failure_report.cpp as the build does, but with warnings only warnings,
    against the given ban_list.h; returns the compiler's run."""
    commands = json.loads((BUILD / "compile_commands.json").read_text())
    entry = next(c for c in commands if pathlib.Path(c["file"]) == FAILURE_REPORT)
    words = [word for word in shlex.split(entry["command"]) if word != "-Werror"]
    out = words.index("-o")
    del words[out:out + 2]
    with tempfile.TemporaryDirectory() as folder:
        banlist = pathlib.Path(folder) / "banlist"
        banlist.mkdir()
        (banlist / "ban_list.h").write_text(header_text)
        return subprocess.run([words[0], f"-I{folder}", *words[1:], "-fsyntax-only"],
                              cwd=entry["directory"], capture_output=True, text=True,
                              env={"PATH": "/usr/bin:/bin", "LC_ALL": "C"})


class AdviceTest(unittest.TestCase):
    def test_every_problem_has_advice(self):
        done = compile_failure_report(HEADER.read_text())
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_problem_added_without_advice_stops_the_build(self):
        header = HEADER.read_text()
        added = re.sub(r"(enum class BanListProblem \{\n)", r"\1  kRefused,\n", header)
        self.assertNotEqual(added, header, "ban_list.h gives its problems otherwise")
        done = compile_failure_report(added)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("kRefused", done.stderr)


if __name__ == "__main__":
    unittest.main()
