// The measurement tools a Measurement step runs, one per measurement code:
// each takes the 0-based step index and the program image's linear-units
// coefficient k (metres to its unit) and returns 1 for PASS, 0 for FAIL.
#pragma once

namespace app {

using ProgTbxMeasTool = int (*)(int index, float k);

// Codes 0-2: two edge points, their distance (distances.cpp).
int ProgTbxMeas_PointToPointDistance(int index, float k);
int ProgTbxMeas_HorizontalDistance(int index, float k);
int ProgTbxMeas_VerticalDistance(int index, float k);
// Codes 3, 17, 18: the width of a line across one ROI (widths.cpp).
int ProgTbxMeas_LineWidth(int index, float k);
int ProgTbxMeas_WidthOfVerticalLine(int index, float k);
int ProgTbxMeas_WidthOfHorizontalLine(int index, float k);
// Codes 4, 5: a circle through edge points or datums (circle_points.cpp).
int ProgTbxMeas_PointBasedRadius(int index, float k);
int ProgTbxMeas_PointBasedDiameter(int index, float k);
// Code 6: two markers of 22 kinds and the distance between them
// (marker_result.cpp).
int ProgTbxMeas_MarkerToMarker(int index, float k);
// Codes 7, 13: angles between lines of points or saved lines (angles.cpp).
int ProgTbxMeas_AngleFourPointTwoLine(int index, float k);
int ProgTbxMeas_AngleTwoPointOneLine(int index, float k);
// Codes 19, 20: form deviation of points 3 and 4 from the line through
// points 1 and 2, all datums (parallelism.cpp).
int ProgTbxMeas_Perpendicularity(int index, float k);
int ProgTbxMeas_Parallelism(int index, float k);
// Codes 38-40, 44, 45: a point on a horizontal taper saved as a datum; they
// judge nothing and always return 0 (tapers.cpp).
int ProgTbxMeas_GageLineOnTaper(int index, float k);
int ProgTbxMeas_RightDiminishingDiameter(int index, float k);
int ProgTbxMeas_LeftDiminishingDiameter(int index, float k);
int ProgTbxMeas_RightIncreasingDiameter(int index, float k);
int ProgTbxMeas_LeftIncreasingDiameter(int index, float k);
// Code 46: the distance of two roll pins (roll_pins.cpp).
int ProgTbxMeas_RollPinDistance(int index, float k);
// Code 49: a value from an RS-232 instrument (rs232_value.cpp).
int ProgTbxMeas_RS232DeviceValue(int index, float k);
// Codes 41, 42: a thresholded round feature (thresholded_circles.cpp).
int ProgTbxMeas_ThresholdedCircleDiameter(int index, float k);
int ProgTbxMeas_ThresholdedCircleRadius(int index, float k);
// Codes 43, 48: Line n and the edge break along it, for their effect only
// (line_tools.cpp).
int ProgTbxMeas_LineFinder(int index, float k);
int ProgTbxMeas_EdgeBreak(int index, float k);
// Code 47: true position of a cylindrical or non-circular feature between
// datums (true_position.cpp).
int ProgTbxMeas_TruePosition(int index, float k);
int ProgTbxMeas_TruePositionCylindrical(int index, float k);
int ProgTbxMeas_TruePositionNonCircular(int index, float k);
// Codes 30-33: two edges along a line segment, light-to-dark or
// dark-to-light, searched from the ends inward or from the middle outward
// (calipers.cpp).
int ProgTbxMeas_CalipersLightToDarkOutToIn(int index, float k);
int ProgTbxMeas_CalipersLightToDarkInToOut(int index, float k);
int ProgTbxMeas_CalipersDarkToLightOutToIn(int index, float k);
int ProgTbxMeas_CalipersDarkToLightInToOut(int index, float k);
// Code 50: up to six results of a screw thread in silhouette, each with its
// own tolerances and outputs; PASS when every result switched on passes
// (thread_tool.cpp).
int ProgTbxMeas_Threads(int index, float k);
// Code 16: LASER-line distances and datums (laser.cpp).
int ProgTbxMeas_LASERProfiling(int index, float k);
// Codes 35, 36: the width of a horizontal or a vertical band (trace_widths.cpp).
int ProgTbxMeas_HorizontalTraceWidth(int index, float k);
int ProgTbxMeas_VerticalTraceWidth(int index, float k);
// Codes 8-12: a cable with one layer of insulation seen end-on: inside and
// outside diameter, their concentricity, one thickness per strand, the
// area (cable_single.cpp).
int ProgTbxMeas_CableInsideDiameter(int index, float k);
int ProgTbxMeas_CableOutsideDiameter(int index, float k);
int ProgTbxMeas_CableConcentricity(int index, float k);
int ProgTbxMeas_CableInsulatorThicknesses(int index, float k);
int ProgTbxMeas_CableInsulatorArea(int index, float k);
// Codes 21-27: a cable with three layers seen end-on, one value per strand
// (cable_triple.cpp).
int ProgTbxMeas_CableInsulationShieldThickness(int index, float k);
int ProgTbxMeas_CablePrimaryInsulationThickness(int index, float k);
int ProgTbxMeas_CableConductorShieldThickness(int index, float k);
int ProgTbxMeas_CableOverallOD(int index, float k);
int ProgTbxMeas_CablePrimaryInsulationOD(int index, float k);
int ProgTbxMeas_CableConductorShieldOD(int index, float k);
int ProgTbxMeas_CableConductorShieldID(int index, float k);

// What the dispatch made of a step: the tool's verdict, or no verdict for
// the tools that run for their effect only (no outputs fire).
inline constexpr int kMeasNoVerdict = -1;
// Runs the tool of the step's measurement code; a code outside the table,
// or one that has no tool, fails.
int ProgTbxMeas_RunTool(int index, float k);

}  // namespace app
