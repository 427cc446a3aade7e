"""The packages users get: the .deb on Linux and its launcher run as installed,
the .zip of Quorvel.exe."""

import configparser
import email.utils
import functools
import glob
import os
import pathlib
import signal
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

import front_ends
import x11
from harness import (CAPTION, CLEARED, ERROR_BOX, LIST, GameTest, Layout, Running, start_display,
                     stop_display, wait_until)

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "resources"))
import artwork  # noqa: E402  the sizes the icon is drawn at

BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", "."))
KIND = os.environ.get("QUORVEL_PACKAGE")
SOURCE = pathlib.Path(__file__).resolve().parents[2]
APP_ID = "com.mendravik.Quorvel"
ICON_SIZES = artwork.APP_ICON_SIZES
# lintian may name only this while the project has no public address.
ALLOWED_LINTIAN = {"malformed-contact"}


def release_time():
    """SOURCE_DATE_EPOCH, or else the date of the latest changelog entry."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    changelog = (SOURCE / "resources/changelog.in").read_text()
    trailer = next(line for line in changelog.splitlines() if line.startswith(" -- "))
    return int(email.utils.parsedate_to_datetime(trailer.split("  ")[-1]).timestamp())


@functools.cache
def make_package(pattern):
    # Made under a strict umask: what the package holds must not follow it.
    subprocess.run(["cpack"], cwd=BUILD, check=True, capture_output=True, umask=0o077)
    found = glob.glob(str(BUILD / "packages" / pattern))
    assert len(found) == 1, found
    return pathlib.Path(found[0])


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    return entry["Desktop Entry"]


@unittest.skipUnless(KIND == "deb", "the .deb is made by the Linux build")
class DebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = make_package("quorvel_*.deb")
        cls.root = tempfile.TemporaryDirectory(prefix="quorvel-root-")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root.name], check=True)
        cls.usr = pathlib.Path(cls.root.name, "usr")

    @classmethod
    def tearDownClass(cls):
        cls.root.cleanup()

    def test_holds_the_programs_their_desktop_files_icons_and_documents(self):
        for program in ["bin/quorvel", "bin/quorvel-open"]:
            self.assertTrue(os.access(self.usr / program, os.X_OK), program)
        paths = [f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
                 "share/doc/quorvel/copyright", "share/doc/quorvel/changelog.gz",
                 "share/man/man1/quorvel.1.gz", "share/man/man1/quorvel-open.1.gz"]
        paths += [f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES]
        for path in paths:
            self.assertTrue((self.usr / path).is_file(), path)

    def test_declares_its_gtk_dependency_and_section(self):
        control = subprocess.run(
            ["dpkg-deb", "-f", self.deb, "Depends", "Version", "Package", "Section"],
            check=True, capture_output=True, text=True).stdout
        self.assertRegex(control, r"Depends:.*\blibgtk-3-0\b")
        self.assertIn("Version: 1.00", control)
        self.assertIn("Package: quorvel", control)
        self.assertIn("Section: utils", control)

    def test_lintian_names_nothing_but_the_missing_address(self):
        shown = subprocess.run(["lintian", "--pedantic", "--info", "--display-experimental",
                                "--tag-display-limit", "0", self.deb],
                               capture_output=True, text=True).stdout
        tags = [line.split()[:3] for line in shown.splitlines() if line[:2] in ("E:", "W:")]
        self.assertLessEqual({tag for _, _, tag in tags}, ALLOWED_LINTIAN, shown)

    def test_modes_owners_and_times_are_fixed_whatever_the_umask(self):
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", self.deb], check=True,
                              capture_output=True).stdout
        with tempfile.TemporaryFile() as file:
            file.write(data)
            file.seek(0)
            with tarfile.open(fileobj=file) as archive:
                members = archive.getmembers()
        self.assertTrue(members)
        for member in members:
            with self.subTest(member.name):
                if member.isdir():
                    expected = 0o755
                elif member.issym():
                    expected = 0o777
                else:
                    expected = 0o755 if "/bin/" in member.name else 0o644
                self.assertEqual(oct(member.mode), oct(expected))
                self.assertEqual((member.uid, member.gid, member.uname, member.gname),
                                 (0, 0, "root", "root"))
                self.assertEqual(member.mtime, release_time())

    def test_the_archive_members_are_0644_files_of_root_at_the_release_time(self):
        data = self.deb.read_bytes()
        offset, members = 8, []
        while offset < len(data):
            header = data[offset:offset + 60].decode()
            members.append(header[:16].strip())
            self.assertEqual(header[16:48].split(), [str(release_time()), "0", "0", "100644"],
                             members[-1])
            size = int(header[48:58])
            offset += 60 + size + size % 2
        self.assertEqual(members, ["debian-binary", "control.tar.gz", "data.tar.gz"])

    def test_desktop_entry_names_the_launcher_and_the_application_id(self):
        entry = desktop_entry(self.usr / f"share/applications/{APP_ID}.desktop")
        self.assertEqual(entry["Exec"], "quorvel-open %f")
        self.assertEqual(entry["MimeType"], "inode/directory;")
        self.assertEqual((entry["Icon"], entry["StartupWMClass"]), (APP_ID, APP_ID))


@unittest.skipUnless(KIND == "deb", "the .deb is made by the Linux build")
class InstalledLauncherTest(GameTest):
    """The package unpacked as installed, started the way a desktop starts it."""

    @classmethod
    def setUpClass(cls):
        start_display()
        cls.root = tempfile.TemporaryDirectory(prefix="quorvel-root-")
        subprocess.run(["dpkg-deb", "-x", make_package("quorvel_*.deb"), cls.root.name],
                       check=True)
        usr = pathlib.Path(cls.root.name, "usr")
        cls.entry = usr / f"share/applications/{APP_ID}.desktop"
        cls.launcher = usr / "bin/quorvel-open"
        cls.env = dict(front_ends.environment(),
                       PATH=f"{usr / 'bin'}:{os.environ['PATH']}",
                       XDG_DATA_DIRS=f"{usr / 'share'}:/usr/share")

    @classmethod
    def tearDownClass(cls):
        cls.root.cleanup()
        stop_display()

    def launch(self, *folders, cwd=None):
        """Starts the desktop entry as a file manager's Open With does."""
        subprocess.run(["gio", "launch", self.entry, *map(str, folders)], check=True,
                       env=self.env, cwd=cwd or tempfile.gettempdir())
        window = x11.wait_for_window(CAPTION)
        pid = x11.window_pid(window)
        self.addCleanup(lambda: os.path.exists(f"/proc/{pid}") and os.kill(pid, signal.SIGKILL))
        return window

    def test_open_with_on_the_game_folder_clears_its_list(self):
        self.make_server_folder(b"$Ban::numBans = 1;\r\n")
        window = self.launch(self.game)
        self.assertEqual(x11.wm_class(window), (APP_ID, APP_ID))
        self.assertEqual(desktop_entry(self.entry)["StartupWMClass"], APP_ID)
        x11.click(window, *Layout.of_window(window).button_middle)
        self.assert_cleared()
        x11.send_wm_delete(window)
        self.assertTrue(wait_until(lambda: not x11.visible_windows(CAPTION)))

    def test_from_the_menu_it_works_where_it_starts_and_says_what_to_do(self):
        window = self.launch(cwd=self.game)  # no folder: the menu starts it in its own
        x11.click(window, *Layout.of_window(window).button_middle)
        self.assertTrue(x11.wait_for_window(ERROR_BOX))
        self.assertEqual(list(self.game.iterdir()), [], "nothing is created")

    def test_launcher_refuses_what_it_cannot_enter(self):
        cases = {"two folders": [self.game, self.game], "a missing folder": [self.game / "no"]}
        for name, args in cases.items():
            with self.subTest(name):
                done = subprocess.run([self.launcher, *map(str, args)], env=self.env,
                                      capture_output=True, timeout=20)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertFalse(x11.visible_windows(CAPTION), "nothing started")


@unittest.skipUnless(KIND == "zip", "the .zip is made by the Windows build")
class ZipTest(GameTest):
    @classmethod
    def setUpClass(cls):
        cls.zip = make_package("Quorvel-*-win32.zip")

    def test_holds_quorvel_exe_a_readme_and_the_licence_at_the_release_time(self):
        with zipfile.ZipFile(self.zip) as archive:
            self.assertEqual(sorted(archive.namelist()),
                             ["LICENSE.txt", "Quorvel.exe", "README.txt"])
            for info in archive.infolist():
                self.assertEqual(info.date_time, time.gmtime(release_time())[:6], info.filename)

    def test_its_quorvel_exe_is_the_tested_one(self):
        with zipfile.ZipFile(self.zip) as archive:
            self.assertEqual(archive.read("Quorvel.exe"), (BUILD / "Quorvel.exe").read_bytes())

    def test_text_files_have_cr_lf_endings(self):
        with zipfile.ZipFile(self.zip) as archive:
            for name in ["README.txt", "LICENSE.txt"]:
                with self.subTest(name):
                    text = archive.read(name)
                    self.assertGreater(text.count(b"\r\n"), 10)
                    self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "a bare LF")
                    self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), "a bare CR")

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
