"""Quorvel.exe as a file: what it is and what it needs from Windows."""

import os
import pathlib
import struct
import subprocess
import sys
import unittest
from xml.etree import ElementTree

import pefile

EXE = os.environ["QUORVEL_EXE"]
COMMAND_EXE = os.environ["QUORVEL_COMMAND_EXE"]
RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"
sys.path.insert(0, str(RESOURCES))
import artwork  # noqa: E402

RT_ICON, RT_BITMAP, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 2, 10, 14, 16, 24
OBJDUMP = os.environ["QUORVEL_OBJDUMP"]
# The release as the version record shows it ("1.00") and as its numbers (1.0.0.0).
VERSION = os.environ["QUORVEL_DISPLAY_VERSION"].encode()
MAJOR, MINOR = (int(part) for part in VERSION.split(b"."))
# The manifest's namespaces: assembly, application settings, and the two
# generations of window settings.
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
# One file a user downloads and copies into the game folder, pictures and all.
MAX_SIZE = 512 * 1024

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

    def test_fits_in_400_kib(self):
        self.assertLessEqual(os.path.getsize(EXE), MAX_SIZE)

    def test_carries_no_link_time_so_that_builds_repeat(self):
        self.assertEqual(pefile.PE(EXE, fast_load=True).FILE_HEADER.TimeDateStamp, 0)

    def test_imports_only_dlls_that_windows_ships(self):
        imported = {line.split(":", 1)[1].strip().lower()
                    for line in headers().splitlines() if "DLL Name:" in line}
        self.assertIn("kernel32.dll", imported)
        self.assertLessEqual(imported, SYSTEM_DLLS, imported - SYSTEM_DLLS)


def resources():
    """{(type, id): bytes} of every resource in the file."""
    pe = pefile.PE(EXE)
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                found[(kind.id, name.id)] = pe.get_data(entry.OffsetToData, entry.Size)
    return found


class ResourceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.resources = resources()
        cls.pe = pefile.PE(EXE)

    def test_icon_30001_is_the_only_icon_and_group_1_names_it(self):
        icons = [key for key in self.resources if key[0] == RT_ICON]
        groups = [key for key in self.resources if key[0] == RT_GROUP_ICON]
        self.assertEqual(icons, [(RT_ICON, 30001)])
        self.assertEqual(groups, [(RT_GROUP_ICON, 1)])
        group = self.resources[(RT_GROUP_ICON, 1)]
        self.assertEqual(struct.unpack_from("<HHH", group, 0), (0, 1, 1))
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6)
        self.assertEqual((width, height, colours, planes, bits, icon_id), (32, 32, 0, 1, 8, 30001))
        image = self.resources[(RT_ICON, 30001)]
        self.assertEqual(len(image), size)
        self.assertEqual(struct.unpack_from("<IiiHH", image, 0), (40, 32, 64, 1, 8))

    def test_pictures_are_the_committed_bitmaps(self):
        # The backdrop is filled, not carried: the heads are the only pictures,
        # each a bitmap, none stored for a decoder.
        heads = artwork.drawings_of("kHead")
        self.assertEqual({key for key in self.resources if key[0] == RT_BITMAP},
                         {(RT_BITMAP, head.resource_id) for head in heads})
        self.assertEqual([key for key in self.resources if key[0] == RT_RCDATA], [])
        file_header = 14  # a resource keeps a bitmap without its file's header
        for head in heads:
            with self.subTest(head=head.dpi):
                carried = self.resources[(RT_BITMAP, head.resource_id)]
                self.assertEqual(struct.unpack_from("<I8xHHI", carried), (40, 1, 8, 1),
                                 "an 8-bit run-length DIB, which GDI reads itself")
                drawn = (RESOURCES / head.resource_file).read_bytes()
                self.assertEqual(carried, drawn[file_header:])

    def test_version_record(self):
        """Each program's record names that program: Task Manager and Explorer
        show its FileDescription."""
        for exe, name, description in [
                (EXE, b"Quorvel", b"BlockLand unbanner"),
                (COMMAND_EXE, b"quorvel-clear", b"BlockLand unbanner for the command line")]:
            with self.subTest(exe=os.path.basename(exe)):
                self.check_version_record(pefile.PE(exe), name, description)

    def check_version_record(self, pe, name, description):
        fixed = pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (MAJOR << 16 | MINOR, 0))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (MAJOR << 16 | MINOR, 0))
        self.assertEqual(fixed.FileFlags, 0)
        self.assertEqual(fixed.FileOS, 0x4, "VOS__WINDOWS32")
        self.assertEqual(fixed.FileType, 0x1, "VFT_APP")
        tables = {}
        translations = []
        for info in pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                tables = {table.LangID: table.entries for table in info.StringTable}
            if info.Key == b"VarFileInfo":
                translations = [var.entry for var in info.Var]
        self.assertEqual(tables, {b"040904B0": {
            b"Comments": b"Put this file in the BlockLand0002 Folder before use!",
            b"CompanyName": b"Mendravik",
            b"FileDescription": description,
            b"FileVersion": VERSION,
            b"InternalName": name,
            b"OriginalFilename": name + b".exe",
            b"ProductName": b"Zazodazevi",
            b"ProductVersion": VERSION,
        }})
        self.assertEqual(translations, [{b"Translation": "0x0409 0x04b0"}])

    def test_manifest(self):
        """Windows reads each setting only in its own namespace; one in another
        is ignored without a word."""
        manifest = ElementTree.fromstring(self.resources[(RT_MANIFEST, 1)])
        self.assertEqual(manifest.tag, f"{{{ASM_V1}}}assembly")
        self.assertEqual(manifest.find(f"{{{ASM_V1}}}assemblyIdentity").get("version"),
                         f"{MAJOR}.{MINOR}.0.0")
        self.assertEqual(manifest.findtext(f"{{{ASM_V1}}}description"),
                         "This program clears your ban list on BlockLand")
        controls = manifest.findall(f"{{{ASM_V1}}}dependency/{{{ASM_V1}}}dependentAssembly/"
                                    f"{{{ASM_V1}}}assemblyIdentity")
        self.assertEqual([(found.get("name"), found.get("version"), found.get("publicKeyToken"))
                          for found in controls],
                         [("Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df")])
        settings = manifest.find(f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings")
        self.assertIsNotNone(settings)
        self.assertEqual({child.tag: child.text for child in settings}, {
            # Windows 8.1 reads only this one; "true" alone is system-aware there.
            f"{{{SETTINGS_2005}}}dpiAware": "true/pm",
            # Windows 10 from 1607 on reads this one instead.
            f"{{{SETTINGS_2016}}}dpiAwareness": "PerMonitorV2, PerMonitor",
            f"{{{SETTINGS_2016}}}longPathAware": "true",
        })
        levels = [element for element in manifest.iter()
                  if element.tag.endswith("}requestedExecutionLevel")]
        self.assertEqual(levels, [], "stays virtualized like the game")


if __name__ == "__main__":
    unittest.main()
