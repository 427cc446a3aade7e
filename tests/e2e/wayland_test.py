"""The GTK program as a Wayland client of a real compositor: weston, drawing
into a window on the tests' Xvfb, which gives it an input seat as a desktop
session has. (Without a seat GTK itself reports a critical at start-up.)"""

import os
import pathlib
import re
import signal
import subprocess
import tempfile
import time
import unittest

import front_ends
from harness import APP_ID, CAPTION, GameTest, start_display, stop_display, wait_until

SOCKET = "quorvel-test"
RUNNING = 3.0  # seconds the program must run untroubled
# WAYLAND_DEBUG's protocol trace: "[time]  -> object@id.request(...)" or
# "[time] object@id.event(...)"; libwayland 1.23 writes object#id.
TRACE = re.compile(r"^\[\s*\d+\.\d+\]\s")


def object_(interface):
    """An object of this interface as the trace names it, with either mark."""
    return rf"\b{interface}[@#]\d+"


def traced(trace, pattern):
    """The index of the first line of the trace that holds the pattern, or None."""
    return next((i for i, line in enumerate(trace) if re.search(pattern, line)), None)


def setUpModule():
    start_display()


def tearDownModule():
    stop_display()


class WaylandTest(GameTest):
    def start_weston(self):
        runtime = tempfile.TemporaryDirectory(prefix="quorvel-runtime-")
        self.addCleanup(runtime.cleanup)
        os.chmod(runtime.name, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime.name)
        weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
             f"--socket={SOCKET}", "--idle-time=0", "--width=640", "--height=480"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.addCleanup(weston.wait)
        self.addCleanup(weston.terminate)
        socket = pathlib.Path(runtime.name) / SOCKET
        self.assertTrue(wait_until(socket.exists), "weston did not start")
        return runtime.name

    def test_runs_on_wayland_and_ends_when_terminated(self):
        runtime = self.start_weston()
        env = front_ends.environment()
        del env["DISPLAY"]  # nothing to fall back to
        env.update(GDK_BACKEND="wayland", WAYLAND_DISPLAY=SOCKET, XDG_RUNTIME_DIR=runtime,
                   WAYLAND_DEBUG="client", PWD=str(self.game))
        log = self.game / "stderr"
        with open(log, "w") as stderr:
            program = subprocess.Popen([os.environ["QUORVEL_PROGRAM"]], cwd=self.game, env=env,
                                       stdin=subprocess.DEVNULL, stderr=stderr)
        self.addCleanup(program.kill)
        time.sleep(RUNNING)
        self.assertIsNone(program.poll(), "the program ended by itself")
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(10), -signal.SIGTERM)

        lines = log.read_text().splitlines()
        trace = [line for line in lines if TRACE.match(line)]
        said = [line for line in lines if line.strip() and not TRACE.match(line)]
        self.assertEqual(said, [], "the program reported something")
        title = re.escape(CAPTION.strip("^$"))
        toplevel = object_("xdg_toplevel")
        self.assertIsNotNone(traced(trace, rf'{toplevel}\.set_title\("{title}"\)'),
                             "no toplevel with the window's caption")
        # Docks tie the window to its desktop entry by this id.
        self.assertIsNotNone(traced(trace, rf'{toplevel}\.set_app_id\("{re.escape(APP_ID)}"\)'),
                             "the toplevel does not carry the application id")
        configured = traced(trace, rf"-> {object_('xdg_surface')}\.ack_configure\(")
        self.assertIsNotNone(configured, "the compositor never configured the window")
        drawn = rf"-> {object_('wl_surface')}\.attach\({object_('wl_buffer')}"
        self.assertIsNotNone(traced(trace[configured:], drawn), "the window was never drawn")


if __name__ == "__main__":
    unittest.main()
