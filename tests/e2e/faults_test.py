"""Every failure the platform can make, through the real program's window:
one error box with the system's number, exit status 1, and the game folder
exactly as it was."""

import dataclasses
import errno
import os
import pathlib
import stat
import subprocess
import tempfile
import typing
import unittest

import accessibility
import front_ends
import x11
from harness import (CAPTION, CLEARED, ERROR_BOX, LIST, NOT_A_FILE, GameTest, ban_list,
                     start_display, stop_display)

AS_ROOT = os.geteuid() == 0
_unprivileged = None
_unprivileged_folder = None


def setUpModule():
    global _unprivileged, _unprivileged_folder
    start_display()
    _unprivileged_folder = tempfile.TemporaryDirectory(prefix="quorvel-user-")
    _unprivileged = front_ends.Unprivileged(_unprivileged_folder.name)


def tearDownModule():
    _unprivileged.shut_down()
    _unprivileged_folder.cleanup()
    stop_display()


def snapshot(game):
    """Every entry below the game folder with its kind and content, links unfollowed."""
    entries = {}
    for folder, folders, files in os.walk(game):
        for name in folders + files:
            path = pathlib.Path(folder, name)
            key = path.relative_to(game).as_posix()
            if path.is_symlink():
                entries[key] = ("link", os.readlink(path))
            elif stat.S_ISFIFO(path.stat().st_mode):
                entries[key] = ("fifo", path.stat().st_mode)  # reading it would wait
            elif path.is_dir():
                entries[key] = ("folder", path.stat().st_mode)
            else:
                entries[key] = ("file", path.stat().st_mode, path.read_bytes())
    return entries


def give_away(path, mode):
    """Hands an entry to the unprivileged user, so that only its mode decides."""
    if AS_ROOT:
        os.chown(path, front_ends.UNPRIVILEGED_ID, front_ends.UNPRIVILEGED_ID)
    path.chmod(mode)


def no_fps(test):
    pass


def no_server(test):
    (test.game / "fps").mkdir()


def server_is_a_file(test):
    (test.game / "fps").mkdir()
    (test.game / "fps/server").write_bytes(b"not a folder")


def list_name_taken_by_a_folder(test):
    (test.game / LIST).mkdir(parents=True)


def read_only_list(test):
    test.make_server_folder(ban_list(3))
    give_away(test.game / LIST.parent, 0o755)
    give_away(test.game / LIST, 0o444)


def folder_without_write_permission(test):
    test.make_server_folder()
    give_away(test.game / LIST.parent, 0o555)


