"""appstream_check.py on small metainfo files made from the project's own:
the missing homepage alone passes, any other problem fails, and a validator
that gives no verdict fails too."""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE / "appstream_check.py"
TEMPLATE = (HERE.parents[1] / "resources/quorvel.metainfo.xml.in").read_text()
FILLED = {"QUORVEL_APP_ID": "com.mendravik.Quorvel", "QUORVEL_RELEASE_DATE": "2026-01-01",
          "QUORVEL_DISPLAY_VERSION": "1.00", "QUORVEL_METAINFO_SCREENSHOTS": ""}
METAINFO = re.sub(r"@(\w+)@", lambda found: FILLED.get(found[1], "Quorvel"), TEMPLATE)
# name: (the file's text, or None for no file, and the check's status).
CASES = {
    "the project's metainfo, no homepage in it": (METAINFO, 0),
    "one without its name": (re.sub(r"<name>.*?</name>", "", METAINFO), 1),
    "no file, so no verdict": (None, 1),
}


class AppstreamCheckTest(unittest.TestCase):
    def test_only_the_missing_homepage_passes(self):
        for name, (text, status) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = pathlib.Path(folder, "com.mendravik.Quorvel.metainfo.xml")
                if text is not None:
                    path.write_text(text)
                done = subprocess.run([sys.executable, CHECK, "validate", path],
                                      capture_output=True, text=True,
                                      env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"})
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
