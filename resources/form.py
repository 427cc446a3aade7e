"""The window's geometry: the client area and each entry's box in twips, and
the picture each picture entry shows. artwork.py writes form_geometry.h from
it, which src/window/form.h includes; the generator and the tests read it here.
form.h gives the rest of each entry: kind, text, colours, tab order, action."""

TWIPS_PER_INCH = 1440
REFERENCE_DPI = 96  # 15 twips a pixel

CLIENT_WIDTH = 3180
CLIENT_HEIGHT = 1305

# Each entry of form.h's kControls by its name: (left, top, width, height).
# The hint reaches below the initial client area.
BOXES = {
    "Text1": (120, 1080, 3015, 495),
    "Command1": (240, 480, 1335, 375),
    "Image1": (1920, 120, 810, 930),
    "Image2": (0, 0, 6210, 2175),
}

# The picture entries and what each paints, as form.h's Picture enumerators.
SHOWS = {
    "Image1": "kHead",
    "Image2": "kBackdrop",
}


def pixels(twips, dpi):
    """Twips to pixels at `dpi`, rounding half up as Windows' MulDiv does."""
    return (twips * dpi + TWIPS_PER_INCH // 2) // TWIPS_PER_INCH


def box_of(picture):
    """The box of the entry that shows `picture`, a Picture enumerator."""
    shown_by = {shown: name for name, shown in SHOWS.items()}
    return BOXES[shown_by[picture]]


def pictures(shows=None):
    """Form.h's Picture enumerators, kNone left out, in the table's order."""
    return list(dict.fromkeys((shows or SHOWS).values()))
