"""The packages users get: the .deb on Linux and its launcher run as installed,
the .zip of Quorvel.exe."""

import configparser
import contextlib
import email.utils
import functools
import glob
import os
import pathlib
import re
import shutil
import signal
import stat
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

import front_ends
import x11
from harness import (APP_ID, CAPTION, CLEARED, LIST, GameTest, Layout, Running, start_display,
                     stop_display, wait_until)

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "resources"))
import artwork  # noqa: E402  the sizes the icon is drawn at

BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", "."))
KIND = os.environ.get("QUORVEL_PACKAGE")
SOURCE = pathlib.Path(__file__).resolve().parents[2]
ICON_SIZES = artwork.APP_ICON_SIZES
# lintian may name only this while the project has no public address.
ALLOWED_LINTIAN = {"malformed-contact"}
# Entries of the usual file managers, each listing folders as Quorvel once did.
FILE_MANAGERS = ["nemo", "org.gnome.Nautilus", "org.kde.dolphin", "pcmanfm", "thunar"]
CHOOSER = "^Quorvel - Choose the game folder"
# Folders other tests write into the build tree while this one runs: their
# logs, pictures, Wine prefix and an install.
WRITTEN_BY_OTHER_TESTS = {"Testing", "screenshots", "wineprefix", "wineprefix.lock",
                          "install-check"}
MANIFEST = "install_manifest.txt"
# A session bus that can start nothing, so no desktop portal answers the
# chooser: it is GTK's own dialog, driven with keys.
SESSION_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir={folder}</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""


def release_time():
    """SOURCE_DATE_EPOCH, or else the date of the latest changelog entry."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    changelog = (SOURCE / "resources/changelog.in").read_text()
    trailer = next(line for line in changelog.splitlines() if line.startswith(" -- "))
    return int(email.utils.parsedate_to_datetime(trailer.split("  ")[-1]).timestamp())


@contextlib.contextmanager
def left_as_it_was(path):
    """Puts back a file that cpack rewrites in the build tree: every install
    writes its manifest there, which a strict umask would make 0600."""
    kept = (path.read_bytes(), stat.S_IMODE(path.stat().st_mode)) if path.exists() else None
    try:
        yield
    finally:
        if kept is None:
            path.unlink(missing_ok=True)
        else:
            path.write_bytes(kept[0])
            path.chmod(kept[1])


def build_packages(pattern):
    """Makes the package in a folder of its own, under a strict umask: what the
    package holds must not follow it, and the user's build tree keeps its own."""
    folder = tempfile.mkdtemp(prefix="quorvel-packages-")
    with left_as_it_was(BUILD / MANIFEST):
        subprocess.run(["cpack", "--config", BUILD / "CPackConfig.cmake", "-B", folder],
                       cwd=folder, check=True, capture_output=True, umask=0o077)
    found = glob.glob(os.path.join(folder, pattern))
    assert len(found) == 1, found
    return pathlib.Path(found[0])


@functools.cache
def make_package(pattern):
    package = build_packages(pattern)
    # Cleaned up when the tests end; the packages are shared by all of them.
    unittest.addModuleCleanup(shutil.rmtree, package.parent)
    return package


def modes_of(tree):
    """Every path below the build tree, with its mode, but for what other tests write."""
    modes = {}
    for folder, folders, files in os.walk(tree):
        if folder == str(tree):
            folders[:] = [name for name in folders if name not in WRITTEN_BY_OTHER_TESTS]
        for name in [*folders, *files]:
            path = os.path.join(folder, name)
            modes[os.path.relpath(path, tree)] = os.lstat(path).st_mode
    return modes


def user_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def built_tree():
    """The build tree's modes before any package is made. What the build still
    has to do (cpack would do it under its umask) is done as the user builds."""
    if not KIND:
        return {}
    subprocess.run(["cmake", "--build", BUILD, "--target", "preinstall"], check=True,
                   capture_output=True)
    return modes_of(BUILD)


TREE_BEFORE = built_tree()


class BuildTreeCase:
    """Making the packages leaves the user's build tree as it was: no folder of
    packages made or changed there, no mode of the strict umask left behind."""

    PATTERN = None

    def test_leaves_the_build_tree_as_it_was(self):
        make_package(self.PATTERN)
        after = modes_of(BUILD)
        if MANIFEST not in TREE_BEFORE and MANIFEST in after:
            # Another test's install may have written it meanwhile, as the user would.
            self.assertEqual(stat.S_IMODE(after.pop(MANIFEST)), 0o666 & ~user_umask())
        changed = {path: (TREE_BEFORE.get(path) and oct(TREE_BEFORE[path]),
                          after.get(path) and oct(after[path]))
                   for path in TREE_BEFORE.keys() | after.keys()
                   if TREE_BEFORE.get(path) != after.get(path)}
        self.assertEqual(changed, {}, "(mode before, mode after)")


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    return entry["Desktop Entry"]


