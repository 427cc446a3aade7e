"""The packages users get: the .deb on Linux and its launcher run as installed,
the .zip of Quorvel.exe."""

import configparser
import contextlib
import ctypes
import email.utils
import functools
import glob
import grp
import gzip
import os
import pathlib
import pwd
import re
import secrets
import shutil
import signal
import stat
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import urllib.parse
import zipfile
from xml.etree import ElementTree

import accessibility
import front_ends
import readme
import x11
from harness import (APP_ID, BARE, CAPTION, CLEARED, ERROR_BOX, LIST, GameTest, Layout, Running,
                     ban_list, start_display, stop_display, swap_in_a_loop, wait_until)

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "resources"))
import artwork  # noqa: E402  the sizes the icon is drawn at

BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", "."))
KIND = os.environ.get("QUORVEL_PACKAGE")
VERSION = os.environ.get("QUORVEL_DISPLAY_VERSION")  # the latest changelog entry's
SOURCE = pathlib.Path(__file__).resolve().parents[2]
ICON_SIZES = artwork.APP_ICON_SIZES
# lintian may name only this while the project has no public address.
ALLOWED_LINTIAN = {"malformed-contact"}
# lintian's AppStream tag, taken for the missing address only where AppStream
# itself, asked again, names nothing else (its 1.0 warns of a missing homepage).
APPSTREAM_TAG = "appstream-metadata-validation-failed"
APPSTREAM_CHECK = SOURCE / "tests/resources/appstream_check.py"
# Entries of the usual file managers, each listing folders as Quorvel once did.
FILE_MANAGERS = ["nemo", "org.gnome.Nautilus", "org.kde.dolphin", "pcmanfm", "thunar"]
CHOOSER = "^Quorvel - Choose the game folder"
# Folders other tests write into the build tree while this one runs: their
# logs, pictures, Wine prefixes and an install.
WRITTEN_BY_OTHER_TESTS = {"Testing", "screenshots", "wineprefix", "wineprefix.lock", "wine",
                          "install-check"}
MANIFEST = "install_manifest.txt"
MANIFESTS = "install_manifest*.txt"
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


def changelog_release():
    """The latest release as the changelog spells it ("1.00")."""
    changelog = (SOURCE / "resources/changelog.in").read_text()
    return re.match(r"quorvel \(([^)]*)\)", changelog)[1]


@contextlib.contextmanager
def manifests_left_as_they_were():
    """Puts back what cpack rewrites in the build tree: every install writes its
    manifests there (one a component), which a strict umask would make 0600."""
    def manifests():
        return set(BUILD.glob(MANIFESTS))
    kept = {path: (path.read_bytes(), stat.S_IMODE(path.stat().st_mode)) for path in manifests()}
    try:
        yield
    finally:
        for path in manifests() - kept.keys():
            path.unlink(missing_ok=True)
        for path, (content, mode) in kept.items():
            path.write_bytes(content)
            path.chmod(mode)


def build_packages(pattern):
    """Makes the package in a folder of its own, under a strict umask: what the
    package holds must not follow it, and the user's build tree keeps its own."""
    folder = tempfile.mkdtemp(prefix="quorvel-packages-")
    with manifests_left_as_they_were():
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


TREE_BEFORE = {}


def setUpModule():
    """Read before any test makes a package, and never on import alone."""
    TREE_BEFORE.update(built_tree())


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


