"""What Quorvel.exe asks of the system, read from Wine's own trace of it.

Wine lets CREATE_ALWAYS replace a hidden or system list, shows no owner but
the user's, and finds a DLL planted beside the program
whether or not the search is restricted: what Windows refuses or does there,
Wine lets pass. Its debug channels still show what the program asked for, so
the trace stands in for the platform here; and they show what the program
mapped into its process, which makes most of its memory."""

import os
import re
import subprocess
import tempfile
import unittest

import front_ends
import x11
from harness import (CLEARED, LIST, GameTest, Running, ban_list, start_display, stop_display,
                     wait_until)
from window_test import shows_the_head

MAX_PATH = 260
OBJ_CASE_INSENSITIVE = 0x40
OBJ_DONT_REPARSE = 0x1000
FILE_COMPLETE_IF_OPLOCKED = 0x100
FILE_OPEN_REPARSE_POINT = 0x200000
GENERIC_WRITE = 0x40000000
# The server's line for each open (a name looked up, or a handle opened
# again), its reply with the handle it gave, and each handle closed; each
# line is led by the calling thread.
REQUEST = re.compile(r"^(?P<thread>[0-9a-f]{4}): (?P<call>create_file|open_file_object|"
                     r"close_handle)\((?P<fields>.*)\)$")
REPLY = re.compile(r"^(?P<thread>[0-9a-f]{4}): (?P<call>create_file|open_file_object)\(\) = 0 "
                   r"\{ handle=(?P<handle>[0-9a-f]+) \}")
# Wine's note on the call that turns the redirection guard on
# (ProcessRedirectionTrustPolicy).
# A name the program opened by its full path; and a step of the walk, which
# opens each name relative to the folder before it (Wine's file channel; the
# loader's own opens of the working folder are not the program's).
CREATE_FILE = re.compile(r':Call KERNEL32\.CreateFileW\([0-9a-f]+ L"(?P<name>(?:[^"\\]|\\.)*)"')
WALK_STEP = re.compile(r'trace:file:NtCreateFile .*name=L"(?P<name>(?:[^"\\]|\\.)*)"')
GAME_NAMES = {"fps", "server", "ipbanlist.cs"}
GUARD_ASKED = re.compile(r"fixme:process:SetProcessMitigationPolicy \(16, ")
FIELD = re.compile(r'(\w+)=(L"(?:[^"\\]|\\.)*"|[^,{}\s]+)')
# The loader's line for a DLL looked for by name, with the folders it searches.
LOOKUP = re.compile(r'trace:module:load_dll looking for L"(?P<dll>[^"]+)" in L"(?P<path>[^"]*)"')
SYSTEM_FOLDER = r"C:\windows\system32"
# The loader's line for each image it maps into the process.
MAPPED = re.compile(r'trace:module:map_image_into_view mapping PE file L"(?P<path>[^"]+)"')
# The program's image, and the relay trace's line for each call with the
# address it returns to, which tells the program's own calls.
EXE_IMAGE = re.compile(r'mapping PE file L"[^"]*Quorvel\.exe" at 0x(?P<low>[0-9a-f]+)-0x'
                       r'(?P<high>[0-9a-f]+)')
RELAY_CALL = re.compile(r":Call [\w.]+\(.*\) ret=(?P<ret>[0-9a-f]+)$")
# The calls that load a DLL, the one that restricts where they look, and the
# start of common controls.
LOADING_CALL = re.compile(r":Call \w+\.(?P<function>(?:SetDefaultDllDirectories|SetDllDirectoryW|"
                          r"InitCommonControlsEx|LdrLoadDll|LoadLibrary\w*)\([^)]*\))")
# Common controls 6, the themed ones, live side by side with older versions.
# The imaging component, with the COM it runs on, is about 2 MiB of the process.
IMAGING = "windowscodecs.dll"
COMMON_CONTROLS_6 = re.compile(r"\\winsxs\\x86_microsoft\.windows\.common-controls_"
                               r"6595b64144ccf1df_6\.[^\\]*\\comctl32\.dll$", re.IGNORECASE)