@unittest.skipUnless(KIND == "deb", "the .deb is made by the Linux build")
class DebTest(BuildTreeCase, unittest.TestCase):
    PATTERN = "quorvel_*.deb"

    @classmethod
    def setUpClass(cls):
        cls.deb = make_package(cls.PATTERN)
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

    def test_desktop_entry_is_quorvel_started_by_its_launcher(self):
        entry = desktop_entry(self.usr / f"share/applications/{APP_ID}.desktop")
        self.assertEqual(entry["Name"], "Quorvel")
        self.assertEqual(entry["Exec"], "quorvel-open %f")
        self.assertEqual((entry["Icon"], entry["StartupWMClass"]), (APP_ID, APP_ID))

    def test_folders_keep_their_file_manager(self):
        """Where no mimeapps.list names a default, GIO takes the first entry that
        lists folders: Quorvel must not be among them."""
        desktop = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-desktop-"))
        self.addCleanup(shutil.rmtree, desktop)
        applications = desktop / "share/applications"
        applications.mkdir(parents=True)
        for name in FILE_MANAGERS:
            (applications / f"{name}.desktop").write_text(
                f"[Desktop Entry]\nType=Application\nName={name}\nExec=true %U\n"
                "MimeType=inode/directory;\n")
        shutil.copy(self.usr / f"share/applications/{APP_ID}.desktop", applications)
        subprocess.run(["update-desktop-database", applications], check=True)
        # GIO drops an entry whose program is not on PATH: the launcher is.
        env = {"PATH": f"{self.usr / 'bin'}:/usr/bin:/bin", "HOME": str(desktop / "home"),
               "XDG_DATA_HOME": str(desktop / "home/data"),
               "XDG_CONFIG_HOME": str(desktop / "home/config"),
               "XDG_CONFIG_DIRS": str(desktop / "etc"), "XDG_DATA_DIRS": str(desktop / "share")}
        loaded = subprocess.run(
            ["/usr/bin/python3", "-c", "import sys, gi; from gi.repository import Gio; "
             "print(Gio.DesktopAppInfo.new(sys.argv[1]).get_name())", f"{APP_ID}.desktop"],
            env=env, check=True, capture_output=True, text=True).stdout
        self.assertEqual(loaded.strip(), "Quorvel", "GIO reads the entry")
        shown = subprocess.run(["gio", "mime", "inode/directory"], env=env, check=True,
                               capture_output=True, text=True).stdout
        default = re.search(r"Default application for .inode/directory.: (\S+)", shown)
        self.assertIsNotNone(default, shown)
        self.assertIn(default[1], [f"{name}.desktop" for name in FILE_MANAGERS], shown)
        self.assertNotIn(APP_ID, shown, "nor offered for folders")


COMMAND = "quorvel-clear"
# What the command's package may need: the C and C++ run times.
RUN_TIME_PACKAGES = {"libc6", "libgcc-s1", "libstdc++6"}


def depends(deb):
    """The package names a .deb depends on, without versions."""
    field = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True, capture_output=True,
                           text=True).stdout
    return {re.split(r"[ (]", item.strip())[0] for item in field.split(",") if item.strip()}


def files_of(deb):
    listed = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True,
                            text=True).stdout
    return {line.split()[5].removeprefix(".") for line in listed.splitlines()}


def libraries_loaded(program):
    """Every shared library the loader maps for the program, by its path."""
    shown = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    return [match[1] for match in re.finditer(r"(?:=> )?(/\S+) \(0x", shown)]


