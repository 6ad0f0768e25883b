// Code 46: the distance of two roll pins, each seated between two straight
// flanks. The flanks come from edge points in eight ROIs, from eight datums,
// or from four saved lines with an approximate centre per pin; each pin's
// centre is where a circle of the step's radius touches both its flanks.
// The seat itself is measurement mode's.
#include <cmath>
#include <string>
#include <vector>

#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/misc_fields.h"
#include "measstep/points.h"
#include "measstep/sheet.h"
#include "measstep/tools.h"
#include "measure/roll_pin.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kFlankPoints = 8;  // two flanks of two points per pin
constexpr int kPinLines = 4;
constexpr int kPinCentres = 2;
constexpr char kRollPinError[] = "Error carrying out the Roll Pin Distance measurement.";

struct PinInputs {
  std::vector<NXR_POINT_2Df> points;  // flank points, or the approximate centres in Line# mode
  NormalFormLine lines[kPinLines] = {};
  bool enough = true;         // as many points and lines as the mode needs
  bool linesDefined = true;   // every Line-table line is defined
};

// The whole ROI array is registered before the first edge search. Each ROI adds one point in ROI
// order, which fixes the flank it belongs to; points past the eighth are found but not used for
// seating.
void FlanksFromRois(MeasFrame& frame, const StepMeasSettings& m, PinInputs& in) {
  const int count = ProgTbxMeas_RoiCount(m);
  std::vector<PixelRoi> rois(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rois[static_cast<size_t>(i)] = ProgTbxMeas_Roi(m, i);
  ProgTbxMeas_RegisterRois(frame, rois.data(), count);
  for (const PixelRoi& roi : rois) in.points.push_back(ProgTbxMeas_FindEdgePoint(frame, roi, 1));
  in.enough = count >= kFlankPoints;
}

// Datums where they lie now; an undefined one is reported and its stored
// values used.
void DatumPoints(MeasFrame& frame, const std::array<int, kMiscDatumSlots>& numbers, int count, PinInputs& in) {
  // One travel reading serves the whole loop, so all points are corrected for the same stage
  // position.
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  // The image is copied before the loop draws its markers, since a later copy would cover them.
  if (frame.display && count > 0) ProgTbxMeas_CopyProgramImage(frame);
  for (int i = 0; i < count; ++i) {
    int defined = 0;
    // The point is added even when the datum is undefined, which keeps the following points at
    // their index. Unlike an undefined line, this clears no flag, so the distance is still
    // computed.
    in.points.push_back(ProgTbxMeas_DatumPoint(travel, numbers[static_cast<size_t>(i)], &defined));
    if (!defined) ProgTbxMeas_Fail(frame, "Datum is not defined.");
    if (frame.display) ProgTbxMeas_DrawPoint(frame, in.points.back());
  }
}

void FlanksFromLines(MeasFrame& frame, const MeasMiscSettings& misc, PinInputs& in) {
  // DatumPoints takes an array of the datum slots' size, so the four centres are copied into one;
  // any slots beyond them are zero.
  const std::array<int, kMiscDatumSlots> centres{misc.centres[0], misc.centres[1], misc.centres[2], misc.centres[3]};
  DatumPoints(frame, centres, ProgTbxMeas_MiscSlots(misc.centreCount, kMiscCentreSlots), in);
  const int lines = ProgTbxMeas_MiscSlots(misc.lineCount, kMiscLineSlots);
  in.enough = static_cast<int>(in.points.size()) >= kPinCentres && lines >= kPinLines;
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  int firstUndefined = 0;
  for (int j = 0; j < lines; ++j) {
    int defined = 0;
    if (!ProgTbxMeas_SavedLine(travel, frame.program, misc.lines[static_cast<size_t>(j)], &in.lines[j], &defined))
      ProgTbxMeas_Fail(frame, "Error computing line passing through points.");
    if (!defined && in.linesDefined) firstUndefined = misc.lines[static_cast<size_t>(j)];
    if (!defined) in.linesDefined = false;
  }
  if (!in.linesDefined)
    ProgTbxMeas_Fail(frame, ("Line #" + std::to_string(firstUndefined) + " not defined.").c_str());
  if (frame.display)
    for (int j = 0; j < 2 && j < lines; ++j)
      ProgTbxMeas_ReportStatus(NXR_MeasurementDrawLineAcrossEntireImage(frame.main, in.lines[j]),
                               "Error drawing line between the two points for the Measurement operation.");
}

const char* FaultText(int fault) {
  switch (fault) {
    case kRollPinNoLine: return "Error computing line passing through points.";
    case kRollPinNoClosestPoint: return "Error computing the closest point on the line.";
    case kRollPinNoIntersection:
      return "Error finding the point of intersection of two lines for the Measurement operation.";
    case kRollPinNoAngle: return "Error computing angle between the two lines.";
    default: return kRollPinError;
  }
}

// Pin 0 or 1, seated by the mode's flanks; false after reporting why not.
bool SeatPin(MeasFrame& frame, const PinInputs& in, bool byLines, int pin, float radius, CircleRecord* circle) {
  const RollPinSeat seat =
      byLines ? Measure_SeatPinBetweenLines(frame.program, in.lines[2 * pin], in.lines[2 * pin + 1],
                                            in.points[static_cast<size_t>(pin)], radius)
              : Measure_SeatPinBetweenPoints(frame.program, &in.points[static_cast<size_t>(4 * pin)], radius);
  if (seat.fault != kRollPinSeated) {
    ProgTbxMeas_Fail(frame, FaultText(seat.fault));
    return false;
  }
  *circle = seat.circle;
  return true;
}

// The distance of two points along the returned value: 0 horizontal, 1
// vertical, 2 straight, in the current unit.
float PointDistance(NXR_POINT_2Df a, NXR_POINT_2Df b, int returned) {
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const double f = Units_GetLinearFactor(Units_GetLinearUnit());
  // Each axis is scaled by its own pixel size before the two are combined. At 0.00001 per pixel
  // and a factor of 1000, offsets of 300 and 400 pixels become 3 and 4, so the results are 3
  // horizontal, 4 vertical and 5 straight.
  const double dx = (static_cast<double>(b.x) - a.x) * scale.X * f;
  const double dy = (static_cast<double>(b.y) - a.y) * scale.Y * f;
  switch (returned) {
    case 0: return static_cast<float>(std::fabs(dx));
    case 1: return static_cast<float>(std::fabs(dy));
    default: return static_cast<float>(std::sqrt(dx * dx + dy * dy));
  }
}

void DrawResult(MeasFrame& frame, const PinInputs& in, bool byLines, const CircleRecord pins[2],
                const NXR_POINT_2Df ends[2]) {
  if (byLines) {
    for (int j = 2; j < kPinLines; ++j)
      ProgTbxMeas_ReportStatus(NXR_MeasurementDrawLineAcrossEntireImage(frame.main, in.lines[j]),
                               "Error drawing line between the two points for the Measurement operation.");
  } else {
    // Steps through the flanks as point pairs 0-1, 2-3, 4-5 and 6-7.
    for (size_t i = 0; i + 1 < kFlankPoints; i += 2)
      ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, in.points[i], in.points[i + 1]),
                               "Error drawing line between the two points for the Measurement operation.");
  }
  for (int p = 0; p < 2; ++p) {
    ProgTbxMeas_ReportStatus(NXR_MeasurementDrawCircle(frame.main, &pins[p]), "Error drawing the circle.");
    ProgTbxMeas_ReportStatus(NXR_DrawPlusMarker(frame.main, {pins[p].centerX, pins[p].centerY}),
                             "Error drawing point marker.");
  }
  ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, ends[0], ends[1]),
                           "Error drawing line between the two points for the Measurement operation.");
  ProgTbxMeas_ShowMainImage();
}