def setUpModule():
    start_display()


def tearDownModule():
    stop_display()


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def unescape(traced):
    """A name as Wine's trace writes it, with its backslashes doubled."""
    return traced.replace("\\\\", "\\")


def program_lines(lines):
    """The lines of Quorvel.exe's own process: the trace holds those of
    Wine's helper processes too, each line led by its process id."""
    starts = [line.split(":", 1)[0] for line in lines
              if "map_image_into_view mapping PE file" in line and "Quorvel.exe" in line]
    if not starts:
        raise AssertionError("the trace shows no Quorvel.exe:\n" + "\n".join(lines[-20:]))
    return [line for line in lines if line.split(":", 1)[0] == starts[0]]


def walk_events(lines):
    """The opens of the walk that starts at the drive's root, each with the
    handle it gave, then the closes of that thread until each is closed."""
    events, thread, pending, opens = [], None, None, 0
    for line in lines:
        if reply := REPLY.search(line):
            if pending is not None and reply["thread"] == thread:
                events.append(dict(pending, handle=reply["handle"]))
                opens, pending = opens + 1, None
            continue
        if not (request := REQUEST.search(line)):
            continue
        fields = {key: value.removeprefix('L"').removesuffix('"') if value.startswith('L"')
                  else value for key, value in FIELD.findall(request["fields"])}
        fields["name"] = unescape(fields.get("name", fields.get("filename", "")))
        if thread is None and fields["name"] == "\\??\\Z:\\":
            thread = request["thread"]
        if request["thread"] != thread:
            continue
        if request["call"] == "close_handle":
            events.append({"call": "close_handle", "handle": fields["handle"]})
            if len(events) == 2 * opens:
                break
        elif not events or events[-1]["call"] != "close_handle":
            pending = dict(fields, call=request["call"])
    return events