@unittest.skipUnless(KIND == "deb", "the .deb is made by the Linux build")
class CommandDebTest(unittest.TestCase):
    """The command's own package, as a host without a display installs it."""

    @classmethod
    def setUpClass(cls):
        cls.deb = make_package(f"{COMMAND}_*.deb")
        cls.window_deb = make_package("quorvel_*.deb")
        cls.root = tempfile.TemporaryDirectory(prefix="quorvel-root-")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root.name], check=True)
        cls.program = pathlib.Path(cls.root.name, "usr/bin", COMMAND)

    @classmethod
    def tearDownClass(cls):
        cls.root.cleanup()

    def test_holds_the_command_its_manual_page_and_documents_only(self):
        self.assertEqual({path for path in files_of(self.deb) if not path.endswith("/")},
                         {f"/usr/bin/{COMMAND}", f"/usr/share/man/man1/{COMMAND}.1.gz",
                          f"/usr/share/doc/{COMMAND}/copyright",
                          f"/usr/share/doc/{COMMAND}/changelog.gz"})
        control = subprocess.run(["dpkg-deb", "-f", self.deb, "Package", "Version", "Section"],
                                 check=True, capture_output=True, text=True).stdout
        self.assertEqual(control, f"Package: {COMMAND}\nVersion: 1.00\nSection: utils\n")

    def test_neither_package_needs_the_other_and_the_command_needs_no_gtk(self):
        self.assertLessEqual(depends(self.deb), RUN_TIME_PACKAGES)
        self.assertIn("libstdc++6", depends(self.deb))
        self.assertNotIn(COMMAND, depends(self.window_deb))
        self.assertFalse(files_of(self.deb) - {"/", "/usr/", "/usr/bin/", "/usr/share/",
                                               "/usr/share/doc/", "/usr/share/man/",
                                               "/usr/share/man/man1/"}
                         & files_of(self.window_deb), "a file in both packages")
        needed = subprocess.run(["readelf", "-d", self.program], check=True, capture_output=True,
                                text=True).stdout
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", needed))
        self.assertIn("libstdc++.so.6", needed)
        self.assertLessEqual(needed, {"libstdc++.so.6", "libm.so.6", "libgcc_s.so.1", "libc.so.6"})

    def test_lintian_names_nothing_but_the_missing_address(self):
        shown = subprocess.run(["lintian", "--pedantic", "--info", "--display-experimental",
                                "--tag-display-limit", "0", self.deb],
                               capture_output=True, text=True).stdout
        tags = [line.split()[:3] for line in shown.splitlines() if line[:2] in ("E:", "W:")]
        self.assertLessEqual({tag for _, _, tag in tags}, ALLOWED_LINTIAN, shown)

    @unittest.skipUnless(os.geteuid() == 0, "a root of its own needs root")
    def test_runs_in_a_root_that_holds_only_its_run_time(self):
        """Unpacked into a root that holds the program, the libraries it loads
        and nothing else (no GTK, no display, no shell): it clears a list."""
        loaded = libraries_loaded(self.program)
        self.assertFalse([library for library in loaded if re.search(r"gtk|gdk|glib", library)])
        root = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-bare-root-"))
        self.addCleanup(shutil.rmtree, root)
        subprocess.run(["dpkg-deb", "-x", self.deb, root], check=True)
        for library in loaded:
            copy = root / library.lstrip("/")
            copy.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(library, copy)
        game = root / "srv/BlockLand0002"
        (game / LIST.parent).mkdir(parents=True)
        (game / LIST).write_bytes(b"$Ban::numBans = 1;\r\n")
        done = subprocess.run(["/usr/sbin/chroot", root, f"/usr/bin/{COMMAND}", "/srv/BlockLand0002"],
                              env={"PATH": "/usr/bin", "LC_ALL": "C"}, capture_output=True,
                              text=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, f"Cleared /srv/BlockLand0002/{LIST}\n")
        self.assertEqual((game / LIST).read_bytes(), CLEARED)


class SessionBus:
    """A private session bus with nothing to start: no desktop portal, so GTK
    shows its own file chooser."""

    def __init__(self, folder):
        config = pathlib.Path(folder, "session.conf")
        config.write_text(SESSION_BUS.format(folder=folder))
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", f"--print-address={write_end}"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            self.address = announced.readline().strip()
        assert self.address, "dbus-daemon did not start"

    def stop(self):
        self.process.terminate()
        self.process.wait()