def lintian_tags(deb, unpacked):
    """The tags of lintian's errors and warnings for a package, and all it said;
    its AppStream tag only where AppStream, asked of the unpacked package, names
    more than the missing homepage."""
    # lintian leaves files of its own in its temporary folder: one of the test's.
    with tempfile.TemporaryDirectory(prefix="quorvel-lintian-") as scratch:
        shown = subprocess.run(["lintian", "--pedantic", "--info", "--display-experimental",
                                "--tag-display-limit", "0", deb], capture_output=True,
                               text=True, env=dict(os.environ, TMPDIR=scratch)).stdout
    tags = {line.split()[2] for line in shown.splitlines() if line[:2] in ("E:", "W:")}
    if APPSTREAM_TAG in tags:
        checked = subprocess.run([sys.executable, APPSTREAM_CHECK, "validate-tree", unpacked],
                                 capture_output=True, text=True)
        shown += checked.stdout + checked.stderr
        if checked.returncode == 0:
            tags.discard(APPSTREAM_TAG)
    return tags, shown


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
        # Debian 13 names the library for its 64-bit time: libgtk-3-0t64.
        self.assertRegex(control, r"Depends:.*\blibgtk-3-0(t64)?\b")
        self.assertIn(f"Version: {VERSION}", control)
        self.assertIn("Package: quorvel", control)
        self.assertIn("Section: utils", control)

    def test_lintian_names_nothing_but_the_missing_address(self):
        tags, shown = lintian_tags(self.deb, self.root.name)
        self.assertLessEqual(tags, ALLOWED_LINTIAN, shown)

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
        # Without it, menus file Quorvel under "Other".
        self.assertEqual(entry.get("Categories"), "Utility;")

    def test_desktop_entry_opens_no_terminal(self):
        """The launcher asks for the folder in a window; a terminal would only
        stand empty beside it, and fail where the desktop has none."""
        entry = desktop_entry(self.usr / f"share/applications/{APP_ID}.desktop")
        self.assertEqual(entry["Terminal"], "false")

    def test_metainfo_release_is_the_latest_changelog_entry(self):
        """Software centres show this date: the release's, the same on every build day."""
        with gzip.open(self.usr / "share/doc/quorvel/changelog.gz", "rt") as changelog:
            lines = changelog.read().splitlines()
        version = re.match(r"quorvel \(([^)]*)\)", lines[0])[1]
        trailer = next(line for line in lines if line.startswith(" -- "))
        dated = email.utils.parsedate_to_datetime(trailer.split("  ")[-1])
        metainfo = ElementTree.parse(self.usr / f"share/metainfo/{APP_ID}.metainfo.xml")
        releases = [(release.get("version"), release.get("date"))
                    for release in metainfo.getroot().iterfind("releases/release")]
        self.assertEqual(releases, [(version, dated.date().isoformat())])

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
# Each program's manual page, by the title it must carry; the launcher shares
# the window's.
MANUAL_PAGES = {"quorvel": "QUORVEL", "quorvel-open": "QUORVEL", COMMAND: "QUORVEL-CLEAR"}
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
        self.assertEqual(control, f"Package: {COMMAND}\nVersion: {VERSION}\nSection: utils\n")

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

    def test_every_program_is_stripped_of_its_symbols_and_the_compilers_notes(self):
        with tempfile.TemporaryDirectory(prefix="quorvel-root-") as window_root:
            subprocess.run(["dpkg-deb", "-x", self.window_deb, window_root], check=True)
            programs = [self.program] + [pathlib.Path(window_root, "usr/bin", name)
                                         for name in ["quorvel", "quorvel-open"]]
            for program in programs:
                with self.subTest(program.name):
                    listed = subprocess.run(["readelf", "-S", "-W", program], check=True,
                                            capture_output=True, text=True).stdout
                    sections = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", listed, re.M))
                    self.assertTrue(sections, listed)
                    self.assertFalse(sections & {".symtab", ".comment", ".note"}, sections)

    def test_lintian_names_nothing_but_the_missing_address(self):
        tags, shown = lintian_tags(self.deb, self.root.name)
        self.assertLessEqual(tags, ALLOWED_LINTIAN, shown)

    def test_each_package_says_what_it_holds_in_its_own_words(self):
        """A package manager lists the synopsis and shows the description: the
        command's speaks of the command, the window's of the window."""
        own = {self.window_deb: (identity("QUORVEL_FILE_DESCRIPTION"),
                                 identity("QUORVEL_DESCRIPTION") + ". Its one window", COMMAND),
               self.deb: (identity("QUORVEL_COMMAND_DESCRIPTION"),
                          f"{COMMAND} clears the ban list", "window")}
        said = {}
        for deb, (synopsis, opening, foreign) in own.items():
            with self.subTest(deb.name):
                field = subprocess.run(["dpkg-deb", "-f", deb, "Description"], check=True,
                                       capture_output=True, text=True).stdout
                first, *rest = field.splitlines()
                body = " ".join(line.strip() for line in rest)
                self.assertEqual(first, synopsis)
                self.assertTrue(body.startswith(opening), body)
                self.assertNotIn(foreign, body)
                said[deb] = (first, body)
        self.assertEqual(len(set(said.values())), len(own), said)

    def test_each_manual_page_is_its_own_programs(self):
        """man NAME shows the page whose title and NAME section are that program's."""
        both = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-root-"))
        self.addCleanup(shutil.rmtree, both)
        for deb in [self.deb, self.window_deb]:
            subprocess.run(["dpkg-deb", "-x", deb, both], check=True)
        for program, title in MANUAL_PAGES.items():
            with self.subTest(program):
                with gzip.open(both / f"usr/share/man/man1/{program}.1.gz", "rt") as page:
                    lines = page.read().splitlines()
                self.assertEqual(lines[0].split()[:2], [".TH", title])
                named = lines[lines.index(".SH NAME") + 1].split(" \\- ")[0]
                self.assertIn(program, named.replace("\\-", "-").split(", "))

    def test_each_packages_pages_name_only_pages_it_holds(self):
        """A host may have either package alone: no page of one names a page of
        Quorvel's that only the other holds."""
        for deb in [self.deb, self.window_deb]:
            with self.subTest(pathlib.Path(deb).name):
                root = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-root-"))
                self.addCleanup(shutil.rmtree, root)
                subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
                pages = list((root / "usr/share/man/man1").iterdir())
                held = {page.name.removesuffix(".gz").replace(".", "(") + ")" for page in pages}
                self.assertTrue(held)
                for page in pages:
                    with gzip.open(page, "rt") as opened:
                        text = re.sub(r"\\f[BIRP]", "", opened.read().replace("\\-", "-"))
                    named = {f"{name}({section})" for name, section in
                             re.findall(r"\b(quorvel[\w-]*)\s?\((\d)\)", text)}
                    self.assertLessEqual(named, held, page.name)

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
        done = subprocess.run(["/usr/sbin/chroot", root, f"/usr/bin/{COMMAND}",
                               "/srv/BlockLand0002"],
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


def on_a_terminal(command, env, cwd=None, timeout=20, meanwhile=None, **popen):
    """Runs the command as from a shell, its standard error on a terminal, and
    what is done meanwhile while it runs; gives its status, standard output and
    what it wrote on the terminal."""
    terminal, its_end = os.openpty()
    if cwd is not None:
        env = dict(env, PWD=os.fsdecode(cwd))  # as the shell names where it runs
    started = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=its_end, text=True, **popen)
    os.close(its_end)
    try:
        if meanwhile:
            meanwhile()
        output, _ = started.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        started.kill()
        started.wait()
        raise
    finally:
        written = b""
        with contextlib.suppress(OSError):  # EIO once every writer is gone
            while chunk := os.read(terminal, 4096):
                written += chunk
        os.close(terminal)
    return started.returncode, output, written.decode()


def identity(name):
    """A value of the build's identity, as the build reads it."""
    text = (SOURCE / "resources/identity.cmake").read_text()
    return re.search(rf'set\({name} "([^"]*)"\)', text)[1]


def stub_quorvel(path, name):
    """A quorvel that only writes its name in the folder it was started in."""
    path.write_text(f"#!/bin/sh\necho {name} > ran\n")
    path.chmod(0o755)


def recent_places(places):
    """The desktop's list of recent places: each folder registered under
    Quorvel's name at its time, with the command that opens it."""
    def when(stamp):
        return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(stamp))
    return RECENT_PLACES.format(bookmarks="".join(
        RECENT_PLACE.format(uri=pathlib.Path(folder).as_uri(), when=when(stamp), app=APP_ID,
                            command=command)
        for folder, stamp, command in places))


def recent_folders(recent):
    """Every place among the desktop's recent places, whoever registered it."""
    if not recent.exists():
        return set()
    return {urllib.parse.unquote(mark.get("href").removeprefix("file://"))
            for mark in ElementTree.parse(recent).getroot().iter("bookmark")}


