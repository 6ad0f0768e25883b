#!/usr/bin/python3
"""Writes the ".EBA" fixtures of tests/data/eba, and parses an ".EBA" file.

An independent writer and parser of the entity pass/fail file: Python's
struct module ('<i' int32, '<f' float32, little-endian), nothing from the
program. What it writes is committed, so the tests need no Python.

  python3 scripts/eba_fixtures.py                 # tests/data/eba
  python3 scripts/eba_fixtures.py --parse F N...  # prints F read for a drawing
        of N = line circle pointlist lwseg polyseg arc spline ellipse solidedge records

Fixtures (the drawings: one LINE, or two LINEs, no other entity):
  one_line.EBA          nothing selected, empty name and label: 410 bytes
  one_line_v1660.EBA    version 16.60: nine counts (no custom points lists)
  one_line_v0950.EBA    version 9.50: eight counts (no SOLID edges either)
  one_line_v1707.EBA    version 17.07: newer than the program
  one_line_name5000.EBA the edge-point name's length says 5000; 400 bytes
  two_lines.dxf         the drawing of the two-LINE fixtures
  two_lines.EBA         LINE 1 selected (0.05 / 0.04), label "Bore"
  two_lines_count3.EBA  the LINE count says 3
  two_lines_cad.EBA     bands from the tolerance drawings: 2 and 1 cross sections
  two_lines_text1370.EBA  the text layout of version 13.70
  two_lines_cut.EBA     the same cut after its counts
  rectangle.dxf         a 1.0 x 0.6 mm rectangle about (0, 0), four LINEs
  rectangle.EBA         its four LINEs selected, 0.05 mm each way, normals outwards, 10 % out of spec
"""
import argparse
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "eba")

PRODUCT = b"Quarnel(r) ZoZuza"
TITLE = b"CAD Entity-Based Auto Pass/Fail Data"
VERSION = "Version 17.06(r) 21/May./2025"

# The record lists in file order.
LISTS = ["line", "circle", "pointlist", "lwseg", "polyseg", "arc", "spline", "ellipse", "solidedge"]

RECORD = [  # (field, struct code, default)
    ("selected", "i", 0), ("selectionOrder", "i", -1), ("positiveTolerance", "f", 0.03),
    ("negativeTolerance", "f", 0.03), ("markerX", "f", 0.0), ("markerY", "f", 0.0), ("markerAngle", "f", 0.0),
    ("reversed", "i", 0), ("decimation", "f", 3.0), ("outOfSpecPercent", "f", 0.0), ("toleranceMode", "i", 0),
    ("beginPositiveTolerance", "f", 0.03), ("beginNegativeTolerance", "f", 0.03),
    ("endPositiveTolerance", "f", 0.03), ("endNegativeTolerance", "f", 0.03), ("test", "i", 0),
    ("hideNominal", "i", 0), ("showMaxDeviation", "i", 0), ("profileNumber", "i", 1), ("crestOrRoot", "i", 0),
]

SETTINGS_1_TO_25 = [
    ("defaultPositiveTolerance", "f", 0.03), ("defaultNegativeTolerance", "f", 0.03),
    ("defaultDecimation", "f", 3.0), ("defaultOutOfSpecPercent", "f", 0.0), ("defaultToleranceMode", "i", 0),
    ("defaultBeginPositiveTolerance", "f", 0.03), ("defaultBeginNegativeTolerance", "f", 0.03),
    ("defaultEndPositiveTolerance", "f", 0.03), ("defaultEndNegativeTolerance", "f", 0.03),
    ("defaultTest", "i", 0), ("defaultProfileNumber", "i", 1), ("defaultCrestOrRoot", "i", 0),
    ("cadOutOfSpecPercent", "f", 0.0), ("cadHideNominal", "i", 0), ("displayPoints", "i", 0),
    ("thresholdCoefficientCopy", "f", 0.25), ("thresholdCoefficient", "f", 0.25),
    ("outputEnabled1", "i", 0), ("outputEnabled2", "i", 0), ("outputEnabled3", "i", 0), ("outputEnabled4", "i", 0),
    ("dataGroupNumber1", "i", 1), ("dataGroupNumber2", "i", 2), ("dataGroupNumber3", "i", 3),
    ("dataGroupNumber4", "i", 4),
]

SECTION = [  # the 15 stored values of a cross section
    ("nominalX", "f"), ("nominalY", "f"), ("angle", "f"), ("positiveBandValid", "i"), ("positiveBandEndX", "f"),
    ("positiveBandEndY", "f"), ("positiveBandVectorX", "f"), ("positiveBandVectorY", "f"),
    ("positiveTolerance", "f"), ("negativeBandValid", "i"), ("negativeBandEndX", "f"), ("negativeBandEndY", "f"),
    ("negativeBandVectorX", "f"), ("negativeBandVectorY", "f"), ("negativeTolerance", "f"),
]


def record(**changes):
    r = {name: default for name, _, default in RECORD}
    r.update(changes)
    return r


