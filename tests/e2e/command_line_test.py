"""Both commands read one option table: the same command line gets the same
answer from quorvel-clear (natively, or quorvel-clear.exe under Wine) and from
the launcher quorvel-open, and their help texts say what the manual pages and
the README say."""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

import front_ends
from harness import CLEARED, LIST, GameTest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
WINE = front_ends.WINE
VERSION = os.environ.get("QUORVEL_VERSION", "")
LAUNCHER = os.environ.get("QUORVEL_LAUNCHER", "")
WINDOW = os.environ.get("QUORVEL_WINDOW", "")
# A terminal's escape sequence, a bell, a right-to-left override; Windows
# names hold only the last.
STRANGE_NAME = "no-\u202e" if WINE else "no-\x1b[31m\a\u202e"
STRANGE_SHOWN = r"no-\xe2\x80\xae" if WINE else r"no-\x1b[31m\x07\xe2\x80\xae"
# C0 controls, DEL and C1 controls, which reach a Windows program as well.
CONTROL_NAME = "no-\x01\x07\x1b\x1f\x7f\x85\x9f"
CONTROL_SHOWN = r"no-\x01\x07\x1b\x1f\x7f\xc2\x85\xc2\x9f"
# The manual page of each, and the word its help text's usage line ends with.
MANUAL = {"quorvel-clear": "quorvel-clear.1.in", "quorvel-open": "quorvel.1.in",
          "quorvel": "quorvel.1.in"}
# The paragraph of the help that says how options may be written.
HABITS = r"^(Short options may be bundled|A long option may be shortened).*?\n(?=\n|A lone)"