@unittest.skipUnless(KIND == "deb", "the .deb is made by the Linux build")
class InstalledLauncherTest(GameTest):
    """The package unpacked as installed, started the way a desktop starts it,
    by a user with a home of their own."""

    @classmethod
    def setUpClass(cls):
        start_display()
        cls.root = tempfile.TemporaryDirectory(prefix="quorvel-root-")
        subprocess.run(["dpkg-deb", "-x", make_package("quorvel_*.deb"), cls.root.name],
                       check=True)
        cls.usr = pathlib.Path(cls.root.name, "usr")
        cls.entry = cls.usr / f"share/applications/{APP_ID}.desktop"
        cls.launcher = cls.usr / "bin/quorvel-open"
        cls.bus = SessionBus(cls.root.name)

    @classmethod
    def tearDownClass(cls):
        cls.bus.stop()
        cls.root.cleanup()
        stop_display()

    def setUp(self):
        super().setUp()
        home = tempfile.TemporaryDirectory(prefix="quorvel-home-")
        self.addCleanup(home.cleanup)
        self.home = pathlib.Path(home.name)
        self.recent = self.home / "data/recently-used.xbel"  # where the desktop keeps recent places
        self.env = self.environment(f"{self.usr / 'bin'}:{os.environ['PATH']}")

    def environment(self, path):
        return dict(front_ends.environment(), PATH=path, HOME=str(self.home),
                    XDG_DATA_HOME=str(self.home / "data"),
                    XDG_CONFIG_HOME=str(self.home / "config"),
                    XDG_CACHE_HOME=str(self.home / "cache"),
                    XDG_DATA_DIRS=f"{self.usr / 'share'}:/usr/share",
                    DBUS_SESSION_BUS_ADDRESS=self.bus.address, GTK_USE_PORTAL="0",
                    GSETTINGS_BACKEND="memory")

    def stop_when_done(self, window):
        """Ends the program that owns the window, once the test is over, and
        waits until its window is gone, so that the next test sees none."""
        pid = x11.window_pid(window)

        def stop():
            if os.path.exists(f"/proc/{pid}"):
                os.kill(pid, signal.SIGKILL)
            self.assertTrue(wait_until(lambda: window not in x11.visible_windows(CAPTION)))

        self.addCleanup(stop)

    def launch(self, *folders):
        """Starts the desktop entry as the menu (no folder) or a file manager's
        Open With does, from the home folder."""
        subprocess.run(["gio", "launch", self.entry, *map(str, folders)], check=True,
                       env=self.env, cwd=self.home)

    def quorvel_window(self):
        window = x11.wait_for_window(CAPTION)
        self.stop_when_done(window)
        return window

    def assert_clicking_clears_the_list(self, window):
        (self.game / LIST).write_bytes(b"$Ban::numBans = 1;\r\n")
        x11.click(window, *Layout.of_window(window).button_middle)
        self.assert_cleared()

    def choose(self, folder, *keys):
        """Types the folder into the chooser's location, then presses the keys."""
        chooser = x11.wait_for_window(CHOOSER)
        self.assertFalse(x11.visible_windows(CAPTION), "a window before the folder is chosen")
        x11.press(chooser, "ctrl+l")
        x11.xdotool("windowfocus", "--sync", chooser, "type", "--delay", "20", folder)
        # Delete drops what GTK completes the name with.
        x11.press(chooser, "Delete", *keys)

    def test_open_with_on_the_game_folder_clears_its_list(self):
        self.make_server_folder()
        self.launch(self.game)
        window = self.quorvel_window()
        self.assertEqual(x11.wm_class(window), (APP_ID, APP_ID))
        self.assertEqual(desktop_entry(self.entry)["StartupWMClass"], APP_ID)
        self.assert_clicking_clears_the_list(window)
        x11.send_wm_delete(window)
        self.assertTrue(wait_until(lambda: not x11.visible_windows(CAPTION)))

    def test_from_the_menu_it_asks_for_the_game_folder_and_remembers_it(self):
        self.make_server_folder()
        self.launch()
        self.choose(str(self.game), "Return")
        window = self.quorvel_window()
        self.assert_clicking_clears_the_list(window)
        x11.send_wm_delete(window)
        self.assertTrue(wait_until(lambda: not x11.visible_windows(CAPTION)))
        # Next time the chooser opens in that folder: accepting it starts Quorvel there.
        self.launch()
        x11.press(x11.wait_for_window(CHOOSER), "alt+o")
        self.assert_clicking_clears_the_list(self.quorvel_window())

    def test_a_cancel_ends_it_with_nothing_written(self):
        self.make_server_folder(b"$Ban::numBans = 1;\r\n")
        launcher = subprocess.Popen([self.launcher], env=self.env, cwd=self.home)
        self.addCleanup(lambda: launcher.poll() is None and launcher.kill())
        self.choose(str(self.game), "Escape", "Escape")  # the location, then the chooser
        self.assertEqual(launcher.wait(20), 0)
        self.assertFalse(x11.visible_windows(CHOOSER), "the chooser is left")
        self.assertFalse(x11.visible_windows(CAPTION))
        self.assertEqual(self.list_bytes(), b"$Ban::numBans = 1;\r\n")
        self.assertEqual(list((self.game / LIST.parent).iterdir()), [self.game / LIST])
        self.assertFalse(self.recent.exists(), "nothing remembered")

    def test_it_finds_quorvel_beside_itself_or_on_path(self):
        elsewhere = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-elsewhere-"))
        self.addCleanup(shutil.rmtree, elsewhere)
        link, copy = elsewhere / "link/quorvel-open", elsewhere / "copy/quorvel-open"
        link.parent.mkdir()
        copy.parent.mkdir()
        link.symlink_to(self.launcher)
        shutil.copy(self.launcher, copy)
        cases = {  # how it is reached, and the PATH it is given
            "a link in another folder, quorvel on no PATH": ([link], "/usr/bin:/bin"),
            "a copy on PATH, quorvel beside it no more": (["quorvel-open"],
                                                          f"{copy.parent}:{self.usr / 'bin'}"
                                                          ":/usr/bin:/bin"),
        }
        self.make_server_folder()
        for name, (command, path) in cases.items():
            with self.subTest(name):
                started = subprocess.Popen([*command, self.game], env=self.environment(path),
                                           cwd=self.home)
                self.addCleanup(lambda started=started: started.poll() is None and started.kill())
                window = self.quorvel_window()
                self.assertEqual(x11.window_pid(window), started.pid, "quorvel in its place")
                self.assert_clicking_clears_the_list(window)
                started.kill()
                started.wait()
                self.assertTrue(wait_until(lambda: window not in x11.visible_windows(CAPTION)))

    def test_launcher_refuses_what_it_cannot_enter_or_start(self):
        lone = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-lone-"))
        self.addCleanup(shutil.rmtree, lone)
        shutil.copy(self.launcher, lone)
        missing = self.game / "no"
        no_display = {key: value for key, value in self.env.items() if key != "DISPLAY"}
        cases = {  # command, environment, status, what its one line names
            "two folders": ([self.launcher, self.game, self.game], self.env, 2, "usage"),
            "a missing folder": ([self.launcher, missing], self.env, 2,
                                 f"cannot enter {missing}"),
            "a file for a folder": ([self.launcher, self.entry], self.env, 2, "Not a directory"),
            "no display to ask on": ([self.launcher], no_display, 2, "no display"),
            "no quorvel beside it or on PATH": ([lone / "quorvel-open", self.game],
                                                self.environment("/usr/bin:/bin"), 127,
                                                "cannot find quorvel"),
        }
        for name, (command, env, status, named) in cases.items():
            with self.subTest(name):
                done = subprocess.run(command, env=env, capture_output=True, text=True,
                                      timeout=20)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(named, done.stderr)
                self.assertFalse(x11.visible_windows(CAPTION), "nothing started")
        self.assertEqual(list(self.game.iterdir()), [], "nothing is created")


