#!/usr/bin/env python3
"""Draws Quorvel's pictures from shapes: the icon, the head picture and the
backdrop. Run it with an output folder (default: this one); the tests run it
again and compare, so the committed files always match what it draws."""

import io
import struct
import sys
from pathlib import Path

from PIL import Image, ImageDraw

YELLOW = (255, 204, 0)
YELLOW_EDGE = (153, 112, 0)
BLACK = (0, 0, 0)
DARK = (40, 30, 20)
RED = (214, 24, 24)
WHITE = (255, 255, 255)
OVERSAMPLE = 8

ICON_SIZE = 32
HEAD_SIZE = (54, 62)
HEAD_JPEG_BYTES = 1250  # the size to come nearest to
BACKDROP_SIZE = (414, 145)

# The head picture's area in twips, and the DPIs it is drawn for: the window's
# layout at 100 % to 400 %, so that no scaled window stretches a small picture.
HEAD_TWIPS = (810, 930)
HEAD_DPIS = (96, 120, 144, 168, 192, 240, 288, 384)
WINDOWS_HEAD_DPIS = HEAD_DPIS[1:]  # at 96 Quorvel.exe shows the JPEG


def draw_head(size, ground, eyes, wide_smile):
    """A toy-figure head, drawn large and scaled down for smooth edges."""
    width, height = size[0] * OVERSAMPLE, size[1] * OVERSAMPLE
    picture = Image.new("RGBA", (width, height), ground)
    pen = ImageDraw.Draw(picture)
    edge = max(OVERSAMPLE, width // 28)

    def box(left, top, right, bottom):
        return [left * width, top * height, right * width, bottom * height]

    pen.rounded_rectangle(box(0.32, 0.02, 0.68, 0.16), radius=width * 0.05, fill=YELLOW,
                          outline=YELLOW_EDGE, width=edge)  # the stud on top
    pen.rounded_rectangle(box(0.08, 0.12, 0.92, 0.97), radius=width * 0.22, fill=YELLOW,
                          outline=YELLOW_EDGE, width=edge)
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


def head_jpeg_bytes():
    head = draw_head(HEAD_SIZE, WHITE + (255,), DARK, wide_smile=False).convert("RGB")

    def encoded(quality):
        out = io.BytesIO()
        head.save(out, "JPEG", quality=quality, dpi=(96, 96), optimize=False,
                  progressive=False)
        return out.getvalue()

    return min((encoded(q) for q in range(5, 96)),
               key=lambda data: abs(len(data) - HEAD_JPEG_BYTES))


def pixels(twips, dpi):
    """Twips to pixels, rounding half up, as the window lays them out."""
    return (twips * dpi + 720) // 1440


def head_picture(dpi):
    """The head picture drawn natively for a layout at this DPI: its exact
    pixels, in at most 256 colours so that a palette keeps them losslessly."""
    size = tuple(pixels(twips, dpi) for twips in HEAD_TWIPS)
    head = draw_head(size, WHITE + (255,), DARK, wide_smile=False).convert("RGB")
    return head.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


def head_png_bytes(dpi):
    out = io.BytesIO()
    head_picture(dpi).save(out, "PNG", optimize=True)
    return out.getvalue()


def head_bmp_bytes(dpi):
    """An 8-bit bitmap with a palette, as LoadImage reads it."""
    out = io.BytesIO()
    head_picture(dpi).save(out, "BMP")
    return out.getvalue()


def backdrop_png_bytes():
    out = io.BytesIO()
    Image.new("RGB", BACKDROP_SIZE, WHITE).save(out, "PNG", optimize=True)
    return out.getvalue()


def backdrop_bmp_bytes():
    out = io.BytesIO()
    Image.new("RGB", BACKDROP_SIZE, WHITE).save(out, "BMP")
    return out.getvalue()


# The sizes desktops ask of an application icon; GTK picks from the same set.
APP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def app_icon_png_bytes(size):
    """The icon's head, with its wide smile, as a PNG for the desktop and the GTK window."""
    out = io.BytesIO()
    draw_head((size, size), (0, 0, 0, 0), BLACK, wide_smile=True).save(out, "PNG")
    return out.getvalue()


def app_icons():
    """{file name: drawing function} of the application icons, one per size."""
    return {f"icons/quorvel-{size}.png": lambda size=size: app_icon_png_bytes(size)
            for size in APP_ICON_SIZES}


ARTWORK = {
    "quorvel.ico": icon_bytes,
    "head.jpg": head_jpeg_bytes,
    "backdrop.bmp": backdrop_bmp_bytes,
    "backdrop.png": backdrop_png_bytes,
    **{f"head/head-{dpi}.png": lambda dpi=dpi: head_png_bytes(dpi) for dpi in HEAD_DPIS},
    **{f"head/head-{dpi}.bmp": lambda dpi=dpi: head_bmp_bytes(dpi) for dpi in WINDOWS_HEAD_DPIS},
    **app_icons(),
}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    for name, make in ARTWORK.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(make())


if __name__ == "__main__":
    main()