class Program:
    """One of the two commands, run in the game folder with nothing of the
    machine's own: no terminal, a fixed locale, a display that no server
    answers (the launcher's needs one set, and its box must not show)."""

    def __init__(self, name, command, game):
        self.name = name
        self.command = command
        self.game = game

    def run(self, arguments, env=None):
        env = env or {"PATH": "/usr/bin:/bin", "HOME": str(self.game), "LC_ALL": "C.UTF-8",
                      "GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": str(self.game / "no-wayland"),
                      "NO_AT_BRIDGE": "1"}
        for name in ["QUORVEL_WINE_RUN", "QUORVEL_WINEPREFIX"]:
            if name in os.environ:
                env[name] = os.environ[name]
        done = subprocess.run(self.command + arguments, cwd=self.game,
                              env=dict(env, PWD=str(self.game)),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        stdout, stderr = (stream.replace(b"\r\n", b"\n").decode("utf-8", "surrogateescape")
                          for stream in (done.stdout, done.stderr))
        return done.returncode, stdout, stderr

    def did_its_work_in(self, folder):
        """The command clears the folder's list; the launcher starts quorvel
        there (a stub beside it that leaves its mark)."""
        if self.name == "quorvel-clear":
            return (folder / LIST).read_bytes() == CLEARED
        return (folder / "ran").exists()


def stub_beside(launcher, folder):
    """A copy of the launcher with a quorvel beside it that only leaves a mark
    in the folder it was started in."""
    shutil.copy(launcher, folder / "quorvel-open")
    (folder / "quorvel").write_text("#!/bin/sh\n: > ran\n")
    (folder / "quorvel").chmod(0o755)
    return [str(folder / "quorvel-open")]


def usage_error(name, what):
    return rf"^{name}: {what}\nTry '{name} --help' for more information\.\n\Z"


ANY = "(?s).*"  # the command names the lists it cleared, the launcher nothing
# The words given, the folder that is made as a game folder and must be worked
# in (None: none), the status, and the patterns of standard output and error
# (NAME stands for the program's name).
CASES = {
    "-h": (["-h"], None, 0, "^Usage: NAME ", "^\\Z"),
    "--help": (["--help"], None, 0, "^Usage: NAME ", "^\\Z"),
    "--version": (["--version"], None, 0, rf"^NAME \(Quorvel\) {re.escape(VERSION)}\n\Z",
                  "^\\Z"),
    "an option after a folder": (["game", "--version"], None, 0, r"^NAME \(Quorvel\) ", "^\\Z"),
    "-- before a folder named like an option": (["--", "-x"], "-x", 0, ANY, "^\\Z"),
    "a lone - is a folder": (["-"], "-", 0, ANY, "^\\Z"),
    "an unknown option": (["-x", "game"], None, 2, "^\\Z",
                          usage_error("NAME", "unknown option '-x'")),
    "an unknown option after a folder": (["game", "--bogus"], None, 2, "^\\Z",
                                         usage_error("NAME", "unknown option '--bogus'")),
    "a name with an escape sequence, a bell and U+202E": (
        [STRANGE_NAME], None, None, "^\\Z", f"(?m)^NAME: .*{re.escape(STRANGE_SHOWN)}"),
    "a start of --help": (["--he"], None, 0, "^Usage: NAME ", "^\\Z"),
    "a start of --version": (["game", "--vers"], None, 0, r"^NAME \(Quorvel\) ", "^\\Z"),
    "--h after a folder": (["game", "--h", "-x"], None, 0, "^Usage: NAME ", "^\\Z"),
    "more than a name": (["--helpx"], None, 2, "^\\Z",
                         usage_error("NAME", "unknown option '--helpx'")),
    "a name with control characters, DEL among them": (
        [CONTROL_NAME], None, None, "^\\Z", f"(?m)^NAME: .*{re.escape(CONTROL_SHOWN)}"),
}
# Rows for quorvel-clear alone, which has -q.
CLEAR_CASES = {
    "bundled -qh": (["-qh"], None, 0, "^Usage: NAME ", "^\\Z"),
    "bundled -hq": (["-hq", "game"], None, 0, "^Usage: NAME ", "^\\Z"),
    "a bundle with an unknown letter": (["-qx", "game"], None, 2, "^\\Z",
                                        usage_error("NAME", "unknown option '-x'")),
    "--qu is --quiet": (["--qu", "quiet"], "quiet", 0, "^\\Z", "^\\Z"),
    "-qq is -q": (["-qq", "quiet"], "quiet", 0, "^\\Z", "^\\Z"),
}
# The launcher has no -q.
OPEN_CASES = {
    "--qu": (["--qu", "game"], None, 2, "^\\Z", usage_error("NAME", "unknown option '--qu'")),
}
# Windows switches, where quorvel-clear.exe runs; elsewhere a /word is a path.
WINDOWS_CASES = {
    "/? is the help": (["/?"], None, 0, "^Usage: NAME ", "^\\Z"),
    "-? is the help": (["-?", "game"], None, 0, "^Usage: NAME ", "^\\Z"),
    "/HELP is the help": (["/HELP"], None, 0, "^Usage: NAME ", "^\\Z"),
    "/h is the help": (["game", "/h"], None, 0, "^Usage: NAME ", "^\\Z"),
    "/version": (["/Version"], None, 0, r"^NAME \(Quorvel\) ", "^\\Z"),
    "/q is quiet": (["/q", "quiet"], "quiet", 0, "^\\Z", "^\\Z"),
    "/QUIET is quiet": (["quiet", "/QUIET"], "quiet", 0, "^\\Z", "^\\Z"),
    "an unknown switch": (["/x", "game"], None, 2, "^\\Z",
                          usage_error("NAME", "unknown option '/x'")),
    "a word at the drive's root": (["game", "/Games"], None, 2, "^\\Z",
                                   usage_error("NAME", "unknown option '/Games'")),
    "switches are not shortened": (["/qui"], None, 2, "^\\Z",
                                   usage_error("NAME", "unknown option '/qui'")),
    "a path with a separator": (["/no-such/game"], None, 1, "^\\Z",
                                r"(?m)^NAME: File: Z:\\no-such\\game\\"),
    "-- before a switch": (["--", "/q"], None, 1, "^\\Z", r"(?m)^NAME: File: Z:\\q\\fps\\"),
}
POSIX_CASES = {
    "/? is a folder": (["/?"], None, 1, "^\\Z", r"(?m)^NAME: File: /\?/fps/"),
    "-? is unknown": (["-?"], None, 2, "^\\Z", usage_error("NAME", r"unknown option '-\?'")),
}


def cases_of(program):
    if program == "quorvel-open":
        return {**CASES, **OPEN_CASES}
    return {**CASES, **CLEAR_CASES, **(WINDOWS_CASES if WINE else POSIX_CASES)}


def help_options(help_text):
    """{spellings: description} of each option line of a help text."""
    found = {}
    for line in help_text.splitlines():
        match = re.match(r"^  (?:(-\w), )?\s*(--[\w-]*)\s{2,}(\S.*)$", line)
        if match:
            found[tuple(filter(None, match.groups()[:2]))] = match[3]
    return found


def roff_words(text):
    """The words a reader of a manual page sees, lower case; "|" where a
    paragraph begins."""
    lines = []
    for line in text.replace("\\-", "-").replace("\\&", "").replace("\\%", "").splitlines():
        macro = re.match(r"^\.(\w+)\s*(.*)$", line)
        if not macro:
            lines.append(line)
        elif macro[1] in ("B", "I"):
            lines.append(" ".join(shlex.split(macro[2])))
        elif macro[1] in ("BR", "RB", "RI", "IR"):  # alternating fonts, no space between
            lines.append("".join(shlex.split(macro[2])))
        else:
            lines.append("|")
    return re.sub(r"\s+", " ", " ".join(lines)).lower()


def manual_section(page, heading):
    text = (SOURCE / "resources" / page).read_text()
    return re.search(rf"^\.SH \"?{heading}\"?\n(.*?)(?=^\.SH |\Z)", text, re.S | re.M)[1]


def words(text):
    return re.sub(r"\s+", " ", text.replace("\\", "")).strip().lower()


class CommandLineTest(GameTest):
    def programs(self, window=False):
        """The commands; with `window`, also quorvel, which answers its help."""
        made = [Program("quorvel-clear", front_ends.command(), self.game)]
        if LAUNCHER:
            beside = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-launcher-"))
            self.addCleanup(shutil.rmtree, beside)
            made.append(Program("quorvel-open", stub_beside(LAUNCHER, beside), self.game))
        if WINDOW and window:
            made.append(Program("quorvel", [WINDOW], self.game))
        return made

    def make_game_folder(self, name):
        folder = self.game / name
        (folder / LIST.parent).mkdir(parents=True, exist_ok=True)
        (folder / LIST).write_bytes(b"$Ban::numBans = 1;\r\n")
        return folder

    def test_both_answer_a_command_line_alike(self):
        for program in self.programs():
            for name, (arguments, worked_in, status, stdout, stderr) in cases_of(
                    program.name).items():
                with self.subTest(program=program.name, case=name):
                    shutil.rmtree(self.game)
                    self.game.mkdir()
                    self.make_game_folder("game")
                    folder = self.make_game_folder(worked_in) if worked_in else None
                    done, out, err = program.run(arguments)
                    expected = {"quorvel-clear": 1, "quorvel-open": 2}
                    self.assertEqual(done, expected[program.name] if status is None else status,
                                     err)
                    self.assertRegex(out, stdout.replace("NAME", program.name))
                    self.assertRegex(err, stderr.replace("NAME", program.name))
                    self.assertNotIn("\x1b", err + out)
                    if folder:
                        self.assertTrue(program.did_its_work_in(folder), folder)
                    self.assertEqual((self.game / "game" / LIST).read_bytes(),
                                     b"$Ban::numBans = 1;\r\n", "the folder given with a refusal")

    def test_the_help_is_what_the_manual_page_and_the_readme_say(self):
        readme = words((SOURCE / "README.md").read_text())
        listed_on = {}  # page: the spellings its programs' help texts list
        for program in self.programs(window=True):
            with self.subTest(program.name):
                _, help_text, _ = program.run(["--help"])
                usage = help_text.splitlines()[0].removeprefix("Usage: ")
                manual = MANUAL[program.name]
                synopsis = [part.strip() for part in
                            roff_words(manual_section(manual, "SYNOPSIS")).split(" | ")]
                self.assertIn(usage.lower(), synopsis)
                self.assertIn(f"`{usage.lower()}`", readme)
                options = roff_words(manual_section(manual, "OPTIONS"))
                listed = help_options(help_text)
                self.assertTrue(listed)
                for spellings, description in listed.items():
                    named = ", ".join(spellings)
                    self.assertIn(f"| {named} {description.lower()}", options)
                    for spelling in spellings:
                        self.assertIn(f"`{spelling}`", readme)
                listed_on.setdefault(manual, set()).update(listed)
                habits = words(re.search(HABITS, help_text, re.M | re.S)[0])
                self.assertIn(habits.removesuffix("."), options)
                self.assertIn(habits.removesuffix(")."), readme)
                lone_dash = [line for line in help_text.splitlines()
                             if line.startswith("A lone -")]
                self.assertEqual(bool(lone_dash), program.name != "quorvel")
                for line in lone_dash:
                    self.assertIn(line.lower(), options)
                    self.assertIn(line.lower(), readme)
        for manual, listed in listed_on.items():
            options = roff_words(manual_section(manual, "OPTIONS"))
            self.assertEqual(len(re.findall(r"\| -", options)), len(listed),
                             f"{manual} lists no option its programs lack")

    @unittest.skipUnless(WINE, "the switches are Windows'")
    def test_the_switches_are_what_readme_txt_says(self):
        """Every switch and option the help names, and every exit status, is in
        the README.txt of the zip."""
        text = words((SOURCE / "resources" / "README.txt").read_text())
        _, help_text, _ = Program("quorvel-clear", front_ends.command(), self.game).run(["/?"])
        switches = re.search(r"in any letter case: (.*?)\.\n", help_text, re.S)[1]
        for switch in switches.replace("\n", " ").split(", "):
            self.assertIn(f" {switch},", text + ",")
        for spellings in help_options(help_text):
            for spelling in spellings:
                self.assertIn(f" {spelling}", text)
        for status in ("0", "1", "2"):
            self.assertRegex(text, rf"\b{status} (every|a list|the command line)")


if __name__ == "__main__":
    unittest.main()
