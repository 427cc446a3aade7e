"""Every command line in the EXAMPLES of the manual pages is run as written,
in sample game folders at the places it names, and does what the command is
documented to do: each folder given, or the current one, is cleared and named
on standard output unless -q is given."""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

from harness import CLEARED, LIST, ban_list

SOURCE = pathlib.Path(__file__).resolve().parents[2]
PAGES = ["quorvel-clear.1.in", "quorvel.1.in"]
COMMAND = "quorvel-clear"
QUIET = {"-q", "--quiet"}
# A line of a crontab: five time fields, then the command cron gives to sh.
CRON_LINE = re.compile(r"^(?:[\d*/,-]+\s+){5}(?P<command>\S.*)$")
# A block with a section header is a unit file, not shell (its first line may
# be a comment naming its place): its lines are checked where the units are,
# by systemd-analyze.
UNIT_HEADER = re.compile(r"^\[\w+\]$")
# A restart of the server's units clears through their ExecStartPre=, which
# the units' own test checks; no service manager runs here.
SERVICE_MANAGER = {"systemctl", "/usr/bin/systemctl"}
# Absolute places the examples name, each lent a folder of the test's own in a
# mount namespace of the run's.
LENT = ["/srv"]


def roff_text(line):
    """A line of a page as its reader sees it in a no-fill block."""
    return line.replace("\\-", "-").replace("\\&", "").replace("\\e", "\\")


def example_blocks(page):
    """The no-fill blocks of a page's EXAMPLES, each a list of lines."""
    text = (SOURCE / "resources" / page).read_text()
    section = re.search(r"^\.SH \"?EXAMPLES\"?\n(.*?)(?=^\.SH |\Z)", text, re.S | re.M)
    if not section:
        return []
    blocks = re.findall(r"^\.nf\n(.*?)^\.fi$", section[1], re.S | re.M)
    return [[roff_text(line) for line in block.splitlines() if line.strip()] for block in blocks]


def restarts_a_unit(line):
    return shlex.split(line)[0] in SERVICE_MANAGER


def shell_blocks():
    """(page, lines, by cron) of every example block that is run from a shell
    or a crontab; unit files are left out."""
    found = []
    for page in PAGES:
        for block in example_blocks(page):
            if any(UNIT_HEADER.match(line) for line in block):
                continue
            by_cron = [CRON_LINE.match(line) for line in block]
            if all(by_cron):
                found += [(page, [match["command"]], True) for match in by_cron
                          if not restarts_a_unit(match["command"])]
            elif lines := [line for line in block if not restarts_a_unit(line)]:
                found.append((page, lines, False))
    return found


class Sandbox:
    """A home, a working folder, the places the examples name and a PATH that
    holds the built command, all in one temporary folder."""

    def __init__(self, folder):
        self.root = pathlib.Path(folder)
        self.home = self.root / "home"
        self.work = self.root / "work"
        self.bin = self.root / "bin"
        for path in [self.home, self.work, self.bin, *(self.lent(place) for place in LENT)]:
            path.mkdir(parents=True)
        (self.bin / COMMAND).symlink_to(os.environ["QUORVEL_PROGRAM"])

    def lent(self, place):
        return self.root / "lent" / place.lstrip("/")

    def on_disk(self, path):
        """Where a path the command sees lies in the sandbox."""
        for place in LENT:
            if path == place or path.startswith(place + "/"):
                return self.lent(place) / os.path.relpath(path, place)
        return pathlib.Path(path)

    def environment(self):
        return {"PATH": f"{self.bin}:/usr/bin:/bin", "HOME": str(self.home),
                "LOGNAME": os.environ.get("LOGNAME", "root"), "SHELL": "/bin/sh",
                "LC_ALL": "C.UTF-8"}

    def run(self, lines, cwd):
        """The lines in one shell, the lent places bound where they are named."""
        binds = "".join(f"mount --bind {shlex.quote(str(self.lent(place)))} {place} && "
                        for place in LENT)
        script = binds + 'exec sh -c "$1"'
        namespace = ["unshare", "--mount", "--propagation", "private"]
        if os.geteuid() != 0:
            namespace.append("--map-root-user")
        return subprocess.run([*namespace, "sh", "-c", script, "sh", "\n".join(lines)],
                              cwd=cwd, env=self.environment(), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60)


def clears(lines, sandbox, cwd):
    """[(list as the command names it, list on disk, quiet)] for each run of the
    command in the lines, following each cd; anything else is no example the
    test knows how to judge."""
    expected = []
    for line in lines:
        words = [str(sandbox.home) + word[1:] if word == "~" or word.startswith("~/") else word
                 for word in shlex.split(line)]
        if words[0] == "cd":
            cwd = os.path.join(cwd, words[1])
            continue
        assert words[0] == COMMAND, f"an example this test cannot judge: {line}"
        options = words[1:words.index("--")] if "--" in words else words[1:]
        folders = [word for word in options if not word.startswith("-")]
        folders += words[words.index("--") + 1:] if "--" in words else []
        quiet = bool(QUIET & set(options))
        for folder in folders or [cwd]:
            listed = os.path.normpath(os.path.join(cwd, folder, LIST))
            expected.append((listed, sandbox.on_disk(listed), quiet))
    return expected


def mounts_can_be_lent():
    """Whether a private mount namespace can be made here: not in a chroot,
    whose root is no mount of its own to make private."""
    if not shutil.which("unshare"):
        return False
    done = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"],
                          capture_output=True)
    return done.returncode == 0


@unittest.skipUnless(mounts_can_be_lent(), "the examples' places are lent in a mount namespace, "
                     "which a chroot cannot make private")
class ManualExamplesTest(unittest.TestCase):
    def sandbox(self):
        folder = tempfile.mkdtemp(prefix="quorvel-examples-")
        self.addCleanup(shutil.rmtree, folder)
        return Sandbox(folder)

    def test_the_pages_have_examples_to_run(self):
        self.assertTrue(any(page == PAGES[0] for page, _, _ in shell_blocks()))

    def test_each_example_clears_the_lists_it_names_and_says_so_unless_quiet(self):
        for page, lines, by_cron in shell_blocks():
            with self.subTest(page=page, example=lines):
                sandbox = self.sandbox()
                # cron starts its commands in the user's home.
                cwd = sandbox.home if by_cron else sandbox.work
                expected = clears(lines, sandbox, str(cwd))
                self.assertTrue(expected)
                for _, on_disk, _ in expected:
                    on_disk.parent.mkdir(parents=True, exist_ok=True)
                    on_disk.write_bytes(ban_list(3))
                done = sandbox.run(lines, cwd)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                named = "".join(f"Cleared {listed}\n" for listed, _, quiet in expected
                                if not quiet)
                self.assertEqual(done.stdout, named)
                for _, on_disk, _ in expected:
                    self.assertEqual(on_disk.read_bytes(), CLEARED, on_disk)


if __name__ == "__main__":
    unittest.main()
