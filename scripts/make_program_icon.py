#!/usr/bin/env python3
"""Draws the program icon (a gauging reticle on a blue tile) as a 32 x 32 PNG.

Run from the repository root; writes app/install/PellixIcon.png.
"""
import math
import struct
import zlib

SIZE = 32


def pixel(x, y):
    cx = cy = (SIZE - 1) / 2
    r = math.hypot(x - cx, y - cy)
    corner = max(abs(x - cx), abs(y - cy))
    if corner > 15.2:
        return (0, 0, 0, 0)
    white = (255, 255, 255, 255)
    if abs(r - 10) < 1.0 or abs(r - 4) < 0.8:
        return white
    if (abs(x - cx) < 0.6 or abs(y - cy) < 0.6) and 3 < r < 14:
        return white
    return (20, 70, 150, 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
with open("app/install/PellixIcon.png", "wb") as f:
    f.write(png(SIZE, SIZE, rows))
