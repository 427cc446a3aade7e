"""Each set of scripts/install-deps brings, on a bare root and without
recommended packages, every program its build calls: the package that owns
the program is in the set or among what the set's packages depend on. The
server's set brings no desktop, and builds the command's package alone."""

import os
import pathlib
import re
import subprocess
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
INSTALL_DEPS = SOURCE / "scripts/install-deps"
ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
# What scripts/package SET runs, by the program's path.
CALLED = {
    "linux": {
        "/usr/bin/cmake": "configures and runs cpack",
        "/usr/bin/make": "the presets' generator",
        "/usr/bin/g++": "compiles",
        "/usr/bin/pkg-config": "finds GTK",
        "/usr/bin/dpkg-buildflags": "Debian's hardening flags, read at configure",
        "/usr/bin/dpkg-shlibdeps": "the .deb's library dependencies",
        "/usr/bin/file": "cpack's .deb generator reads each file's kind",
        "/usr/bin/strip": "cpack strips the programs",
        "/usr/bin/python3": "the build's own steps",
    },
    "windows": {
        "/usr/bin/cmake": "configures and runs cpack",
        "/usr/bin/make": "the presets' generator",
        "/usr/bin/i686-w64-mingw32-gcc-win32": "the toolchain's C compiler",
        "/usr/bin/i686-w64-mingw32-g++-win32": "compiles",
        "/usr/bin/i686-w64-mingw32-windres": "the resources",
        "/usr/bin/python3": "the build's own steps",
    },
    "tests": {
        "/usr/bin/systemd-analyze": "verifies the systemd units the documents show",
    },
}


def installed_packages():
    """Each installed package's dependencies, as lists of alternatives; a
    virtual package's name leads to the packages that provide it."""
    shown = subprocess.run(
        ["dpkg-query", "-W", "-f=${Package}\t${db:Status-Status}\t${Pre-Depends}, ${Depends}"
         "\t${Provides}\n"], env=ENV, check=True, capture_output=True, text=True).stdout
    needs, provided = {}, {}
    for line in shown.splitlines():
        package, status, field, provides = line.split("\t")
        if status != "installed":
            continue
        items = [[re.split(r"[ (:]", choice.strip())[0] for choice in item.split("|")]
                 for item in (part.strip() for part in field.split(",")) if item]
        needs.setdefault(package, []).extend(items)
        for name in filter(None, (re.split(r"[ (:]", part.strip())[0]
                                  for part in provides.split(","))):
            provided.setdefault(name, set()).add(package)
    return needs, provided


def closure(packages):
    """The packages installing these brings: the installed one of alternatives."""
    needs, provided = installed_packages()
    seen, left = set(), set(packages)
    while left:
        package = left.pop()
        seen.add(package)
        for names in needs.get(package, []):
            chosen = [name for name in names if name in needs]
            chosen = chosen or sorted(set().union(*(provided.get(name, ()) for name in names)))
            left |= set(chosen[:1]) - seen
    return seen


def listed(name):
    return subprocess.run([INSTALL_DEPS, "--list", name], env=ENV, check=True,
                          capture_output=True, text=True).stdout.split()


def essential():
    shown = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Essential}\n"], env=ENV,
                           check=True, capture_output=True, text=True).stdout
    return [line.split()[0] for line in shown.splitlines() if line.endswith(" yes")]


def programs(packages):
    """The programs these packages put in the PATH's folders. A library
    installed for two architectures puts none there, and dpkg asks which one."""
    shown = "".join(subprocess.run(["dpkg-query", "-L", package], env=ENV,
                                   capture_output=True, text=True).stdout
                    for package in sorted(packages))
    return {pathlib.Path(path) for path in shown.splitlines()
            if re.match(r"^/(usr/)?s?bin/[^/]+$", path) and os.access(path, os.X_OK)}


def owner(path):
    shown = subprocess.run(["dpkg-query", "-S", path], env=ENV, check=True,
                           capture_output=True, text=True).stdout
    return shown.split(":")[0]


class InstallSetTest(unittest.TestCase):
    def test_each_set_brings_every_program_its_build_calls(self):
        for name, called in CALLED.items():
            brought = closure(listed(name))
            for path, why in called.items():
                with self.subTest(set=name, program=path):
                    package = owner(path)
                    self.assertTrue(package in brought,
                                    f"{package} ({why}) comes with no package of the set")


# What a server host has no use for: a toolkit, a display, its drivers and compilers, Wine.
DESKTOP = re.compile(r"^(libgtk|libgdk|libx11|libxcb|libwayland|xserver|x11-|libgl|libegl|"
                     r"mesa|libdrm|libllvm|llvm|libclang|wine|libwine)")
VERSION = re.match(r"quorvel \(([^)]+)\)",
                   (SOURCE / "resources/changelog.in").read_text()).group(1)


class CommandSetTest(unittest.TestCase):
    """scripts/package command with nothing on the PATH but the programs of the
    command set and of Debian's essential packages: no pkg-config, no Python."""

    def test_the_command_set_brings_no_desktop(self):
        self.assertEqual(sorted(filter(DESKTOP.match, closure(listed("command")))), [])

    def test_the_command_set_alone_makes_the_command_package_alone(self):
        with tempfile.TemporaryDirectory(prefix="quorvel-command-") as folder:
            folder = pathlib.Path(folder)
            path = folder / "bin"
            path.mkdir()
            for program in programs(closure(listed("command") + essential())):
                (path / program.name).symlink_to(program)
            env = {"PATH": str(path), "HOME": str(folder), "LC_ALL": "C.UTF-8",
                   "QUORVEL_JOBS": "4", "PKG_CONFIG_LIBDIR": str(folder)}
            done = subprocess.run([SOURCE / "scripts/package", "command", folder / "build"],
                                  env=env, capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            made = sorted(deb.name for deb in (folder / "build/packages").iterdir()
                          if deb.is_file())
            self.assertEqual(made, [f"quorvel-clear_{VERSION}_amd64.deb"])
            needs = subprocess.run(["dpkg-deb", "-f", folder / "build/packages" / made[0],
                                    "Depends"], env=ENV, check=True, capture_output=True,
                                   text=True).stdout
            self.assertRegex(needs, r"\blibstdc\+\+6\b")
            self.assertNotRegex(needs, r"gtk|glib|libx11")


if __name__ == "__main__":
    unittest.main()
