#!/usr/bin/python3
"""Writes the DXF fixtures of tests/data/dxf with an independent oracle.

Run with Debian's python3-ezdxf (scripts/deps.sh installs it); call the
system interpreter /usr/bin/python3, since another python3 without ezdxf
may come first on PATH. What it writes is committed, so the tests need no
ezdxf.

  /usr/bin/python3 scripts/dxf_fixtures.py            # tests/data/dxf
  /usr/bin/python3 scripts/dxf_fixtures.py --bench F  # one 50,000-entity file
  /usr/bin/python3 scripts/dxf_fixtures.py --time F [--out T]  # best of 3 ezdxf.readfile, seconds
  /usr/bin/python3 scripts/dxf_fixtures.py --overlay  # tests/data/dxf/overlay/square.dxf alone

Every fixture <name>.dxf has <name>.expected: one record per line, read
back through ezdxf (never from our reader):
  result <code>                 what loading it gives
  units <code>                  the drawing's $INSUNITS code (-2 not given)
  count <kind> <n>              entities stored per kind
  extents <minx> <miny> <maxx> <maxy>
  line <i> <x1> <y1> <x2> <y2>
  circle <i> <cx> <cy> <r>
  colour <kind> <i> <r> <g> <b>  only where ezdxf's palette follows our rule
  style <kind> <i> <style>
  arcpoint <i> <x> <y>          world points of arc i (ezdxf's OCS conversion)
  ellipsepoint <i> <x> <y>      world points of ellipse i
  vertex <kind> <i> <j> <x> <y> world vertices of polylines
  bulgepoint <kind> <i> <j> <x> <y>  world points of the arc of segment j (bulge_to_arc)
  control <i> <j> <x> <y>, weight <i> <j> <w>, knots <i> <k0> <k1> ...
  text <kind> <i> <x> <y> <height>, mtext <i> <text>
The malformed corpus goes to tests/data/dxf/malformed with expected.txt:
  <file> TAB <result> TAB <caption>|<text> TAB ...  (every message, in order)
"""
import argparse
import math
import os
import sys
import time

import ezdxf
from ezdxf import bbox
from ezdxf.colors import aci2rgb
from ezdxf.math import OCS, Vec3, bulge_to_arc

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "dxf")
KINDS = ["line", "circle", "lwpolyline", "polyline", "arc", "spline", "text", "mtext", "ellipse", "tolerance", "solid"]


def rule_colour(i):
    """The palette rule of the reader for 10-249 (full and half saturation)."""
    v = 255 * [1, 0.65, 0.5, 0.3, 0.15][(i - 10) % 10 // 2]
    hue, half = (i - 10) // 10 * 15, (i - 10) % 2 == 1
    sector, f = hue // 60, (hue % 60) / 60
    rgb = [(1, f, 0), (1 - f, 1, 0), (0, 1, f), (0, 1 - f, 1), (f, 0, 1), (1, 0, 1 - f)][sector]
    return tuple(int((v + v * c) / 2) if half else int(v * c) for c in rgb)


STYLES = {"Continuous": 0, "CONTINUOUS": 0, "HIDDEN": 1, "DASHED": 1, "HIDDEN2": 2, "DOT": 2, "ACANSTGL": 2,
          "DASHDOT": 3, "CENTER": 3, "PHANTOM": 4}


def fmt(*values):
    return " ".join(repr(float(v)) if isinstance(v, float) else str(v) for v in values)


def normalised_knots(knots):
    knots = list(knots)
    lo, hi = min(knots), max(knots)
    if abs(hi - lo) <= 1e-10:
        return knots
    knots = [(k - lo) / (hi - lo) for k in knots]
    for i in range(1, len(knots)):
        if knots[i] - knots[i - 1] < 1e-7:
            knots[i] = knots[i - 1]
    return knots


def arc_points(arc, n=5):
    start, end = arc.dxf.start_angle, arc.dxf.end_angle
    sweep = (end - start) % 360 or 360
    return list(arc.vertices([start + sweep * k / (n - 1) for k in range(n)]))


def bulge_points(p1, p2, bulge, n=5):
    centre, start, end, radius = bulge_to_arc(p1, p2, bulge)
    sweep = (end - start) % (2 * math.pi)
    return [(centre.x + radius * math.cos(start + sweep * k / (n - 1)),
             centre.y + radius * math.sin(start + sweep * k / (n - 1))) for k in range(n)]


class Expected:
    def __init__(self):
        self.lines = []
        self.extents = None

    def add(self, *values):
        self.lines.append(fmt(*values))

    def widen(self, x0, y0, x1, y1):
        box = (min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))
        if self.extents is None:
            self.extents = list(box)
        else:
            self.extents = [min(self.extents[0], box[0]), min(self.extents[1], box[1]),
                            max(self.extents[2], box[2]), max(self.extents[3], box[3])]


