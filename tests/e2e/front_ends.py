"""How to start each front end: the GTK program, or Quorvel.exe under Wine."""

import os
import pathlib
import shutil
import subprocess

import x11

NAME = os.environ.get("QUORVEL_FRONT_END", "gtk")
WINE = NAME == "wine"
UNPRIVILEGED_ID = 65534  # nobody, nogroup
# The fonts the GTK tests measure with, so that fonts added to the machine
# change nothing.
FONTS = pathlib.Path(__file__).with_name("fonts.conf")
# Wine finds a prefix's server below TMPDIR; tests/wine/run gives Wine none, so
# every server is below /tmp, whatever temporary folder a test has.


def wine_environment(**more):
    """The environment of a Wine tool a test runs itself: without TMPDIR, as
    tests/wine/run has it, so that it finds the prefix's one server."""
    env = {name: value for name, value in os.environ.items() if name != "TMPDIR"}
    env.update(more)
    return env


def command(wine_prefix=None):
    """The command that starts the program named by QUORVEL_PROGRAM."""
    program = os.environ["QUORVEL_PROGRAM"]
    if WINE:
        return wine(program, prefix=wine_prefix)
    return [program]


def wine(*args, prefix=None):
    """A command run under Wine, in the tests' prefix unless another is given."""
    return [os.environ["QUORVEL_WINE_RUN"], prefix or os.environ["QUORVEL_WINEPREFIX"], *args]


def wine_prefix_at_dpi(folder, dpi):
    """A copy of the tests' prefix whose screen is set to the given DPI,
    sharing its files where Wine allows, as every test's prefix does."""
    prefix = os.path.join(folder, f"prefix-{dpi}dpi")
    subprocess.run(wine(), check=True)  # makes the base prefix if need be
    subprocess.run(wine(prefix=prefix), check=True,
                   env=dict(os.environ, QUORVEL_WINE_TEMPLATE=os.environ["QUORVEL_WINEPREFIX"]))
    subprocess.run(wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dpi), "/f", prefix=prefix),
                   check=True, capture_output=True)
    return prefix


def _drive_window(window, *step, prefix=None):
    subprocess.run(wine(os.environ["QUORVEL_DRIVE_WINDOW"], x11.title(window), *map(str, step),
                        prefix=prefix), check=True, capture_output=True)


def resize(window, width, height, prefix=None):
    """Gives the window this size, as X measures it and as a user's drag does;
    Quorvel.exe's through its own Win32 call, which Wine 10 follows without a
    window manager."""
    if WINE:
        _drive_window(window, "size", width, height, prefix=prefix)
    else:
        x11.resize(window, width, height)


def take_focus(window, prefix=None):
    """Switches to the window as a user does: a Windows program's made active
    through SetForegroundWindow, as Wine 10 ignores WM_TAKE_FOCUS without a
    window manager, and given the X focus, as a window manager gives it."""
    if WINE:
        _drive_window(window, "activate", prefix=prefix)
        x11.xdotool("windowfocus", "--sync", window)
    else:
        x11.take_focus(window)


def _registry_value(value):
    if isinstance(value, bytes):
        return "hex:" + ",".join(f"{byte:02x}" for byte in value)
    return f'"{value}"'


def set_wine_registry(prefix, keys):
    """Writes values of the current user into a prefix: {key: {name: text or bytes}}."""
    lines = ["REGEDIT4", ""]
    for key, values in keys.items():
        lines += [f"[HKEY_CURRENT_USER\\{key}]",
                  *(f'"{name}"={_registry_value(value)}' for name, value in values.items()), ""]
    path = os.path.join(prefix, "quorvel-settings.reg")
    pathlib.Path(path).write_text("\r\n".join(lines))
    subprocess.run(wine("regedit", "/S", "Z:" + path, prefix=prefix), check=True,
                   capture_output=True)


def environment(accessibility_bus=None):
    """The program's environment; GTK's accessibility bridge only where the
    tests run a private bus for it."""
    env = dict(os.environ)
    if accessibility_bus:
        env["DBUS_SESSION_BUS_ADDRESS"] = accessibility_bus
        env.pop("NO_AT_BRIDGE", None)
    else:
        env["NO_AT_BRIDGE"] = "1"  # no accessibility bus on a bare Xvfb
    env["GDK_BACKEND"] = "x11"
    if not WINE:
        env["FONTCONFIG_FILE"] = str(FONTS)
    return env


def in_folder(env, folder):
    """The environment a shell gives a program it starts in `folder`: PWD
    names it, by which a run by root places its working directory."""
    return dict(env, PWD=os.fsdecode(folder))


def shut_down(wine_prefix=None):
    """Ends what a front end leaves behind once its programs have exited."""
    if WINE:
        env = wine_environment(WINEPREFIX=wine_prefix or os.environ["QUORVEL_WINEPREFIX"])
        subprocess.run(["wineserver", "-k"], env=env, check=False)


class Unprivileged:
    """The program run as an ordinary user, from copies in a folder of its own:
    root ignores file modes, and so does Wine run by root. When the tests do
    not run as root, the program runs as it is."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.as_root = os.geteuid() == 0
        # What runs a helper as that user: any program, and a Windows one in
        # the program's prefix.
        self.as_user = []
        self.wine_command = wine() if WINE else None
        if not self.as_root:
            self.command = command()
            return
        self.folder.chmod(0o755)
        self.home = self.folder / "home"
        self.home.mkdir()
        os.chown(self.home, UNPRIVILEGED_ID, UNPRIVILEGED_ID)
        program = shutil.copy(os.environ["QUORVEL_PROGRAM"], self.folder)
        # Its Wine prefix is its own, made anew: root's template may lie where
        # the user cannot even look, as in root's home.
        self.drop = ["setpriv", f"--reuid={UNPRIVILEGED_ID}", f"--regid={UNPRIVILEGED_ID}",
                     "--clear-groups", "env", "-u", "QUORVEL_WINE_TEMPLATE", f"HOME={self.home}"]
        self.as_user = self.drop
        if WINE:
            self.wine = [shutil.copy(os.environ["QUORVEL_WINE_RUN"], self.folder),
                         str(self.home / "prefix")]
            subprocess.run(self.drop + self.wine, check=True)  # its prefix, made once
            self.command = self.drop + self.wine + [program]
            self.wine_command = self.drop + self.wine
        else:
            self.command = self.drop + [program]

    def helper(self, path):
        """A helper program this user runs, copied out like the program: the
        build tree may lie where the user cannot read, as in root's home."""
        return shutil.copy(path, self.folder) if self.as_root else path

    def shut_down(self):
        if self.as_root and WINE:
            env = ["env", "-u", "TMPDIR", f"WINEPREFIX={self.home / 'prefix'}"]
            subprocess.run(self.drop + env + ["wineserver", "-k"], check=False)
