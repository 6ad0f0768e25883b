#!/usr/bin/python3
"""Writes tests/data/apf/band_oracle.csv: where the normal line through a
nominal point crosses LINE, CIRCLE, ARC and bulged-segment fixtures, the
crossing nearest the point, computed with shapely (curves sampled densely).

Run with the system python3 (python3-shapely, see scripts/deps.sh):
    /usr/bin/python3 scripts/band_oracle.py
"""
import csv
import math
import os

from shapely.geometry import LineString, MultiPoint, Point

SAMPLES = 200000  # points on a full turn; the chord error stays below 1e-9 r


def arc_points(cx, cy, r, start, sweep):
    n = max(8, int(SAMPLES * abs(sweep) / (2 * math.pi)))
    return [(cx + r * math.cos(start + sweep * i / n), cy + r * math.sin(start + sweep * i / n)) for i in range(n + 1)]


def geometry(kind, p):
    if kind == "line":
        return LineString([(p[0], p[1]), (p[2], p[3])])
    if kind == "circle":
        return LineString(arc_points(p[0], p[1], p[2], 0.0, 2 * math.pi))
    if kind == "arc":  # counter-clockwise from start to end, degrees
        start, end = math.radians(p[3]), math.radians(p[4])
        sweep = (end - start) % (2 * math.pi)
        return LineString(arc_points(p[0], p[1], p[2], start, sweep))
    if kind == "bulge":  # segment (x1, y1)-(x2, y2) with its bulge
        x1, y1, x2, y2, b = p
        theta = 4 * math.atan(b)
        chord = math.hypot(x2 - x1, y2 - y1)
        r = chord / (2 * math.sin(abs(theta) / 2))
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        ux, uy = (x2 - x1) / chord, (y2 - y1) / chord
        h = math.sqrt(max(r * r - chord * chord / 4, 0.0))
        side = 1 if (b > 0) == (abs(theta) < math.pi) else -1
        cx, cy = mx - side * uy * h, my + side * ux * h
        start = math.atan2(y1 - cy, x1 - cx)
        return LineString(arc_points(cx, cy, r, start, theta))
    raise ValueError(kind)


CASES = [
    ("line", (1.0, 2.0, 4.0, 3.0), (2.0, 1.0), 90.0),
    ("line", (1.0, 2.0, 4.0, 3.0), (2.5, 2.0), 120.0),
    ("line", (-3.0, 5.0, 7.0, -2.0), (0.0, 0.0), 35.0),
    ("line", (2.0, 2.0, 3.0, 2.0), (1.0, 1.0), 90.0),  # only the extension is crossed
    ("circle", (3.0, 3.0, 1.5), (3.0, 1.0), 90.0),
    ("circle", (3.0, 3.0, 1.5), (2.0, 2.5), 30.0),
    ("circle", (-1.0, 4.0, 0.75), (0.2, 3.1), 200.0),
    ("circle", (3.0, 3.0, 1.0), (5.0, 0.0), 0.0),  # misses
    ("arc", (3.0, 3.0, 1.5, 0.0, 180.0), (3.5, 1.0), 90.0),
    ("arc", (3.0, 3.0, 1.5, 180.0, 360.0), (3.5, 1.0), 90.0),
    ("arc", (0.0, 0.0, 2.0, 300.0, 60.0), (1.0, -0.5), 10.0),
    ("arc", (0.0, 0.0, 2.0, 45.0, 135.0), (0.3, 0.0), 75.0),
    ("bulge", (2.0, 2.0, 4.0, 2.0, 1.0), (3.2, 1.5), 90.0),
    ("bulge", (2.0, 2.0, 4.0, 2.0, -0.5), (2.7, 2.1), 80.0),
    ("bulge", (0.0, 0.0, 1.0, 1.0, 0.3), (0.2, 0.6), 135.0),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "data", "apf", "band_oracle.csv")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["kind", "a", "b", "c", "d", "e", "px", "py", "angle", "found", "x", "y"])
        for kind, params, (px, py), angle in CASES:
            a = math.radians(angle)
            far = 1000.0
            normal = LineString([(px - far * math.cos(a), py - far * math.sin(a)),
                                 (px + far * math.cos(a), py + far * math.sin(a))])
            cut = normal.intersection(geometry(kind, params))
            points = []
            if isinstance(cut, Point):
                points = [cut]
            elif isinstance(cut, MultiPoint):
                points = list(cut.geoms)
            row = [kind] + ["%.17g" % v for v in params] + [""] * (5 - len(params))
            row += ["%.17g" % px, "%.17g" % py, "%.17g" % angle]
            if points:
                best = min(points, key=lambda q: math.hypot(q.x - px, q.y - py))
                row += ["1", "%.17g" % best.x, "%.17g" % best.y]
            else:
                row += ["0", "", ""]
            w.writerow(row)


if __name__ == "__main__":
    main()