def registered_by_launcher(recent):
    """The folders the launcher put among the desktop's recent places."""
    if not recent.exists():
        return set()
    marks = ElementTree.parse(recent).getroot()
    return {urllib.parse.unquote(mark.get("href").removeprefix("file://"))
            for mark in marks.iter("bookmark")
            for app in mark.iter(f"{{{BOOKMARK_NS}}}application")
            if app.get("exec").strip("'").startswith(LAUNCHER_COMMAND.split("%")[0])}


RECENT_PLACES = """<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
 xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
{bookmarks}</xbel>
"""
RECENT_PLACE = """<bookmark href="{uri}" added="{when}" modified="{when}" visited="{when}">
<info><metadata owner="http://freedesktop.org"><mime:mime-type type="inode/directory"/>
<bookmark:applications><bookmark:application name="{app}" exec="&apos;{command}&apos;"
 modified="{when}" count="1"/></bookmark:applications></metadata></info></bookmark>
"""
BOOKMARK_NS = "http://www.freedesktop.org/standards/desktop-bookmarks"
# How the launcher registers a folder, and how GTK's chooser registers what it opens.
LAUNCHER_COMMAND = "quorvel-open %f"
CHOOSER_COMMAND = f"{APP_ID} %u"
# The launcher's one line on a host without a display, which points at the command.
NO_DISPLAY = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): on a host without one, " \
             "clear the list with quorvel-clear FOLDER"
# The launcher's own boxes, when no terminal reads its standard error.
LAUNCHER_BOX = f"^{re.escape(identity('QUORVEL_NAME'))}$"
GIO = shutil.which("gio") or "gio"
# The report's box, in which the launcher tells a folder it would not enter.
REFUSED_BOX = "^Quorvel - Refused$"
REFUSED = "Quorvel refused to write the ban list."
NOT_CLEARED = "The ban list could not be cleared."
REMOVE_THE_LINK = "Remove the link with rm, which removes the link only"
FOLDER_ADVICE = "choose the BlockLand0002 folder, or run quorvel-open with that folder."
AS_ROOT = os.geteuid() == 0
NOBODY = 65534
# The chooser's pick while the game's user swaps the folder for a link.
SWAP_TRIES = 8
SWAP_SECONDS = 150


def add_game_user():
    """A throwaway user whose group number is not its user number, so that a
    mix-up of the two shows."""
    name = f"qvopen{secrets.token_hex(3)}"
    subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                    "--shell", "/usr/sbin/nologin", name], check=True, env=BARE)
    entry = pwd.getpwnam(name)
    if entry.pw_gid == entry.pw_uid:
        taken = {group.gr_gid for group in grp.getgrall()}
        free = next(gid for gid in range(entry.pw_uid - 1, 100, -1) if gid not in taken)
        subprocess.run(["groupmod", "--gid", str(free), name], check=True, env=BARE)
    return name


def remove_game_user(name):
    subprocess.run(["userdel", name], check=False, env=BARE)


def entries(top):
    """Every entry below `top`, with the bytes of each file; links unfollowed."""
    return {str(path.relative_to(top)): path.read_bytes() if path.is_file() and
            not path.is_symlink() else os.lstat(path).st_mode
            for path in top.rglob("*")}


