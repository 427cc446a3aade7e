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
from harness import CLEARED, LIST, NOT_A_FILE, GameTest, ban_list

WINE = front_ends.WINE
COMMAND = "quorvel-clear"
VERSION = os.environ.get("QUORVEL_VERSION", "")
OLD_LIST = ban_list(3)
# The advice of each failure, for one who gives the folder on a command line.
FOLDER_MISSING = f"Give {COMMAND} the BlockLand0002 folder, or run it in that folder."
LINK_REFUSED_ADVICE = ("Remove the link with rm, which removes the link only, never what it leads "
                       "to, and try again; where it stood for the fps or server folder, put that "
                       "folder itself in its place first.")
NOT_WRITABLE = ("Make sure the ban list is not read-only or open in another program, and that "
                "you may write to its folder.")
# Windows numbers: 3 path not found, 5 access denied, 32 sharing violation.
NO_SUCH_FOLDER = 3 if WINE else errno.ENOENT
ACCESS_DENIED = 5 if WINE else errno.EACCES
# Bytes no UTF-8 text has, and a line break that must not start a line of its own.
NON_UTF8_NAME = b"game-\xff\xfe\nCleared"
NON_ASCII_NAME = "Blöckländ Сервер 游戏"
# A terminal's escape sequence, a bell, a right-to-left override and the escape
# character itself; Windows names hold none but the override.
ESCAPED_NAME = "game-\u202e" if WINE else "game-\x1b[31m\a\u202e\\x0a"
# DEL and a C1 control, which Windows names may hold as well.
CONTROL_NAME = "game-\x7f\x85x"
# The characters that reorder the text around them, shown as their bytes.
REORDERING = {*map(chr, range(0x202A, 0x202F)), *map(chr, range(0x2066, 0x206A)),
              "\u200e", "\u200f", "\u061c"}
PREFIX = f"{COMMAND}: "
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


def escaped(character):
    """A character as the commands show it when it may not pass: its bytes."""
    return "".join(f"\\x{byte:02x}" for byte in character.encode("utf-8", "surrogateescape"))


def is_control(character):
    return character < " " or "\x7f" <= character < "\xa0"


def shown(path, resolve=True):
    """A path as the commands name it (full unless told): Wine's drive for the
    Unix root; control characters, those that reorder the text and bytes that
    UTF-8 cannot decode as \\xNN, and on POSIX the backslash doubled."""
    # The folders resolved as the system resolves them; the name as it is.
    path = os.fsencode(path)
    if resolve:
        path = os.path.join(os.path.realpath(os.path.dirname(path)), os.path.basename(path))
    if WINE:
        text = ("Z:" + os.fsdecode(path)).replace("/", "\\") if resolve else os.fsdecode(path)
        return "".join(escaped(c) if c in REORDERING or is_control(c) else c for c in text)
    return "".join("\\\\" if c == "\\" else
                   escaped(c) if not c.isprintable() or c in REORDERING else c
                   for c in path.decode("utf-8", "surrogateescape"))


def failure(number, path, advice, resolve=True, description=None, which=None):
    """The error box's text, a paragraph a line, each naming the program, as
    standard error carries it; the system's description is matched, not
    spelled out, under Wine unless given. `which` is the line that says which
    folder is missing."""
    if description is not None:
        description = re.escape(description)
    else:
        description = r"\S[^\n]*" if WINE else re.escape(os.strerror(number))
    return (rf"{PREFIX}The ban list could not be cleared\.\n"
            rf"{PREFIX}Error {number}: {description}\n"
            + (rf"{PREFIX}{re.escape(which)}\n" if which else "")
            + rf"{PREFIX}File: {re.escape(shown(path, resolve))}\n"
            rf"{PREFIX}{re.escape(advice)}\n")


def no_folder(folder):
    return f"There is no folder {shown(folder)}."


def holds_no_server(folder):
    return f"{shown(folder)} holds no fps/server folder."


# The one safe fix for a list that is no regular file, in each system's words.
REMOVE_LIST = ("Remove the list with del and try again: Quorvel then makes a new list." if WINE
               else "Remove the list with rm (rm removes the name only) and try again: Quorvel "
               "then makes a new list.")


