"""quorvel-clear run as a server host runs it, with no display: natively on
Linux, under Wine for quorvel-clear.exe. One table of command lines, each in a
fresh game folder: what reaches standard output and error, the exit status,
and what every list holds afterwards."""

import dataclasses
import errno
import fcntl
import os
import pathlib
import pty
import re
import shutil
import struct
import subprocess
import tempfile
import termios
import typing
import unittest

import front_ends
from harness import CLEARED, LIST, GameTest, ban_list

WINE = front_ends.WINE
COMMAND = "quorvel-clear"
VERSION = os.environ.get("QUORVEL_VERSION", "")
OLD_LIST = ban_list(3)
# The advice of each failure, for one who gives the folder on a command line.
FOLDER_MISSING = f"Give {COMMAND} the BlockLand0002 folder, or run it in that folder."
NOT_WRITABLE = ("Make sure the ban list is not read-only or open in another program, and that "
                "you may write to its folder.")
# Windows numbers: 3 path not found, 5 access denied, 32 sharing violation.
NO_SUCH_FOLDER = 3 if WINE else errno.ENOENT
ACCESS_DENIED = 5 if WINE else errno.EACCES
# Bytes no UTF-8 text has, and a line break that must not start a line of its own.
NON_UTF8_NAME = b"game-\xff\xfe\nCleared"
NON_ASCII_NAME = "Blöckländ Сервер 游戏"
# A user whose language is German, and the system's text for error 3 in it.
GERMAN = "de_DE.UTF-8"
PATH_NOT_FOUND_IN_GERMAN = "Pfad nicht gefunden."

_unprivileged = None
_unprivileged_folder = None
_locales = None


def setUpModule():
    global _unprivileged, _unprivileged_folder
    _unprivileged_folder = tempfile.TemporaryDirectory(prefix="quorvel-user-")
    _unprivileged = front_ends.Unprivileged(_unprivileged_folder.name)


def tearDownModule():
    _unprivileged.shut_down()
    _unprivileged_folder.cleanup()
    if _locales:
        _locales.cleanup()
    front_ends.shut_down()


def locales():
    """A folder of locales made for the tests alone, which glibc (and so Wine)
    finds through LOCPATH: the host needs none generated."""
    global _locales
    if not _locales:
        _locales = tempfile.TemporaryDirectory(prefix="quorvel-locales-")
        subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                        os.path.join(_locales.name, GERMAN)], check=True, capture_output=True)
    return _locales.name


def environment(home, locale="C.UTF-8"):
    """Nothing of the machine's own: no display, a home of its own, a fixed
    locale, whose messages are the system's English ones unless another is given."""
    env = {"PATH": "/usr/bin:/bin", "HOME": str(home), "LC_ALL": locale}
    if locale == GERMAN:
        env["LOCPATH"] = locales()
    for name in ["QUORVEL_WINE_RUN", "QUORVEL_WINEPREFIX"]:
        if name in os.environ:
            env[name] = os.environ[name]
    return env


def shown(path):
    """A full path as the command names it: Wine's drive for the Unix root,
    or the name's bytes with what UTF-8 cannot decode, and control
    characters, written as \\xNN."""
    path = os.fsencode(os.path.realpath(path))
    if WINE:
        return "Z:" + os.fsdecode(path).replace("/", "\\")
    return "".join(f"\\x{ord(c):02x}" if c.isascii() and not c.isprintable() else c
                   for c in path.decode("utf-8", "backslashreplace"))


def failure(number, path, advice, description=None):
    """The error box's text, a paragraph a line, as standard error carries it;
    the system's description is matched, not spelled out, under Wine unless given."""
    if description is not None:
        description = re.escape(description)
    else:
        description = r"\S[^\n]*" if WINE else re.escape(os.strerror(number))
    return (rf"{COMMAND}: The ban list could not be cleared\.\n"
            rf"Error {number}: {description}\n"
            rf"File: {re.escape(shown(path))}\n"
            rf"{re.escape(advice)}\n")


@dataclasses.dataclass
class Case:
    name: str
    # Makes the folders; returns the arguments (relative to the game folder
    # unless absolute) and the folders whose lists must end up cleared.
    prepare: typing.Callable
    status: int
    stdout: typing.Callable  # (cleared) -> a pattern for the whole text
    stderr: typing.Callable = lambda game: ""  # (game) -> a pattern for the whole text
    platforms: tuple = ("gtk", "wine")
    unprivileged: bool = False
    locale: str = "C.UTF-8"


