#!/bin/sh
# Makes the barcode test fixtures in tests/data/barcodes from symbols that the
# zint generator encodes (apt-get install zint). Each fixture is a 24-bit BMP
# with one pixel per module (1D: per narrow module, 12 rows tall) and a white
# quiet zone (1D: left and right only); the tests scale, rotate, blur and add noise themselves.
# Usage: scripts/make_barcode_fixtures.sh   (from anywhere; rewrites the set)
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/tests/data/barcodes"
mkdir -p "$out"

# make <file stem> <quiet modules> <rows per dump row> <zint options...>;
# a symbol made of one repeated row is linear and gets no quiet zone above
# and below.
make() {
  stem=$1 quiet=$2 repeat=$3
  shift 3
  zint --dump "$@" | python3 -c '
import struct, sys
quiet, repeat, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rows = [line.split() for line in sys.stdin.read().splitlines() if line.strip()]
bits = []
for words in rows:
    row = "".join(bin(int(w, 16))[2:].zfill(4 * len(w)) for w in words)
    bits.append(row)
# zint pads each row to whole hex digits with light modules, which only
# widens the quiet zone on the right.
width = max(len(r) for r in bits)
grid = [[c == "1" for c in r.ljust(width, "0")] for r in bits for _ in range(repeat)]
vquiet = 0 if len(bits) == 1 else quiet
w, h = width + 2 * quiet, len(grid) + 2 * vquiet
stride = (3 * w + 3) & ~3
data = bytearray()
for y in range(h - 1, -1, -1):  # bottom-up rows
    gy = y - vquiet
    line = bytearray()
    for x in range(w):
        gx = x - quiet
        dark = 0 <= gy < len(grid) and 0 <= gx < width and grid[gy][gx]
        line += bytes((0, 0, 0)) if dark else bytes((255, 255, 255))
    data += line + bytes(stride - len(line))
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(path, "wb").write(header + info + data)
' "$quiet" "$repeat" "$out/$stem.bmp"
}

# Data Matrix ECC200 (symbology 71); --vers picks the size.
make dm_10x10_A              2 1 -b 71 --vers=1 -d "A"
make dm_10x10_1234           2 1 -b 71 --vers=1 -d "1234"
make dm_14x14_ascii          2 1 -b 71 --vers=3 -d "Lot 42/7"
make dm_18x18_c40            2 1 -b 71 --vers=5 -d "PART 7734 REV C"
make dm_24x24_c40            2 1 -b 71 --vers=8 -d "SERIAL NUMBER 0048213 OK"
make dm_32x32_ascii          2 1 -b 71 --vers=10 -d "https://example.org/item?id=31415&lot=9"
make dm_52x52_c40            2 1 -b 71 --vers=15 -d "GAUGE STATION 12 CALIBRATION RECORD 2024 09 17 OPERATOR 4471 PASS"
make dm_144x144_digits       2 1 -b 71 --vers=24 -d "$(printf '0123456789%.0s' $(seq 100))"
make dm_12x36_ascii          2 1 -b 71 --vers=28 -d "Rect 12x36"
# Linear symbols, one dump row repeated; 10 narrow modules of quiet zone.
make c39_ABC                10 12 -b 8 -d "ABC"
make c39_plusA_plusB        10 12 -b 8 -d "+A+B"
make c39_dollar             10 12 -b 8 -d "\$"
make c39_long               10 12 -b 8 -d "PN-7734.A"
make i25_12345678           10 12 -b 3 -d "12345678"
make i25_1234               10 12 -b 3 -d "1234"
