"""Every script answers -h and --help with its usage and changes nothing: from
a copy of the scripts, with the programs that install, build or fetch
replaced by tripwires on the PATH, the copy and its temporary folder stay as
they were and no tripwire is touched."""

import os
import pathlib
import subprocess
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
# What a script may run only once it means to: installing, building, fetching.
TRIPWIRES = ["apt-get", "apt", "sudo", "dpkg", "dpkg-query", "cmake", "ctest", "cpack", "make",
             "git", "wineboot", "wine", "Xvfb", "clang-format", "clang-tidy", "flake8",
             "shellcheck", "debootstrap"]
# Sourced by scripts/test, never run.
SOURCED = {"stages", "confine"}


def tree(folder):
    return sorted((str(path.relative_to(folder)), path.stat().st_mtime_ns)
                  for path in folder.rglob("*"))


class HelpTest(unittest.TestCase):
    def test_every_script_shows_its_usage_and_changes_nothing(self):
        scripts = sorted(path.name for path in SCRIPTS.iterdir() if path.name not in SOURCED)
        self.assertTrue(scripts)
        for name in scripts:
            for option in ["--help", "-h"]:
                with self.subTest(script=name, option=option), \
                        tempfile.TemporaryDirectory(prefix="quorvel-help-") as folder:
                    folder = pathlib.Path(folder)
                    subprocess.run(["cp", "-a", SCRIPTS, folder / "copy"], check=True)
                    wires, tmp = folder / "tripwires", folder / "tmp"
                    wires.mkdir()
                    tmp.mkdir()
                    for wire in TRIPWIRES:
                        (wires / wire).write_text(f'#!/bin/sh\necho {wire} >>"{folder}/touched"\n'
                                                  "exit 1\n")
                        (wires / wire).chmod(0o755)
                    before = tree(folder / "copy")
                    env = {"PATH": f"{wires}:/usr/bin:/bin", "HOME": str(folder),
                           "LC_ALL": "C.UTF-8", "TMPDIR": str(tmp)}
                    done = subprocess.run([folder / "copy" / name, option], env=env,
                                          cwd=folder, capture_output=True, text=True, timeout=30)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertRegex(done.stdout, r"^usage: ")
                    self.assertEqual(done.stderr, "")
                    self.assertFalse((folder / "touched").exists(),
                                     (folder / "touched").exists() and
                                     (folder / "touched").read_text())
                    self.assertEqual(tree(folder / "copy"), before)
                    self.assertEqual(os.listdir(tmp), [])

    def test_only_the_sourced_files_are_not_programs(self):
        for path in SCRIPTS.iterdir():
            with self.subTest(path.name):
                self.assertEqual(os.access(path, os.X_OK), path.name not in SOURCED)


if __name__ == "__main__":
    unittest.main()