def game_folder(test, folder, old_list=OLD_LIST):
    (folder / LIST.parent).mkdir(parents=True)
    (folder / LIST).write_bytes(old_list)
    return folder


def cleared_lines(cleared):
    return "".join(rf"Cleared {re.escape(shown(folder / LIST))}\n" for folder in cleared)


def nothing(cleared):
    return ""


def current_folder(test):
    game_folder(test, test.game)
    return [], [test.game]


def several_folders_one_failing(test):
    first = game_folder(test, test.game / "first")
    (test.game / "missing").mkdir()
    last = game_folder(test, test.game / "last")
    return ["first", "missing", str(last)], [first, last]


def no_server_folder(test):
    (test.game / "fps").mkdir()
    return [str(test.game)], []


def read_only_list(test):
    game_folder(test, test.game)
    if _unprivileged.as_root:
        for path in [test.game / LIST.parent, test.game / LIST]:
            os.chown(path, front_ends.UNPRIVILEGED_ID, front_ends.UNPRIVILEGED_ID)
    (test.game / LIST).chmod(0o444)
    return [], []


def held_list(test):
    game_folder(test, test.game)
    test.hold_list()
    return [], []


def fifo_without_a_reader(test):
    (test.game / LIST.parent).mkdir(parents=True)
    os.mkfifo(test.game / LIST)
    return [], []


def non_utf8_name(test):
    folder = pathlib.Path(os.fsdecode(os.path.join(os.fsencode(test.game), NON_UTF8_NAME)))
    game_folder(test, folder)
    return [folder.name], [folder]


def non_ascii_name(test):
    folder = game_folder(test, test.game / NON_ASCII_NAME)
    return [NON_ASCII_NAME], [folder]


def folder_named_like_an_option(test):
    folder = game_folder(test, test.game / "-q")
    return ["--", "-q"], [folder]


def bare_drive(test):
    """Wine runs the command in the game folder on its Z: drive; "Z:" alone is
    that drive's current folder, not its root."""
    game_folder(test, test.game)
    return ["Z:"], [test.game]


def drive_relative_folder(test):
    folder = game_folder(test, test.game / "sub")
    return ["Z:sub"], [folder]


def drive_root(test):
    """A backslash alone is the root of the current drive; a second one after it
    name a network share."""
    game_folder(test, test.game)
    return ["\\"], []


def quiet(test):
    folder = game_folder(test, test.game / "server")
    return ["--quiet", "server", "-q"], [folder]


def unknown_option(test):
    game_folder(test, test.game)
    return [".", "-x"], []


def help_option(test):
    game_folder(test, test.game)
    return ["--help", "."], []


def version_option(test):
    game_folder(test, test.game)
    return [".", "--version"], []


def usage(option):
    return (rf"{COMMAND}: unknown option '{option}'\n"
            rf"Usage: {COMMAND} \[OPTION\]\.\.\. \[FOLDER\]\.\.\.\n"
            rf"Try '{COMMAND} --help' for more information\.\n")