def describe(path):
    """The expected records of a good fixture, from ezdxf reading it back."""
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    e = Expected()
    e.add("result", 0)
    e.add("units", doc.header.get("$INSUNITS", -2) if "$INSUNITS" in doc.header else -2)
    index = {k: 0 for k in KINDS}

    def look(kind, entity, i):
        colour = entity.dxf.get("color", 256)
        if abs(colour) <= 255 and 10 <= abs(colour) <= 249 and tuple(aci2rgb(abs(colour))) == rule_colour(abs(colour)):
            e.add("colour", kind, i, *aci2rgb(abs(colour)))
        if entity.dxf.hasattr("linetype") and entity.dxf.linetype in STYLES:
            e.add("style", kind, i, STYLES[entity.dxf.linetype])

    for entity in msp:
        t = entity.dxftype()
        if t == "LINE":
            s, f = entity.dxf.start, entity.dxf.end
            if abs(s.x - f.x) <= 1e-10 and abs(s.y - f.y) <= 1e-10:
                continue
            i = index["line"]
            e.add("line", i, s.x, s.y, f.x, f.y)
            e.widen(s.x, s.y, f.x, f.y)
            look("line", entity, i)
        elif t == "CIRCLE":
            i = index["circle"]
            c = OCS(entity.dxf.extrusion).to_wcs(entity.dxf.center)
            r = entity.dxf.radius
            e.add("circle", i, c.x, c.y, r)
            e.widen(c.x - r, c.y - r, c.x + r, c.y + r)
            look("circle", entity, i)
        elif t == "ARC":
            i = index["arc"]
            for p in arc_points(entity):
                e.add("arcpoint", i, p.x, p.y)
            box = bbox.extents([entity])
            e.widen(box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)
            look("arc", entity, i)
        elif t == "ELLIPSE":
            i = index["ellipse"]
            s, f = entity.dxf.start_param, entity.dxf.end_param
            sweep = (f - s) % (2 * math.pi) or 2 * math.pi
            for p in entity.vertices([s + sweep * k / 4 for k in range(5)]):
                e.add("ellipsepoint", i, p.x, p.y)
            box = bbox.extents([entity])
            e.widen(box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)
            look("ellipse", entity, i)
        elif t in ("LWPOLYLINE", "POLYLINE"):
            kind = t.lower()
            i = index[kind]
            if t == "LWPOLYLINE":
                ocs = OCS(entity.dxf.extrusion)
                points = [(ocs.to_wcs(Vec3(x, y, 0)), b) for x, y, _, _, b in entity.get_points("xyseb")]
                closed = entity.closed
            else:
                points = [(v.dxf.location, v.dxf.get("bulge", 0)) for v in entity.vertices]
                closed = entity.is_closed
            # Extrusion (0, 0, -1) mirrors x, so the world bulge changes sign.
            flip = -1 if t == "LWPOLYLINE" and entity.dxf.extrusion.z < 0 else 1
            for j, (p, _) in enumerate(points):
                e.add("vertex", kind, i, j, p.x, p.y)
            for j, (p, b) in enumerate(points):
                if b == 0 or (j == len(points) - 1 and not closed):
                    continue
                q = points[(j + 1) % len(points)][0]
                for x, y in bulge_points((p.x, p.y), (q.x, q.y), b * flip):
                    e.add("bulgepoint", kind, i, j, x, y)
            xs, ys = [p.x for p, _ in points], [p.y for p, _ in points]
            e.widen(min(xs), min(ys), max(xs), max(ys))
            look(kind, entity, i)
        elif t == "SPLINE":
            i = index["spline"]
            cps = entity.control_points
            for j, p in enumerate(cps):
                e.add("control", i, j, p[0], p[1])
            for j, w in enumerate(entity.weights):
                e.add("weight", i, j, w)
            e.add("knots", i, *[float(k) for k in normalised_knots(entity.knots)])
            e.widen(min(p[0] for p in cps), min(p[1] for p in cps), max(p[0] for p in cps), max(p[1] for p in cps))
            look("spline", entity, i)
        elif t == "TEXT":
            i = index["text"]
            p, h = entity.dxf.insert, entity.dxf.height
            e.add("text", "text", i, p.x, p.y, h)
            e.widen(p.x, p.y - h, p.x, p.y + h)
        elif t == "MTEXT":
            i = index["mtext"]
            p, h = entity.dxf.insert, entity.dxf.char_height
            e.add("text", "mtext", i, p.x, p.y, h)
            e.add("mtext", i, entity.text)
            e.widen(p.x, p.y - h, p.x, p.y + h)
        elif t == "TOLERANCE":
            i = index["tolerance"]
            p = entity.dxf.insert
            heights = [v for code, v in entity.get_xdata("ACAD") if code == 1040] if entity.has_xdata("ACAD") else []
            h = -abs(heights[0]) if heights else 0.0
            e.add("text", "tolerance", i, p.x, p.y, h)
            e.widen(p.x, p.y - abs(h), p.x, p.y + abs(h))
        elif t == "SOLID":
            i = index["solid"]
            corners = [entity.dxf.get(f"vtx{k}") for k in range(4)]
            e.widen(min(c.x for c in corners), min(c.y for c in corners), max(c.x for c in corners),
                    max(c.y for c in corners))
            look("solid", entity, i)
        else:
            continue
        index[t.lower()] += 1
    for kind in KINDS:
        e.add("count", kind, index[kind])
    e.add("extents", *[float(v) for v in e.extents])
    return e.lines


