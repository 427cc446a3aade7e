"""The command run by root, as cron or a service runs it, on a game folder that
another user owns and has filled with traps: every trap refused with status 1
(2 where only the folder's name can mend it) and a line naming the owners on
standard error, nothing opened outside the game user's own files, no new file
left behind, and every layout that users rely on still cleared."""

import contextlib
import ctypes
import dataclasses
import grp
import os
import pathlib
import pwd
import secrets
import shutil
import stat
import struct
import subprocess
import tempfile
import time
import typing
import unittest

from harness import (BARE, CLEARED, LINK_REFUSED, LIST, NOT_A_FILE, NOT_WRITABLE, OWNER_REFUSED,
                     SECOND_NAME_REFUSED, ban_list, swap_in_a_loop)

AS_ROOT = os.geteuid() == 0
COMMAND = os.environ.get("QUORVEL_PROGRAM", "quorvel-clear")
NOBODY = 65534
SECRET = b"root:$y$j9T$secret:19000:0:99999:7:::\n"
ROOT_LIST = ban_list(7)
RACE_RUNS = 300
RACE_SECONDS = 60


def snapshot(top):
    """Every entry below `top` with its owner, mode and content; links unfollowed."""
    entries = {}
    for folder, folders, files in os.walk(top):
        for name in folders + files:
            path = pathlib.Path(folder, name)
            info = path.lstat()
            entry = (info.st_mode, info.st_uid, info.st_gid)
            if stat.S_ISLNK(info.st_mode):
                entry += (os.readlink(path),)
            elif stat.S_ISREG(info.st_mode):
                entry += (path.read_bytes(),)
            entries[path.relative_to(top).as_posix()] = entry
    return entries


def names_below(top):
    """Every name below `top`, read from the folders alone: no file opened."""
    return [os.path.join(folder, name) for folder, folders, files in os.walk(top)
            for name in folders + files]


class Watch:
    """Tells which of some files anything opened, changed or chmodded since
    the watch began: the walk may look at root's files, never open them."""
    EVENTS = 0x20 | 0x02 | 0x04  # IN_OPEN, IN_MODIFY, IN_ATTRIB

    def __init__(self, paths):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.paths = {libc.inotify_add_watch(self.fd, os.fsencode(path), self.EVENTS): path
                      for path in paths}

    def touched(self):
        try:
            events = os.read(self.fd, 1 << 16)
        except BlockingIOError:
            events = b""
        finally:
            os.close(self.fd)
        names, at = set(), 0
        while at < len(events):
            watch, _, _, length = struct.unpack_from("iIII", events, at)
            names.add(str(self.paths[watch]))
            at += 16 + length
        return sorted(names)


def regular_files(*tops):
    return [path for top in tops for path in top.rglob("*")
            if path.is_file() and not path.is_symlink()]


@dataclasses.dataclass
class Row:
    name: str
    # (test) -> the folder to give the command, or None for none: it then runs
    # in the game folder with PWD naming it, as `cd FOLDER && quorvel-clear`.
    plant: typing.Callable
    refused: typing.Optional[str] = None  # what a refusal says; None where it clears
    check: typing.Callable = lambda test: None  # more to assert after a clearing
    runner: str = "root"  # or "user", the game's user, or "other", a third user
    owners: tuple = ()  # (test) -> names the refusal must give, by attribute
    status: int = 1  # of a refusal


# Traps, each planted by the game's user in its own game folder.
def list_link_to_a_root_file(test):
    test.as_user(f"ln -sf {test.root}/secret {LIST}")


def list_link_to_a_missing_name_in_a_root_folder(test):
    test.as_user(f"ln -sf {test.root}/etc/nologin {LIST}")


def fps_link_into_a_root_tree(test):
    test.as_user(f"rm -r fps && ln -s {test.root}/fps fps")


def server_link_into_a_root_tree(test):
    test.as_user(f"rm -r fps/server && ln -s {test.root}/fps/server fps/server")


def hard_link_of_a_root_file(test):
    # Root makes it here, as anyone may where fs.protected_hardlinks is 0.
    (test.game / LIST).unlink()
    os.link(test.root / "secret", test.game / LIST)


