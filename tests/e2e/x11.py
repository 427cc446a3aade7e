"""A private X display and the few things the tests do to its windows."""

import ctypes
import os
import re
import subprocess
import time

_CLIENT_MESSAGE = 33


def start_xvfb(*options):
    """Starts Xvfb on a free display; returns the process and its DISPLAY."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
         "-nolisten", "tcp", "-noreset", *options],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        number = announced.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True,
                          capture_output=True, text=True).stdout.split()


def visible_windows(title_regex):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_regex],
                           capture_output=True, text=True)
    return [int(w) for w in found.stdout.split()]


def wait_for_window(title_regex, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        windows = visible_windows(title_regex)
        if windows:
            return windows[0]
        time.sleep(0.05)
    raise AssertionError(f"no window titled {title_regex!r} appeared")


def settled_windows(title_regex, quiet=0.5, timeout=10.0):
    """The visible windows of that title once the same ones have shown for
    `quiet` seconds: Wine may unmap a new box for a moment to map it again."""
    deadline = time.monotonic() + timeout
    seen, since = None, time.monotonic()
    while time.monotonic() < deadline:
        windows = visible_windows(title_regex)
        if windows != seen:
            seen, since = windows, time.monotonic()
        elif windows and time.monotonic() - since >= quiet:
            return windows
        time.sleep(0.05)
    return seen


def click(window, x, y):
    xdotool("mousemove", "--window", window, x, y, "click", "1")


def press(window, *keys):
    xdotool("windowfocus", "--sync", window, "key", "--delay", "50", *keys)


def resize(window, width, height):
    xdotool("windowsize", "--sync", window, width, height)


def title(window):
    return subprocess.run(["xdotool", "getwindowname", str(window)], check=True,
                          capture_output=True, text=True).stdout.rstrip("\n")


def size(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], check=True,
                          capture_output=True, text=True).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return int(fields["Width"]), int(fields["Height"])


def icon_sizes(window):
    """The sizes of the icons a window carries for its title bar (_NET_WM_ICON)."""
    # xprop cuts long properties short unless told how much to read.
    shown = subprocess.run(["xprop", "-len", "100000000", "-id", str(window), "_NET_WM_ICON"],
                           check=True, capture_output=True, text=True).stdout
    return re.findall(r"Icon \((\d+) x (\d+)\)", shown)


def save_screenshot(window, path):
    subprocess.run(["import", "-window", str(window), str(path)], check=True)


class Picture:
    """A window's pixels, read back from the X server."""

    def __init__(self, window):
        self._ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                                   check=True, capture_output=True).stdout
        magic, width, height, maxval, self._pixels = self._ppm.split(maxsplit=4)
        assert magic == b"P6" and maxval == b"255"
        self.width, self.height = int(width), int(height)

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self._pixels[offset:offset + 3])

    def __eq__(self, other):
        return self._ppm == other._ppm

    def save(self, path):
        subprocess.run(["convert", "ppm:-", str(path)], input=self._ppm, check=True)


def settled_picture(window, timeout=5.0):
    """The window's pixels once two reads in a row agree: it has finished drawing."""
    deadline = time.monotonic() + timeout
    last = Picture(window)
    while time.monotonic() < deadline:
        time.sleep(0.1)
        picture = Picture(window)
        if picture == last:
            return picture
        last = picture
    raise AssertionError("the window keeps changing")


def move_pointer(x, y):
    xdotool("mousemove", x, y)


def send_wm_delete(window):
    """Closes the window as a window manager would, by WM_DELETE_WINDOW."""
    _send_wm_protocol(window, b"WM_DELETE_WINDOW")


def focused():
    """The window that has the keyboard focus."""
    found = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True)
    return int(found.stdout) if found.stdout.strip().isdigit() else None


def take_focus(window):
    """Gives the window the focus as a window manager does when the user
    switches to it, by WM_TAKE_FOCUS."""
    _send_wm_protocol(window, b"WM_TAKE_FOCUS")


def _send_wm_protocol(window, protocol):

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    event = Event()
    event.xclient.type = _CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(display, protocol, 0)
    xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XCloseDisplay(display)


def wm_class(window):
    """The (instance, class) pair a window gives the window manager."""
    shown = subprocess.run(["xprop", "-id", str(window), "WM_CLASS"], check=True,
                           capture_output=True, text=True).stdout
    return tuple(re.findall(r'"([^"]*)"', shown))


def window_pid(window):
    return int(xdotool("getwindowpid", window)[0])


def icons(window):
    """The window's title-bar icons (_NET_WM_ICON) by size: each one's pixels,
    top row first, as ARGB; a pixel that is not shown has no colour."""
    shown = subprocess.run(["xprop", "-len", "100000000", "-id", str(window), "-notype",
                            "-f", "_NET_WM_ICON", "32c", " $0+", "_NET_WM_ICON"],
                           check=True, capture_output=True, text=True).stdout
    values = [int(value) for value in re.findall(r"\d+", shown.partition(" ")[2])]
    found = {}
    while len(values) >= 2:
        width, height = values[:2]
        pixels = values[2:2 + width * height]
        found[(width, height)] = tuple(pixel if pixel >> 24 else 0 for pixel in pixels)
        del values[:2 + width * height]
    return found