def binary(counts, records, version=VERSION, selected=0, settings=None, sections=None, name=b"", label=b"",
           largest=(0, 0.03), with_pointlist=True, with_solid=True, part_order=(0, 0, 0, 0, 0)):
    """counts: dict list -> n; records: dict list -> [record]; sections: list -> [[section values]]."""
    out = bytearray()
    out += b"Binary File Type"
    out += PRODUCT.ljust(21, b"\0")
    out += TITLE
    v = version.encode()
    out += struct.pack("<i", len(v)) + v
    out += struct.pack("<i", selected)
    for lst in LISTS:
        if lst == "pointlist" and not with_pointlist:
            continue
        if lst == "solidedge" and not with_solid:
            continue
        out += struct.pack("<i", counts.get(lst, 0))
    for lst in LISTS:
        for r in records.get(lst, [record() for _ in range(counts.get(lst, 0))]):
            for fname, code, _ in RECORD:
                out += struct.pack("<" + code, r[fname])
    s = {name_: default for name_, _, default in SETTINGS_1_TO_25}
    s.update(settings or {})
    for sname, code, _ in SETTINGS_1_TO_25:
        out += struct.pack("<" + code, s[sname])
    out += struct.pack("<i", 1 if sections is not None else 0)
    if sections is not None:
        for lst in LISTS:
            for i in range(counts.get(lst, 0)):
                out += struct.pack("<i", len(sections.get(lst, {}).get(i, [])))
        for lst in LISTS:
            for i in range(counts.get(lst, 0)):
                for sec in sections.get(lst, {}).get(i, []):
                    for (sname, code), value in zip(SECTION, sec):
                        out += struct.pack("<" + code, value)
    out += struct.pack("<i", 0)  # outputEdgePoints
    out += struct.pack("<i", len(name)) + name
    out += struct.pack("<i", 0)  # edgePointFileMode
    out += struct.pack("<if", largest[0], largest[1])
    out += struct.pack("<ii", 0, 1 if label else 0)  # customizeLabel, useLabelText
    out += struct.pack("<i", len(label)) + label
    out += struct.pack("<iiiii", 0, 1, 0, 1, 0)  # the variables and point numbers
    out += struct.pack("<iiiii", *part_order)
    out += struct.pack("<i", 0)  # cadTest
    out += struct.pack("<f", 3.0)  # controlSectionDecimation
    return bytes(out)


def text_1370(counts, records):
    """The text layout of version 13.70 (no custom points lists, no flag line)."""
    lines = ["Quarnel(r) ZoZuza", TITLE.decode(), "", "Version 13.70 10/Jan./2009", "", ""]
    lines.append(str(sum(r["selected"] for rs in records.values() for r in rs)))
    for lst in LISTS:
        if lst != "pointlist":
            lines.append(str(counts.get(lst, 0)))
    fields_1370 = [f for f in RECORD if f[0] != "showMaxDeviation"]  # newer than 14.205 only
    for lst in LISTS:
        if lst == "pointlist":
            continue
        for r in records.get(lst, [record() for _ in range(counts.get(lst, 0))]):
            for fname, code, _ in fields_1370:
                lines.append(str(r[fname]) if code == "i" else "%.6f" % r[fname])
    s = {name_: default for name_, _, default in SETTINGS_1_TO_25}
    for sname, code, _ in SETTINGS_1_TO_25:
        if sname in ("cadOutOfSpecPercent", "cadHideNominal"):
            continue  # newer than 13.915 only
        lines.append(str(s[sname]) if code == "i" else "%.6f" % s[sname])
    return ("\r\n".join(lines) + "\r\n").encode()


TWO_LINES_DXF = "".join(
    "0\nLINE\n8\n0\n10\n%s\n20\n%s\n30\n0\n11\n%s\n21\n%s\n31\n0\n" % p for p in [(0, 0, 10, 0), (0, 5, 10, 5)])
TWO_LINES_DXF = "0\nSECTION\n2\nENTITIES\n" + TWO_LINES_DXF + "0\nENDSEC\n0\nEOF\n"


