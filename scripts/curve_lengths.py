#!/usr/bin/env python3
"""Writes tests/data/apf/curve_lengths.txt: reference lengths of SPLINE and
ELLIPSE entities, measured with ezdxf.math (python3-ezdxf) on a very fine
flattening, for the cross-section count's curve lengths.

Rows: ELLIPSE cx cy major minor rotation start end length
      SPLINE degree n x0 y0 ... w0 ... knots... length (knots from 0 to 1)
"""
import math
import sys

from ezdxf.math import BSpline, ConstructionEllipse, Vec3

SEGMENTS = 400000


def polyline_length(points):
    points = list(points)
    return sum(a.distance(b) for a, b in zip(points, points[1:]))


def ellipse(cx, cy, major, minor, rotation, start, end):
    axis = Vec3(math.cos(rotation), math.sin(rotation)) * (major / 2)
    e = ConstructionEllipse(center=(cx, cy), major_axis=axis, ratio=minor / major, start_param=start, end_param=end)
    return polyline_length(e.vertices(e.params(SEGMENTS + 1)))


def spline(degree, points, weights, knots):
    s = BSpline(points, order=degree + 1, knots=knots, weights=weights)
    return polyline_length(s.approximate(SEGMENTS))


ELLIPSES = [
    (0, 0, 4, 2, 0, 0, 2 * math.pi),
    (1.5, -2, 10, 1, 0.7, 0.3, 2.9),
    (3, 3, 6, 5.5, -1.2, 5.0, 1.0),  # wraps through 0
    (0, 0, 2, 0.2, 0, 0, math.pi),
]
SPLINES = [
    (3, [(0, 0), (1, 2), (3, 3), (4, 0)], [1, 1, 1, 1], [0, 0, 0, 0, 1, 1, 1, 1]),
    (3, [(0, 0), (1, 1), (2, -1), (3, 1), (4, 0), (6, 2)], [1, 1, 1, 1, 1, 1],
     [0, 0, 0, 0, 1 / 3, 2 / 3, 1, 1, 1, 1]),
    (2, [(1, 0), (1, 1), (0, 1)], [1, math.sqrt(0.5), 1], [0, 0, 0, 1, 1, 1]),  # a quarter circle
    (3, [(0, 0), (2, 5), (5, -3), (7, 4), (9, 1)], [1, 2, 0.5, 1, 1], [0, 0, 0, 0, 0.4, 1, 1, 1, 1]),
]


def main():
    out = sys.stdout
    out.write("# made by scripts/curve_lengths.py with ezdxf.math\n")
    for e in ELLIPSES:
        out.write("ELLIPSE " + " ".join(repr(float(v)) for v in e) + " " + repr(ellipse(*e)) + "\n")
    for degree, points, weights, knots in SPLINES:
        values = [degree, len(points)] + [c for p in points for c in p] + list(weights) + list(knots)
        out.write("SPLINE " + " ".join(repr(float(v)) for v in values) + " " +
                  repr(spline(degree, points, weights, knots)) + "\n")


if __name__ == "__main__":
    main()