class WineTraceTest(GameTest):
    def trace_one_click(self, game, channels="+pid,+file,+module", own_lines=True,
                        fresh_server=False):
        """Starts the program in the game folder with these channels on
        (the file and loader channels unless told), presses its button and
        returns its trace lines: only its own process's where `own_lines`.
        The server's channel shows only in a server started for the run,
        which a prefix of the test's own gets."""
        folder = tempfile.TemporaryDirectory(prefix="quorvel-trace-")
        self.addCleanup(folder.cleanup)
        prefix = None
        if fresh_server:
            prefix = front_ends.wine_prefix_at_dpi(folder.name, 96)
            front_ends.shut_down(prefix)
            self.addCleanup(front_ends.shut_down, prefix)
        log = os.path.join(folder.name, "trace")
        env = dict(front_ends.environment(), QUORVEL_WINEDEBUG=channels)
        with open(log, "w") as trace:
            program = Running(game, front_ends.command(prefix), env=env, stderr=trace)
            self.addCleanup(program.stop)
            x11.press(program.window, "Return")
            self.assertTrue(wait_until(lambda: (game / LIST).read_bytes() == CLEARED))
            x11.send_wm_delete(program.window)
            self.assertEqual(program.exit_status(), 0)
        with open(log, errors="replace") as trace:
            lines = trace.read().splitlines()
        return program_lines(lines) if own_lines else lines

    def test_each_folder_is_opened_relative_to_the_one_held_before_it(self):
        """From the drive's root down, each name is opened relative to the
        handle of the folder before it, as itself, refusing reparse points on
        the way and never waiting on an oplock; the list is looked at, then
        opened again through that handle to be written, and no handle of the
        way is closed before the list is. The list's path passes MAX_PATH,
        which opens relative to a handle never reach."""
        deep = self.game
        while len(windows_path(deep / LIST)) < MAX_PATH + 4:
            deep /= "BlockLand0002"
        (deep / LIST.parent).mkdir(parents=True)
        (deep / LIST).write_bytes(ban_list(3))
        lines = self.trace_one_click(deep, "+pid,+server", own_lines=False, fresh_server=True)
        # Wine lacks the redirection guard, and says so when it is asked for it.
        self.assertTrue(any(GUARD_ASKED.search(line) for line in lines), "the guard is asked for")
        events = walk_events(lines)
        opens = [event for event in events if event["call"] != "close_handle"]
        shown = "\n".join(str(event) for event in opens)
        names = windows_path(deep / LIST).split("\\")[1:]
        self.assertEqual([event["name"] for event in opens], ["\\??\\Z:\\", *names, ""], shown)
        root, *relative = opens
        self.assertEqual((root["rootdir"], int(root["attributes"], 16)),
                         ("0000", OBJ_CASE_INSENSITIVE), shown)
        for before, event in zip(opens, relative):
            self.assertEqual(event["rootdir"], before["handle"], shown)
            self.assertEqual(int(event["attributes"], 16), OBJ_CASE_INSENSITIVE | OBJ_DONT_REPARSE,
                             shown)
        for event in opens:
            self.assertTrue(int(event["options"], 16) & FILE_COMPLETE_IF_OPLOCKED, shown)
        *looks, write = relative
        # An existing list is opened, not replaced, so it keeps its
        # attributes and the letter case of its name.
        self.assertEqual(looks[-1]["create"], "1", shown)
        for event in looks:
            self.assertTrue(int(event["options"], 16) & FILE_OPEN_REPARSE_POINT, shown)
            self.assertFalse(int(event["access"], 16) & GENERIC_WRITE, shown)
        self.assertTrue(int(write["access"], 16) & GENERIC_WRITE, shown)
        closed = [event["handle"] for event in events if event["call"] == "close_handle"]
        self.assertEqual(closed[0], write["handle"], "the list is closed first")
        self.assertEqual(set(closed), {event["handle"] for event in opens}, "and then the way")

    def trace_start_up(self, channels):
        """The trace lines of the program started with these channels on, up to
        its window: the relay channel slows a click down past the waits."""
        folder = tempfile.TemporaryDirectory(prefix="quorvel-trace-")
        self.addCleanup(folder.cleanup)
        log = os.path.join(folder.name, "trace")
        with open(log, "w") as trace:
            self.start(env=dict(front_ends.environment(), QUORVEL_WINEDEBUG=channels),
                       stderr=trace).stop()
        with open(log, errors="replace") as trace:
            return program_lines(trace.read().splitlines())

    def test_a_dll_looked_for_after_start_up_is_looked_for_in_the_system_folder_only(self):
        self.make_server_folder(ban_list(3))
        lookups = [match for match in map(LOOKUP.search, self.trace_one_click(self.game))
                   if match]
        shown = "\n".join(match.group(0) for match in lookups)
        # Wine's own start-up looks for DLLs before the program runs; the last
        # lookup comes after it has restricted the search (the display driver,
        # looked for again when the window is made).
        self.assertTrue(lookups, "no DLL was looked for by name")
        # A DLL loaded by its full path adds its own folder, the same one.
        folders = {folder.rstrip("\\") for folder in unescape(lookups[-1]["path"]).split(";")}
        self.assertEqual(folders, {SYSTEM_FOLDER}, shown)

    def test_the_controls_come_from_common_controls_6(self):
        """The manifest asks for version 6; without it the loader maps the
        system folder's old comctl32, whose controls are not themed."""
        self.make_server_folder(ban_list(3))
        mapped = [unescape(match["path"]) for match in map(MAPPED.search,
                                                           self.trace_one_click(self.game))
                  if match and match["path"].lower().endswith("comctl32.dll")]
        self.assertEqual(len(mapped), 1, mapped)
        self.assertRegex(mapped[0], COMMON_CONTROLS_6)

    def test_the_dll_search_is_restricted_before_anything_of_the_program_loads_a_dll(self):
        """Before the program runs, the loader maps its imports and their start-up
        looks for more by bare name. From the program's first call on, the first
        that loads or would load a DLL is the one that restricts the search, and
        common controls start after it."""
        lines = self.trace_start_up("+pid,+relay,+module")
        image = next(EXE_IMAGE.search(line) for line in lines if EXE_IMAGE.search(line))
        low, high = int(image["low"], 16), int(image["high"], 16)
        first = next(index for index, line in enumerate(lines)
                     if (call := RELAY_CALL.search(line)) and low <= int(call["ret"], 16) < high)
        calls = [call["function"] for call in map(LOADING_CALL.search, lines[first:]) if call]
        self.assertTrue(calls, "the trace shows no call that loads a DLL")
        self.assertEqual(calls[0], "SetDefaultDllDirectories(00000800)", calls[:5])
        self.assertIn("InitCommonControlsEx", calls[1], calls[:5])

    def test_started_with_an_argument_it_opens_nothing_in_the_folder_and_shows_its_box(self):
        """A folder dropped on Quorvel.exe arrives as its argument (Windows'
        Explorer passes it so; Wine has no Explorer to drop on): the program
        touches no file of the folder it is in or of the one given."""
        self.make_server_folder(ban_list(3))
        given = self.game / "other"
        (given / LIST.parent).mkdir(parents=True)
        folder = tempfile.TemporaryDirectory(prefix="quorvel-trace-")
        self.addCleanup(folder.cleanup)
        log = os.path.join(folder.name, "trace")
        env = dict(front_ends.environment(), QUORVEL_WINEDEBUG="+pid,+file,+module,+relay")
        with open(log, "w") as trace:
            process = subprocess.Popen(front_ends.command() + [windows_path(given)], cwd=self.game,
                                       env=env, stdin=subprocess.DEVNULL, stderr=trace)
            self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
            x11.press(x11.wait_for_window("^Quorvel$", timeout=60), "Return")
            self.assertEqual(process.wait(60), 2)
        with open(log, errors="replace") as trace:
            lines = program_lines(trace.read().splitlines())
        opened = [unescape(match["name"]) for match in map(CREATE_FILE.search, lines)
                  if match and windows_path(self.game) in unescape(match["name"])]
        opened += [unescape(match["name"]) for match in map(WALK_STEP.search, lines)
                   if match and unescape(match["name"]).lower() in GAME_NAMES]
        self.assertEqual(opened, [], "no file below either folder")
        boxes = [line for line in lines if re.search(r":Call user32\.MessageBoxW\(", line)]
        self.assertEqual(len(boxes), 1, "\n".join(boxes))
        self.assertEqual(self.list_bytes(), ban_list(3))

    def mapped_once_the_head_shows(self, display_dpi):
        """The DLLs mapped into the program's process by the time its head shows
        on a screen of this DPI, and the DPI it was laid out at."""
        folder = tempfile.TemporaryDirectory(prefix="quorvel-trace-")
        self.addCleanup(folder.cleanup)
        prefix = front_ends.wine_prefix_at_dpi(folder.name, display_dpi)
        self.addCleanup(front_ends.shut_down, prefix)
        log = os.path.join(folder.name, "trace")
        env = dict(front_ends.environment(), QUORVEL_WINEDEBUG="+pid,+module")
        with open(log, "w") as trace:
            program = self.start(wine_prefix=prefix, env=env, display_dpi=display_dpi,
                                 stderr=trace)
            # Stopped on every path: a row that fails here goes on to the next,
            # which would otherwise find this window still open.
            try:
                self.assertTrue(wait_until(lambda: shows_the_head(program)), "the head is shown")
            finally:
                program.stop()
        with open(log, errors="replace") as trace:
            lines = program_lines(trace.read().splitlines())
        mapped = {unescape(match["path"]).rsplit("\\", 1)[-1].lower()
                  for match in map(MAPPED.search, lines) if match}
        return mapped, program.layout.dpi

    def test_the_imaging_component_is_never_mapped(self):
        # Screens at 100 % to 200 %, and beyond.
        for display_dpi in (96, 120, 144, 168, 192, 288):
            with self.subTest(display_dpi=display_dpi):
                mapped, layout_dpi = self.mapped_once_the_head_shows(display_dpi)
                self.assertNotIn(IMAGING, mapped,
                                 f"laid out at {layout_dpi} dpi: {sorted(mapped)}")


if __name__ == "__main__":
    unittest.main()