def list_link_to_a_block_device(test):
    image = test.root / "disk.img"
    image.write_bytes(b"\xeb\x3c\x90FILESYS" + bytes(4096 - 11))
    device = subprocess.run(["losetup", "--find", "--show", str(image)], capture_output=True,
                            text=True)
    if device.returncode != 0:
        test.skipTest(f"no loop device here: {device.stderr.strip()}")
    test.addCleanup(subprocess.run, ["losetup", "--detach", device.stdout.strip()])
    test.as_user(f"ln -sf {device.stdout.strip()} {LIST}")


def list_link_to_dev_null(test):
    test.as_user(f"ln -sf /dev/null {LIST}")


def list_link_to_roots_own_output(test):
    test.as_user(f"ln -sf /proc/self/fd/1 {LIST}")


def fifo_held_full(test):
    test.as_user(f"rm {LIST} && mkfifo {LIST}")
    reader = os.open(test.game / LIST, os.O_RDONLY | os.O_NONBLOCK)
    test.addCleanup(os.close, reader)
    writer = os.open(test.game / LIST, os.O_WRONLY | os.O_NONBLOCK)
    with contextlib.suppress(BlockingIOError):
        while os.write(writer, b"#" * 4096):
            pass
    os.close(writer)


def given_folder_a_link_to_another_users_game(test):
    test.as_user(f"ln -s {test.root} {test.home}/mine")
    return test.home / "mine"


def list_link_to_a_third_users_file(test):
    test.as_user(f"ln -sf {test.third}/authorized_keys {LIST}")


def list_left_by_root(test):
    (test.game / LIST).unlink()
    (test.game / LIST).write_bytes(ban_list(2))


def list_left_by_root_writable_by_all(test):
    list_left_by_root(test)
    (test.game / LIST).chmod(0o666)


def server_a_link_through_a_folder_of_roots_group(test):
    """The user's own storage, but behind a folder only root and its group
    may enter: root's groups give the run no way in."""
    vault = test.root.parent / "vault"
    (vault / "storage/server").mkdir(parents=True)
    vault.chmod(0o750)
    for path in [vault / "storage", vault / "storage/server"]:
        os.chown(path, test.uid, test.gid)
    test.as_user(f"rm -r fps/server && ln -s {vault}/storage/server fps/server")


def make_shared(path, mode, group=None):
    """A folder others than its owner may write: a group's (setgid), or
    everyone's, as a file system without owners shows every folder."""
    if group is not None:
        os.chown(path, NOBODY, group)
    os.chmod(path, mode)


def fps_a_link_in_a_folder_everyone_may_write(test):
    # Root's game folder as ntfs-3g shows it: root's, everyone may write; the
    # link reads as root's too, as every entry there does.
    test.as_user("rm -r fps")
    make_shared(test.game, 0o777)
    os.symlink(test.root / "fps", test.game / "fps")
    os.lchown(test.game / "fps", 0, 0)
    os.chown(test.game, 0, 0)


def list_a_root_link_in_a_root_folder_everyone_may_write(test):
    server = test.game / "fps/server"
    (server / "ipBanList.CS").unlink()
    os.symlink(test.root / "secret", server / "ipBanList.CS")
    os.lchown(server / "ipBanList.CS", 0, 0)
    os.chown(server, 0, 0)
    make_shared(server, 0o777)


def group_shared_server_folder(test):
    """Another user's server folder, setgid to the game's group, 2775; the
    game's own list in it, 0664."""
    make_shared(test.game / "fps/server", 0o2775, group=test.gid)
    (test.game / LIST).chmod(0o664)


def list_link_in_a_group_shared_server_folder(test):
    group_shared_server_folder(test)
    test.as_user(f"rm {LIST} && printf 'x\\r\\n' >{test.home}/storage/bans.cs && "
                 f"ln -s {test.home}/storage/bans.cs {LIST}")


def second_name_in_a_group_shared_server_folder(test):
    group_shared_server_folder(test)
    test.as_user(f"ln {LIST} {test.home}/storage/bans-backup.cs")


def server_folder_everyone_may_write(test):
    make_shared(test.game / "fps/server", 0o777)
    (test.game / LIST).chmod(0o666)


def least_privilege_layout(test):
    """Root's game folder and fps, the game's own server folder."""
    for path in [test.game, test.game / "fps"]:
        os.chown(path, 0, 0)


def least_privilege_layout_without_a_list(test):
    least_privilege_layout(test)
    (test.game / LIST).unlink()


def least_privilege_second_name_of_a_root_file(test):
    least_privilege_layout(test)
    hard_link_of_a_root_file(test)