def exchange(name, other):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.renameat2(-100, os.fsencode(name), -100, os.fsencode(other), 2) != 0:
        raise OSError(ctypes.get_errno(), "renameat2", str(name))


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
        os.chmod(cls.root.name, 0o755)  # other users run the launcher too
        if AS_ROOT:
            cls.game_user = add_game_user()
            cls.addClassCleanup(remove_game_user, cls.game_user)
            entry = pwd.getpwnam(cls.game_user)
            cls.as_game_user = {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}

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
        # Its own PATH: what the machine has installed is never found there.
        self.env = self.environment(str(self.usr / "bin"))
        self.addCleanup(self.end_what_waits_for_the_user)

    @staticmethod
    def end_what_waits_for_the_user():
        """A chooser or a box a failed test left open would answer the next test's keys."""
        for window in (x11.visible_windows(CHOOSER) + x11.visible_windows(LAUNCHER_BOX) +
                       x11.visible_windows(REFUSED_BOX) + x11.visible_windows(ERROR_BOX)):
            with contextlib.suppress(ProcessLookupError):
                os.kill(x11.window_pid(window), signal.SIGKILL)

    def folder(self, prefix):
        made = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
        self.addCleanup(shutil.rmtree, made)
        return made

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
        subprocess.run([GIO, "launch", self.entry, *map(str, folders)], check=True,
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
        # A name that a URI must escape; chosen first, its parent is refused.
        parent, self.game = self.game, self.game / "Block#Land 50%"
        self.game.mkdir()
        self.make_server_folder()
        self.launch()
        self.choose(str(parent), "Return")
        x11.press(x11.wait_for_window(LAUNCHER_BOX), "Return")
        self.assertEqual(recent_folders(self.recent), set(),
                         "a folder without the server's is not remembered")
        # The chooser again, inside the folder refused: the game folder is found by its name.
        self.choose(self.game.name, "Return")
        window = self.quorvel_window()
        self.assert_clicking_clears_the_list(window)
        x11.send_wm_delete(window)
        self.assertTrue(wait_until(lambda: not x11.visible_windows(CAPTION)))
        self.assertEqual(registered_by_launcher(self.recent), {str(self.game)})
        self.assertEqual(recent_folders(self.recent), {str(self.game)}, "only what was entered")
        # Next time the chooser opens in that folder: accepting it starts Quorvel there.
        self.launch()
        x11.press(x11.wait_for_window(CHOOSER), "alt+o")
        self.assert_clicking_clears_the_list(self.quorvel_window())

    def test_the_chooser_opens_at_the_folder_remembered_last_that_still_exists(self):
        now = time.time()
        places = {  # when it was registered, and by what
            "newer": (now - 3600, LAUNCHER_COMMAND),
            "newest, deleted since": (now - 600, LAUNCHER_COMMAND),
            "older": (now - 2 * 86400, LAUNCHER_COMMAND),
            "opened in GTK's chooser since": (now - 60, CHOOSER_COMMAND),
        }
        folders = {name: self.game / name for name in places}
        for folder in folders.values():
            (folder / LIST.parent).mkdir(parents=True)
            (folder / LIST).write_bytes(b"$Ban::numBans = 1;\r\n")
        self.recent.parent.mkdir(parents=True)
        # The newer before the older: neither the first nor the last read wins by its place.
        self.recent.write_text(recent_places([(folders[name], *places[name]) for name in places]))
        shutil.rmtree(folders.pop("newest, deleted since"))
        self.launch()
        x11.press(x11.wait_for_window(CHOOSER), "alt+o")
        window = self.quorvel_window()
        x11.click(window, *Layout.of_window(window).button_middle)
        self.assertTrue(wait_until(lambda: (folders["newer"] / LIST).read_bytes() == CLEARED),
                        "not started in the newer folder")
        self.assertEqual({name: (folder / LIST).read_bytes() for name, folder in folders.items()
                          if name != "newer"},
                         dict.fromkeys(["older", "opened in GTK's chooser since"],
                                       b"$Ban::numBans = 1;\r\n"))

    def test_the_chooser_takes_only_a_folder_the_core_would_clear(self):
        """A folder is the game's when it holds the server folder in any letter
        case, as the click finds it; a refusal opens the chooser again."""
        cases = {  # the folders and files in the one chosen, and the list a click clears there
            "fps but no server": (["fps/"], None),
            "nothing": ([], None),
            "a file named as the server folder": (["fps/", "fps/server"], None),
            "FPS/Server, as the core matches letter case": (
                ["FPS/", "FPS/Server/", "FPS/Server/ipBanList.CS"], "FPS/Server/ipBanList.CS"),
        }
        for name, (made, cleared) in cases.items():
            with self.subTest(name):
                chosen = self.folder("quorvel-chosen-")
                for entry in made:
                    if entry.endswith("/"):
                        (chosen / entry).mkdir()
                    else:
                        (chosen / entry).write_bytes(b"$Ban::numBans = 1;\r\n")
                self.recent.unlink(missing_ok=True)
                launcher = subprocess.Popen([self.launcher], env=self.env, cwd=self.home)
                try:
                    self.assert_chooser_judges(chosen, cleared and chosen / cleared)
                finally:  # the next case starts with no window of this one's
                    launcher.kill()
                    launcher.wait()
                    self.end_what_waits_for_the_user()
                    wait_until(lambda: not x11.visible_windows(CAPTION))

    def assert_chooser_judges(self, chosen, cleared):
        """Chooses the folder: it is taken, and a click clears that list, or it is
        refused with a box and the chooser opens again, with nothing remembered."""
        first = x11.wait_for_window(CHOOSER)
        self.choose(str(chosen), "Return")
        if cleared:
            window = x11.wait_for_window(CAPTION)
            x11.click(window, *Layout.of_window(window).button_middle)
            self.assertTrue(wait_until(lambda: cleared.read_bytes() == CLEARED),
                            cleared.read_bytes())
            self.assertEqual(registered_by_launcher(self.recent), {str(chosen)})
            return
        x11.press(x11.wait_for_window(LAUNCHER_BOX), "Return")
        self.assertTrue(wait_until(lambda: set(x11.visible_windows(CHOOSER)) - {first}),
                        "the chooser did not open again")
        self.assertFalse(x11.visible_windows(CAPTION), "started in a folder refused")
        self.assertEqual(recent_folders(self.recent), set())

    def test_given_a_folder_it_says_nothing_on_its_terminal(self):
        """GLib's own debugging left unset, as a user has it."""
        self.make_server_folder(b"$Ban::numBans = 1;\r\n")
        env = {key: value for key, value in self.env.items()
               if key not in {"G_DEBUG", "G_MESSAGES_DEBUG"}}

        def click_and_close():
            window = x11.wait_for_window(CAPTION)
            self.stop_when_done(window)
            x11.click(window, *Layout.of_window(window).button_middle)
            self.assert_cleared()
            x11.send_wm_delete(window)

        done, output, written = on_a_terminal([self.launcher, self.game], env, cwd=self.home,
                                              meanwhile=click_and_close)
        self.assertEqual((done, output, written), (0, "", ""))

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
            "a link in another folder, quorvel on no PATH": ([link], str(elsewhere)),
            "a copy on PATH, quorvel beside it no more": (["quorvel-open"],
                                                          f"{copy.parent}:{self.usr / 'bin'}"),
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

    def test_it_runs_the_quorvel_beside_it_else_one_named_in_full_on_path(self):
        self.make_server_folder()
        on_path = self.folder("quorvel-path-")
        stub_quorvel(on_path / "quorvel", "on-path")
        stub_quorvel(self.game / "quorvel", "planted")  # reached only through a relative entry
        ran = self.game / "ran"
        cases = {  # what is beside it, the PATH, the status, what ran or what its line names
            "one beside it and one on PATH": ("stub", str(on_path), 0, "beside"),
            "one in the game folder, . on PATH": (None, f".:{self.folder('quorvel-empty-')}",
                                                  127, "cannot find quorvel"),
            "a file that is not a program": (b"\x7fELF not really\n", str(on_path), 126,
                                             "Exec format error"),
            "a script whose interpreter is missing": (b"#!/no/such/shell\n", str(on_path), 126,
                                                      "No such file or directory"),
        }
        for name, (beside, path, status, expected) in cases.items():
            with self.subTest(name):
                lone = self.folder("quorvel-lone-")
                shutil.copy(self.launcher, lone)
                if beside == "stub":
                    stub_quorvel(lone / "quorvel", "beside")
                elif beside:
                    (lone / "quorvel").write_bytes(beside)
                    (lone / "quorvel").chmod(0o755)
                ran.unlink(missing_ok=True)
                done, _, line = on_a_terminal([lone / "quorvel-open", self.game],
                                              self.environment(path), cwd=self.game)
                self.assertEqual(done, status, line)
                if status == 0:
                    self.assertEqual(ran.read_text().strip(), expected)
                else:
                    self.assertIn(expected, line)
                    self.assertFalse(ran.exists(), "a quorvel ran")

    def test_it_answers_help_and_version_on_standard_output(self):
        no_display = self.without_a_display()
        cases = {  # the words, the environment, and what the answer holds
            "--help": ("--help", self.env, ["Usage: quorvel-open", "--version", "126", "127"]),
            "-h": ("-h", self.env, ["Usage: quorvel-open", "--version", "126", "127"]),
            "--version": ("--version", self.env, [f"quorvel-open ({identity('QUORVEL_NAME')}) "
                                                  f"{VERSION}"]),
            "--help with no display": ("--help", no_display, ["Usage: quorvel-open"]),
        }
        for name, (word, env, held) in cases.items():
            with self.subTest(name):
                done, output, line = on_a_terminal([self.launcher, word, self.game], env)
                self.assertEqual((done, line), (0, ""))
                for text in held:
                    self.assertIn(text, output)
        self.assertFalse(x11.visible_windows(CAPTION), "nothing started")

    def without_a_display(self):
        return {key: value for key, value in self.env.items()
                if key not in ("DISPLAY", "WAYLAND_DISPLAY")}

    def test_launcher_refuses_what_it_cannot_enter_or_start(self):
        lone = self.folder("quorvel-lone-")
        shutil.copy(self.launcher, lone)
        no_display = self.without_a_display()
        usage = "\nTry 'quorvel-open --help' for more information."
        cases = {  # command, environment, status, its lines (patterns)
            "two folders": ([self.launcher, self.game, self.game], self.env, 2,
                            "quorvel-open: one folder at most" + usage),
            "an unknown option": ([self.launcher, "--bogus", self.game], self.env, 2,
                                  "quorvel-open: unknown option '--bogus'" + usage),
            # The display is looked for first, whatever the command line holds.
            "no display to ask on": ([self.launcher], no_display, 2, NO_DISPLAY),
            "no display, a folder": ([self.launcher, self.game], no_display, 2, NO_DISPLAY),
            "no display, an unknown option": ([self.launcher, "--bogus"], no_display, 2,
                                              NO_DISPLAY),
            "no quorvel beside it or on PATH": ([lone / "quorvel-open", self.game],
                                                self.environment(str(self.home)), 127,
                                                "cannot find quorvel"),
        }
        for name, (command, env, status, named) in cases.items():
            with self.subTest(name):
                # From a terminal the words are all: no box waits for a click.
                done, _, line = on_a_terminal(command, env, cwd=self.game)
                self.assertEqual(done, status, line)
                self.assertEqual(len(line.splitlines()), named.count("\n") + 1, line)
                self.assertTrue(line.startswith("quorvel-open: "), line)
                self.assertIn(named, line.replace("\r\n", "\n"))
                self.assertFalse(x11.visible_windows(CAPTION), "nothing started")
        self.assertEqual(list(self.game.iterdir()), [], "nothing is created")

    def test_without_a_terminal_a_refusal_also_shows_in_a_box(self):
        started = self.without_a_terminal([self.launcher, "--bogus"])
        self.assertTrue(wait_until(lambda: self.box_of(started.pid)), "no box")
        words = "unknown option '--bogus'"
        self.assertTrue(wait_until(lambda: words in self.shown(started.pid)),
                        self.shown(started.pid))
        self.assertIsNone(started.poll(), "it waits for the box")
        self.assertEqual(x11.wm_class(self.box_of(started.pid)), (APP_ID, APP_ID))
        x11.press(self.box_of(started.pid), "Return")
        _, line = started.communicate(timeout=20)
        self.assertEqual(started.returncode, 2)
        self.assertTrue(line.startswith(f"quorvel-open: {words}\n"), line)
        self.assertFalse(self.box_of(started.pid))

    def without_a_terminal(self, command, cwd=None):
        """Starts the launcher as the menu does, read over AT-SPI on a bus of its own."""
        bus = accessibility.Bus()
        self.addCleanup(bus.stop)
        env = {key: value for key, value in self.env.items() if key != "NO_AT_BRIDGE"}
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        env["PWD"] = os.fsdecode(cwd or self.home)  # as a file manager names where it starts it
        self.reader = bus
        started = subprocess.Popen(command, env=env, cwd=cwd or self.home,
                                   stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: started.poll() is None and started.kill())
        return started

    def shown(self, pid):
        """What a screen reader is told of the program's windows."""
        with contextlib.suppress(subprocess.CalledProcessError):  # not on the bus yet
            return self.reader.tree(pid).texts()
        return ""

    def test_a_folder_it_cannot_enter_is_told_in_the_reports_words(self):
        """On a terminal a line a paragraph, each naming the launcher; from the
        menu the same in the report's box: its headline, details and advice."""
        cases = {  # the folder given, the box's title, and what it says
            "a missing folder": (self.game / "no", ERROR_BOX,
                                 [NOT_CLEARED, "Error 2: No such file or directory",
                                  f"File: {self.game / 'no'}", FOLDER_ADVICE]),
            "a folder named as an option, after --": ("-x", ERROR_BOX,
                                                      [NOT_CLEARED, "Error 2:", FOLDER_ADVICE]),
            "a file for a folder": (self.entry, ERROR_BOX,
                                    [NOT_CLEARED, "Error 20: Not a directory", FOLDER_ADVICE]),
        }
        if AS_ROOT:
            link, _ = self.game_users_link_to_a_root_game()
            cases["the game user's link to root's game"] = (link, REFUSED_BOX, [
                REFUSED, f"It is a link of {self.game_user}'s to a file or folder of root's",
                f"File: {link}", REMOVE_THE_LINK])
        for name, (folder, title, said) in cases.items():
            with self.subTest(name, on="a terminal"):
                arguments = ["--", folder] if name.endswith("after --") else [folder]
                done, _, lines = on_a_terminal([self.launcher, *arguments], self.env,
                                               cwd=self.game)
                self.assertEqual(done, 2, lines)
                lines = lines.replace("\r\n", "\n")
                self.assertEqual(lines.splitlines()[0], f"quorvel-open: {said[0]}")
                self.assertTrue(all(line.startswith("quorvel-open: ")
                                    for line in lines.splitlines()), lines)
                for words in said:
                    self.assertIn(words, lines)
            with self.subTest(name, on="a box"):
                started = self.without_a_terminal([self.launcher, *arguments], cwd=self.game)
                self.assertTrue(wait_until(lambda: self.box_of(started.pid, title)), "no box")
                self.assertTrue(wait_until(lambda: all(words in self.shown(started.pid)
                                                       for words in said)),
                                self.shown(started.pid))
                x11.press(self.box_of(started.pid, title), "Return")
                _, written = started.communicate(timeout=20)
                self.assertEqual(started.returncode, 2)
                self.assertEqual(written, lines)
        self.assertFalse(x11.visible_windows(CAPTION), "nothing started")
        self.assertEqual(list(self.game.iterdir()), [], "nothing is created")

    def game_users_link_to_a_root_game(self):
        """The game's user's home holding a link of its own to a game folder of
        root's: the link and root's game."""
        top = self.folder("quorvel-doors-")
        top.chmod(0o755)
        root_game = top / "root-game"
        (root_game / LIST.parent).mkdir(parents=True)
        (root_game / LIST).write_bytes(ban_list(7))
        home = top / "home"
        home.mkdir()
        os.chown(home, self.as_game_user["user"], self.as_game_user["group"])
        subprocess.run(["ln", "-s", root_game, home / "BlockLand0002"], check=True, env=BARE,
                       cwd=home, **self.as_game_user)
        return home / "BlockLand0002", root_game

    @unittest.skipUnless(AS_ROOT, "a user of its own and a run as root need root")
    def test_a_link_of_the_game_users_to_another_users_game_is_not_entered(self):
        link, root_game = self.game_users_link_to_a_root_game()
        before = entries(root_game)
        runners = {"root": {}, "another user": {"user": NOBODY, "group": NOBODY,
                                                "extra_groups": []}}
        for runner, ids in runners.items():
            with self.subTest(runner):
                done, _, lines = on_a_terminal([self.launcher, link], self.env, cwd=link.parent,
                                               **ids)
                self.assertEqual(done, 2, lines)
                self.assertIn(f"quorvel-open: It is a link of {self.game_user}'s to a file or "
                              f"folder of root's", lines)
                self.assertFalse(x11.visible_windows(CAPTION), "started behind the link")
                self.assertEqual(entries(root_game), before, "root's game as it was")

    def test_a_link_to_ones_own_folder_is_entered_and_its_list_cleared(self):
        """Entered where the link leads, with PWD naming the link: the window,
        run by root, finds the way to its folder by it."""
        cases = {"root's link to root's game": None}
        if AS_ROOT:
            cases["the game user's link to its game, run by root"] = self.as_game_user
        for name, owner in cases.items():
            with self.subTest(name):
                top = self.folder("quorvel-own-")
                top.chmod(0o755)
                self.game = top / "BlockLand0002"
                self.make_server_folder(ban_list(3))
                link = top / "link"
                link.symlink_to(self.game)
                if owner:
                    for path in [top, *top.rglob("*")]:
                        os.lchown(path, owner["user"], owner["group"])
                started = subprocess.Popen([self.launcher, link], env=self.env, cwd=self.home,
                                           stdin=subprocess.DEVNULL)
                try:
                    window = x11.wait_for_window(CAPTION)
                    pid = x11.window_pid(window)
                    self.assertEqual(os.stat(f"/proc/{pid}/cwd").st_ino, self.game.stat().st_ino)
                    environ = pathlib.Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
                    self.assertEqual([entry for entry in environ if entry.startswith(b"PWD=")],
                                     [f"PWD={link}".encode()])
                    x11.click(window, *Layout.of_window(window).button_middle)
                    self.assert_cleared()
                finally:  # the next case looks for a window of its own
                    started.kill()
                    started.wait()
                    wait_until(lambda: not x11.visible_windows(CAPTION))

    @unittest.skipUnless(AS_ROOT, "a user of its own and a run as root need root")
    def test_the_pick_is_entered_as_checked_while_the_game_user_swaps_it_for_a_link(self):
        """Root's chooser, while the game's user exchanges its game folder with a
        link to root's game: each pick is refused or entered where it was
        checked, and only a folder entered is remembered."""
        decoy, root_game = self.game_users_link_to_a_root_game()
        home = decoy.parent
        self.game = home / "game"
        self.make_server_folder(ban_list(3))
        for path in [self.game, *self.game.rglob("*")]:
            os.chown(path, self.as_game_user["user"], self.as_game_user["group"])
        decoy.rename(home / "decoy")
        self.game = self.game.rename(home / "BlockLand0002")
        real = self.game.stat().st_ino
        before = entries(root_game)
        outcomes, started = [], time.monotonic()
        while len(outcomes) < SWAP_TRIES and time.monotonic() - started < SWAP_SECONDS:
            outcomes.append(self.pick_while_swapped(home / "BlockLand0002", home / "decoy", real))
        self.assertEqual(entries(root_game), before, "root's game as it was")
        self.assertIn("entered", outcomes, "never entered: the swap left nothing to check")
        self.assertLessEqual(recent_folders(self.recent), {str(home / "BlockLand0002")})

    @staticmethod
    def titles():
        return [subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True,
                               text=True).stdout.strip() for window in x11.visible_windows(".")]

    def pick_while_swapped(self, picked, decoy, real):
        """Types the folder into the chooser and picks it while the game's user
        swaps it. Typed as "FOLDER/", which the chooser gives back as FOLDER,
        so that the chooser watches the folder itself, not the one the swap
        keeps changing, which would keep it too busy to answer."""
        self.recent.unlink(missing_ok=True)
        launcher = subprocess.Popen([self.launcher], env=self.env, cwd=self.home)
        swapper = None
        try:
            self.choose(f"{picked}/")
            swapper = swap_in_a_loop(picked, decoy, 30, **self.as_game_user)
            x11.press(x11.wait_for_window(CHOOSER), "Delete", "Return")
            self.assertTrue(wait_until(lambda: x11.visible_windows(CAPTION) or
                                       x11.visible_windows(REFUSED_BOX), timeout=20),
                            f"neither entered nor refused: {self.titles()}")
            swapper.kill()
            windows = x11.visible_windows(CAPTION)
            if not windows:
                self.assertEqual(recent_folders(self.recent), set(), "a refused pick remembered")
                return "refused"
            window = windows[0]
            self.assertEqual(os.stat(f"/proc/{x11.window_pid(window)}/cwd").st_ino, real,
                             "entered another folder than the one checked")
            x11.click(window, *Layout.of_window(window).button_middle)
            time.sleep(0.5)  # long enough for a click to reach the disk
            return "entered"
        finally:
            if swapper:
                swapper.kill()
                swapper.wait()
            launcher.kill()
            launcher.wait()
            self.end_what_waits_for_the_user()
            wait_until(lambda: not x11.visible_windows(CAPTION))
            if picked.is_symlink():  # the swap left the link in the folder's place
                exchange(picked, decoy)

    def test_started_with_standard_streams_closed_the_chooser_takes_dev_null_for_them(self):
        """Started from the menu with 0, 1 and 2 closed: no descriptor GTK opens
        (the display's socket above all) may take a standard stream's number."""
        started = subprocess.Popen([self.launcher], env=self.env, cwd=self.home,
                                   preexec_fn=lambda: [os.close(fd) for fd in (0, 1, 2)])
        self.addCleanup(lambda: started.poll() is None and started.kill())
        chooser = x11.wait_for_window(CHOOSER)
        self.assertEqual(x11.window_pid(chooser), started.pid)
        for fd in (0, 1, 2):
            self.assertEqual(os.readlink(f"/proc/{started.pid}/fd/{fd}"), "/dev/null",
                             f"descriptor {fd}")
        x11.press(chooser, "Escape")
        self.assertEqual(started.wait(timeout=20), 0, "a cancelled chooser")

    def test_a_fifo_named_hidden_does_not_hold_the_chooser(self):
        """GLib reads a folder's .hidden when it lists it: a FIFO there, which no
        one writes, would hold the listing for good."""
        self.make_server_folder(b"$Ban::numBans = 1;\r\n")
        (self.game / "maps-of-the-server").mkdir()
        os.mkfifo(self.game / ".hidden")
        self.recent.parent.mkdir(parents=True)
        self.recent.write_text(recent_places([(self.game, time.time() - 60, LAUNCHER_COMMAND)]))
        started = self.without_a_terminal([self.launcher])
        chooser = x11.wait_for_window(CHOOSER)
        self.assertTrue(wait_until(lambda: "maps-of-the-server" in self.shown(started.pid),
                                   timeout=20), "the folder is not listed")
        x11.press(chooser, "alt+o")
        window = self.quorvel_window()
        self.assertEqual(x11.window_pid(window), started.pid)
        self.assert_clicking_clears_the_list(window)

    @staticmethod
    def box_of(pid, title=LAUNCHER_BOX):
        return next((window for window in x11.visible_windows(title)
                     if x11.window_pid(window) == pid), None)


