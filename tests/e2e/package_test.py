"""The packages users get: the .deb on Linux, the .zip of Quorvel.exe."""

import glob
import os
import pathlib
import subprocess
import tempfile
import unittest
import zipfile

import front_ends
import x11
from harness import CLEARED, LIST, GameTest, Running, start_display, stop_display, wait_until

BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", "."))
KIND = os.environ.get("QUORVEL_PACKAGE")


def make_package(pattern):
    subprocess.run(["cpack"], cwd=BUILD, check=True, capture_output=True)
    found = glob.glob(str(BUILD / "packages" / pattern))
    assert len(found) == 1, found
    return pathlib.Path(found[0])


@unittest.skipUnless(KIND == "deb", "the .deb is made by the Linux build")
class DebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = make_package("quorvel_*.deb")

    def test_holds_the_program_and_its_desktop_files(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "-x", self.deb, root], check=True)
            root = pathlib.Path(root)
            self.assertTrue(os.access(root / "usr/bin/quorvel", os.X_OK))
            for path in ["usr/share/applications/com.mendravik.Quorvel.desktop",
                         "usr/share/metainfo/com.mendravik.Quorvel.metainfo.xml",
                         "usr/share/icons/hicolor/128x128/apps/quorvel.png"]:
                self.assertTrue((root / path).is_file(), path)

    def test_declares_its_gtk_dependency(self):
        control = subprocess.run(["dpkg-deb", "-f", self.deb, "Depends", "Version", "Package"],
                                 check=True, capture_output=True, text=True).stdout
        self.assertRegex(control, r"Depends:.*\blibgtk-3-0\b")
        self.assertIn("Version: 1.00", control)
        self.assertIn("Package: quorvel", control)


@unittest.skipUnless(KIND == "zip", "the .zip is made by the Windows build")
class ZipTest(GameTest):
    @classmethod
    def setUpClass(cls):
        cls.zip = make_package("Quorvel-*-win32.zip")

    def test_holds_quorvel_exe_and_the_readme(self):
        with zipfile.ZipFile(self.zip) as archive:
            self.assertEqual(sorted(archive.namelist()), ["Quorvel.exe", "README.md"])

    def test_its_quorvel_exe_clears_a_ban_list_under_wine(self):
        start_display()
        self.addCleanup(stop_display)
        with zipfile.ZipFile(self.zip) as archive:
            archive.extract("Quorvel.exe", self.game)
        self.make_server_folder(b"$Ban::numBans = 1;\r\n")
        program = Running(self.game, front_ends.wine(str(self.game / "Quorvel.exe")))
        self.addCleanup(program.stop)
        x11.press(program.window, "Return")
        self.assertTrue(wait_until(lambda: (self.game / LIST).read_bytes() == CLEARED))
        x11.send_wm_delete(program.window)
        self.assertEqual(program.exit_status(), 0)


if __name__ == "__main__":
    unittest.main()
