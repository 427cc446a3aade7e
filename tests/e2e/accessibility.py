"""What a screen reader gets from the running program: its accessibility tree,
read over AT-SPI on a private bus (GTK) or through MSAA (Quorvel.exe under
Wine), in one form: role, name, text, states, actions and children."""

import dataclasses
import json
import os
import pathlib
import re
import signal
import subprocess

import front_ends

READER = pathlib.Path(__file__).with_name("atspi_reader.py").read_text()
PYTHON = "/usr/bin/python3"  # Debian's, with the GObject bindings
TIMEOUT = 60

# MSAA state bits and the names used here for them.
MSAA_STATES = {0x1: "unavailable", 0x4: "focused", 0x40: "read-only", 0x8000: "invisible",
               0x100000: "focusable"}


@dataclasses.dataclass
class Node:
    role: str
    name: str
    text: str
    states: frozenset
    actions: tuple
    children: list

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def texts(self):
        """Everything a reader can say of this object and those below it."""
        return "\n".join(part for node in self.walk() for part in (node.name, node.text) if part)


class Bus:
    """A private session bus, on which the accessibility bus starts when the
    program asks for it; run as the user the program runs as."""

    def __init__(self, as_user=()):
        self.as_user = list(as_user)
        read_end, write_end = os.pipe()
        # The accessibility bus puts its socket in the runtime folder, which
        # may belong to another user; without one it takes the home folder.
        env = {key: value for key, value in os.environ.items() if key != "XDG_RUNTIME_DIR"}
        self.process = subprocess.Popen(
            self.as_user + ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
            pass_fds=[write_end], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            self.address = announced.readline().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("dbus-daemon did not start")

    def environment(self):
        return front_ends.environment(accessibility_bus=self.address)

    def stop(self):
        """Ends the bus and what it started: the accessibility bus and registry."""
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.process.wait()

    def _read(self, *args):
        return subprocess.run(self.as_user + [PYTHON, "-c", READER, *map(str, args)],
                              env=self.environment(), check=True, capture_output=True,
                              text=True, timeout=TIMEOUT).stdout

    def tree(self, pid):
        return _from_atspi(json.loads(self._read("tree", pid)))

    def act(self, pid, role, name, action):
        self._read("act", pid, role, name, action)


def _from_atspi(data):
    return Node(data["role"], data["name"], data["text"] or "", frozenset(data["states"]),
                tuple(data["actions"]), [_from_atspi(child) for child in data["children"]])


def msaa_tree(title, wine_command, reader=None):
    """The window with this title as Windows' proxies give it; wine_command
    runs a Windows program as the user and in the prefix the window lives in,
    reader is the reader's copy that user can run."""
    reader = reader or os.environ["QUORVEL_MSAA_TREE"]
    shown = subprocess.run(wine_command + [reader, title], check=True,
                           capture_output=True, text=True, timeout=TIMEOUT).stdout
    root = None
    parents = []
    for line in shown.splitlines():
        depth, role, state, name, value, action = line.split("\t")
        states = frozenset(text for bit, text in MSAA_STATES.items() if int(state) & bit)
        node = Node(role, _unescaped(name), _unescaped(value), states,
                    (action,) if action else (), [])
        del parents[int(depth):]
        if parents:
            parents[-1].children.append(node)
        else:
            root = node
        parents.append(node)
    return root


def _unescaped(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m[1], m[1]), text)