def refusal(path, reason, advice):
    """A refusal's text: Quorvel's own words, no system error; `reason` is a
    pattern, as the owners' names in it differ from run to run."""
    return (rf"{PREFIX}Quorvel refused to write the ban list\.\n"
            rf"{PREFIX}{reason}\n"
            rf"{PREFIX}File: {re.escape(shown(path))}\n"
            rf"{PREFIX}{re.escape(advice)}\n")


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
    shared_log: bool = False  # both streams into one, as >log 2>&1; stdout is then all of it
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


def list_a_link_to_dev_null(test):
    (test.game / LIST.parent).mkdir(parents=True)
    (test.game / LIST).symlink_to("/dev/null")
    return [], []


def non_utf8_name(test):
    folder = pathlib.Path(os.fsdecode(os.path.join(os.fsencode(test.game), NON_UTF8_NAME)))
    game_folder(test, folder)
    return [folder.name], [folder]


def escaped_name(test):
    folder = game_folder(test, test.game / ESCAPED_NAME)
    return [ESCAPED_NAME], [folder]


def control_characters_in_a_name(test):
    folder = game_folder(test, test.game / CONTROL_NAME)
    return [CONTROL_NAME], [folder]


def lone_dash(test):
    folder = game_folder(test, test.game / "-")
    return ["-"], [folder]


def empty_name(test):
    game_folder(test, test.game)
    return [""], []


def quiet_one_failing(test):
    first = game_folder(test, test.game / "first")
    return ["-q", "first", "missing"], [first]


def in_the_order_they_happened(cleared):
    """What several_folders_one_failing writes, both streams in one."""
    first, last = cleared
    return (cleared_lines([first])
            + failure(NO_SUCH_FOLDER, first.parent / "missing" / LIST, FOLDER_MISSING,
                      which=holds_no_server(first.parent / "missing"))
            + cleared_lines([last]))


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


def bundled_and_started(test):
    folder = game_folder(test, test.game / "server")
    return ["--qui", "server", "-qq"], [folder]


def windows_switches(test):
    folder = game_folder(test, test.game / "server")
    return ["/Q", "server", "/quiet"], [folder]


def windows_help_switch(test):
    game_folder(test, test.game)
    return ["/?", "."], []


def windows_unknown_switch(test):
    game_folder(test, test.game)
    return [".", "/x"], []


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
            rf"Try '{COMMAND} --help' for more information\.\n")


CASES = [
    Case("current_folder", current_folder, 0, cleared_lines),
    Case("several_folders_one_failing", several_folders_one_failing, 1,
         cleared_lines,
         lambda game: failure(NO_SUCH_FOLDER, game / "missing" / LIST, FOLDER_MISSING,
                              which=holds_no_server(game / "missing"))),
    Case("no_server_folder", no_server_folder, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, game / LIST, FOLDER_MISSING,
                              which=holds_no_server(game))),
    # The system's description in the user's language, the rest in the program's.
    Case("no_server_folder_in_german", no_server_folder, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, game / LIST, FOLDER_MISSING,
                              description=PATH_NOT_FOUND_IN_GERMAN, which=holds_no_server(game)),
         platforms=("wine",), locale=GERMAN),
    Case("read_only_list", read_only_list, 1, nothing,
         lambda game: failure(ACCESS_DENIED, game / LIST, NOT_WRITABLE), unprivileged=True),
    Case("held_list", held_list, 1, nothing,
         lambda game: failure(32, game / LIST, NOT_WRITABLE), platforms=("wine",)),
    Case("fifo_without_a_reader", fifo_without_a_reader, 1, nothing,
         lambda game: failure(errno.ENXIO, game / LIST, NOT_WRITABLE), platforms=("gtk",)),
    # Root's own link leads anywhere, but a device is no list; Wine shows the
    # link as the device itself.
    Case("list_a_link_to_dev_null", list_a_link_to_dev_null, 1, nothing,
         lambda game: (refusal(game / LIST, re.escape(NOT_A_FILE), REMOVE_LIST)
                       if WINE or os.geteuid() == 0 else
                       refusal(game / LIST, r"It is a link of \S+'s to a file or folder of root's; "
                               r"Quorvel follows a link only to its owner's own files\.",
                               LINK_REFUSED_ADVICE))),
    Case("non_utf8_name", non_utf8_name, 0, cleared_lines,
         platforms=("gtk",)),
    Case("non_ascii_name", non_ascii_name, 0, cleared_lines),
    Case("escaped_name", escaped_name, 0, cleared_lines),
    Case("control_characters_in_a_name", control_characters_in_a_name, 0, cleared_lines),
    Case("lone_dash", lone_dash, 0, cleared_lines),
    # The list of no folder, not the working directory's.
    Case("empty_name", empty_name, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, LIST, FOLDER_MISSING, resolve=False)),
    Case("quiet_still_tells_a_failure", quiet_one_failing, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, game / "missing" / LIST, FOLDER_MISSING,
                              which=no_folder(game / "missing"))),
    Case("shared_log_in_the_order_it_happened", several_folders_one_failing, 1,
         in_the_order_they_happened, shared_log=True),
    Case("folder_named_like_an_option", folder_named_like_an_option, 0,
         cleared_lines),
    Case("bare_drive", bare_drive, 0, cleared_lines, platforms=("wine",)),
    Case("drive_relative_folder", drive_relative_folder, 0, cleared_lines,
         platforms=("wine",)),
    Case("drive_root", drive_root, 1, nothing,
         lambda game: failure(NO_SUCH_FOLDER, pathlib.Path("/") / LIST, FOLDER_MISSING,
                              which=f"{shown(pathlib.Path('/'))} holds no fps/server folder."),
         platforms=("wine",)),
    Case("quiet", quiet, 0, nothing),
    Case("bundled_and_started", bundled_and_started, 0, nothing),
    Case("windows_switches", windows_switches, 0, nothing, platforms=("wine",)),
    Case("windows_help_switch", windows_help_switch, 0,
         lambda cleared: rf"Usage: {COMMAND} (.*\n)*On Windows, -\? also shows the help(.*\n)+",
         platforms=("wine",)),
    Case("windows_unknown_switch", windows_unknown_switch, 2, nothing,
         lambda game: usage("/x"), platforms=("wine",)),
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


