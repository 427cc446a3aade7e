"""Quorvel.exe as a file: what it is and what it needs from Windows."""

import os
import subprocess
import unittest

EXE = os.environ["QUORVEL_EXE"]
OBJDUMP = os.environ["QUORVEL_OBJDUMP"]

# DLLs that every Windows from 7 on ships; anything else would have to travel
# with the program.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
               "ole32.dll", "oleaut32.dll", "advapi32.dll"}


def headers():
    return subprocess.run([OBJDUMP, "-p", EXE], check=True, capture_output=True,
                          text=True).stdout


class ExeTest(unittest.TestCase):
    def test_is_a_32_bit_gui_program_for_intel_386(self):
        text = headers()
        self.assertIn("file format pei-i386", text)
        self.assertRegex(text, r"Magic\s+010b\s+\(PE32\)")
        self.assertRegex(text, r"Subsystem\s+00000002\s+\(Windows GUI\)")

    def test_imports_only_dlls_that_windows_ships(self):
        imported = {line.split(":", 1)[1].strip().lower()
                    for line in headers().splitlines() if "DLL Name:" in line}
        self.assertIn("kernel32.dll", imported)
        self.assertLessEqual(imported, SYSTEM_DLLS, imported - SYSTEM_DLLS)


if __name__ == "__main__":
    unittest.main()