def write_all():
    os.makedirs(OUT, exist_ok=True)

    def put(name, data):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)

    one = {"line": 1}
    put("one_line.EBA", binary(one, {}))
    assert len(binary(one, {})) == 410
    put("one_line_v1660.EBA", binary(one, {}, version="Version 16.60(r) 02/Feb./2016", with_pointlist=False))
    put("one_line_v0950.EBA",
        binary(one, {}, version="Version 9.50 01/Mar./2004", with_pointlist=False, with_solid=False))
    put("one_line_v1707.EBA", binary(one, {}, version="Version 17.07(r) 01/Jun./2025"))
    cut = binary(one, {})[:334] + struct.pack("<i", 5000)
    put("one_line_name5000.EBA", cut + b"x" * (400 - len(cut)))

    with open(os.path.join(OUT, "two_lines.dxf"), "w", newline="\n") as f:
        f.write(TWO_LINES_DXF)
    two = {"line": 2}
    chosen = [record(selected=1, selectionOrder=0, positiveTolerance=0.05, negativeTolerance=0.04, markerX=5.0,
                     markerAngle=90.0, decimation=2.0), record()]
    put("two_lines.EBA",
        binary(two, {"line": chosen}, selected=1, label=b"Bore", largest=(1, 0.05), part_order=(1, 0, 0, 0, 0)))
    put("two_lines_count3.EBA", binary({"line": 3}, {"line": [record(), record(), record()]}))
    sections = {"line": {0: [[1.0, 0.0, 90.0, 1, 1.0, 0.1, 0.0, 0.1, 0.1, 1, 1.0, -0.2, 0.0, -0.2, 0.2],
                             [9.0, 0.0, 90.0, 1, 9.0, 0.1, 0.0, 0.1, 0.1, 0, 9.0, 0.0, 0.0, 0.0, 0.0]],
                         1: [[5.0, 5.0, 270.0, 1, 5.0, 4.7, 0.0, -0.3, 0.3, 1, 5.0, 5.1, 0.0, 0.1, 0.1]]}}
    put("two_lines_cad.EBA", binary(two, {"line": chosen}, selected=1, sections=sections))
    text = text_1370(two, {"line": chosen})
    put("two_lines_text1370.EBA", text)
    lines = text.split(b"\r\n")
    put("two_lines_cut.EBA", b"\r\n".join(lines[:16]) + b"\r\n")

    corners = [(-0.5, -0.3), (0.5, -0.3), (0.5, 0.3), (-0.5, 0.3), (-0.5, -0.3)]
    with open(os.path.join(OUT, "rectangle.dxf"), "w", newline="\n") as f:
        f.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")
        for (x1, y1), (x2, y2) in zip(corners, corners[1:]):
            f.write("0\nLINE\n8\n0\n10\n%s\n20\n%s\n30\n0\n11\n%s\n21\n%s\n31\n0\n" % (x1, y1, x2, y2))
        f.write("0\nENDSEC\n0\nEOF\n")
    # The corner sections straddle the neighbouring side: 10 percent may fail.
    sides = [record(selected=1, selectionOrder=i, positiveTolerance=0.05, negativeTolerance=0.05, outOfSpecPercent=10.0,
                    markerX=(a[0] + b[0]) / 2, markerY=(a[1] + b[1]) / 2, markerAngle=angle)
             for i, ((a, b), angle) in enumerate(zip(zip(corners, corners[1:]), (270.0, 0.0, 90.0, 180.0)))]
    put("rectangle.EBA", binary({"line": 4}, {"line": sides}, selected=4, largest=(1, 0.05)))


def parse(path, counts):
    """Prints the binary file read for a drawing of the given record counts."""
    data = open(path, "rb").read()
    at = 0

    def take(code):
        nonlocal at
        (value,) = struct.unpack_from("<" + code, data, at)
        at += 4
        return value

    def text():
        nonlocal at
        n = take("i")
        value = data[at:at + n]
        at += n
        return value.decode("utf-8", "replace")

    assert data[:16] == b"Binary File Type", "not a binary file"
    at = 16 + 21 + 36
    print("version", repr(text()))
    print("selectedCount", take("i"))
    file_counts = [take("i") for _ in LISTS]
    print("counts", file_counts)
    assert file_counts == counts, "counts differ from the drawing's"
    for lst, n in zip(LISTS, counts):
        for k in range(n):
            print(lst, k, {fname: round(take(code), 6) for fname, code, _ in RECORD})
    for sname, code, _ in SETTINGS_1_TO_25:
        print(sname, round(take(code), 6))
    flag = take("i")
    print("tolerancesReadIn", flag)
    if flag == 1:
        per_record = [take("i") for _ in range(sum(counts))]
        print("crossSectionCounts", per_record)
        for n in per_record:
            for _ in range(n):
                print("section", [round(take(code), 6) for _, code in SECTION])
    print("outputEdgePoints", take("i"))
    print("edgePointFileName", repr(text()))
    print("edgePointFileMode", take("i"), "largestToleranceFound", take("i"), "largestTolerance",
          round(take("f"), 6))
    print("customizeLabel", take("i"), "useLabelText", take("i"))
    print("labelText", repr(text()))
    print("label switches", [take("i") for _ in range(5)], "partOrder", [take("i") for _ in range(5)])
    print("cadTest", take("i"), "controlSectionDecimation", round(take("f"), 6))
    assert at == len(data), "%d bytes after the last item" % (len(data) - at)
    print("bytes", len(data))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--parse", nargs="+", metavar=("FILE", "N"))
    args = parser.parse_args()
    if args.parse:
        counts = [int(n) for n in args.parse[1:]]
        if len(counts) != len(LISTS):
            sys.exit("give the nine record counts in file order")
        parse(args.parse[0], counts)
    else:
        write_all()


if __name__ == "__main__":
    main()
