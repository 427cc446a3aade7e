"""How to start each front end: the GTK program, or Quorvel.exe under Wine."""

import errno
import os
import subprocess

NAME = os.environ.get("QUORVEL_FRONT_END", "gtk")
WINE = NAME == "wine"

# The system's error numbers that the error box must show, by cause.
ERROR_NUMBERS = {
    "missing folder": 3 if WINE else errno.ENOENT,  # ERROR_PATH_NOT_FOUND
}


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
    """A copy of the tests' prefix whose screen is set to the given DPI."""
    prefix = os.path.join(folder, f"prefix-{dpi}dpi")
    subprocess.run(wine("wineboot", "-i"), check=True)  # makes the base prefix if need be
    subprocess.run(["cp", "-a", os.environ["QUORVEL_WINEPREFIX"], prefix], check=True)
    subprocess.run(wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dpi), "/f", prefix=prefix),
                   check=True, capture_output=True)
    return prefix


def environment():
    env = dict(os.environ)
    env["NO_AT_BRIDGE"] = "1"  # no accessibility bus on a bare Xvfb
    env["GDK_BACKEND"] = "x11"
    return env


def shut_down(wine_prefix=None):
    """Ends what a front end leaves behind once its programs have exited."""
    if WINE:
        env = dict(os.environ, WINEPREFIX=wine_prefix or os.environ["QUORVEL_WINEPREFIX"])
        subprocess.run(["wineserver", "-k"], env=env, check=False)
