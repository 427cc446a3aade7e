#!/usr/bin/env python3
"""split_icon.py ICO ICON-ID IMAGE-OUT GROUP-OUT

Lays out the one image of an .ico as a program's RT_ICON data (the image
itself) and RT_GROUP_ICON data (its directory entry, naming ICON-ID), so the
icon keeps the id it is given instead of one the resource compiler picks."""

import struct
import sys


def main():
    ico, icon_id, image_out, group_out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    with open(ico, "rb") as file:
        data = file.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count != 1:
        sys.exit(f"{ico}: expected an icon file with exactly one image")
    width, height, colours, reserved, planes, bits, size, offset = struct.unpack_from(
        "<BBBBHHII", data, 6)
    with open(image_out, "wb") as file:
        file.write(data[offset:offset + size])
    with open(group_out, "wb") as file:
        file.write(struct.pack("<HHH", 0, 1, 1))
        file.write(struct.pack("<BBBBHHIH", width, height, colours, reserved, planes, bits,
                               size, icon_id))


if __name__ == "__main__":
    main()