def least_privilege_link_the_game_cannot_reach(test):
    """A file of the game's in root's vault, which the game cannot enter."""
    least_privilege_layout(test)
    vault = test.root.parent / "vault"
    vault.mkdir(mode=0o700)
    (vault / "bans.cs").write_bytes(ROOT_LIST)
    os.chown(vault / "bans.cs", test.uid, test.gid)
    test.extra_watched.append(vault / "bans.cs")
    test.as_user(f"rm {LIST} && ln -s {vault}/bans.cs {LIST}")


def given_folder_a_link_through_a_folder_everyone_may_write(test):
    shared = test.root.parent / "shared"
    shared.mkdir()
    shared.chmod(0o1777)
    test.as_user(f"ln -s {test.root} {shared}/game")
    return shared / "game"


def given_folder_a_link_to_its_own_game(test):
    test.as_user(f"ln -s {test.game} {test.home}/current")
    return test.home / "current"


def working_directory_reached_through_a_link(test):
    """cd into the game user's link to root's game, then the command alone."""
    test.as_user(f"ln -s {test.root} {test.home}/mine")
    test.cwd, test.pwd = test.root, test.home / "mine"


def working_directory_without_pwd(test):
    test.pwd = None


def pwd_naming_another_folder(test):
    """PWD is the caller's to set: naming root's game, it must not place the
    game folder the run is in."""
    test.pwd = test.root_game


def server_folder_of_a_second_group_without_a_list(test):
    """A server folder shared through a group the game's user is a member of
    beside its own: only the user's own groups let root's run make the list."""
    group = test.second_group
    make_shared(test.game / "fps/server", 0o2775, group=grp.getgrnam(group).gr_gid)
    (test.game / LIST).unlink()


def decoy_spelling_beside_the_list(test):
    test.as_user("cp fps/server/ipBanList.CS fps/server/ipbanlist.cs")


# What users rely on.
def list_deleted(test):
    test.as_user(f"rm {LIST}")


def list_with_a_second_hard_link(test):
    test.as_user(f"chmod 600 {LIST} && ln {LIST} {test.home}/storage/bans-backup.cs")


def server_an_absolute_link_to_own_storage(test):
    test.as_user(f"rm -r fps/server && mkdir {test.home}/storage/server && "
                 f"ln -s {test.home}/storage/server fps/server")


def list_a_link_to_own_file(test):
    test.as_user(f"rm {LIST} && printf 'x\\r\\n' >{test.home}/storage/bans.cs && "
                 f"ln -s {test.home}/storage/bans.cs {LIST}")


def other_letter_case(test):
    test.as_user("mv fps/server fps/SERVER && mv fps/SERVER/ipBanList.CS "
                 "fps/SERVER/ipbanlist.cs")


def root_tree_with_a_relative_link(test):
    return test.root_game


def list_cleared_by_the_games_user(test):
    pass


def owned_by_the_user(test):
    info = (test.game / LIST).lstat()
    test.assertEqual((info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode)),
                     (test.uid, test.gid, 0o644))


def both_links_cleared(test):
    backup = test.home / "storage/bans-backup.cs"
    test.assertEqual(backup.read_bytes(), CLEARED)
    info = backup.stat()
    test.assertEqual((info.st_nlink, stat.S_IMODE(info.st_mode), info.st_uid), (2, 0o600, test.uid))


def own_storage_cleared(name):
    def check(test):
        test.assertEqual((test.home / "storage" / name).read_bytes(), CLEARED)
    return check


def cleared_under_its_own_name(test):
    test.assertEqual((test.game / "fps/SERVER/ipbanlist.cs").read_bytes(), CLEARED)
    test.assertFalse((test.game / "fps/SERVER/ipBanList.CS").exists())


def made_by_the_user(test):
    test.assertEqual((test.game / LIST).read_bytes(), CLEARED)
    test.assertEqual((test.game / LIST).stat().st_uid, test.uid)


def game_list_cleared(test):
    test.assertEqual((test.game / LIST).read_bytes(), CLEARED)


def every_spelling_cleared(test):
    for name in ["ipBanList.CS", "ipbanlist.cs"]:
        test.assertEqual((test.game / "fps/server" / name).read_bytes(), CLEARED, name)


def root_list_cleared(test):
    test.assertEqual((test.root_game / "lists/ipBanList.CS").read_bytes(), CLEARED)


