/*
 * Places saved table entries on the present program image and stores new datums with the stage
 * position they belong to. A caller takes a MeasStageTravel first and passes it to the datum or
 * line lookup, which subtracts the signed travel since saving, in pixels. An undefined entry still
 * yields a result, so callers must look at `defined`. Saving leaves the point unshifted and
 * records the axis positions that a later lookup compares with.
 */
#include "measstep/points.h"

#include <algorithm>
#include <cmath>

#include "common/session.h"
#include "datums/datum_table.h"
#include "measstep/frame.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/motion_control.h"
#include "settings/units.h"
#include "runtime/program_image.h"

namespace app {
namespace {

// Pixels the stage travelled along one axis since `saved` (metres).
float TravelPixels(float saved, float now, float scale) {
  return std::fabs(scale) <= 1e-10f ? 0.0f : (saved - now) / scale;
}

}  // namespace

MeasStageTravel ProgTbxMeas_StageTravel() {
  MeasStageTravel t;
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  t.scaleX = scale.X, t.scaleY = scale.Y;
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& axes = ProgTbx_ProgramAxisPositions();
  // Dividing by the unit factor undoes the display unit, so these compare directly with the stored
  // stage values; a zero factor gives position 0.
  t.stageX = factor != 0 ? axes[0] / factor : 0;
  t.stageY = factor != 0 ? axes[1] / factor : 0;
  t.signX = MotionControl_GetAxisDirectionSign(0);
  t.signY = MotionControl_GetAxisDirectionSign(1);
  return t;
}

NXR_POINT_2Df ProgTbxMeas_DatumPoint(const MeasStageTravel& t, int number, int* defined) {
  const DatumRecord* d = ProgTbx_DefinedDatum(number);
  *defined = d != nullptr;
  static const DatumRecord kEmpty{};
  if (d == nullptr) {
    // An entry in the table is used as it stands; a number outside it reads nothing.
    d = number >= 1 && number <= kDatumCount ? &ProgTbx_Datums().records[static_cast<size_t>(number - 1)] : &kEmpty;
  }
  // With sign +1, saved stage 0.010, present stage 0.012 and scale 0.00001, the travel is -200
  // pixels and the datum moves by +200.
  return NXR_POINT_2Df{d->currentX - t.signX * TravelPixels(d->currentStage[0], t.stageX, t.scaleX),
                       d->currentY - t.signY * TravelPixels(d->currentStage[1], t.stageY, t.scaleY)};
}

int ProgTbxMeas_SavedLine(const MeasStageTravel& t, ImageBuffer* image, int number, NormalFormLine* line,
                          int* defined) {
  const LineRecord* l = Measure_DefinedLine(number);
  *defined = l != nullptr;
  static const LineRecord kEmpty{};
  if (l == nullptr)
    l = number >= 1 && number <= kLineCount ? &Measure_Lines().records[static_cast<size_t>(number - 1)] : &kEmpty;
  const NormalFormLine saved{l->distance, l->angle};
  // The saved line's foot from the origin is shifted like a datum; travel changes the line's
  // distance but not its direction.
  const NXR_POINT_2Df base{
      saved.distance * std::cos(saved.angle) - t.signX * TravelPixels(l->stage[0], t.stageX, t.scaleX),
      saved.distance * std::sin(saved.angle) - t.signY * TravelPixels(l->stage[1], t.stageY, t.scaleY)};
  int status = 0;
  *line = NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(image, base, saved, &status);
  return status == 0 ? 1 : 0;
}

int ProgTbxMeas_AxesForSaving(std::array<float, 20>& metres) {
  const int count = std::clamp(MotionControl_GetAxisCount(), 0, static_cast<int>(metres.size()));
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& axes = ProgTbx_ProgramAxisPositions();
  for (int i = 0; i < count; ++i) {
    // `axes` is a reference, so the value is taken after this read and not from an earlier copy.
    MotionControl_ReadAxisPosition(App_MainWindow(), i);
    const auto a = static_cast<size_t>(i);
    metres[a] = factor != 0 ? axes[a] / factor : 0;
  }
  return count;
}

void ProgTbxMeas_SaveDatum(int number, NXR_POINT_2Df point) {
  const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(number);
  if (!slot.record) return;
  DatumRecord& d = *slot.record;
  d.currentX = point.x, d.currentY = point.y;
  d.referenceAngle = d.currentAngle = 0;
  ProgTbxMeas_AxesForSaving(d.currentStage);
  *slot.defined = 1;
}

}  // namespace app