@unittest.skipUnless(KIND == "zip", "the .zip is made by the Windows build")
class ZipTest(BuildTreeCase, GameTest):
    PATTERN = "Quorvel-*-win32.zip"

    @classmethod
    def setUpClass(cls):
        cls.zip = make_package(cls.PATTERN)

    def test_is_named_by_the_release_as_the_changelog_spells_it(self):
        self.assertEqual(self.zip.name, f"Quorvel-{changelog_release()}-win32.zip")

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


PRESET = {"deb": "linux", "zip": "windows"}.get(KIND)
OLD_PACKAGE = {"deb": "quorvel_0.1_amd64.deb", "zip": "Quorvel-0.1-win32.zip"}
# The README's commands that the light package test runs as written.
README_COMMANDS = ("scripts/package linux", "scripts/package windows", "scripts/package command",
                   "apt install ./build/command/packages/quorvel-clear_*.deb",
                   "sudo apt install ./build/linux/packages/*.deb",
                   "apt install ./build/linux/packages/*.deb", "quorvel-open ~/BlockLand0002",
                   "quorvel-clear ~/BlockLand0002")


def packages_of_the_tested_tree():
    """Every package cpack makes from the tested build tree, by name."""
    folder = tempfile.mkdtemp(prefix="quorvel-packages-")
    unittest.addModuleCleanup(shutil.rmtree, folder)
    with manifests_left_as_they_were():
        subprocess.run(["cpack", "--config", BUILD / "CPackConfig.cmake", "-B", folder],
                       cwd=folder, check=True, capture_output=True)
    return {path.name: path for path in pathlib.Path(folder).iterdir() if path.is_file()}