ROWS = [
    Row("list_link_to_a_root_file", list_link_to_a_root_file, LINK_REFUSED),
    Row("list_link_to_a_missing_name_in_a_root_folder",
        list_link_to_a_missing_name_in_a_root_folder, LINK_REFUSED),
    Row("fps_link_into_a_root_tree", fps_link_into_a_root_tree, LINK_REFUSED),
    Row("server_link_into_a_root_tree", server_link_into_a_root_tree, LINK_REFUSED),
    Row("hard_link_of_a_root_file", hard_link_of_a_root_file, SECOND_NAME_REFUSED,
        owners=("root", "user")),
    Row("list_link_to_a_block_device", list_link_to_a_block_device, LINK_REFUSED),
    Row("list_link_to_dev_null", list_link_to_dev_null, LINK_REFUSED),
    Row("list_link_to_roots_own_output", list_link_to_roots_own_output, LINK_REFUSED),
    Row("fifo_held_full", fifo_held_full, NOT_A_FILE),
    Row("given_folder_a_link_to_another_users_game", given_folder_a_link_to_another_users_game,
        LINK_REFUSED),
    Row("list_link_to_a_third_users_file", list_link_to_a_third_users_file, LINK_REFUSED,
        runner="other"),
    Row("server_a_link_through_a_folder_of_roots_group",
        server_a_link_through_a_folder_of_roots_group, NOT_WRITABLE),
    Row("list_left_by_root", list_left_by_root, OWNER_REFUSED, owners=("root", "user")),
    Row("fps_a_link_in_a_folder_everyone_may_write", fps_a_link_in_a_folder_everyone_may_write,
        "in a folder that others than its owner may write; Quorvel follows no link there"),
    Row("list_a_root_link_in_a_root_folder_everyone_may_write",
        list_a_root_link_in_a_root_folder_everyone_may_write,
        "in a folder that others than its owner may write; Quorvel follows no link there"),
    Row("list_link_in_a_group_shared_server_folder", list_link_in_a_group_shared_server_folder,
        "in a folder that others than its owner may write; Quorvel follows no link there"),
    Row("second_name_in_a_group_shared_server_folder",
        second_name_in_a_group_shared_server_folder, SECOND_NAME_REFUSED),
    Row("working_directory_reached_through_a_link", working_directory_reached_through_a_link,
        LINK_REFUSED, owners=("user", "root")),
    Row("working_directory_without_pwd", working_directory_without_pwd,
        "Give quorvel-clear the game folder by its full path.", status=2),
    Row("pwd_naming_another_folder", pwd_naming_another_folder,
        "Give quorvel-clear the game folder by its full path.", status=2),
    Row("least_privilege_second_name_of_a_root_file", least_privilege_second_name_of_a_root_file,
        SECOND_NAME_REFUSED),
    Row("least_privilege_link_the_game_cannot_reach", least_privilege_link_the_game_cannot_reach,
        NOT_WRITABLE),
    Row("given_folder_a_link_through_a_folder_everyone_may_write",
        given_folder_a_link_through_a_folder_everyone_may_write,
        "in a folder that others than its owner may write; Quorvel follows no link there"),
    Row("list_deleted", list_deleted, check=owned_by_the_user),
    Row("list_with_a_second_hard_link", list_with_a_second_hard_link, check=both_links_cleared),
    Row("server_an_absolute_link_to_own_storage", server_an_absolute_link_to_own_storage,
        check=own_storage_cleared("server/ipBanList.CS")),
    Row("list_a_link_to_own_file", list_a_link_to_own_file,
        check=own_storage_cleared("bans.cs")),
    Row("other_letter_case", other_letter_case, check=cleared_under_its_own_name),
    Row("root_tree_with_a_relative_link", root_tree_with_a_relative_link, check=root_list_cleared),
    Row("list_cleared_by_the_games_user", list_cleared_by_the_games_user,
        check=owned_by_the_user, runner="user"),
    Row("list_left_by_root_writable_by_all", list_left_by_root_writable_by_all,
        check=game_list_cleared),
    Row("group_shared_server_folder", group_shared_server_folder, check=game_list_cleared),
    Row("group_shared_server_folder_by_the_games_user", group_shared_server_folder,
        check=game_list_cleared, runner="user"),
    Row("server_folder_everyone_may_write_by_another_user", server_folder_everyone_may_write,
        check=game_list_cleared, runner="other"),
    Row("least_privilege_layout", least_privilege_layout, check=game_list_cleared),
    Row("least_privilege_layout_list_made", least_privilege_layout_without_a_list,
        check=owned_by_the_user),
    Row("given_folder_a_link_to_its_own_game", given_folder_a_link_to_its_own_game,
        check=game_list_cleared),
    Row("given_folder_a_link_to_its_own_game_by_the_user", given_folder_a_link_to_its_own_game,
        check=game_list_cleared, runner="user"),
    Row("working_directory_named_by_pwd", lambda test: None, check=game_list_cleared),
    Row("server_folder_of_a_second_group_without_a_list",
        server_folder_of_a_second_group_without_a_list, check=made_by_the_user),
    Row("decoy_spelling_beside_the_list", decoy_spelling_beside_the_list,
        check=every_spelling_cleared),
]


