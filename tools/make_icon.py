#!/usr/bin/env python3
"""Draws MIRTAVON's icon from the editor's own 8x8 ROM font: the glyph of "M" in white on
the blue of the edit grid, each glyph pixel a square block, centred on a square icon.

Writes OUT/SIZExSIZE/apps/mirtavon.png for each size, the layout of the hicolor icon theme.
A size must be a multiple of 8, so that every glyph pixel is the same whole block.

Usage: make_icon.py FONT OUT SIZE...   (FONT: data/rom8x8.bin)
"""

import pathlib
import struct
import sys
import zlib

GLYPH = ord("M")
ROWS = 8  # the 8x8 font: 8 bytes a glyph, bit 7 the leftmost pixel
LIT = (0xFF, 0xFF, 0xFF)  # white, as a set pixel shows in the edit grid
BACKGROUND = (0x00, 0x00, 0xAA)  # the grid's blue


def glyph_pixels(font, code):
    """The set pixels of a glyph as (column, row) pairs, both 0-based."""
    rows = font[code * ROWS:(code + 1) * ROWS]
    return {(x, y) for y, bits in enumerate(rows) for x in range(8) if bits & (0x80 >> x)}


def draw(pixels, size):
    """The icon's rows of RGB pixels: the glyph's bounding box scaled by size / 8, centred."""
    scale = size // 8
    left, right = min(x for x, _ in pixels), max(x for x, _ in pixels)
    top, bottom = min(y for _, y in pixels), max(y for _, y in pixels)
    off_x = (size - (right - left + 1) * scale) // 2 - left * scale
    off_y = (size - (bottom - top + 1) * scale) // 2 - top * scale
    image = [[BACKGROUND] * size for _ in range(size)]
    for x, y in pixels:
        for py in range(off_y + y * scale, off_y + (y + 1) * scale):
            for px in range(off_x + x * scale, off_x + (x + 1) * scale):
                image[py][px] = LIT
    return image


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(image):
    """The image as a PNG file: 8-bit RGB, no filter on any row."""
    height, width = len(image), len(image[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in image)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    font = pathlib.Path(argv[1]).read_bytes()
    if len(font) != 256 * ROWS:
        sys.exit(f"{argv[1]}: {len(font)} bytes, not an 8x8 font of 2048")
    pixels = glyph_pixels(font, GLYPH)
    for size in map(int, argv[3:]):
        if size <= 0 or size % 8:
            sys.exit(f"icon size {size} is not a multiple of 8")
        path = pathlib.Path(argv[2]) / f"{size}x{size}" / "apps" / "mirtavon.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(draw(pixels, size)))


if __name__ == "__main__":
    main(sys.argv)