@unittest.skipUnless(KIND == "zip", "the .zip is made by the Windows build")
class ZipTest(BuildTreeCase, GameTest):
    PATTERN = "Quorvel-*-win32.zip"

    @classmethod
    def setUpClass(cls):
        cls.zip = make_package(cls.PATTERN)

    def test_holds_quorvel_exe_a_readme_and_the_licence_at_the_release_time(self):
        with zipfile.ZipFile(self.zip) as archive:
            self.assertEqual(sorted(archive.namelist()),
                             ["LICENSE.txt", "Quorvel.exe", "README.txt", f"{COMMAND}.exe"])
            for info in archive.infolist():
                self.assertEqual(info.date_time, time.gmtime(release_time())[:6], info.filename)

    def test_its_programs_are_the_tested_ones(self):
        with zipfile.ZipFile(self.zip) as archive:
            for program in ["Quorvel.exe", f"{COMMAND}.exe"]:
                self.assertEqual(archive.read(program), (BUILD / program).read_bytes(), program)

    def test_its_command_clears_a_ban_list_under_wine_without_a_display(self):
        with zipfile.ZipFile(self.zip) as archive:
            archive.extract(f"{COMMAND}.exe", self.game)
        self.make_server_folder(b"$Ban::numBans = 1;\r\n")
        env = {name: os.environ[name] for name in ["QUORVEL_WINE_RUN", "QUORVEL_WINEPREFIX"]}
        done = subprocess.run(front_ends.wine(str(self.game / f"{COMMAND}.exe"), "--quiet"),
                              cwd=self.game, env=dict(env, PATH="/usr/bin:/bin",
                                                      HOME=str(self.game), LC_ALL="C.UTF-8"),
                              capture_output=True, timeout=120)
        self.assertEqual((done.returncode, done.stdout), (0, b""), done.stderr)
        self.assertEqual((self.game / LIST).read_bytes(), CLEARED)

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
