#!/usr/bin/env python3
"""Draws Quorvel's pictures from shapes: the icon, the head picture and the
backdrop, at the sizes and DPIs artwork.py lists. Run it with an output folder
(default: this one); the tests run it again and compare, so the committed
files always match what it draws."""

import io
import struct
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # the source tree stays clean
import artwork  # noqa: E402  the table: what is drawn, and at which sizes
from PIL import Image, ImageDraw  # noqa: E402

YELLOW = (255, 204, 0)
YELLOW_EDGE = (153, 112, 0)
BLACK = (0, 0, 0)
DARK = (40, 30, 20)
RED = (214, 24, 24)
WHITE = (255, 255, 255)
OVERSAMPLE = 8

ICON_SIZE = artwork.EXE_ICON_SIZE


def rounded_box(pen, xy, radius, fill):
    """A filled box with round corners, from rectangles and ellipses: Pillow 10
    changed how its own rounded rectangle is drawn, these two it draws alike."""
    left, top, right, bottom = xy
    radius = max(radius, 0)  # an edge wider than the corner leaves it square inside
    pen.rectangle([left + radius, top, right - radius, bottom], fill=fill)
    pen.rectangle([left, top + radius, right, bottom - radius], fill=fill)
    corners = ((left, top), (right - 2 * radius, top), (left, bottom - 2 * radius),
               (right - 2 * radius, bottom - 2 * radius))
    for x, y in corners if radius else ():
        pen.ellipse([x, y, x + 2 * radius, y + 2 * radius], fill=fill)


def edged_rounded_box(pen, xy, radius, edge):
    """The head's yellow box in its darker edge, EDGE wide."""
    left, top, right, bottom = xy
    rounded_box(pen, xy, radius, YELLOW_EDGE)
    rounded_box(pen, [left + edge, top + edge, right - edge, bottom - edge], radius - edge,
                YELLOW)


