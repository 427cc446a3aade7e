"""Warnings as errors where the presets build (and so CI), and not in a plain
`cmake` build, which a distribution makes with its own compiler."""

import json
import os
import pathlib
import re
import subprocess
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
PRESET_BUILD = pathlib.Path(os.environ["QUORVEL_BUILD"])


# All warnings as errors; the hardening's -Werror=format-security is not that.
ALL_AS_ERRORS = re.compile(r" -Werror( |$)")


def own_compiles(build):
    """The compile lines of the program's own sources, not GoogleTest's."""
    commands = json.loads((build / "compile_commands.json").read_text())
    ours = [c["command"] for c in commands
            if pathlib.Path(c["file"]).is_relative_to(SOURCE / "src")]
    assert ours, "no compile of src/ in " + str(build)
    return ours


class WarningsTest(unittest.TestCase):
    def test_the_preset_makes_warnings_errors(self):
        for command in own_compiles(PRESET_BUILD):
            self.assertRegex(command, ALL_AS_ERRORS)

    def test_a_plain_build_does_not(self):
        with tempfile.TemporaryDirectory() as build:
            env = {"PATH": "/usr/bin:/bin", "HOME": build, "LC_ALL": "C.UTF-8"}
            subprocess.run(["cmake", "-S", SOURCE, "-B", build, "-DBUILD_TESTING=OFF"],
                           env=env, check=True, capture_output=True)
            for command in own_compiles(pathlib.Path(build)):
                self.assertNotRegex(command, ALL_AS_ERRORS)
                self.assertIn(" -Wall", command)


if __name__ == "__main__":
    unittest.main()
