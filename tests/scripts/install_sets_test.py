"""Each set of scripts/install-deps brings, on a bare root and without
recommended packages, every program its build calls: the package that owns
the program is in the set or among what the set's packages depend on."""

import pathlib
import re
import subprocess
import unittest

INSTALL_DEPS = pathlib.Path(__file__).resolve().parents[2] / "scripts/install-deps"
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


def owner(path):
    shown = subprocess.run(["dpkg-query", "-S", path], env=ENV, check=True,
                           capture_output=True, text=True).stdout
    return shown.split(":")[0]


class InstallSetTest(unittest.TestCase):
    def test_each_set_brings_every_program_its_build_calls(self):
        for name, called in CALLED.items():
            listed = subprocess.run([INSTALL_DEPS, "--list", name], env=ENV, check=True,
                                    capture_output=True, text=True).stdout.split()
            brought = closure(listed)
            for path, why in called.items():
                with self.subTest(set=name, program=path):
                    package = owner(path)
                    self.assertTrue(package in brought,
                                    f"{package} ({why}) comes with no package of the set")


if __name__ == "__main__":
    unittest.main()
