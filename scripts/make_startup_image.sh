#!/bin/sh
# Writes the start-up image app/install/QuarnelZoZuza.bmp: a 24-bit BMP,
# neutral grey with a darker frame and a centred cross, small enough to ship
# in the source tree and plain enough that any reader draws it the same.
# Usage: scripts/make_startup_image.sh   (from anywhere; rewrites the file)
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/app/install/QuarnelZoZuza.bmp"
python3 - "$out" <<'PY'
import struct, sys
w, h = 320, 240
grey, dark = (160, 160, 160), (64, 64, 64)
def colour(x, y):
    if x < 4 or y < 4 or x >= w - 4 or y >= h - 4:
        return dark
    if (abs(x - w // 2) < 2 and abs(y - h // 2) < 40) or (abs(y - h // 2) < 2 and abs(x - w // 2) < 40):
        return dark
    return grey
stride = (3 * w + 3) & ~3
data = bytearray()
for y in range(h - 1, -1, -1):  # bottom-up rows, blue-green-red
    row = bytearray()
    for x in range(w):
        r, g, b = colour(x, y)
        row += bytes((b, g, r))
    data += row + bytes(stride - len(row))
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + data)
PY