CASES = [
    Case("current_folder", current_folder, 0, cleared_lines),
    Case("several_folders_one_failing", several_folders_one_failing, 1,
         cleared_lines,
         lambda game: failure(NO_SUCH_FOLDER, game / "missing" / LIST, FOLDER_MISSING)),
    Case("no_server_folder", no_server_folder, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, game / LIST, FOLDER_MISSING)),
    # The system's description in the user's language, the rest in the program's.
    Case("no_server_folder_in_german", no_server_folder, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, game / LIST, FOLDER_MISSING,
                              PATH_NOT_FOUND_IN_GERMAN),
         platforms=("wine",), locale=GERMAN),
    Case("read_only_list", read_only_list, 1, nothing,
         lambda game: failure(ACCESS_DENIED, game / LIST, NOT_WRITABLE), unprivileged=True),
    Case("held_list", held_list, 1, nothing,
         lambda game: failure(32, game / LIST, NOT_WRITABLE), platforms=("wine",)),
    Case("fifo_without_a_reader", fifo_without_a_reader, 1, nothing,
         lambda game: failure(errno.ENXIO, game / LIST, NOT_WRITABLE), platforms=("gtk",)),
    Case("non_utf8_name", non_utf8_name, 0, cleared_lines,
         platforms=("gtk",)),
    Case("non_ascii_name", non_ascii_name, 0, cleared_lines),
    Case("folder_named_like_an_option", folder_named_like_an_option, 0,
         cleared_lines),
    Case("bare_drive", bare_drive, 0, cleared_lines, platforms=("wine",)),
    Case("drive_relative_folder", drive_relative_folder, 0, cleared_lines,
         platforms=("wine",)),
    Case("drive_root", drive_root, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, pathlib.Path("/") / LIST, FOLDER_MISSING),
         platforms=("wine",)),
    Case("quiet", quiet, 0, nothing),
    Case("unknown_option", unknown_option, 2, nothing,
         lambda game: usage("-x")),
    # The first thing it says about use is to stop the server.
    Case("help_option", help_option, 0,
         lambda cleared: (rf"Usage: {COMMAND} \[OPTION\]\.\.\. \[FOLDER\]\.\.\.\n"
                          r"Clears the ban list of each BlockLand game FOLDER[^\n]*\n[^\n]*\n\n"
                          r"Stop the server first: a running server writes its list back when it "
                          r"stops\.\n(.*\n)*Exit status: 0 when every list was cleared(.*\n)+")),
    Case("version_option", version_option, 0,
         lambda cleared: rf"{COMMAND} \(Quorvel\) {re.escape(VERSION)}\n"),
]


def every_list(game):
    """{path: bytes} of every ban list below the game folder."""
    return {path: path.read_bytes() for path in game.rglob(LIST.name)
            if path.is_file() and not path.is_symlink()}


