"""Every command README.md gives its reader is run as written by a test, in a
fresh copy of the source, so that none goes stale."""

import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

import front_ends
import package_test
import readme
import x11
from harness import CAPTION, CLEARED, LIST, start_display, stop_display, wait_until

SAMPLE_GAME = pathlib.Path("build/sample-game")
# A fresh copy builds, and under Wine makes its prefix, before the window shows.
FIRST_WINDOW_SECONDS = 300
# Where each command that starts a window is run: the front end whose tests run it.
STARTS_A_WINDOW = {"scripts/run": "gtk", "scripts/run windows": "wine"}
# scripts/test is the run these tests are part of, as CI starts it.
THE_RUN_ITSELF = ("scripts/test", "QUORVEL_JOBS=4 scripts/test")


class MapTest(unittest.TestCase):
    """"Where the code lives" names each folder of code as it is, and every one."""

    def test_the_map_names_each_folder_of_src_and_every_file_it_names_is_there(self):
        text = readme.README.read_text()
        table = text[text.index("## Where the code lives"):text.index("## How to change it")]
        rows = re.findall(r"^\| (.*?) \| (.*) \|$", table, re.M)[2:]
        folders = {name for row, _ in rows for name in re.findall(r"`([\w/.-]+/)`", row)}
        for folder in folders:
            self.assertTrue((readme.SOURCE / folder).is_dir(), folder)
        # A folder inside one the map names may be named in that one's row.
        inner = {f"{place}{name}" for row, what in rows
                 for place in re.findall(r"`([\w/.-]+/)`", row)
                 for name in re.findall(r"`(\w+/)`", what)}
        code = {f"{path.parent.relative_to(readme.SOURCE)}/"
                for path in (readme.SOURCE / "src").rglob("*.[ch]*") if path.is_file()}
        self.assertEqual(code - folders - inner, set(), "folders of src/ the map leaves out")
        for row, what in rows:
            places = re.findall(r"`([\w/.-]+/)`", row)
            for name in re.findall(r"`(\w+\.(?:h|cpp|cmake))`", what):
                self.assertTrue(any((readme.SOURCE / place / name).is_file() for place in places),
                                f"{name} is in none of {places}")


class EveryCommandTest(unittest.TestCase):
    def test_each_readme_command_is_run_by_a_test(self):
        run_by_tests = (set(STARTS_A_WINDOW) | set(THE_RUN_ITSELF)
                        | set(package_test.README_COMMANDS))
        commands = readme.commands()
        self.assertTrue(commands, "the README's shell blocks")
        for line in commands:
            with self.subTest(line):
                self.assertIn(line, run_by_tests)

    def test_no_command_hides_in_an_indented_block(self):
        text = readme.README.read_text().split("\n")
        indented = [line for before, line in zip(text, text[1:])
                    if not before.strip() and line.startswith("    ")]
        self.assertEqual(indented, [], "commands go in ```sh blocks, where the tests find them")


class SampleGameTest(unittest.TestCase):
    """scripts/run from a fresh copy: it builds, makes the sample game and
    starts the program there, whose click clears that list."""

    def setUp(self):
        start_display()
        self.addCleanup(stop_display)
        self.copy = readme.fresh_copy()
        self.addCleanup(shutil.rmtree, self.copy)
        home = tempfile.mkdtemp(prefix="quorvel-home-")
        self.addCleanup(shutil.rmtree, home)
        self.env = readme.environment(home)

    def test_the_run_command_starts_the_program_in_the_sample_game(self):
        for line, front_end in STARTS_A_WINDOW.items():
            if front_end != front_ends.NAME:
                continue
            with self.subTest(line):
                self.assertIn(line, readme.commands())
                said = tempfile.TemporaryFile(mode="w+")
                self.addCleanup(said.close)
                process = subprocess.Popen(["bash", "-c", line], cwd=self.copy, env=self.env,
                                           stdin=subprocess.DEVNULL, stdout=said)
                self.addCleanup(self.stop, process)
                window = x11.wait_for_window(CAPTION, timeout=FIRST_WINDOW_SECONDS)
                game_list = self.copy / SAMPLE_GAME / LIST
                self.assertTrue(game_list.read_bytes().endswith(b"$Ban::numBans = 3;\r\n"))
                x11.press(window, "Return")
                self.assertTrue(wait_until(lambda: game_list.read_bytes() == CLEARED))
                x11.send_wm_delete(window)
                self.assertEqual(process.wait(60), 0)
                said.seek(0)
                self.assertIn(f"Sample ban list: {game_list}", said.read())

    def test_without_a_graphical_session_the_run_command_says_so_first(self):
        """One line and status 2, before anything is installed or built."""
        env = {key: value for key, value in self.env.items() if key != "DISPLAY"}
        for line in STARTS_A_WINDOW:
            with self.subTest(line):
                done = readme.run(line, self.copy, env, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, timeout=30)
                self.assertEqual((done.returncode, done.stdout), (2, ""), done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn("needs a graphical session", done.stderr)
                self.assertFalse((self.copy / "build").exists(), "nothing is built")

    def stop(self, process):
        if process.poll() is None:
            process.kill()
            process.wait()
        front_ends.shut_down(str(self.copy / "build/windows/wineprefix"))
        wait_until(lambda: not x11.visible_windows(CAPTION))


if __name__ == "__main__":
    unittest.main()
