#!/usr/bin/env python3
"""Times scipy.interpolate.griddata(method="linear") for bench/stage_map_bench.

Arguments: the benchmark's map file (version 17.06 layout, scale on line 3,
point count on line 8, then "nominal x, nominal y, measured x, measured y"
lines), the file of query places (x y per line, the map's unit) and the
file to write the best of three times to (seconds for all places, both
correction components in one call, the triangulation included).
"""
import sys
import time

import numpy as np
from scipy.interpolate import griddata


def main():
    map_path, places_path, out_path = sys.argv[1:4]
    with open(map_path) as f:
        lines = f.read().splitlines()
    scale = float(lines[2])
    count = int(lines[7])
    table = np.array([[float(v) for v in line.split()[:4]] for line in lines[8:8 + count]]) * scale
    nominal = table[:, :2]
    correction = nominal - table[:, 2:4]
    places = np.loadtxt(places_path) * scale
    best = float("inf")
    for _ in range(3):
        begin = time.perf_counter()
        result = griddata(nominal, correction, places, method="linear")
        best = min(best, time.perf_counter() - begin)
    if not np.isfinite(result).all():
        sys.exit("griddata left places outside the grid")
    with open(out_path, "w") as f:
        f.write("%.9f\n" % best)


if __name__ == "__main__":
    main()
