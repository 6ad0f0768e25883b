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

// What the dispatch made of a step: the tool's verdict, or no verdict for
// the tools that run for their effect only (no outputs fire).
inline constexpr int kMeasNoVerdict = -1;
// Runs the tool of the step's measurement code. Codes without a tool fail;
// codes whose tool this version lacks report that the step cannot be
// executed and fail.
int ProgTbxMeas_RunTool(int index, float k);

}  // namespace app
