#!/usr/bin/env python3
"""appstream_check.py validate|validate-tree PATH: AppStream's validator on a
metainfo file or an installed tree, failing on each of its errors and warnings
but the missing homepage. The project has no public address yet: AppStream
1.0 warns of that and 0.16 does not, and no address is made up for it."""

import re
import subprocess
import sys

MISSING_ADDRESS = {"url-homepage-missing"}
FAILING = {"error", "warning"}
ISSUE = re.compile(r"^- tag: (\S+)\n(?:  .*\n)*?  severity: (\S+)$", re.M)


def problems(command, path):
    """The (tag, severity) of each failing issue; None if the validator said nothing."""
    said = subprocess.run(["appstreamcli", command, "--no-net", "--format=yaml", path],
                          capture_output=True, text=True).stdout
    if not re.search(r"^Passed: (yes|no)$", said, re.M):
        return None
    return [(tag, severity) for tag, severity in ISSUE.findall(said)
            if severity in FAILING and tag not in MISSING_ADDRESS]


def main(command, path):
    found = problems(command, path)
    if found is None:
        sys.exit(f"appstreamcli {command} gave no verdict on {path}")
    for tag, severity in found:
        print(f"{severity}: {tag}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