def new_document(version):
    doc = ezdxf.new(version, setup=True)
    return doc, doc.modelspace()


def common_entities(msp):
    msp.add_line((0, 0), (10, 5), dxfattribs={"color": 147, "linetype": "DASHED"})
    msp.add_line((1, 1), (3, 2), dxfattribs={"color": 43, "linetype": "CENTER"})
    msp.add_line((2, 2), (2, 2))  # zero length: no entity
    msp.add_circle((5, 5), 2, dxfattribs={"color": 205})
    msp.add_circle((4, 1), 1.5, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_arc((1, 2), 3, 30, 120, dxfattribs={"color": 12})
    msp.add_arc((6, -1), 2, 300, 45, dxfattribs={"extrusion": (0, 0, -1), "color": 1})
    msp.add_text("%%c10 H7", dxfattribs={"insert": (1, 7), "height": 0.5})
    msp.add_solid([(0, -3), (2, -3), (1, -1)], dxfattribs={"color": 63})
    msp.add_polyline2d([(0, 10, 0, 0, 0.5), (4, 10, 0, 0, -1), (6, 12, 0, 0, 0), (3, 14, 0, 0, 2)], format="xyseb",
                       close=True, dxfattribs={"linetype": "PHANTOM"})
    msp.add_polyline2d([(10, 10), (12, 11), (13, 13)], dxfattribs={"color": 250})


def write_fixtures():
    os.makedirs(OUT, exist_ok=True)
    doc, msp = new_document("R12")
    common_entities(msp)
    doc.saveas(os.path.join(OUT, "entities_r12.dxf"))

    doc, msp = new_document("R2018")
    doc.header["$INSUNITS"] = 4
    common_entities(msp)
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (10, 0, 0, 0, -0.4), (10, 5, 0, 0, 0), (0, 5, 0, 0, 0.25)],
                       format="xyseb", close=True, dxfattribs={"color": 30})
    msp.add_lwpolyline([(20, 0, 0, 0, 0.7), (25, 2, 0, 0, 0), (30, 0, 0, 0, 0)], format="xyseb",
                       dxfattribs={"extrusion": (0, 0, -1), "linetype": "HIDDEN"})
    msp.add_ellipse((2, 3), (3, 1), 0.4, 0.3, 4.0, dxfattribs={"color": 90})
    msp.add_ellipse((-5, 3), (0, 2), 0.5, 0, math.pi, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_rational_spline([(0, 0), (1, 3), (4, 4), (6, 1), (8, 2)], [1, 0.5, 2, 1, 1], degree=3,
                            knots=[0, 0, 0, 0, 2, 4, 4, 4, 4], dxfattribs={"color": 210})
    msp.add_open_spline([(0, -5), (2, -4), (4, -6), (6, -5)], degree=3)
    msp.add_mtext("A" * 300 + "\\P" + "B" * 300, dxfattribs={"insert": (3, 9), "char_height": 0.7,
                                                             "attachment_point": 7})
    tolerance = msp.new_entity("TOLERANCE", dxfattribs={"insert": (8, 8), "dimstyle": "Standard",
                                                        "x_axis_vector": (1, 0, 0)})
    tolerance.dxf.content = "{\\Fgdt;j}%%v0.05%%vA"
    tolerance.set_xdata("ACAD", [(1000, "DSTYLE"), (1002, "{"), (1070, 140), (1040, 2.5), (1070, 141), (1040, 7.0),
                                 (1002, "}")])
    doc.saveas(os.path.join(OUT, "entities_r2018.dxf"))

    for name in ("entities_r12", "entities_r2018"):
        with open(os.path.join(OUT, name + ".expected"), "w") as f:
            f.write("\n".join(describe(os.path.join(OUT, name + ".dxf"))) + "\n")
    write_malformed()


MESSAGES = {
    "LINE": "Error in LINE group information", "CIRCLE": "Error in CIRCLE group information",
    "ARC": "Error in ARC group information", "ELLIPSE": "Error in ELLIPSE group information",
    "LWPOLYLINE": "Error in LWPOLYLINE group information", "POLYLINE": "Error in POLYLINE group information",
    "SPLINE": "Error in SPLINE group information", "TEXT": "Error in TEXT group information.",
    "MTEXT": "Error in MTEXT group information.", "TOLERANCE": "Error in TOLERANCE group information",
    "SOLID": "Error in SOLID group information",
}
NOT_LOADED = "Error reading DXF file|DXF file not loaded"
SPLINE_FAILED = "DXF file error|DXF file error: Error reading in SPLINE Entity"
EMPTY = "Error: Empty CAD file.|The CAD file does not contain any entities."


def format_error(line, text):
    return f"DXF file format error|Line # {line}: {text}"


def write_malformed():
    folder = os.path.join(OUT, "malformed")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(OUT, "entities_r2018.dxf"), newline="") as f:
        lines = f.read().split("\n")
    # The lines of the ENTITIES section only, as (index, stripped text).
    start = next(i for i in range(len(lines) - 1) if lines[i].strip() == "ENTITIES")
    table = []

    def emit(name, content_lines, result, *messages):
        with open(os.path.join(folder, name), "w", newline="") as out:
            out.write("\n".join(content_lines))
        table.append("\t".join([name, str(result), *messages]))

    def first_entity(kind):
        for i in range(start, len(lines) - 1):
            if lines[i].strip() == "0" and lines[i + 1].strip() == kind:
                return i + 1
        raise KeyError(kind)

    def closing_zero(name_line):
        """The line index of the group 0 line that ends the entity."""
        i = name_line + 1
        while lines[i].strip() != "0":
            i += 2
        return i

    for kind in MESSAGES:
        at = first_entity(kind)
        cut = at + 4  # the entity name, then a code, a value and a code: its value is missing
        messages = [format_error(cut + 1, MESSAGES[kind])]
        if kind == "SPLINE":
            messages.append(SPLINE_FAILED)
        emit(f"cut_{kind.lower()}.dxf", lines[:cut], 4, *messages, NOT_LOADED)

    for kind, code in (("CIRCLE", "40"), ("ARC", "40"), ("ELLIPSE", "40")):
        at = first_entity(kind)
        end = closing_zero(at)
        body = lines[:at + 1]
        i = at + 1
        while i < end:
            if lines[i].strip() != code:
                body += lines[i:i + 2]
            i += 2
        rest = lines[end:]
        emit(f"missing_{code}_{kind.lower()}.dxf", body + rest, 4, format_error(len(body) + 1, MESSAGES[kind]),
             NOT_LOADED)

    def replace_value(kind, code, value, extra_drop=0):
        at = first_entity(kind)
        end = closing_zero(at)
        for i in range(at + 1, end, 2):
            if lines[i].strip() == code:
                return lines[:i + 1] + [value] + lines[i + 2:], i + 2
        raise KeyError(code)

    changed, line = replace_value("LWPOLYLINE", "90", "2147483647")
    emit("lwpolyline_huge_count.dxf", changed, 35, format_error(line, "Too many vertices in LWPOLYLINE"), NOT_LOADED)
    changed, line = replace_value("LWPOLYLINE", "90", "2")
    at = first_entity("LWPOLYLINE")
    emit("lwpolyline_more_vertices.dxf", changed, 4, format_error(closing_zero(at) + 1, MESSAGES["LWPOLYLINE"]),
         NOT_LOADED)
    for code in ("73", "72"):
        changed, line = replace_value("SPLINE", code, "2000000000")
        emit(f"spline_huge_{code}.dxf", changed, 4, format_error(line, MESSAGES["SPLINE"]), SPLINE_FAILED, NOT_LOADED)
    at = first_entity("SPLINE")
    declared = next(int(lines[i + 1]) for i in range(at + 1, closing_zero(at), 2) if lines[i].strip() == "73")
    changed, _ = replace_value("SPLINE", "73", str(declared - 1))
    # The first x, y or weight past the declared count fails, whichever comes first.
    seen = {"10": 0, "20": 0, "41": 0}
    for i in range(at + 1, closing_zero(at), 2):
        code = changed[i].strip()
        if code in seen:
            seen[code] += 1
            if seen[code] > declared - 1:
                break
    emit("spline_more_points.dxf", changed, 4, format_error(i + 2, MESSAGES["SPLINE"]), SPLINE_FAILED, NOT_LOADED)

    emit("long_line.dxf", ["x" * (1 << 20)], 65, EMPTY)
    with open(os.path.join(folder, "nul_bytes.dxf"), "wb") as f:
        f.write(b"\0" * 4096 + b"\n" + b"0\0\nLINE\0\n")
    table.append("\t".join(["nul_bytes.dxf", "65", EMPTY]))
    emit("empty.dxf", [], 65, EMPTY)
    doc, msp = new_document("R2018")
    common_entities(msp)
    doc.saveas(os.path.join(folder, "binary.dxf"), fmt="bin")
    table.append("\t".join(["binary.dxf", "65", EMPTY]))
    with open(os.path.join(folder, "expected.txt"), "w") as f:
        f.write("\n".join(table) + "\n")