def full_device(test):
    """The server folder on a small file system that a filler has filled."""
    if not AS_ROOT:
        test.skipTest("mounting a small file system needs root")
    test.make_server_folder()
    server = str(test.game / LIST.parent)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", server],
                   check=True)
    test.addCleanup(subprocess.run, ["umount", server], check=True)
    filler = os.open(os.path.join(server, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while os.write(filler, b"#" * 4096):
            pass
    except OSError as error:
        if error.errno != errno.ENOSPC:
            raise
    finally:
        os.close(filler)


def read_only_file_system(test):
    if not AS_ROOT:
        test.skipTest("a read-only bind mount needs root")
    test.make_server_folder(ban_list(3))
    server = str(test.game / LIST.parent)
    subprocess.run(["mount", "--bind", server, server], check=True)
    test.addCleanup(subprocess.run, ["umount", server], check=True)
    subprocess.run(["mount", "-o", "remount,bind,ro", server], check=True)


def link_loop(test):
    test.make_server_folder()
    (test.game / LIST).symlink_to(LIST.name)


def fifo_without_a_reader(test):
    test.make_server_folder()
    os.mkfifo(test.game / LIST)


def held_open_without_sharing(test):
    test.make_server_folder(ban_list(3))
    test.hold_list()


def late_write_error(test, code):
    """The list is written, and the close reports that the bytes were not
    kept: a network file system or a quota may say so only then."""
    test.make_server_folder(ban_list(3))
    test.program_env = {"LD_PRELOAD": os.environ["QUORVEL_CLOSE_FAILS"],
                        "QUORVEL_CLOSE_ERROR": str(code)}


def close_reports_an_io_error(test):
    late_write_error(test, errno.EIO)


def close_reports_the_quota_exceeded(test):
    late_write_error(test, errno.EDQUOT)


# What the box tells the user to do, by cause.
# Quorvel.exe is copied into the game folder; quorvel is installed and started there.
FOLDER_MISSING = ("Put Quorvel in the BlockLand0002 folder and start it from there."
                  if front_ends.WINE else
                  "Start Quorvel from the applications menu and choose the BlockLand0002 "
                  "folder, or run quorvel-open with that folder.")
NOT_WRITABLE = ("Make sure the ban list is not read-only or open in another program, and that "
                "you may write to its folder.")
WRITE_FAILED = "Make sure the drive has free space and is working, then start Quorvel again."


@dataclasses.dataclass
class Fault:
    prepare: typing.Callable
    gtk: typing.Optional[int]  # the error number each front end must show,
    wine: typing.Optional[int]  # None where the platform cannot make the fault
    advice: str
    unprivileged: bool = False
    written: bool = False  # the list was cut and written before the failure


# Windows numbers: 3 path not found, 5 access denied, 32 sharing violation,
# 112 disk full, 1921 name cannot be resolved.
FAULTS = [
    Fault(no_fps, errno.ENOENT, 3, FOLDER_MISSING),
    Fault(no_server, errno.ENOENT, 3, FOLDER_MISSING),
    Fault(server_is_a_file, errno.ENOTDIR, 3, FOLDER_MISSING),
    Fault(list_name_taken_by_a_folder, errno.EISDIR, 5, NOT_WRITABLE),
    Fault(read_only_list, errno.EACCES, 5, NOT_WRITABLE, unprivileged=True),
    Fault(folder_without_write_permission, errno.EACCES, 5, NOT_WRITABLE, unprivileged=True),
    # The list made there takes no byte and is removed again: no new file stays.
    Fault(full_device, errno.ENOSPC, 112, WRITE_FAILED),
    Fault(read_only_file_system, errno.EROFS, 5, NOT_WRITABLE),
    Fault(link_loop, errno.ELOOP, 1921, NOT_WRITABLE),
    Fault(fifo_without_a_reader, errno.ENXIO, None, NOT_WRITABLE),  # the window did not freeze
    Fault(held_open_without_sharing, None, 32, NOT_WRITABLE),
    Fault(close_reports_an_io_error, errno.EIO, None, WRITE_FAILED, written=True),
    Fault(close_reports_the_quota_exceeded, errno.EDQUOT, None, WRITE_FAILED, written=True),
]


class FaultTest(GameTest):
    def check(self, fault):
        number = fault.wine if front_ends.WINE else fault.gtk
        if number is None:
            self.skipTest(f"{front_ends.NAME} has no such failure")
        self.game.chmod(0o755)
        fault.prepare(self)
        before = snapshot(self.game)
        user = _unprivileged if fault.unprivileged else None
        bus = None
        if not front_ends.WINE:
            bus = accessibility.Bus(user.as_user if user else ())
            self.addCleanup(bus.stop)
        env = bus.environment() if bus else front_ends.environment()
        env.update(getattr(self, "program_env", {}))
        program = self.start(command=user.command if user else None, env=env)
        x11.click(program.window, *program.layout.button_middle)
        box = x11.wait_for_window(ERROR_BOX)
        self.assertEqual(x11.settled_windows(ERROR_BOX), [box], "exactly one error box")
        self.assertEqual(x11.visible_windows(f"^Quorvel - Error {number}$"), [box])
        self.check_box_reads(fault, number, program, bus, user)
        x11.press(box, "Return")
        self.assertEqual(program.exit_status(), 1)
        if fault.written:
            kind, mode, _ = before[LIST.as_posix()]
            before[LIST.as_posix()] = (kind, mode, CLEARED)
        self.assertEqual(snapshot(self.game), before, "the game folder is as it was")

    def check_box_reads(self, fault, number, program, bus, user):
        """A screen reader gets the box as a modal alert with everything it shows."""
        path = os.path.join(os.path.realpath(self.game), LIST)
        if front_ends.WINE:
            wine = user.wine_command if user else front_ends.wine()
            reader = os.environ["QUORVEL_MSAA_TREE"]
            reader = user.helper(reader) if user else reader
            text = accessibility.msaa_tree(f"Quorvel - Error {number}", wine, reader).texts()
            self.assertRegex(text, rf"Error {number}: \S")
            path = "Z:" + path.replace("/", "\\")
            window = accessibility.msaa_tree(CAPTION.strip("^$"), wine, reader)
            self.assertIn("unavailable", window.states, "the box keeps the window from input")
        else:
            alerts = [node for node in bus.tree(program.process.pid).children
                      if node.role == "alert"]
            self.assertEqual(len(alerts), 1, "one alert")
            self.assertIn("modal", alerts[0].states)
            self.assertEqual(alerts[0].name, f"Quorvel - Error {number}")
            text = alerts[0].texts()
            self.assertIn(f"Error {number}: {os.strerror(number)}", text)
        self.assertIn("The ban list could not be cleared.", text)
        self.assertIn(f"File: {path}", text)
        self.assertIn(fault.advice, text)
        for other in {FOLDER_MISSING, NOT_WRITABLE, WRITE_FAILED, NOT_A_FILE} - {fault.advice}:
            self.assertNotIn(other, text)


for _fault in FAULTS:
    setattr(FaultTest, f"test_{_fault.prepare.__name__}",
            lambda self, fault=_fault: self.check(fault))

if __name__ == "__main__":
    unittest.main()
