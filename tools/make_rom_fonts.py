#!/usr/bin/env python3
"""Makes the adapter's ROM fonts: data/rom8x16.bin, data/rom8x14.bin and data/rom8x8.bin.

Each file holds 256 glyphs in code page 437 order, one byte a row (bit 7 the leftmost
pixel), glyph after glyph. Every glyph is picked from a Linux console font through the
font's Unicode table by the code page 437 character of its code; codes 0 and 255 are blank.

  8x16  default8x16.psf.gz  (console-data), complete for code page 437
  8x14  Uni2-VGA14.psf.gz   (console-setup-linux)
  8x8   Uni2-VGA8.psf.gz    (console-setup-linux)

The two Uni2 fonts fall short of code page 437: they draw the double box lines as single
ones, show arrows for the solid triangles and lack a few signs; the 14-row ¶ is empty and
the 8-row Greek row holds the wrong shapes. So:
  - the box drawing of both is cut from the 8x16: its join band stays, the rows above
    and below it are shortened to the smaller cell (this reproduces their single lines);
  - the 8x14 takes the other glyphs from the 8x16, whose drawing of them ends by row 14;
  - the 8x8 gets the other glyphs from the table DRAWN_8X8 below.

Usage: make_rom_fonts.py [--fonts DIR] [--out DIR]
"""

import argparse
import gzip
import pathlib
import struct
import sys

# The characters of code page 437, with the graphic symbols for 1..31 and 127.
CP437 = ("\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
         + "".join(chr(c) for c in range(32, 127)) + "⌂"
         + bytes(range(128, 256)).decode("cp437"))

BOX_CODES = range(179, 219)          # │ ┤ ╡ ... ┘ ┌
BOX_BAND_8X16 = (5, 8)               # rows of the 8x16 where the lines of a box glyph meet
SINGLE_LINE_ROW = {16: 7, 14: 7, 8: 4}

FROM_8X16_INTO_8X14 = "►◄¶▲▼₧⌐∞∩≡ⁿ"

DRAWN_8X8 = {
    "►": "80 e0 f8 fe f8 e0 80 00",
    "◄": "02 0e 3e fe 3e 0e 02 00",
    "▲": "00 18 3c 7e ff ff 00 00",
    "▼": "00 ff ff 7e 3c 18 00 00",
    "₧": "f8 cc cc fa c6 cf c6 c7",
    "⌐": "00 00 00 fe c0 c0 00 00",
    "α": "00 00 76 dc c8 dc 76 00",
    "Γ": "fe c6 c0 c0 c0 c0 c0 00",
    "π": "00 00 fe 6c 6c 6c 6c 00",
    "Σ": "fe c6 60 30 60 c6 fe 00",
    "σ": "00 00 7e d8 d8 d8 70 00",
    "τ": "00 76 dc 18 18 18 18 00",
    "Φ": "7e 18 3c 66 66 3c 18 7e",
    "Θ": "38 6c c6 fe c6 6c 38 00",
    "Ω": "38 6c c6 c6 6c 6c ee 00",
    "δ": "0e 18 0c 3e 66 66 3c 00",
    "∞": "00 00 7e db db 7e 00 00",
    "φ": "06 0c 7e db db 7e 60 c0",
    "ε": "1e 30 60 7e 60 30 1e 00",
    "∩": "00 7c c6 c6 c6 c6 c6 00",
    "≡": "00 fe 00 fe 00 fe 00 00",
}


def read_psf(path):
    """Returns (height, glyphs, unicode -> glyph index) of a PSF1 or PSF2 font, 8 pixels wide."""
    data = gzip.open(path).read()
    mapping = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + n * height:4 + (n + 1) * height] for n in range(count)]
        if mode & 2:
            pos = 4 + count * height
            for n in range(count):
                in_sequence = False   # after 0xFFFE come sequences of code points; not used
                while True:
                    (code,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if code == 0xFFFF:
                        break
                    if code == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        mapping.setdefault(code, n)
        return height, glyphs, mapping
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572 or width != 8:
        sys.exit(f"{path}: not an 8-pixel-wide PSF font")
    glyphs = [data[header + n * size:header + (n + 1) * size] for n in range(count)]
    if flags & 1:
        pos = header + count * size
        for n in range(count):
            entry_end = data.index(b"\xff", pos)
            text = data[pos:entry_end].split(b"\xfe")[0].decode("utf-8")
            for ch in text:
                mapping.setdefault(ord(ch), n)
            pos = entry_end + 1
    return height, glyphs, mapping


def pick(path):
    """The glyphs of a console font in code page 437 order; None where the font has none."""
    height, glyphs, mapping = read_psf(path)
    font = []
    for code in range(256):
        index = mapping.get(ord(CP437[code]))
        font.append(None if index is None or code in (0, 255) else glyphs[index][:height])
    font[0] = font[255] = bytes(height)
    return height, font


def cut_box_glyph(rows16, height):
    """A box-drawing glyph of the 8x16 made `height` rows high, lines meeting at the same place."""
    first, last = BOX_BAND_8X16
    top = SINGLE_LINE_ROW[height] - (SINGLE_LINE_ROW[16] - first)
    bottom = height - top - (last - first)
    return bytes([rows16[0]] * top) + rows16[first:last] + bytes([rows16[15]] * bottom)


def check(name, font):
    """Every code 1..254 but the space has a glyph of its own; 0 and 255 are blank."""
    blank = bytes(len(font[32]))
    seen = {}
    for code in range(256):
        glyph = font[code]
        if glyph is None:
            sys.exit(f"{name}: no glyph for code {code} ({CP437[code]})")
        if code in (0, 32, 255):
            if glyph != blank:
                sys.exit(f"{name}: code {code} is not blank")
            continue
        if glyph == blank:
            sys.exit(f"{name}: code {code} ({CP437[code]}) is blank")
        if glyph in seen:
            sys.exit(f"{name}: codes {seen[glyph]} and {code} share a glyph")
        seen[glyph] = code


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--fonts", default="/usr/share/consolefonts", help="where the console fonts are")
    parser.add_argument("--out", default=str(here.parent / "data"), help="where the ROM fonts go")
    args = parser.parse_args()
    fonts, out = pathlib.Path(args.fonts), pathlib.Path(args.out)

    _, font16 = pick(fonts / "default8x16.psf.gz")
    _, font14 = pick(fonts / "Uni2-VGA14.psf.gz")
    _, font8 = pick(fonts / "Uni2-VGA8.psf.gz")

    for code in BOX_CODES:
        font14[code] = cut_box_glyph(font16[code], 14)
        font8[code] = cut_box_glyph(font16[code], 8)
    for ch in FROM_8X16_INTO_8X14:
        rows16 = font16[CP437.index(ch)]
        assert rows16[14:] == b"\0\0", ch
        font14[CP437.index(ch)] = rows16[:14]
    for ch, rows in DRAWN_8X8.items():
        font8[CP437.index(ch)] = bytes.fromhex(rows)

    for height, font in ((16, font16), (14, font14), (8, font8)):
        name = f"rom8x{height}.bin"
        check(name, font)
        (out / name).write_bytes(b"".join(font))
        print(f"{out / name}: {256 * height} bytes")


if __name__ == "__main__":
    main()