@unittest.skipUnless(KIND == "deb", "the command's .deb is made on Linux")
class ServerPackageTest(unittest.TestCase):
    """The README's way for a server, as written in a fresh copy: the command's
    one .deb, the very file the tested tree makes, which the install line
    names alone and apt takes."""

    INSTALL = "apt install ./build/command/packages/quorvel-clear_*.deb"

    @classmethod
    def setUpClass(cls):
        cls.copy = readme.fresh_copy()
        cls.home = tempfile.mkdtemp(prefix="quorvel-home-")
        cls.env = readme.environment(cls.home)
        cls.made = readme.run(readme.command("scripts/package command"), cls.copy, cls.env,
                              capture_output=True, text=True)
        cls.packages = sorted(path for path in (cls.copy / "build/command/packages").glob("*")
                              if path.is_file())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.copy)
        shutil.rmtree(cls.home)

    def test_it_makes_the_command_package_alone_and_no_window(self):
        self.assertEqual(self.made.returncode, 0, self.made.stderr)
        self.assertEqual(self.made.stdout.split(), [str(path) for path in self.packages])
        tested = packages_of_the_tested_tree()
        self.assertEqual([path.name for path in self.packages],
                         [name for name in tested if name.startswith(COMMAND + "_")])
        self.assertEqual(self.packages[0].read_bytes(), tested[self.packages[0].name].read_bytes())
        self.assertFalse((self.copy / "build/command/quorvel").exists())

    def test_the_install_line_names_that_package_and_apt_takes_it(self):
        line = readme.command(self.INSTALL)
        files = readme.run(f"printf '%s\\n' {line.split(' install ', 1)[1]}", self.copy, self.env,
                           check=True, capture_output=True, text=True).stdout.split()
        self.assertEqual([self.copy / name for name in files], self.packages)
        simulated = subprocess.run(["apt-get", "install", "--simulate", *files], cwd=self.copy,
                                   env=self.env, capture_output=True, text=True)
        self.assertEqual(simulated.returncode, 0, simulated.stdout + simulated.stderr)
        self.assertNotRegex(simulated.stdout, r"(?m)^Inst (libgtk|libx11|quorvel )")


