// Codes 7 and 13: the angle between two lines through pairs of points, or
// of one such line against a horizontal or vertical baseline. The points
// are edge points of ROIs or saved datums; the lines may instead come from
// the Line table. The General page's quadrant or direction options turn the
// angle into the one the programmer asked for.
#include <string>

#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/points.h"
#include "measstep/sheet.h"
#include "measstep/tools.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

struct AngleInputs {
  int pointCount = 0;  // 4 for code 7, 2 for code 13
  NXR_POINT_2Df points[4] = {};
  int lineCount = 0;  // 2 for code 7, 1 for code 13
  NormalFormLine lines[2] = {};
};

NormalFormLine LineThrough(MeasFrame& frame, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  int status = 0;
  const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(frame.program, a, b, &status);
  ProgTbxMeas_Check(frame, status, "Error computing line passing through points.");
  return line;
}

void DrawSegments(MeasFrame& frame, const AngleInputs& in) {
  for (int j = 0; j < in.lineCount; ++j)
    ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, in.points[2 * j], in.points[2 * j + 1]),
                             "Error drawing line between the two points for the Measurement operation.");
}

// By ROIs: every point's ROI and mark right after it is found, but code 7's
// fourth, which is drawn with the segments.
void EdgePoints(MeasFrame& frame, AngleInputs& in) {
  const StepMeasSettings& m = frame.step->settings.meas;
  PixelRoi rois[4];
  for (int i = 0; i < in.pointCount; ++i) rois[i] = ProgTbxMeas_Roi(m, i);
  ProgTbxMeas_RegisterRois(frame, rois, in.pointCount);
  for (int i = 0; i < in.pointCount; ++i)
    in.points[i] = ProgTbxMeas_FindEdgePoint(frame, rois[i], in.pointCount == 2 || i < 3);
  if (frame.display) {
    if (in.pointCount == 4) {
      ProgTbxMeas_DrawRoi(frame);
      ProgTbxMeas_DrawPoint(frame, in.points[3]);
    }
    DrawSegments(frame, in);
  }
}

void DatumPoints(MeasFrame& frame, AngleInputs& in) {
  const StepMeasSettings& m = frame.step->settings.meas;
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  for (int i = 0; i < in.pointCount; ++i) {
    int defined = 0;
    in.points[i] = ProgTbxMeas_DatumPoint(travel, ProgTbxMeas_DatumNumber(m, i), &defined);
    if (!defined) ProgTbxMeas_Fail(frame, "Datum is not defined.");
  }
  if (frame.display) {
    ProgTbxMeas_CopyProgramImage(frame);
    for (int i = 0; i < in.pointCount; ++i) ProgTbxMeas_DrawPoint(frame, in.points[i]);
    DrawSegments(frame, in);
  }
}

void SavedLines(MeasFrame& frame, AngleInputs& in) {
  const StepMeasSettings& m = frame.step->settings.meas;
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  const int available = ProgTbxMeas_LineCount(m);
  bool allDefined = true;
  for (int j = 0; j < in.lineCount; ++j) {
    int defined = 0;
    if (j < available &&
        !ProgTbxMeas_SavedLine(travel, frame.program, ProgTbxMeas_LineNumber(m, j), &in.lines[j], &defined))
      ProgTbxMeas_Fail(frame, "Error computing line passing through points.");
    allDefined = allDefined && defined;
  }
  if (!allDefined) {
    const std::string text = "Line #" + std::to_string(ProgTbxMeas_LineNumber(m, 0)) + " or Line #" +
                             std::to_string(ProgTbxMeas_LineNumber(m, 1)) + " not defined.";
    ProgTbxMeas_Fail(frame, text.c_str());
  }
  if (frame.display) {
    ProgTbxMeas_CopyProgramImage(frame);
    for (int j = 0; j < in.lineCount; ++j)
      ProgTbxMeas_ReportStatus(NXR_MeasurementDrawLineAcrossEntireImage(frame.main, in.lines[j]),
                               "Error drawing line between the two points for the Measurement operation.");
  }
}

// The raw angle in radians: between the two lines, or of the measured line
// against the baseline.
float RawAngle(MeasFrame& frame, const AngleInputs& in, const MeasAngleOptions& o) {
  NormalFormLine first = in.lines[0], second = in.lines[1];
  if (in.lineCount == 1) {
    const NXR_POINT_2Df end = o.baseline == 1 ? NXR_POINT_2Df{0, 10} : NXR_POINT_2Df{10, 0};
    const NormalFormLine baseline = LineThrough(frame, {0, 0}, end);
    // With a direction the turn goes from the baseline to the line.
    first = o.useDirection == 1 ? baseline : in.lines[0];
    second = o.useDirection == 1 ? in.lines[0] : baseline;
  }
  int status = 0;
  float theta = 0;
  if (o.useDirection == 1)
    theta = o.direction == 1
                ? NXR_MeasurementComputeCounterClockwiseAngleBetweenTwoLines(frame.program, first, second, &status)
                : NXR_MeasurementComputeClockwiseAngleBetweenTwoLines(frame.program, first, second, &status);
  else
    theta = NXR_MeasurementComputeAngleBetweenTwoLines(frame.program, first, second, &status);
  ProgTbxMeas_Check(frame, status, "Error computing angle between the two lines.");
  return theta;
}

float ApplyAngleOptions(float theta, const MeasAngleOptions& o) {
  if (o.useDirection == 1) return o.range == 1 ? theta + kPi : theta;
  switch (o.quadrant) {
    case 1: return kPi - theta;
    case 2: return theta + kPi;
    case 3: return kTwoPi - theta;
    default: return theta;
  }
}

int MeasureAngle(int index, float k, bool fourPoint) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& m = frame.step->settings.meas;
  const MeasAngleOptions options = ProgTbxMeas_AngleOptions(m);
  AngleInputs in;
  in.pointCount = fourPoint ? 4 : 2;
  in.lineCount = fourPoint ? 2 : 1;
  if (m.measurementSetting == kMeasByLines) {
    SavedLines(frame, in);
  } else {
    if (m.measurementSetting == kMeasByDatums)
      DatumPoints(frame, in);
    else
      EdgePoints(frame, in);
    for (int j = 0; j < in.lineCount; ++j) in.lines[j] = LineThrough(frame, in.points[2 * j], in.points[2 * j + 1]);
  }
  float theta = RawAngle(frame, in, options);
  if (frame.display) ProgTbxMeas_ShowMainImage();
  theta = ApplyAngleOptions(ProgTbxMeas_ApplyK(frame, theta), options);
  theta *= Units_GetAngleFactor(Units_GetAngleUnit());
  return ProgTbxMeas_ReportResult(frame, "Angle", theta, kMeasAngle);
}

}  // namespace

int ProgTbxMeas_AngleFourPointTwoLine(int index, float k) { return MeasureAngle(index, k, true); }
int ProgTbxMeas_AngleTwoPointOneLine(int index, float k) { return MeasureAngle(index, k, false); }

}  // namespace app
