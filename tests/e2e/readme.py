"""The commands README.md tells its reader to type, and a fresh copy of the
source to run them in as a new user would."""

import os
import pathlib
import re
import shutil
import subprocess
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parents[2]
README = SOURCE / "README.md"
FONTS = pathlib.Path(__file__).with_name("fonts.conf")


def commands():
    """Every line of the README's shell blocks, as written."""
    blocks = re.findall(r"^```sh\n(.*?)^```$", README.read_text(), re.M | re.S)
    return [line for block in blocks for line in block.splitlines() if line.strip()]


def command(start):
    """The one README command that begins with these words."""
    found = [line for line in commands() if line == start or line.startswith(start + " ")]
    assert len(found) == 1, f"README commands starting {start!r}: {found}"
    return found[0]


def fresh_copy():
    """The working tree's files, as a clone would have them, without builds."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="quorvel-clone-"))
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=SOURCE,
                            check=True, capture_output=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        if name.startswith("build/") or not (SOURCE / name).exists():
            continue
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(SOURCE / name, folder / name, follow_symlinks=False)
    return folder


def environment(home, **extra):
    """What a user's shell gives a README command: the system's programs only,
    a home of its own, one locale and the tests' fonts."""
    env = {"PATH": "/usr/bin:/bin:/usr/sbin:/sbin", "HOME": str(home), "LANG": "C.UTF-8",
           "LC_ALL": "C.UTF-8", "FONTCONFIG_FILE": str(FONTS), "NO_AT_BRIDGE": "1",
           "GDK_BACKEND": "x11", "QUORVEL_JOBS": os.environ.get("QUORVEL_JOBS", "4")}
    if "DISPLAY" in os.environ:
        env["DISPLAY"] = os.environ["DISPLAY"]
    return dict(env, **extra)


def run(line, cwd, env, **popen):
    """Runs the line in a shell, exactly as the README writes it."""
    return subprocess.run(["bash", "-c", line], cwd=cwd, env=env, **popen)
