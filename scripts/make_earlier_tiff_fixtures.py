#!/usr/bin/env python3
"""Writes the TIFF fixtures in the layout earlier versions of the image
library wrote: strip offsets and byte counts always in arrays at offset 176,
even where TIFF 6.0 would hold them in the directory entry. The pixels are
the test pattern of tests/nxr/nxr_test_support.h (y counted from the bottom).

Run from the repository root: scripts/make_earlier_tiff_fixtures.py
"""
import math
import struct


def pattern(x, y):
    return ((x * 7 + y * 3) & 255, (x * 13 + 5) & 255, (y * 29 + x) & 255)


def earlier_tiff(w, h):
    rows = math.ceil(8192 / (3 * w))
    strips = (h + rows - 1) // rows
    count = 3 * w * rows
    data_at = 176 + 6 * strips
    entries = [
        (254, 4, 1, 0), (256, 3, 1, w), (257, 3, 1, h), (258, 3, 3, 170),
        (259, 3, 1, 1), (262, 3, 1, 2), (273, 4, strips, 176), (277, 3, 1, 3),
        (278, 3, 1, rows), (279, 3, strips, 176 + 4 * strips),
        (282, 5, 1, 0xFFFFFFFF), (283, 5, 1, 0xFFFFFFFF), (296, 3, 1, 2),
    ]
    out = bytearray(b"II" + struct.pack("<HI", 42, 8) + struct.pack("<H", 13))
    for e in entries:
        out += struct.pack("<HHII", *e)
    out += struct.pack("<I", 0) + struct.pack("<HHH", 8, 8, 8)
    out += b"".join(struct.pack("<I", data_at + i * count) for i in range(strips))
    out += b"".join(struct.pack("<H", count) for _ in range(strips))
    picture = bytearray()
    for top_row in range(h):
        y = h - 1 - top_row
        for x in range(w):
            picture += bytes(pattern(x, y))
    picture += bytes(strips * count - len(picture))
    return bytes(out + picture)


for w, h in ((5, 7), (1366, 4)):
    with open(f"tests/data/tiff/earlier_{w}x{h}.tif", "wb") as f:
        f.write(earlier_tiff(w, h))