class ClearCommandTest(GameTest):
    def run_command(self, arguments, unprivileged, locale):
        home = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-home-"))
        self.addCleanup(shutil.rmtree, home)
        if unprivileged and _unprivileged.as_root:
            command = _unprivileged.command
        else:
            command = front_ends.command()
        if unprivileged:
            self.game.chmod(0o755)
        return subprocess.run(command + [os.fsencode(argument) for argument in arguments],
                              cwd=self.game, env=environment(home, locale),
                              stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def check(self, case):
        if front_ends.NAME not in case.platforms:
            self.skipTest(f"{front_ends.NAME} cannot make this case")
        arguments, cleared = case.prepare(self)
        before = every_list(self.game)
        done = self.run_command(arguments, case.unprivileged, case.locale)
        stdout, stderr = done.stdout, done.stderr
        if WINE:  # Windows text, its lines ended by CR LF
            for stream in [stdout, stderr]:
                self.assertEqual(stream.count(b"\n"), stream.count(b"\r\n"), stream)
            stdout, stderr = stdout.replace(b"\r\n", b"\n"), stderr.replace(b"\r\n", b"\n")
        stdout = stdout.decode("utf-8", "surrogateescape")
        stderr = stderr.decode("utf-8", "surrogateescape")
        self.assertEqual(done.returncode, case.status, stderr)
        self.assertRegex(stdout, "^" + case.stdout(cleared) + r"\Z")
        self.assertRegex(stderr, "^" + case.stderr(self.game) + r"\Z")
        # Each list named is the game's 20 bytes; every other one is as it was.
        after = every_list(self.game)
        for folder in cleared:
            self.assertEqual(after.pop(folder / LIST), CLEARED, folder)
            before.pop(folder / LIST)
        self.assertEqual(after, before, "the other lists are as they were")


for _case in CASES:
    setattr(ClearCommandTest, f"test_{_case.name}",
            lambda self, case=_case: self.check(case))


if __name__ == "__main__":
    unittest.main()


@unittest.skipUnless(WINE, "quorvel-clear.exe is made by the Windows build")
class WindowsProgramTest(GameTest):
    """quorvel-clear.exe as a file, beside Quorvel.exe, and what it asks of
    the system before it touches the game folder."""

    @classmethod
    def setUpClass(cls):
        import pefile  # Debian's, as the build's own tests of Quorvel.exe use it
        cls.pefile = pefile
        cls.command = pefile.PE(os.environ["QUORVEL_PROGRAM"])
        cls.window = pefile.PE(os.environ["QUORVEL_WINDOW_PROGRAM"])

    def test_is_a_32_bit_console_program_importing_only_what_windows_ships(self):
        self.assertEqual(self.command.FILE_HEADER.Machine, 0x14C, "Intel 386")
        self.assertEqual(self.command.OPTIONAL_HEADER.Magic, 0x10B, "PE32")
        self.assertEqual(self.command.OPTIONAL_HEADER.Subsystem, 3, "the console subsystem")
        self.assertEqual(self.command.FILE_HEADER.TimeDateStamp, 0)
        imported = {entry.dll.decode().lower() for entry in self.command.DIRECTORY_ENTRY_IMPORT}
        self.assertEqual(imported, {"kernel32.dll", "msvcrt.dll"})

    def strings(self, pe):
        return {key: value for info in pe.FileInfo[0] if info.Key == b"StringFileInfo"
                for table in info.StringTable for key, value in table.entries.items()}

    def test_has_a_version_record_of_its_own_and_quorvels_icon(self):
        own = self.strings(self.command)
        self.assertEqual((own[b"InternalName"], own[b"OriginalFilename"]),
                         (COMMAND.encode(), f"{COMMAND}.exe".encode()))
        window = self.strings(self.window)
        for key in [b"CompanyName", b"ProductName", b"FileVersion", b"ProductVersion"]:
            self.assertEqual(own[key], window[key], key)
        self.assertEqual(self.command.VS_FIXEDFILEINFO[0].FileVersionMS,
                         self.window.VS_FIXEDFILEINFO[0].FileVersionMS)
        for kind in [3, 14]:  # RT_ICON, RT_GROUP_ICON
            with self.subTest(kind=kind):
                self.assertEqual(self.resources(self.command, kind),
                                 self.resources(self.window, kind))

    def resources(self, pe, kind):
        """{id: bytes} of one resource type."""
        found = {}
        for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.id != kind:
                continue
            for name in entry.directory.entries:
                data = name.directory.entries[0].data.struct
                found[name.id] = pe.get_data(data.OffsetToData, data.Size)
        self.assertTrue(found)
        return found

    def test_stays_virtualized_like_the_game_and_takes_long_paths(self):
        manifest = self.resources(self.command, 24)[1].decode()
        self.assertIn(">true</longPathAware>", manifest)
        self.assertNotIn("<requestedExecutionLevel", manifest)

    def test_restricts_the_dll_search_before_it_opens_the_list(self):
        """Wine finds a DLL planted beside the program either way; its relay
        trace shows the program's call to the system."""
        game_folder(self, self.game)
        log = self.game.parent / f"{self.game.name}.trace"
        self.addCleanup(log.unlink, missing_ok=True)
        env = dict(environment(self.game), QUORVEL_WINEDEBUG="+relay")
        with open(log, "w") as trace:
            done = subprocess.run(front_ends.command() + ["-q"], cwd=self.game, env=env,
                                  stdout=subprocess.DEVNULL, stderr=trace, timeout=240)
        self.assertEqual(done.returncode, 0)
        calls = [line for line in log.read_text(errors="replace").splitlines()
                 if "Call KERNEL32.SetDefaultDllDirectories(" in line
                 or ("Call KERNEL32.CreateFileW(" in line and "ipBanList.CS" in line)]
        self.assertEqual(len(calls), 2, calls)
        self.assertIn("SetDefaultDllDirectories(00000800)", calls[0], "system folder only")
        self.assertIn("CreateFileW", calls[1])

    def test_a_console_shows_a_folder_name_in_its_own_characters(self):
        """Started on a terminal, the program has a console (Wine's, which
        shows it on the terminal in the locale's encoding): the name reaches
        it as characters, whatever the console's code page."""
        folder = game_folder(self, self.game / NON_ASCII_NAME)
        controller, terminal = pty.openpty()
        # Wide enough that the console breaks no line of it.
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 250, 0, 0))
        program = subprocess.Popen(front_ends.command() + [NON_ASCII_NAME], cwd=self.game,
                                   env=dict(environment(self.game), TERM="dumb"),
                                   stdin=terminal, stdout=terminal, stderr=terminal)
        os.close(terminal)
        shown_on_terminal = b""
        with open(controller, "rb", buffering=0) as screen:
            while True:
                try:
                    chunk = screen.read(4096)
                except OSError:  # the program and its console have ended
                    break
                if not chunk:
                    break
                shown_on_terminal += chunk
        self.assertEqual(program.wait(60), 0)
        self.assertIn(f"Cleared {shown(folder / LIST)}".encode(), shown_on_terminal)
        self.assertEqual((folder / LIST).read_bytes(), CLEARED)