// The status line's name: the returned value labels a horizontal or vertical distance.
std::string ResultName(int returned) {
  switch (returned) {
    case 0: return "Roll Pin Distance (Horizontal distance)";
    case 1: return "Roll Pin Distance (Vertical distance)";
    default: return "Roll Pin Distance";
  }
}

}  // namespace

// Failures do not return early: each is reported and clears `measured`, and the step still reaches
// ReportResult, then with the undefined value.
int ProgTbxMeas_RollPinDistance(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& m = frame.step->settings.meas;
  const MeasMiscSettings misc = ProgTbxMeas_MiscSettings(m);
  const bool byLines = misc.definedUsing == kMeasByLines;
  PinInputs in;
  if (byLines) {
    FlanksFromLines(frame, misc, in);
  } else if (misc.definedUsing == kMeasByDatums) {
    DatumPoints(frame, misc.datums, ProgTbxMeas_MiscSlots(misc.datumCount, kMiscDatumSlots), in);
    in.enough = static_cast<int>(in.points.size()) >= kFlankPoints;
  } else {
    FlanksFromRois(frame, m, in);
  }
  // The data group's region: the last moved ROI, or the whole image without ROIs.
  if (byLines || misc.definedUsing == kMeasByDatums) frame.lastRoi = ProgTbxMeas_WholeImageRoi(frame.main);

  bool measured = in.enough && in.linesDefined;
  if (!in.enough) ProgTbxMeas_Fail(frame, kRollPinError);
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  // A circle needs one radius in pixels, so the two axis scales are averaged. Scales of 0.000009
  // and 0.000011 give 0.00001, and a radius of 0.001 becomes 100 pixels.
  const double pixel = (static_cast<double>(scale.X) + scale.Y) * 0.5;
  const float radius = pixel != 0 ? static_cast<float>(misc.rollPinRadius / pixel) : 0.0f;
  // Written as a negated comparison so that a NaN radius is rejected too; the 0 set for a zero
  // pixel size also ends here.
  if (!(radius >= 1e-10f)) {
    ProgTbxMeas_Fail(frame, "Invalid radius defined for Roll Pin Distance.");
    measured = false;
  }
  if (misc.rollPinDistance < 0 || misc.rollPinDistance > 2) {
    ProgTbxMeas_Fail(frame, kRollPinError);
    measured = false;
  }
  CircleRecord pins[2] = {};
  // The short circuit keeps SeatPin from indexing points or lines that were not supplied, and
  // skips pin 1 when pin 0 could not be seated.
  measured = measured && SeatPin(frame, in, byLines, 0, radius, &pins[0]) &&
             SeatPin(frame, in, byLines, 1, radius, &pins[1]);

  const int returned = m.returnedValueSelector;
  float value = ProgTbxMeas_UndefinedValue();
  if (measured) {
    const NXR_POINT_2Df c1{pins[0].centerX, pins[0].centerY}, c2{pins[1].centerX, pins[1].centerY};
    NXR_POINT_2Df ends[2] = {c1, c2};
    // Mode 0 keeps the centres, 1 measures over the outsides and 2 between the facing sides. For
    // centres 100 pixels apart and a radius of 10 these are 100, 120 and 80 pixels.
    if (misc.rollPinDistance == 1) {
      // The ends are crossed: ends[0] lies on the second pin and ends[1] on the first. The
      // distance is unaffected, because PointDistance drops the sign.
      ends[0] = NXR_MeasurementFindFurthestPointOnCircle(frame.program, &pins[1], c1);
      ends[1] = NXR_MeasurementFindFurthestPointOnCircle(frame.program, &pins[0], c2);
    } else if (misc.rollPinDistance == 2) {
      ends[0] = NXR_MeasurementFindClosestPointOnCircle(frame.program, &pins[1], c1);
      ends[1] = NXR_MeasurementFindClosestPointOnCircle(frame.program, &pins[0], c2);
    }
    value = ProgTbxMeas_ApplyK(frame, PointDistance(ends[0], ends[1], returned));
    if (frame.display) DrawResult(frame, in, byLines, pins, ends);
    // The centres are saved whichever distance mode is chosen, and just after both pins were
    // seated, so a failed measurement leaves the two datums as they were.
    if (misc.saveCentres == 1) {
      ProgTbxMeas_SaveMeasuredDatum(misc.centreDatum1, c1);
      ProgTbxMeas_SaveMeasuredDatum(misc.centreDatum2, c2);
    }
  }
  return ProgTbxMeas_ReportResult(frame, ResultName(returned).c_str(), value, kMeasLength);
}

}  // namespace app
