#!/usr/bin/env python3
"""Turns two Linux console fonts (PSF1 or PSF2, optionally gzipped) into the C++ tables
of the graphics kernel's bitmap fonts: an 8x8 font for graphics text and an 8x16 font
for console text on the graphics screen.

Entry i of a table is the font's glyph for the character whose code is i in the PC's
code page 437: ASCII for 32-126, the box-drawing and accented letters above 127 and the
little pictures below 32. Glyphs are found through the font's Unicode table, so a font
that orders its glyphs differently still gives the right shapes; a character the font
lacks stays blank.

Usage: make_bitmap_fonts.py FONT8 FONT16 OUTPUT.cpp
"""

import gzip
import struct
import sys

# What the PC shows for the codes below 32 and for 127.
LOW_PICTURES = (
    "\u0000\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
    "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
)


def code_page_437(code):
    if code < 32:
        return ord(LOW_PICTURES[code]) if code else None
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


class FontError(Exception):
    pass


def read_font(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        return read_psf1(data)
    if data[:4] == b"\x72\xb5\x4a\x86":
        return read_psf2(data)
    raise FontError(f"{path}: not a PSF font")


def read_psf1(data):
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyph_bytes = height
    start = 4
    glyphs = [data[start + i * glyph_bytes:start + (i + 1) * glyph_bytes] for i in range(count)]
    table = {}
    if mode & 6:
        pos = start + count * glyph_bytes
        for glyph in range(count):
            in_sequence = False
            while pos + 2 <= len(data):
                (u,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_sequence = True  # combining sequences are not single characters
                elif not in_sequence:
                    table.setdefault(u, glyph)
    else:
        table = {code_page_437(i): i for i in range(min(count, 256)) if code_page_437(i) is not None}
    return 8, height, 1, glyphs, table


def read_psf2(data):
    (_magic, _version, header_size, flags, count, glyph_bytes, height, width) = struct.unpack_from(
        "<8I", data, 0)
    row_bytes = (width + 7) // 8
    glyphs = [data[header_size + i * glyph_bytes:header_size + (i + 1) * glyph_bytes]
              for i in range(count)]
    table = {}
    if flags & 1:
        pos = header_size + count * glyph_bytes
        for glyph in range(count):
            end = data.index(b"\xff", pos)
            entry = data[pos:end]
            pos = end + 1
            singles = entry.split(b"\xfe")[0]
            for ch in singles.decode("utf-8", errors="ignore"):
                table.setdefault(ord(ch), glyph)
    else:
        table = {code_page_437(i): i for i in range(min(count, 256)) if code_page_437(i) is not None}
    return width, height, row_bytes, glyphs, table


def glyph_rows(font, code, rows):
    width, height, row_bytes, glyphs, table = font
    if width < 8:
        raise FontError("fonts narrower than 8 pixels are not supported")
    if height != rows:
        raise FontError(f"expected a font {rows} pixels high, got {height}")
    unicode = code_page_437(code)
    glyph = table.get(unicode) if unicode is not None else None
    if glyph is None:
        return [0] * rows
    bits = glyphs[glyph]
    # the leftmost 8 columns of each row
    return [bits[r * row_bytes] for r in range(rows)]


def table_source(name, font, rows):
    lines = [f"const std::array<std::array<std::uint8_t, {rows}>, 256> {name} = {{{{"]
    for code in range(256):
        values = ", ".join(f"0x{b:02x}" for b in glyph_rows(font, code, rows))
        lines.append(f"    {{{{{values}}}}},  // {code}")
    lines.append("}};")
    return "\n".join(lines)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    font8, font16 = read_font(argv[1]), read_font(argv[2])
    source = "\n".join([
        "// Generated at build time from the system's console fonts; do not edit.",
        "#include \"platform/graphics/bitmap_fonts.h\"",
        "",
        "namespace platform::fonts {",
        "",
        table_source("kGraphics8x8", font8, 8),
        "",
        table_source("kConsole8x16", font16, 16),
        "",
        "}  // namespace platform::fonts",
        "",
    ])
    with open(argv[3], "w", encoding="ascii") as f:
        f.write(source)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (FontError, OSError, ValueError, struct.error) as error:
        sys.stderr.write(f"make_bitmap_fonts: {error}\n")
        sys.exit(1)