def write_bench(path, count=50000):
    doc, msp = new_document("R2018")
    for i in range(count):
        x, y = (i % 250) * 4.0, (i // 250) * 4.0
        k = i % 8
        if k == 0:
            msp.add_line((x, y), (x + 3, y + 1), dxfattribs={"color": i % 255 + 1})
        elif k == 1:
            msp.add_circle((x + 1, y + 1), 1)
        elif k == 2:
            msp.add_arc((x + 1, y + 1), 1.5, 10, 200)
        elif k == 3:
            msp.add_lwpolyline([(x, y, 0, 0, 0.3), (x + 2, y, 0, 0, 0), (x + 2, y + 2, 0, 0, 0)], format="xyseb",
                               close=True)
        elif k == 4:
            msp.add_text("T%d" % i, dxfattribs={"insert": (x, y), "height": 0.5})
        elif k == 5:
            msp.add_ellipse((x + 1, y + 1), (1, 0.5), 0.5)
        elif k == 6:
            msp.add_open_spline([(x, y), (x + 1, y + 2), (x + 2, y), (x + 3, y + 1)])
        else:
            msp.add_solid([(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)])
    doc.saveas(path)


def write_overlay():
    """The drawing the end-to-end test lays over live video: a square of
    LINEs 100 units wide with a CIRCLE, an ARC and a TEXT inside, no units
    (so reading it switches no unit and asks nothing)."""
    folder = os.path.join(OUT, "overlay")
    os.makedirs(folder, exist_ok=True)
    doc, msp = new_document("R2018")
    doc.header["$INSUNITS"] = 0
    corners = [(0, 0), (100, 0), (100, 100), (0, 100)]
    for i, start in enumerate(corners):
        msp.add_line(start, corners[(i + 1) % 4])
    msp.add_circle((50, 50), 20)
    msp.add_arc((50, 50), 35, 0, 90)
    msp.add_text("QN", dxfattribs={"insert": (10, 85), "height": 6})
    doc.saveas(os.path.join(folder, "square.dxf"))


def time_readfile(path):
    best = float("inf")
    for _ in range(3):
        begin = time.perf_counter()
        ezdxf.readfile(path)
        best = min(best, time.perf_counter() - begin)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", help="write the 50,000-entity benchmark file here")
    parser.add_argument("--time", help="print the best of 3 ezdxf.readfile times of this file, in seconds")
    parser.add_argument("--out", help="with --time: write the seconds to this file instead")
    parser.add_argument("--overlay", action="store_true", help="write the end-to-end test's overlay drawing alone")
    args = parser.parse_args()
    if args.overlay:
        write_overlay()
    elif args.bench:
        write_bench(args.bench)
    elif args.time:
        seconds = time_readfile(args.time)
        if args.out:
            with open(args.out, "w") as f:
                f.write(repr(seconds) + "\n")
        else:
            print(seconds)
    else:
        write_fixtures()


if __name__ == "__main__":
    sys.exit(main())
