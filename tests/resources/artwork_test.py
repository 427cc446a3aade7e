"""The committed pictures: what the generator draws, in the forms Windows reads."""

import io
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

from xml.etree import ElementTree

from PIL import Image

RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"
sys.path.insert(0, str(RESOURCES))
import artwork  # noqa: E402
import form  # noqa: E402
import make_artwork  # noqa: E402


class ArtworkTest(unittest.TestCase):
    def test_the_generator_draws_exactly_the_committed_files(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([sys.executable, RESOURCES / "make_artwork.py", folder], check=True)
            for name in make_artwork.ARTWORK:
                with self.subTest(name):
                    self.assertEqual((pathlib.Path(folder) / name).read_bytes(),
                                     (RESOURCES / name).read_bytes())
        # Nothing is left of drawings the table no longer lists.
        for drawn_folder in ("head", "icons"):
            committed = {f"{drawn_folder}/{path.name}"
                         for path in (RESOURCES / drawn_folder).iterdir()}
            self.assertEqual(committed, {name for name in make_artwork.ARTWORK
                                         if name.startswith(drawn_folder + "/")})

    def test_icon_is_one_classic_32_by_32_image_with_256_colours_and_a_mask(self):
        data = (RESOURCES / "quorvel.ico").read_bytes()
        self.assertEqual(struct.unpack_from("<HHH", data, 0), (0, 1, 1))
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6)
        self.assertEqual((width, height, colours, planes, bits), (32, 32, 0, 1, 8))
        self.assertEqual(offset + size, len(data))
        header = struct.unpack_from("<IiiHHI", data, offset)
        self.assertEqual(header, (40, 32, 64, 1, 8, 0), "a DIB entry, twice as high for the mask")
        palette, colour_bytes, mask_bytes = 256 * 4, 32 * 32, 32 * 4
        self.assertEqual(size, 40 + palette + colour_bytes + mask_bytes)
        mask = data[offset + 40 + palette + colour_bytes:]
        rows = [struct.unpack_from(">I", mask, 4 * row)[0] for row in range(32)]
        self.assertEqual(rows[0] & 0x80000001, 0x80000001, "corners are transparent")
        self.assertEqual(rows[12] >> 15 & 1, 0, "the middle of the head is opaque")

    def test_app_icons_are_square_rgba_pngs_transparent_around_the_head(self):
        for size in artwork.APP_ICON_SIZES:
            with self.subTest(size=size):
                data = (RESOURCES / f"icons/quorvel-{size}.png").read_bytes()
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                width, height, depth, colour_type = struct.unpack_from(">IIBB", data, 16)
                self.assertEqual((width, height, depth, colour_type), (size, size, 8, 6))
                with Image.open(io.BytesIO(data)) as icon:
                    alpha = icon.getchannel("A")
                    self.assertEqual(alpha.getpixel((0, 0)), 0, "corner")
                    self.assertEqual(alpha.getpixel((size // 2, size // 2)), 255, "middle")

    def test_scaled_heads_are_drawn_at_the_size_of_their_layout(self):
        for head in artwork.drawings_of("kHead"):
            with self.subTest(dpi=head.dpi):
                picture = Image.open(RESOURCES / head.bundled)
                self.assertEqual((picture.size, picture.mode),
                                 (artwork.size_at("kHead", head.dpi), "P"))
                self.assertEqual(picture.convert("RGB").getpixel((0, 0)), (255, 255, 255))
        # Image1 is 810 x 930 twips.
        self.assertEqual(Image.open(RESOURCES / "head/head-120.png").size, (68, 78))
        self.assertEqual(Image.open(RESOURCES / "head/head-192.png").size, (108, 124))

    def test_the_gtk_program_bundles_the_heads_and_its_windows_icons_the_generator_draws(self):
        bundle = ElementTree.fromstring(artwork.gresource_xml())
        bundled = {file.text for file in bundle.iter("file")}
        drawn = {name for name in make_artwork.ARTWORK if name.endswith(".png")}
        installed_only = {artwork.app_icon(size) for size in artwork.APP_ICON_SIZES
                          if size not in artwork.WINDOW_ICON_SIZES}
        self.assertEqual(drawn - installed_only, bundled)
        self.assertTrue(installed_only, "the largest icons come from the theme")
        self.assertLessEqual(set(artwork.WINDOW_ICON_SIZES), set(artwork.APP_ICON_SIZES))

    def test_quorvel_exe_carries_files_the_generator_draws(self):
        carried = {drawing.resource_file for drawing in artwork.carried()}
        self.assertLessEqual(carried, set(make_artwork.ARTWORK))

    def test_bitmap_heads_are_8_bit_run_length_bitmaps_of_the_drawn_pixels(self):
        heads = artwork.drawings_of("kHead")
        self.assertEqual([head.dpi for head in heads], list(artwork.HEAD_DPIS), "every head")
        for head in heads:
            with self.subTest(dpi=head.dpi):
                data = (RESOURCES / head.resource_file).read_bytes()
                magic, size, pixels_at = struct.unpack_from("<2sI4xI", data, 0)
                self.assertEqual((magic, size), (b"BM", len(data)))
                info_size, width, height, planes, bits, compression, image_size = (
                    struct.unpack_from("<IiiHHII", data, 14))
                used = struct.unpack_from("<I", data, 46)[0]
                self.assertEqual((info_size, (width, height), planes, bits, compression),
                                 (40, artwork.size_at("kHead", head.dpi), 1, 8, 1),
                                 "BI_RLE8, bottom up: a coded bitmap cannot be top down")
                self.assertEqual(pixels_at, 14 + 40 + 4 * used, "only the colours it uses")
                self.assertEqual(pixels_at + image_size, len(data))
                self.assertEqual(data[-2:], b"\0\1", "the end of the bitmap")
                self.assertLess(len(data), pixels_at + (width + 3) // 4 * 4 * height)
                with Image.open(RESOURCES / head.resource_file) as stored, \
                        Image.open(RESOURCES / head.bundled) as drawn:
                    self.assertEqual(list(stored.convert("RGB").getdata()),
                                     list(drawn.convert("RGB").getdata()), "the same pixels")

    def test_run_length_rows(self):
        rows = [
            ("one run", [7] * 5, b"\5\7"),
            ("a run longer than a count holds", [7] * 300, b"\xff\7\x2d\7"),
            ("pixels that differ, padded to a word", [1, 2, 3], b"\0\3\1\2\3\0"),
            ("pixels that differ, an even count", [1, 2, 3, 4], b"\0\4\1\2\3\4"),
            ("two too few for absolute mode", [1, 2], b"\1\1\1\2"),
            ("a run after differing pixels", [1, 2, 3, 9, 9, 9], b"\0\3\1\2\3\0\3\x09"),
        ]
        for name, row, coded in rows:
            with self.subTest(name):
                self.assertEqual(make_artwork.rle8_row(row), coded + b"\0\0", "and the row's end")

    def test_a_form_and_artwork_that_disagree_stop_the_build(self):
        boxes, shows = form.BOXES, form.SHOWS
        rows = [
            ("the committed tables", boxes, shows, []),
            ("a picture the table does not draw", boxes, dict(shows, Text1="kBanner"),
             ["Text1 shows the picture kBanner, which the table does not draw"]),
            ("the head's entry gone", {name: box for name, box in boxes.items()
                                       if name != "Image1"}, shows,
             ["Image1 shows kHead but has no box"]),
            ("a drawn picture no entry shows", boxes,
             {name: shown for name, shown in shows.items() if shown != "kHead"},
             ["the table draws kHead, which no entry of the form shows"]),
        ]
        for name, row_boxes, row_shows, found in rows:
            with self.subTest(name):
                self.assertEqual(artwork.problems(row_boxes, row_shows), found)
        with tempfile.TemporaryDirectory() as folder:
            made = subprocess.run([sys.executable, RESOURCES / "artwork.py", folder],
                                  capture_output=True, text=True)
        self.assertEqual((made.returncode, made.stderr), (0, ""), "the committed tables agree")

    def test_twips_become_pixels_rounded_half_up(self):
        rows = [  # twips, dpi, pixels
            (1305, 96, 87),
            (810, 120, 68),  # 67.5
            (1305, 144, 131),  # 130.5
            (930, 168, 109),  # 108.5
            (3015, 168, 352),  # 351.75
            (495, 120, 41),  # 41.25
            (14, 96, 1),  # 0.93
            (7, 96, 0),  # 0.47
        ]
        for twips, dpi, pixels in rows:
            with self.subTest(twips=twips, dpi=dpi):
                self.assertEqual(form.pixels(twips, dpi), pixels)

    def test_a_drawing_of_one_colour_is_filled_by_both_programs_and_carried_by_neither(self):
        plain = [drawing for drawing in artwork.DRAWINGS if drawing.colour is not None]
        self.assertEqual([(drawing.picture, drawing.colour) for drawing in plain],
                         [("kBackdrop", artwork.WHITE)])
        for drawing in plain:
            self.assertEqual((drawing.bundled, drawing.resource_file, drawing.resource_id),
                             ("", "", 0), "filled, so stored nowhere")
        self.assertNotIn(plain[0], artwork.carried())


if __name__ == "__main__":
    unittest.main()
