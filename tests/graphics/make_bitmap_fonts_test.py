"""The bitmap font generator on small fonts made here: both PSF versions, gzipped or
not, glyphs found through the Unicode table whatever their order."""

import gzip
import importlib.util
import os
import re
import struct
import sys
import tempfile
import unittest

module_found = importlib.util.spec_from_file_location("make_bitmap_fonts", sys.argv.pop(1))
generator = importlib.util.module_from_spec(module_found)
module_found.loader.exec_module(generator)


def glyph(height, seed):
    return bytes((seed * 37 + row * 11) & 0xFF or 1 for row in range(height))


def psf1(height, chars, with_table=True):
    """A 256-glyph PSF1 font whose glyph i stands for chars[i] (None: nothing)."""
    data = bytearray(b"\x36\x04" + bytes([2 if with_table else 0, height]))
    for i in range(256):
        data += glyph(height, i)
    if with_table:
        for ch in chars:
            if ch is not None:
                data += struct.pack("<H", ord(ch))
            data += struct.pack("<H", 0xFFFF)
    return bytes(data)


def psf2(height, width, chars):
    row_bytes = (width + 7) // 8
    count = len(chars)
    data = bytearray(struct.pack("<8I", 0x864AB572, 0, 32, 1, count, height * row_bytes, height, width))
    for i in range(count):
        data += bytes(b for row in glyph(height, i) for b in [row] + [0xAA] * (row_bytes - 1))
    for ch in chars:
        if ch is not None:
            data += ch.encode("utf-8")
        data += b"\xff"
    return bytes(data)


def tables(source):
    result = {}
    for name in ("kGraphics8x8", "kConsole8x16"):
        block = source.split(name, 1)[1].split("}};", 1)[0]
        rows = re.findall(r"\{\{(0x[^}]*)\}\},  // (\d+)", block)
        result[name] = {int(code): [int(v, 16) for v in values.split(", ")] for values, code in rows}
    return result


class Generator(unittest.TestCase):
    def run_generator(self, font8, font16, gzip8=False):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, data, zipped in (("f8.psf", font8, gzip8), ("f16.psf", font16, False)):
                path = os.path.join(folder, name + (".gz" if zipped else ""))
                with open(path, "wb") as f:
                    f.write(gzip.compress(data) if zipped else data)
                paths.append(path)
            out = os.path.join(folder, "out.cpp")
            self.assertEqual(generator.main(["make", paths[0], paths[1], out]), 0)
            with open(out) as f:
                return tables(f.read())

    def test_glyphs_are_found_through_the_unicode_table(self):
        # glyph order reversed against the character codes; one character missing
        chars = [chr(0x7E - i) if 0x7E - i >= 0x21 else None for i in range(256)]
        chars[3] = "\u2500"  # box drawing, code 0xC4 in the PC's code page
        font16 = psf2(16, 10, ["A", "B", "\u00e9"])  # two bytes a row
        t = self.run_generator(psf1(8, chars), font16, gzip8=True)
        g8 = t["kGraphics8x8"]
        self.assertEqual(g8[ord("~")], list(glyph(8, 0)))
        self.assertEqual(g8[ord("A")], list(glyph(8, 0x7E - ord("A"))))
        self.assertEqual(g8[0xC4], list(glyph(8, 3)))
        self.assertEqual(g8[ord(" ")], [0] * 8)  # not in the font: blank
        g16 = t["kConsole8x16"]
        self.assertEqual(g16[ord("B")], list(glyph(16, 1)))
        self.assertEqual(g16[0x82], list(glyph(16, 2)))  # e acute in the PC's code page
        self.assertEqual(g16[ord("C")], [0] * 16)
        self.assertEqual(len(g8), 256)
        self.assertEqual(len(g16), 256)

    def test_a_font_without_a_table_is_taken_in_pc_order(self):
        t = self.run_generator(psf1(8, [], with_table=False), psf2(16, 8, ["A"]))
        self.assertEqual(t["kGraphics8x8"][ord("A")], list(glyph(8, ord("A"))))

    def test_a_font_of_the_wrong_height_is_refused(self):
        with self.assertRaises(generator.FontError):
            self.run_generator(psf1(16, ["A"]), psf2(16, 8, ["A"]))

    def test_what_is_not_a_font_is_refused(self):
        with tempfile.NamedTemporaryFile(suffix=".psf") as f:
            f.write(b"hello")
            f.flush()
            with self.assertRaises(generator.FontError):
                generator.read_font(f.name)


if __name__ == "__main__":
    unittest.main()
