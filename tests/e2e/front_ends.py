"""How to start each front end: the GTK program, or Quorvel.exe under Wine."""

import os


def command():
    """The command that starts the program named by QUORVEL_PROGRAM."""
    program = os.environ["QUORVEL_PROGRAM"]
    if os.environ.get("QUORVEL_FRONT_END") == "wine":
        return ["wine", program]
    return [program]


def environment():
    env = dict(os.environ)
    env["NO_AT_BRIDGE"] = "1"  # no accessibility bus on a bare Xvfb
    env["GDK_BACKEND"] = "x11"
    return env