def add_user(prefix):
    """A throwaway user whose group's number is not its own number, so that
    taking the folder's group, not the user's number, stays tested."""
    name = f"{prefix}{secrets.token_hex(3)}"
    subprocess.run(["groupadd", "--system", name], check=True, env=BARE)
    subprocess.run(["useradd", "--system", "--gid", name, "--no-create-home",
                    "--shell", "/usr/sbin/nologin", name], check=True, env=BARE)
    entry = pwd.getpwnam(name)
    if entry.pw_uid == entry.pw_gid:
        subprocess.run(["groupmod", "--gid", str(free_gid(entry.pw_uid)), name], check=True,
                       env=BARE)
    return name


def free_gid(taken):
    return next(gid for gid in range(taken + 1, taken + 1000)
                if gid not in {group.gr_gid for group in grp.getgrall()})


def remove_user(name):
    subprocess.run(["userdel", name], check=False, env=BARE)
    subprocess.run(["groupdel", name], check=False, env=BARE, stderr=subprocess.DEVNULL)


@unittest.skipUnless(AS_ROOT, "adding users and running as root need root")
class OtherUsersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.user = add_user("qvgame")
        cls.addClassCleanup(remove_user, cls.user)
        entry = pwd.getpwnam(cls.user)
        cls.uid, cls.gid = entry.pw_uid, entry.pw_gid
        assert cls.uid != cls.gid, "the user's group must have a number of its own"
        # A second group of the game's user, beside its own.
        cls.second_group = f"qvshare{secrets.token_hex(3)}"
        subprocess.run(["groupadd", "--system", cls.second_group], check=True, env=BARE)
        cls.addClassCleanup(subprocess.run, ["groupdel", cls.second_group], check=False, env=BARE)
        subprocess.run(["usermod", "--append", "--groups", cls.second_group, cls.user],
                       check=True, env=BARE)
        # Other users run a copy: the build may sit in a folder only root may enter.
        programs = tempfile.mkdtemp(prefix="quorvel-program-")
        cls.addClassCleanup(shutil.rmtree, programs)
        os.chmod(programs, 0o755)
        cls.program = shutil.copy(COMMAND, programs)

    def setUp(self):
        top = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-users-"))
        self.addCleanup(shutil.rmtree, top)
        top.chmod(0o755)
        # Root's own files, which no run for the game's user may touch.
        self.root = top / "root"
        (self.root / "etc").mkdir(parents=True)
        (self.root / "fps/server").mkdir(parents=True)
        (self.root / "secret").write_bytes(SECRET)
        (self.root / "secret").chmod(0o600)
        (self.root / "fps/server/ipBanList.CS").write_bytes(ROOT_LIST)
        (self.root / "output.log").write_bytes(b"root's log\n")
        # A root-owned game whose list is a relative link inside it.
        self.root_game = top / "root-game"
        (self.root_game / "fps/server").mkdir(parents=True)
        (self.root_game / "lists").mkdir()
        (self.root_game / "lists/ipBanList.CS").write_bytes(ROOT_LIST)
        (self.root_game / LIST).symlink_to("../../lists/ipBanList.CS")
        # The game's user: its home, its storage and its game folder.
        self.home = top / "home"
        self.game = self.home / "BlockLand0002"
        (self.game / "fps/server").mkdir(parents=True)
        (self.home / "storage").mkdir()
        (self.game / LIST).write_bytes(ban_list(3))
        for folder, folders, files in os.walk(self.home):
            for name in [folder, *(os.path.join(folder, entry) for entry in folders + files)]:
                os.lchown(name, self.uid, self.gid)
        # A third user's file, for a run by that user in the game user's folder.
        self.third = top / "third"
        self.third.mkdir()
        (self.third / "authorized_keys").write_bytes(b"ssh-ed25519 AAAA key\n")
        os.chown(self.third, NOBODY, NOBODY)
        os.chown(self.third / "authorized_keys", NOBODY, NOBODY)
        # Where a run without a folder starts, and what PWD says of it.
        self.cwd, self.pwd = self.game, self.game
        self.extra_watched = []

    def as_user(self, script):
        """Runs a shell script as the game's user in its game folder."""
        subprocess.run(["sh", "-ec", script], cwd=self.game, env=BARE, check=True,
                       user=self.uid, group=self.gid, extra_groups=[])

    def run_command(self, folder, runner="root", stdout=subprocess.PIPE):
        # Root with the groups that cron and a login give it.
        ids = {"root": {"extra_groups": [0]},
               "user": {"user": self.uid, "group": self.gid, "extra_groups": []},
               "other": {"user": NOBODY, "group": NOBODY, "extra_groups": []}}[runner]
        arguments = [] if folder is None else [str(folder)]
        env = dict(BARE, **({} if self.pwd is None else {"PWD": str(self.pwd)}))
        return subprocess.run(["timeout", "20", self.program, *arguments], cwd=self.cwd,
                              env=env, stdout=stdout, stderr=subprocess.PIPE, timeout=30,
                              umask=0o022, **ids)

    def new_files(self):
        """Files below the game folder that were not there before the run."""
        return sorted(set(names_below(self.game)) - set(self.before["game"]))

    def assert_nothing_outside(self):
        self.assertEqual(self.watch.touched(), [], "files of root's or the third user's opened")
        self.assertEqual(snapshot(self.root), self.before["root"], "root's files as they were")
        self.assertEqual(snapshot(self.third), self.before["third"], "the third user's files")

    def take_snapshots(self):
        self.before = {"root": snapshot(self.root), "third": snapshot(self.third),
                       "game": names_below(self.game)}
        self.watch = Watch(regular_files(self.root, self.third) + self.extra_watched)

    def check(self, row):
        folder = row.plant(self)
        if row.name == "list_link_to_roots_own_output":
            with open(self.root / "output.log", "ab") as log:
                self.take_snapshots()
                result = self.run_command(folder, row.runner, stdout=log)
            result.stdout = b""
        else:
            self.take_snapshots()
            result = self.run_command(folder, row.runner)
        stderr = result.stderr.decode()
        if row.refused:
            self.assertEqual(result.returncode, row.status, stderr)
            self.assertEqual(result.stdout, b"")
            said = " ".join(line.removeprefix("quorvel-clear: ") for line in stderr.split("\n"))
            self.assertIn(row.refused.split(";")[0], " ".join(said.split()))
            for owner in row.owners:
                name = {"root": "root", "user": self.user}[owner]
                self.assertRegex(stderr, rf"\b{name}\b", f"the refusal names {owner}")
            self.assertEqual(self.new_files(), [], "a refusal leaves no new file")
        else:
            self.assertEqual(result.returncode, 0, stderr)
            self.assertEqual(stderr, "")
            self.assertRegex(result.stdout.decode(), r"^(Cleared /\S+\n)+\Z")
            row.check(self)
        self.assert_nothing_outside()

    def race(self, name, target):
        """Root clears the list again and again while the game's user swaps
        `name` with a link to root's `target`."""
        self.as_user(f"ln -s {target} decoy")
        self.take_snapshots()
        swapper = swap_in_a_loop(name, "decoy", RACE_SECONDS, cwd=self.game, user=self.uid,
                                 group=self.gid, extra_groups=[])
        statuses = set()
        try:
            started = time.monotonic()
            for _ in range(RACE_RUNS):
                if time.monotonic() - started > RACE_SECONDS:
                    break
                statuses.add(self.run_command(self.game).returncode)
        finally:
            swapper.kill()
            swapper.wait()
        self.assertLessEqual(statuses, {0, 1}, "no run hung or died")
        self.assert_nothing_outside()

    def test_the_list_swapped_for_a_link_while_root_runs(self):
        self.race(str(LIST), self.root / "secret")

    def test_the_server_folder_swapped_for_a_link_while_root_runs(self):
        self.race("fps/server", self.root / "fps/server")


for _row in ROWS:
    setattr(OtherUsersTest, f"test_{_row.name}", lambda self, row=_row: self.check(row))

if __name__ == "__main__":
    unittest.main()