def assert_read_as_a_journal(test, stderr):
    """A journal keeps each line as a record of its own: each names the program."""
    for line in stderr.splitlines():
        test.assertTrue(line.startswith(PREFIX) or line == f"Try '{COMMAND} --help' for more "
                        "information.", line)


def every_list(game):
    """{path: bytes} of every ban list below the game folder."""
    return {path: path.read_bytes() for path in game.rglob(LIST.name)
            if path.is_file() and not path.is_symlink()}


class ClearCommandTest(GameTest):
    def run_command(self, arguments, unprivileged, locale, shared_log=False):
        home = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-home-"))
        self.addCleanup(shutil.rmtree, home)
        if unprivileged and _unprivileged.as_root:
            command = _unprivileged.command
        else:
            command = front_ends.command()
        if unprivileged:
            self.game.chmod(0o755)
        return subprocess.run(command + [os.fsencode(argument) for argument in arguments],
                              cwd=self.game,
                              env=front_ends.in_folder(environment(home, locale), self.game),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT if shared_log else subprocess.PIPE,
                              timeout=60)

    def check(self, case):
        if front_ends.NAME not in case.platforms:
            self.skipTest(f"{front_ends.NAME} cannot make this case")
        arguments, cleared = case.prepare(self)
        before = every_list(self.game)
        done = self.run_command(arguments, case.unprivileged, case.locale, case.shared_log)
        stdout, stderr = done.stdout, done.stderr or b""
        if WINE:  # Windows text, its lines ended by CR LF
            for stream in [stdout, stderr]:
                self.assertEqual(stream.count(b"\n"), stream.count(b"\r\n"), stream)
            stdout, stderr = stdout.replace(b"\r\n", b"\n"), stderr.replace(b"\r\n", b"\n")
        stdout = stdout.decode("utf-8", "surrogateescape")
        stderr = stderr.decode("utf-8", "surrogateescape")
        self.assertEqual(done.returncode, case.status, stderr)
        self.assertRegex(stdout, "^" + case.stdout(cleared) + r"\Z")
        self.assertRegex(stderr, "^" + case.stderr(self.game) + r"\Z")
        assert_read_as_a_journal(self, stderr)
        # Each list named is the game's 20 bytes; every other one is as it was.
        after = every_list(self.game)
        for folder in cleared:
            self.assertEqual(after.pop(folder / LIST), CLEARED, folder)
            before.pop(folder / LIST)
        self.assertEqual(after, before, "the other lists are as they were")


