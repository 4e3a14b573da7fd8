#!/usr/bin/env python3
"""Makes a Windows icon file from the game's SVG icon: one PNG picture a size, each
rendered with rsvg-convert, packed into one .ico (which Windows reads since Vista).

Usage: make_ico.py RSVG_CONVERT OUT.ico SIZE=FILE.svg [SIZE=FILE.svg ...]
"""
import struct
import subprocess
import sys


def render(rsvg_convert, svg, size):
    return subprocess.run(
        [rsvg_convert, f"--width={size}", f"--height={size}", "--format=png", svg],
        check=True, stdout=subprocess.PIPE).stdout


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    rsvg_convert, out = argv[1], argv[2]
    pictures = []
    for item in argv[3:]:
        size, svg = item.split("=", 1)
        pictures.append((int(size), render(rsvg_convert, svg, int(size))))

    header = struct.pack("<HHH", 0, 1, len(pictures))  # reserved, type 1 (icon), count
    directory = b""
    data = b""
    offset = len(header) + 16 * len(pictures)
    for size, png in pictures:
        side = 0 if size >= 256 else size  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open(out, "wb") as ico:
        ico.write(header + directory + data)


if __name__ == "__main__":
    main(sys.argv)
