"""The systemd units the documents show, written out as an admin would copy
them and checked by systemd-analyze verify: each clears the list as
ExecStartPre= under the unit's User=, never as root."""

import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
UNIT_FOLDER = "/etc/systemd/system/"
INSTALLED_COMMAND = "/usr/bin/quorvel-clear"
# The server's own start command, which the documents can only name.
SERVER_COMMAND = re.compile(r"/srv/blockland/(%i/)?start-server")
INSTANCE = "main"


def markdown_units(text):
    """The ```ini blocks, each a unit whose first line names its file."""
    return re.findall(r"^```ini\n(.*?)^```$", text, re.M | re.S)


def manual_units(text):
    """The blocks led in by "In the unit FILE:", roff's escapes undone."""
    found = []
    for lead_in, block in re.findall(r"^In the unit (\S+):\n\.PP\n\.RS\n\.nf\n(.*?)^\.fi$",
                                     text, re.M | re.S):
        block = block.replace("\\-", "-").replace("\\e", "\\")
        assert block.startswith(f"# {lead_in}\n"), (lead_in, block)
        found.append(block)
    return found


DOCUMENTS = {
    "README.md": markdown_units,
    "docs/server.md": markdown_units,
    "resources/quorvel-clear.1.in": manual_units,
}


def unit_name(block):
    first = block.splitlines()[0]
    assert first.startswith(f"# {UNIT_FOLDER}"), first
    return first.removeprefix(f"# {UNIT_FOLDER}")


def settings(block, key):
    return re.findall(rf"^{key}=(.*)$", block, re.M)


class UnitsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="quorvel-units-")
        self.addCleanup(folder.cleanup)
        self.folder = pathlib.Path(folder.name)
        self.server = self.folder / "start-server"  # a stand-in that exists
        self.server.write_text("#!/bin/sh\nexit 0\n")
        self.server.chmod(0o755)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.folder), "LC_ALL": "C.UTF-8",
                    "SYSTEMD_LOG_COLOR": "0", "SYSTEMD_PAGER": ""}

    def test_each_unit_shown_passes_systemd_analyze_verify(self):
        for document, extract in DOCUMENTS.items():
            units = extract((SOURCE / document).read_text())
            with self.subTest(document):
                self.assertTrue(units, "the document shows a unit")
                self.verify(document, units)

    def verify(self, document, units):
        """All of a document's units in one folder, so that a timer finds its service."""
        folder = self.folder / document.replace("/", "-")
        folder.mkdir()
        paths = []
        for block in units:
            name = unit_name(block)
            copied = block.replace(INSTALLED_COMMAND, os.environ["QUORVEL_PROGRAM"])
            (folder / name).write_text(SERVER_COMMAND.sub(str(self.server), copied))
            paths.append(folder / name.replace("@.", f"@{INSTANCE}."))
        self.assert_verified(folder, units, paths)
        # A command after "-" may be missing for systemd; the one shown must not be.
        for path in folder.iterdir():
            path.write_text(re.sub(r"^(Exec\w+=)-", r"\1", path.read_text(), flags=re.M))
        self.assert_verified(folder, units, paths)

    def assert_verified(self, folder, units, paths):
        done = subprocess.run(["systemd-analyze", "verify", *map(str, paths)], env=self.env,
                              capture_output=True, text=True, timeout=60)
        said = [line for line in (done.stdout + done.stderr).splitlines()
                if str(folder) in line or any(unit_name(b) in line for b in units)]
        self.assertEqual((done.returncode, said), (0, []), done.stderr)

    def test_each_servers_unit_clears_before_its_start_as_its_user(self):
        for document, extract in DOCUMENTS.items():
            for block in extract((SOURCE / document).read_text()):
                if not any(SERVER_COMMAND.fullmatch(line) for line in settings(block, "ExecStart")):
                    continue
                with self.subTest(document=document, unit=unit_name(block)):
                    clears = settings(block, "ExecStartPre")
                    self.assertEqual([line.rsplit(" ", 1)[0] for line in clears],
                                     [f"-{INSTALLED_COMMAND} -q"],
                                     "cleared first, a failure only logged, never as root")
                    self.assertEqual(settings(block, "User"), ["blockland"])
                    if "@." in unit_name(block):
                        self.assertIn("%i", clears[0], "each server its own folder")

    @classmethod
    def setUpClass(cls):
        if not shutil.which("systemd-analyze", path="/usr/bin:/bin"):
            raise AssertionError("systemd-analyze is missing: scripts/install-deps tests")


if __name__ == "__main__":
    unittest.main()
