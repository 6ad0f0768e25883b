// Code 6: the two markers of the step, then the distance between them,
// horizontal, vertical or straight, with the markers saved as datums when
// the step asks.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/session.h"
#include "datums/datum_table.h"
#include "measstep/frame.h"
#include "measstep/marker_fields.h"
#include "measstep/markers.h"
#include "measstep/tools.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// A marker's location as datum `number`: its point, no angle, and the
// stage position the program recorded for every configured axis (metres).
// A number outside the table saves nothing.
void SaveAsDatum(int number, NXR_POINT_2Df point, float factor) {
  const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(number);
  if (slot.record == nullptr) return;
  *slot.defined = 1;
  slot.record->currentX = point.x, slot.record->currentY = point.y;
  slot.record->referenceAngle = slot.record->currentAngle = 0;
  const std::array<float, 20>& program = ProgTbx_ProgramAxisPositions();
  const int axes = std::min(MotionControl_GetAxisCount(), kStageAxisCount);
  for (int i = 0; i < axes; ++i) {
    MotionControl_ReadAxisPosition(App_MainWindow(), i);  // refreshes the live positions
    slot.record->currentStage[static_cast<size_t>(i)] = factor != 0 ? program[static_cast<size_t>(i)] / factor : 0;
  }
}

}  // namespace

int ProgTbxMeas_MarkerToMarkerResult(int index, float k) {
  if (index < 0 || index >= kMaxSteps) return 0;
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& s = frame.step->settings.meas;
  // Any value but horizontal (0) or vertical (1) measures the straight line.
  const int returned = s.returnedValueSelector == 0 || s.returnedValueSelector == 1 ? s.returnedValueSelector : 2;
  static const char* const kNames[3] = {"Marker-to-marker Horizontal distance", "Marker-to-marker Vertical distance",
                                        "Marker-to-marker Straight-line distance"};
  const char* name = kNames[returned];
  frame.lastRoi = ProgTbxMeas_GetMarker2WorkingRoi();

  const MeasMarkerPosition markers[2] = {ProgTbxMeas_GetMarker1Position(), ProgTbxMeas_GetMarker2Position()};
  if (!markers[0].set || !markers[1].set) {
    // A marker this step did not find leaves nothing to measure or save.
    frame.failed = 1;
    return ProgTbxMeas_ReportResult(frame, name, ProgTbxMeas_UndefinedValue(), kMeasLength);
  }
  const NXR_POINT_2Df m1 = markers[0].point, m2 = markers[1].point;
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const float x1 = f * (scale.X * m1.x), y1 = f * (scale.Y * m1.y);
  const float x2 = f * (scale.X * m2.x), y2 = f * (scale.Y * m2.y);
  // Marker #2 is saved last: when both name one datum, it keeps marker #2.
  for (int m = 0; m < 2; ++m) {
    // The accessor hands out references for the page to edit; a run only reads them.
    const MarkerRecordFields marker = ProgTbxMeas_MarkerFields(const_cast<StepMeasSettings&>(s), m);
    if (marker.save == 1) SaveAsDatum(marker.saveDatum, markers[m].point, f);
  }

  const bool absolute = s.returnAbsoluteValue == 1;
  float d = 0;
  switch (returned) {
    case 0: d = absolute ? std::fabs(x2 - x1) : x2 - x1; break;
    case 1: d = absolute ? std::fabs(y2 - y1) : y2 - y1; break;
    default: d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)); break;
  }
  if (frame.display) {
    ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, m1, m2),
                             "Error drawing line between the two markers for the Measurement operation.");
    ProgTbxMeas_ShowMainImage();
  }
  return ProgTbxMeas_ReportResult(frame, name, ProgTbxMeas_ApplyK(frame, d), kMeasLength);
}

int ProgTbxMeas_MarkerToMarker(int index, float k) {
  if (index < 0 || index >= kMaxSteps) return 0;
  const StepMeasSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.meas;
  ProgTbxMeas_BeginMarkerStep();
  if (const ProgTbxMeasMarkerFunction first = ProgTbxMeas_MarkerFunction(0, s.marker1Kind)) first(index, k);
  if (const ProgTbxMeasMarkerFunction second = ProgTbxMeas_MarkerFunction(1, s.marker2Kind)) second(index, k);
  return ProgTbxMeas_MarkerToMarkerResult(index, k);
}

}  // namespace app