def draw_head(size, ground, eyes, wide_smile):
    """A toy-figure head, drawn large and scaled down for smooth edges."""
    width, height = size[0] * OVERSAMPLE, size[1] * OVERSAMPLE
    picture = Image.new("RGBA", (width, height), ground)
    pen = ImageDraw.Draw(picture)
    edge = max(OVERSAMPLE, width // 28)

    def box(left, top, right, bottom):
        return [left * width, top * height, right * width, bottom * height]

    for part, radius in ((box(0.32, 0.02, 0.68, 0.16), width * 0.05),  # the stud on top
                         (box(0.08, 0.12, 0.92, 0.97), width * 0.22)):
        edged_rounded_box(pen, part, radius, edge)
    for centre in (0.34, 0.66):
        pen.ellipse(box(centre - 0.07, 0.36, centre + 0.07, 0.50), fill=eyes)
    if wide_smile:
        pen.chord(box(0.2, 0.44, 0.8, 0.84), 0, 180, fill=RED, outline=BLACK, width=edge)
    else:
        pen.arc(box(0.32, 0.52, 0.68, 0.76), 20, 160, fill=eyes, width=edge * 2)
    return picture.resize(size, Image.Resampling.LANCZOS)


def icon_bytes():
    """One classic icon image: 32 x 32, 256-colour palette, 1-bit mask."""
    head = draw_head((ICON_SIZE, ICON_SIZE), (0, 0, 0, 0), BLACK, wide_smile=True)
    opaque = [alpha >= 128 for alpha in head.getchannel("A").getdata()]
    on_black = Image.new("RGB", head.size, BLACK)
    on_black.paste(head, mask=head.getchannel("A").point(lambda a: 255 if a >= 128 else 0))
    indexed = on_black.quantize(colors=256, dither=Image.Dither.NONE)
    palette = indexed.getpalette()[:768]
    palette += [0] * (768 - len(palette))
    black = next(i for i in range(256) if palette[3 * i:3 * i + 3] == [0, 0, 0])
    pixels = [p if opaque[i] else black for i, p in enumerate(indexed.getdata())]

    rows = range(ICON_SIZE - 1, -1, -1)  # DIBs are stored bottom up
    colours = bytes(pixels[y * ICON_SIZE + x] for y in rows for x in range(ICON_SIZE))
    mask = bytearray()
    for y in rows:
        bits = 0
        for x in range(ICON_SIZE):
            bits = bits << 1 | (0 if opaque[y * ICON_SIZE + x] else 1)
        mask += struct.pack(">I", bits)  # 32 bits: one row, already 4-byte aligned
    quads = b"".join(bytes((palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0))
                     for i in range(256))
    header = struct.pack("<IiiHHIIiiII", 40, ICON_SIZE, 2 * ICON_SIZE, 1, 8, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    image = header + quads + colours + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", ICON_SIZE, ICON_SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def head_picture(dpi):
    """The head picture drawn natively for a layout at this DPI: its exact
    pixels, in at most 256 colours so that a palette keeps them losslessly."""
    size = artwork.size_at("kHead", dpi)
    head = draw_head(size, WHITE + (255,), DARK, wide_smile=False).convert("RGB")
    return head.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


def head_png_bytes(dpi):
    out = io.BytesIO()
    head_picture(dpi).save(out, "PNG", optimize=True)
    return out.getvalue()


def rle8_row(row):
    """One row in BI_RLE8: a run of one index as (count, index); three or more
    pixels that differ as they are (absolute mode, padded to a word); then the
    row's end."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 255 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes((run, row[i]))
            i += run
            continue
        end = i
        while end < len(row) and end - i < 255 and not (
                end + 2 < len(row) and row[end] == row[end + 1] == row[end + 2]):
            end += 1
        if end - i < 3:  # too short for absolute mode
            out += b"".join(bytes((1, index)) for index in row[i:end])
        else:
            out += bytes((0, end - i)) + bytes(row[i:end]) + b"\0" * ((end - i) % 2)
        i = end
    return bytes(out + b"\0\0")


def head_bmp_bytes(dpi):
    """The head picture as an 8-bit bitmap, run-length coded, bottom up (as a
    coded bitmap must be), with only the colours it uses."""
    picture = head_picture(dpi)
    width, height = picture.size
    used = sorted(set(picture.getdata()))
    index = {colour: i for i, colour in enumerate(used)}
    pixels = [index[colour] for colour in picture.getdata()]
    rows = range(height - 1, -1, -1)
    bits = b"".join(rle8_row(pixels[y * width:(y + 1) * width]) for y in rows) + b"\0\1"
    palette = picture.getpalette()
    quads = b"".join(bytes((palette[3 * c + 2], palette[3 * c + 1], palette[3 * c], 0))
                     for c in used)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1,  # BI_RLE8
                       len(bits), 0, 0, len(used), 0)
    offset = 14 + len(info) + len(quads)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return header + info + quads + bits


def app_icon_png_bytes(size):
    """The icon's head, with its wide smile, as a PNG for the desktop and the GTK window."""
    out = io.BytesIO()
    draw_head((size, size), (0, 0, 0, 0), BLACK, wide_smile=True).save(out, "PNG")
    return out.getvalue()


def app_icons():
    """{file name: drawing function} of the application icons, one per size."""
    return {artwork.app_icon(size): lambda size=size: app_icon_png_bytes(size)
            for size in artwork.APP_ICON_SIZES}


ARTWORK = {
    "quorvel.ico": icon_bytes,
    **{drawing.bundled: lambda dpi=drawing.dpi: head_png_bytes(dpi)
       for drawing in artwork.drawings_of("kHead")},
    **{drawing.resource_file: lambda dpi=drawing.dpi: head_bmp_bytes(dpi)
       for drawing in artwork.drawings_of("kHead")},
    **app_icons(),
}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    for name, make in ARTWORK.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(make())


if __name__ == "__main__":
    main()
