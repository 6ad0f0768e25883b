/*
 * Translates between the step record's general-purpose fields and a settings struct with names by
 * use, and supplies small helpers for slot counts, a whole-image ROI and datums. Reading and
 * writing are mirror images, so a field added to one must be added to the other. The datum helpers
 * change the shared datum table directly.
 */
#include "measstep/misc_fields.h"

#include <algorithm>

#include "common/session.h"
#include "measstep/frame.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_settings.h"

namespace app {

// Counts are copied as recorded, even if larger than the slots, so they need limiting before they
// drive a loop.
MeasMiscSettings ProgTbxMeas_MiscSettings(const StepMeasSettings& s) {
  MeasMiscSettings m;
  m.definedUsing = s.measurementSetting10;
  m.datumCount = s.numberDatumValues;
  std::copy_n(s.datumValueList.begin(), kMiscDatumSlots, m.datums.begin());
  m.lineCount = s.numberLine2Values;
  std::copy_n(s.line2Values.begin(), kMiscLineSlots, m.lines.begin());
  m.centreCount = s.datumList1Count;
  std::copy_n(s.datumList1.begin(), kMiscCentreSlots, m.centres.begin());
  m.midPointDatum = s.saveMidPointDatumNumber;
  m.taperWidth = s.saveMidPointTaperParameter;
  m.criteria = s.diameterReductionCriterionPercent;
  m.rollPinRadius = s.rollPinParameter;
  m.rollPinDistance = s.rollPinSetting;
  m.saveCentres = s.saveCentreCirclesDatums;
  m.centreDatum1 = s.datumNumber1, m.centreDatum2 = s.datumNumber2;
  m.device = s.measurementSetting9;
  m.projectPoint = s.measurementSetting8;
  m.projectDistance = s.measurementParameter1;
  return m;
}

// All slots are written, including those beyond the count, so unused entries survive a round trip.
void ProgTbxMeas_WriteMiscSettings(const MeasMiscSettings& m, StepMeasSettings& s) {
  s.measurementSetting10 = m.definedUsing;
  s.numberDatumValues = m.datumCount;
  std::copy_n(m.datums.begin(), kMiscDatumSlots, s.datumValueList.begin());
  s.numberLine2Values = m.lineCount;
  std::copy_n(m.lines.begin(), kMiscLineSlots, s.line2Values.begin());
  // The list's file line holds exactly its count of values.
  s.datumList1Count = std::clamp(m.centreCount, 0, kMiscCentreSlots);
  std::copy_n(m.centres.begin(), kMiscCentreSlots, s.datumList1.begin());
  s.saveMidPointDatumNumber = m.midPointDatum;
  s.saveMidPointTaperParameter = m.taperWidth;
  s.diameterReductionCriterionPercent = m.criteria;
  s.rollPinParameter = m.rollPinRadius;
  s.rollPinSetting = m.rollPinDistance;
  s.saveCentreCirclesDatums = m.saveCentres;
  s.datumNumber1 = m.centreDatum1, s.datumNumber2 = m.centreDatum2;
  s.measurementSetting9 = m.device;
  s.measurementSetting8 = m.projectPoint;
  s.measurementParameter1 = m.projectDistance;
}

// Limits a recorded count to what the array holds: with 8 slots, 12 gives 8 and -3 gives 0.
int ProgTbxMeas_MiscSlots(int count, int slots) { return std::clamp(count, 0, slots); }

// Sides are inclusive pixels with the top at the largest y: 640 by 480 gives 0, 479, 639, 0.
PixelRoi ProgTbxMeas_WholeImageRoi(ImageBuffer* image) {
  int status = 0;
  const int w = NXR_GetImageWidth(image, &status), h = NXR_GetImageHeight(image, &status);
  return PixelRoi{0, h - 1, w - 1, 0};
}

// Returns 1 once the datum is stored, or 0 with nothing changed when the table has no slot for the
// number.
int ProgTbxMeas_SaveMeasuredDatum(int number, NXR_POINT_2Df point) {
  const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(number);
  if (!slot.record) return 0;
  *slot.defined = 1;
  slot.record->currentX = point.x, slot.record->currentY = point.y;
  slot.record->referenceAngle = 0, slot.record->currentAngle = 0;
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& program = ProgTbx_ProgramAxisPositions();
  const int axes = std::clamp(MotionControl_GetAxisCount(), 0, kStageAxisCount);
  for (int a = 0; a < axes; ++a) {
    MotionControl_ReadAxisPosition(App_MainWindow(), a);
    // Dividing by the unit factor takes the position back to metres: 12.5 at a factor of 1000 is
    // stored as 0.0125. A zero factor stores 0 instead of dividing.
    slot.record->currentStage[static_cast<size_t>(a)] = factor != 0 ? program[static_cast<size_t>(a)] / factor : 0;
  }
  return 1;
}

// Clears only the defined flag; the recorded point and stage positions stay until the next save.
void ProgTbxMeas_ForgetDatum(int number) {
  const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(number);
  if (slot.defined) *slot.defined = 0;
}

}  // namespace app