@unittest.skipUnless(KIND, "packages are made by a build tree")
class LightPackageTest(GameTest):
    """The README's way to make a package, run as written in a fresh copy of
    the source: only what that build needs, a tree without tests, and the very
    packages the tests check."""

    @classmethod
    def setUpClass(cls):
        cls.copy = readme.fresh_copy()
        cls.home = tempfile.mkdtemp(prefix="quorvel-home-")
        cls.env = readme.environment(cls.home)
        cls.tree = cls.copy / "build" / PRESET
        # A package an earlier version left, which the install line must not take.
        (cls.tree / "packages").mkdir(parents=True)
        (cls.tree / "packages" / OLD_PACKAGE[KIND]).write_bytes(b"older")
        cls.made = readme.run(readme.command(f"scripts/package {PRESET}"), cls.copy, cls.env,
                              capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.copy)
        shutil.rmtree(cls.home)

    def packages(self):
        return sorted(path for path in (self.tree / "packages").iterdir() if path.is_file())

    def test_it_makes_the_packages_the_tests_check(self):
        self.assertEqual(self.made.returncode, 0, self.made.stderr)
        self.assertEqual(self.made.stdout.split(), [str(path) for path in self.packages()],
                         "it names what it made")
        tested = packages_of_the_tested_tree()
        self.assertEqual([path.name for path in self.packages()], sorted(tested))
        for path in self.packages():
            self.assertEqual(path.read_bytes(), tested[path.name].read_bytes(), path.name)

    def test_a_step_that_fails_shows_its_output(self):
        """The steps are quiet while they work; one that fails tells why."""
        copy = readme.fresh_copy()
        self.addCleanup(shutil.rmtree, copy)
        with open(copy / "CMakeLists.txt", "a") as build:
            build.write('message(FATAL_ERROR "this configure stops here")\n')
        made = readme.run(readme.command(f"scripts/package {PRESET}"), copy, self.env,
                          capture_output=True, text=True, timeout=120)
        self.assertNotEqual(made.returncode, 0)
        self.assertIn("this configure stops here", made.stderr)
        self.assertEqual(made.stdout, "", "no package is named")

    def test_its_tree_has_no_tests(self):
        self.assertIn("BUILD_TESTING:BOOL=OFF", (self.tree / "CMakeCache.txt").read_text())
        self.assertFalse((self.tree / "googletest").exists())
        self.assertFalse((self.tree / "tests").exists())

    def test_it_installs_nothing_the_tests_alone_need(self):
        def listed(*sets):
            shown = subprocess.run([SOURCE / "scripts/install-deps", "--list", *sets],
                                   env=self.env, check=True, capture_output=True, text=True)
            return set(shown.stdout.split())
        for_tests = listed("tests")
        self.assertLessEqual({"googletest", "wine", "lintian", "xvfb"}, for_tests)
        self.assertEqual(listed(PRESET) & for_tests, set())
        self.assertEqual(listed("all"), listed("linux") | listed("windows") | for_tests)

    @unittest.skipUnless(KIND == "deb", "apt installs the .deb")
    def test_the_readme_install_lines_name_the_packages_and_apt_takes_them(self):
        for start in ["sudo apt install", "apt install"]:  # through sudo, and as root
            start += " ./build/linux/packages/*.deb"
            with self.subTest(start):
                line = readme.command(start)
                files = readme.run(f"printf '%s\\n' {line.split(' install ', 1)[1]}", self.copy,
                                   self.env, check=True, capture_output=True,
                                   text=True).stdout.split()
                self.assertEqual([self.copy / name for name in files], self.packages())
                simulated = subprocess.run(["apt-get", "install", "--simulate", *files],
                                           cwd=self.copy, env=self.env, capture_output=True,
                                           text=True)
                self.assertEqual(simulated.returncode, 0, simulated.stdout + simulated.stderr)

    def readme_line_in_a_game_folder(self, command):
        """The README's line for this command, the packages unpacked for it to
        run from, and a home whose game folder the line names, with a list of
        one ban. Its environment has no display."""
        root = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-root-"))
        self.addCleanup(shutil.rmtree, root)
        for package in self.packages():
            subprocess.run(["dpkg-deb", "-x", package, root], check=True)
        home = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-home-"))
        self.addCleanup(shutil.rmtree, home)
        line = readme.command(command)
        self.game = home / line.split("~/", 1)[1]
        self.make_server_folder(b"$Ban::numBans = 1;\r\n")
        env = readme.environment(home, PATH=f"{root / 'usr/bin'}:/usr/bin:/bin")
        env.pop("DISPLAY", None)
        return home, line, env

    @unittest.skipUnless(KIND == "deb", "the launcher is in the .deb")
    def test_the_readme_launcher_line_clears_the_list_of_that_folder(self):
        home, line, env = self.readme_line_in_a_game_folder("quorvel-open")
        start_display()
        self.addCleanup(stop_display)
        env["DISPLAY"] = os.environ["DISPLAY"]
        program = Running(home, ["bash", "-c", line], env=env)
        self.addCleanup(program.stop)
        x11.press(program.window, "Return")
        self.assert_cleared()
        x11.send_wm_delete(program.window)
        self.assertEqual(program.exit_status(), 0)

    @unittest.skipUnless(KIND == "deb", "the command's Linux build is in the .deb")
    def test_the_readme_command_line_clears_the_list_with_no_display(self):
        home, line, env = self.readme_line_in_a_game_folder("quorvel-clear")
        done = subprocess.run(["bash", "-c", line], cwd=home, env=env, capture_output=True,
                              text=True, timeout=30)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertIn(str(self.game / LIST), done.stdout)
        self.assert_cleared()


if __name__ == "__main__":
    unittest.main()