for _case in CASES:
    setattr(ClearCommandTest, f"test_{_case.name}",
            lambda self, case=_case: self.check(case))


# Enough folders that their lines outgrow the smallest pipe many times over.
MANY_FOLDERS = 200
PIPE_BYTES = 4096


def first_line_then_closed(command, **run):
    """Runs the command into a pipe of its smallest size, as `| head -1` reads
    it: the first line read, then the pipe's end closed."""
    reader, writer = os.pipe()
    # Shrunk before the program starts: once it holds more than the new size,
    # the system refuses the shrink (EBUSY).
    fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, PIPE_BYTES)
    try:
        program = subprocess.Popen(command, stdout=writer, stderr=subprocess.PIPE, **run)
    finally:
        os.close(writer)
    read = b""
    try:
        while b"\n" not in read:
            chunk = os.read(reader, 1)
            if not chunk:
                break
            read += chunk
    finally:
        os.close(reader)
    with program.stderr:
        stderr = program.stderr.read()
    return program.wait(240), read, stderr


class LostOutputTest(GameTest):
    """Standard output that cannot be written: every list is still cleared,
    the loss is told once on standard error and the status is 1."""

    LOST = {  # how the output is lost, and a shell's words for it
        "a full disk": '"$@" > /dev/full',
        "a closed standard output": '"$@" >&-',
    }

    def folders(self, under="."):
        names = [f"{under}/BlockLand{number:04}" for number in range(MANY_FOLDERS)]
        for name in names:
            game_folder(self, self.game / name)
        return names

    def assert_lost_but_cleared(self, status, stderr, names):
        stderr = stderr.replace(b"\r\n", b"\n").decode("utf-8", "surrogateescape")
        self.assertEqual(status, 1, stderr)
        self.assertRegex(stderr, rf"^{PREFIX}write error: \S[^\n]*\n\Z")
        for name in names:
            self.assertEqual((self.game / name / LIST).read_bytes(), CLEARED, name)

    def test_a_lost_output_is_told_and_every_list_cleared(self):
        run = {"cwd": self.game, "env": environment(self.game), "stdin": subprocess.DEVNULL,
               "timeout": 240}
        for number, (name, redirection) in enumerate(self.LOST.items()):
            with self.subTest(name):
                names = self.folders(f"lost-{number}")
                done = subprocess.run(["bash", "-c", redirection, "bash", *front_ends.command(),
                                       *names], stderr=subprocess.PIPE, **run)
                self.assert_lost_but_cleared(done.returncode, done.stderr, names)

    def test_a_pipe_closed_after_its_first_line_is_no_death_by_sigpipe(self):
        names = self.folders()
        status, first, stderr = first_line_then_closed(
            front_ends.command() + names, cwd=self.game,
            env=front_ends.in_folder(environment(self.game), self.game),
            stdin=subprocess.DEVNULL)
        self.assertTrue(first.startswith(b"Cleared "), first)
        self.assert_lost_but_cleared(status, stderr, names)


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
        self.assertEqual(imported, {"kernel32.dll", "msvcrt.dll", "advapi32.dll"})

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

    def test_its_manifest_carries_the_version_the_changelog_names(self):
        def version(pe):
            return re.search(r'<assemblyIdentity [^>]*\bversion="([^"]+)"',
                             self.resources(pe, 24)[1].decode())[1]
        fixed = self.window.VS_FIXEDFILEINFO[0]
        from_changelog = (f"{fixed.FileVersionMS >> 16}.{fixed.FileVersionMS & 0xFFFF}."
                          f"{fixed.FileVersionLS >> 16}.{fixed.FileVersionLS & 0xFFFF}")
        self.assertEqual(version(self.command), from_changelog)
        self.assertEqual(version(self.window), from_changelog)

    def test_restricts_the_dll_search_before_it_opens_the_list(self):
        """Wine finds a DLL planted beside the program either way; its relay
        trace shows the program's call to the system."""
        game_folder(self, self.game)
        log = self.game.parent / f"{self.game.name}.trace"
        self.addCleanup(log.unlink, missing_ok=True)
        env = dict(environment(self.game), QUORVEL_WINEDEBUG="+relay", PWD=str(self.game))
        with open(log, "w") as trace:
            done = subprocess.run(front_ends.command() + ["-q"], cwd=self.game, env=env,
                                  stdout=subprocess.DEVNULL, stderr=trace, timeout=240)
        self.assertEqual(done.returncode, 0)
        # The list is looked at through ntdll (options 00200160: not a folder,
        # synchronous, complete if oplocked, the reparse point itself).
        calls = [line for line in log.read_text(errors="replace").splitlines()
                 if "Call KERNEL32.SetDefaultDllDirectories(" in line
                 or ("Call ntdll.NtCreateFile(" in line and ",00200160," in line)]
        self.assertGreaterEqual(len(calls), 2, calls)
        self.assertIn("SetDefaultDllDirectories(00000800)", calls[0], "system folder only")
        self.assertIn("NtCreateFile", calls[1])

    def traced_opens(self, folder):
        """Runs the command with Wine's file channel on; returns its opens of
        names below the game folder, each relative to the folder before it,
        as (name, access, sharing, disposition, options), and the trace."""
        log = self.game.parent / f"{self.game.name}.opens"
        self.addCleanup(log.unlink, missing_ok=True)
        env = dict(environment(self.game), QUORVEL_WINEDEBUG="+file", PWD=str(self.game))
        with open(log, "w") as trace:
            done = subprocess.run(front_ends.command() + ["-q", str(folder)], cwd=self.game,
                                  env=env, stdout=subprocess.DEVNULL, stderr=trace, timeout=240)
        self.assertEqual(done.returncode, 0)
        calls, below = [], False
        for line in log.read_text(errors="replace").splitlines():
            found = re.search(r'NtCreateFile handle=\S+ access=(\w+) name=L"(.*)" objattr=\w+ '
                              r'root=0x\w+ .* sharing=(\w+) disp=(\d) options=(\w+)', line)
            if found and found.group(2) == folder.name:
                below = True
            elif found and below:
                calls.append((found.group(2), *found.group(1, 3, 4, 5)))
        return calls, log.read_text(errors="replace")

    def test_opens_the_list_itself_never_through_a_link_and_never_for_a_pipes_server(self):
        """The flags that reached the system, read from Wine's trace: each
        folder on the way held and looked at without following it, the list
        looked at as it is, then opened again through that handle to be
        written, and made only where there is none."""
        # Access 00120081 reads data, attributes and owner; 40100000 writes,
        # 40110000 writes and may remove. Sharing 3 read and write, 1 read,
        # never deletion. Dispositions 1 open, 2 create. Options 00200160: the
        # reparse point itself, not a folder, complete at once if oplocked.
        look = ("ipBanList.CS", "00120081", "00000003", "1", "00200160")
        for listed, opens in [(True, [look, ("", "40100000", "00000001", "1", "00000160")]),
                              (False, [look, ("ipBanList.CS", "40110000", "00000001", "2",
                                              "00200160")])]:
            with self.subTest(listed=listed):
                folder = self.game / ("listed" if listed else "new")
                game_folder(self, folder)
                if not listed:
                    (folder / LIST).unlink()
                calls, trace = self.traced_opens(folder)
                # 001200a0 traverse, attributes, owner; 00200121 a folder, the
                # reparse point itself, complete at once if oplocked.
                self.assertEqual(calls, [("fps", "001200a0", "00000003", "1", "00200121"),
                                         ("server", "001200a0", "00000003", "1", "00200121"),
                                         *opens])
                self.assertIn("SetProcessMitigationPolicy (16, ", trace)
                self.assertEqual((folder / LIST).read_bytes(), CLEARED)

    def test_a_console_shows_a_folder_name_in_its_own_characters(self):
        """Started on a terminal, the program has a console (Wine's, which
        shows it on the terminal in the locale's encoding): the name reaches
        it as characters, whatever the console's code page."""
        folder = game_folder(self, self.game / NON_ASCII_NAME)
        controller, terminal = pty.openpty()
        # Wide enough that the console breaks no line of it.
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 250, 0, 0))
        program = subprocess.Popen(front_ends.command() + [NON_ASCII_NAME], cwd=self.game,
                                   env=dict(environment(self.game), TERM="dumb",
                                            PWD=str(self.game)),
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
