"""scripts/lint in a small repository of its own: every tool runs whatever
an earlier one found, and the lint fails when any of them found something.
And the checks clang-tidy runs are those .clang-tidy names, one by one."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

TOP = pathlib.Path(__file__).resolve().parents[2]
CLEAN = {"a.h": "int A();\n", "b.py": "A = 1\n", "c.sh": "#!/bin/sh\necho \"$1\"\n"}
# What each tool finds, in a file of its own kind.
FOUND = {
    "clang-format": ("a.h", "int   A( );\n", "a.h:1:"),
    "flake8": ("b.py", "import os\n", "F401"),
    "shellcheck": ("c.sh", "#!/bin/sh\necho $1\n", "SC2086"),
}
# name: the tools whose files have findings.
CASES = {
    "nothing found": [],
    "only the first tool finds": ["clang-format"],
    "only the last tool finds": ["shellcheck"],
    "every tool finds": ["clang-format", "flake8", "shellcheck"],
}


class LintTest(unittest.TestCase):
    def lint(self, files):
        with tempfile.TemporaryDirectory() as repo:
            root = pathlib.Path(repo)
            (root / "scripts").mkdir()
            shutil.copy(TOP / "scripts/lint", root / "scripts/lint")
            for config in (".clang-format", ".flake8"):
                shutil.copy(TOP / config, root / config)
            for name, text in files.items():
                (root / name).write_text(text)
            env = {"PATH": "/usr/bin:/bin", "HOME": repo, "LC_ALL": "C.UTF-8"}
            subprocess.run(["git", "init", "-q", repo], check=True, env=env)
            return subprocess.run([root / "scripts/lint"], capture_output=True, text=True,
                                  env=env)

    def test_every_tool_runs_then_the_lint_fails(self):
        for name, finding in CASES.items():
            with self.subTest(name):
                files = dict(CLEAN)
                for tool in finding:
                    file, text, _ = FOUND[tool]
                    files[file] = text
                done = self.lint(files)
                said = done.stdout + done.stderr
                self.assertEqual(done.returncode, 1 if finding else 0, said)
                for tool, (_, _, mark) in FOUND.items():
                    self.assertEqual(mark in said, tool in finding, f"{tool}: {said}")
                if finding:
                    self.assertIn(f"findings of {' '.join(finding)}", said)


# Names of one check in another clang's analyzer, moved or split off a check
# of clang 14's: each clang knows one of a pair, and runs it.
OTHER_CLANGS_NAMES = {"clang-analyzer-apiModeling.StdCLibraryFunctions",
                      "clang-analyzer-unix.StdCLibraryFunctions",
                      "clang-analyzer-core.BitwiseShift",
                      "clang-analyzer-core.uninitialized.NewArraySize"}


class ChecksTest(unittest.TestCase):
    def test_clang_tidy_runs_the_named_checks_and_no_other(self):
        config = (TOP / ".clang-tidy").read_text()
        listed = config.split("Checks: >", 1)[1].split("WarningsAsErrors", 1)[0]
        named = {name.strip() for name in listed.split(",") if name.strip() != "-*"}
        self.assertEqual([name for name in named if "*" in name], [], "checks by name only")
        shown = subprocess.run(["clang-tidy", "--list-checks"], cwd=TOP, check=True,
                               capture_output=True, text=True,
                               env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}).stdout
        enabled = {line.strip() for line in shown.splitlines()[1:] if line.strip()}
        self.assertEqual(enabled - named, set(), "checks this clang-tidy adds")
        self.assertLessEqual(named - enabled, OTHER_CLANGS_NAMES, "checks this clang-tidy drops")


if __name__ == "__main__":
    unittest.main()
