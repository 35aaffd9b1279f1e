#!/usr/bin/env python3
"""Writes a TrueType font of a few outline glyphs, small enough for a fuzzing seed: 'A' (a
triangle), the full block U+2588, the space and .notdef, 1000 units an em.

    tools/make_outline_seed.py OUT.ttf
"""
import struct
import sys

UNITS_PER_EM, ASCENDER, DESCENDER, ADVANCE = 1000, 800, -200, 600


def simple_glyph(contours):
    """glyf data of on-curve contours, each a list of (x, y)."""
    if not contours:
        return b""
    points = [p for c in contours for p in c]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)          # no instructions
    data += bytes([0x01] * len(points))    # on curve, 16-bit deltas
    x = y = 0
    dx, dy = b"", b""
    for px, py in points:
        dx += struct.pack(">h", px - x)
        dy += struct.pack(">h", py - y)
        x, y = px, py
    return data + dx + dy


def cmap_format4(mapping):
    codes = sorted(mapping)
    segments = [(c, c, mapping[c]) for c in codes] + [(0xFFFF, 0xFFFF, 0)]
    n = len(segments)
    search = 2 ** (n.bit_length() - 1)
    body = struct.pack(">HHHH", 2 * n, 2 * search, search.bit_length() - 1, 2 * n - 2 * search)
    body += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", s[0]) for s in segments)
    body += b"".join(struct.pack(">H", (s[2] - s[0]) & 0xFFFF if s[2] else 1) for s in segments)
    body += b"".join(struct.pack(">H", 0) for _ in segments)
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def main(out):
    glyphs = [
        simple_glyph([]),                                                      # .notdef
        simple_glyph([[(50, 0), (300, 700), (550, 0)]]),                       # A
        simple_glyph([]),                                                      # space
        simple_glyph([[(0, DESCENDER), (0, ASCENDER), (ADVANCE, ASCENDER), (ADVANCE, DESCENDER)]]),
    ]
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf))
        glyf += g + b"\0" * (-len(g) % 4)
    loca.append(len(glyf))
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, UNITS_PER_EM, 0, 0,
                             0, DESCENDER, ADVANCE, ASCENDER, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, ASCENDER, DESCENDER, 0, ADVANCE, 0, 0, ADVANCE,
                             1, 0, 0, 0, 0, 0, 0, 0, len(glyphs)),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, len(glyphs), 4, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0),
        b"hmtx": b"".join(struct.pack(">Hh", ADVANCE, 0) for _ in glyphs),
        b"cmap": cmap_format4({0x20: 2, 0x41: 1, 0x2588: 3}),
        b"loca": b"".join(struct.pack(">I", o) for o in loca),
        b"glyf": glyf,
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, 0, 0, 1, 0, 0, 0, 0),
        b"name": struct.pack(">HHH", 0, 0, 6),
    }
    tags = sorted(tables)
    n = len(tags)
    search = 2 ** (n.bit_length() - 1)
    header = struct.pack(">IHHHH", 0x10000, n, 16 * search, search.bit_length() - 1, 16 * n - 16 * search)
    offset = 12 + 16 * n
    directory, data = b"", b""
    for tag in tags:
        body = tables[tag]
        padded = body + b"\0" * (-len(body) % 4)
        checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, checksum, offset + len(data), len(body))
        data += padded
    with open(out, "wb") as f:
        f.write(header + directory + data)


if __name__ == "__main__":
    main(sys.argv[1])
