/*
 * Translates between the step record's numbered True Position slots and the named fields of
 * MeasTruePosition, one function for each direction. The Setting slots hold the whole numbers and
 * the Value slots the floats, copied without any unit conversion. Reader and writer have to pair
 * the same slots, or a step that is loaded and saved again would change. A third function maps an
 * actual definition to its number of points and touches neither structure.
 */
#include <algorithm>

#include "measstep/true_position.h"
#include "runtime/step_record.h"

namespace app {

// Both copies of the point list move kTruePositionPoints elements without looking at its size, so
// a shorter list in the record has to stop the build.
static_assert(std::tuple_size_v<decltype(StepMeasSettings::truePositionReferenceList)> >= kTruePositionPoints);

MeasTruePosition ProgTbxMeas_TruePositionSettings(const StepMeasSettings& s) {
  MeasTruePosition t;
  t.featureKind = s.truePositionSetting1;
  t.coordinates = s.truePositionSetting2;
  t.originDatum = s.truePositionSetting3;
  t.basicX = s.truePositionValue1, t.basicY = s.truePositionValue2;
  t.centreDatum = s.truePositionSetting4;
  t.centreOffsetX = s.truePositionValue3, t.centreOffsetY = s.truePositionValue4;
  t.radius = s.truePositionValue5, t.angle = s.truePositionValue6;
  t.saveAsDatum = s.truePositionSetting5;
  t.datumToSave = s.truePositionSetting6;
  t.actualDatum = s.truePositionSetting7;
  t.lineDatum1 = s.truePositionSetting8, t.lineDatum2 = s.truePositionSetting9;
  t.lineOffset = s.truePositionValue7;
  t.lineCentreDatum = s.truePositionSetting10;
  t.lineOffsetX = s.truePositionValue8, t.lineOffsetY = s.truePositionValue9;
  t.lineAngle = s.truePositionValue10;
  t.actualDefinition = s.truePositionSetting11;
  // A count from a file is cut to the points the step keeps.
  t.datumsToDefine = std::clamp(s.numberTruePositionReferences, 1, kTruePositionPoints);
  // The whole list is copied whatever the count says, so datums beyond the count survive a read
  // and a write.
  std::copy_n(s.truePositionReferenceList.begin(), kTruePositionPoints, t.pointDatums.begin());
  t.tolerance = s.numberTruePositionTolerance;
  return t;
}

void ProgTbxMeas_WriteTruePosition(const MeasTruePosition& t, StepMeasSettings& s) {
  s.truePositionSetting1 = t.featureKind;
  s.truePositionSetting2 = t.coordinates;
  s.truePositionSetting3 = t.originDatum;
  s.truePositionValue1 = t.basicX, s.truePositionValue2 = t.basicY;
  s.truePositionSetting4 = t.centreDatum;
  s.truePositionValue3 = t.centreOffsetX, s.truePositionValue4 = t.centreOffsetY;
  s.truePositionValue5 = t.radius, s.truePositionValue6 = t.angle;
  s.truePositionSetting5 = t.saveAsDatum;
  s.truePositionSetting6 = t.datumToSave;
  s.truePositionSetting7 = t.actualDatum;
  s.truePositionSetting8 = t.lineDatum1, s.truePositionSetting9 = t.lineDatum2;
  s.truePositionValue7 = t.lineOffset;
  s.truePositionSetting10 = t.lineCentreDatum;
  s.truePositionValue8 = t.lineOffsetX, s.truePositionValue9 = t.lineOffsetY;
  s.truePositionValue10 = t.lineAngle;
  s.truePositionSetting11 = t.actualDefinition;
  // Same limits as on reading: 0 is stored as 1 and 12 as 10. A count of 3 passes, since nothing
  // here ties it to the actual definition.
  s.numberTruePositionReferences = std::clamp(t.datumsToDefine, 1, kTruePositionPoints);
  std::copy_n(t.pointDatums.begin(), kTruePositionPoints, s.truePositionReferenceList.begin());
  s.numberTruePositionTolerance = t.tolerance;
}

int ProgTbxMeas_TruePositionPointCount(int actualDefinition) {
  switch (actualDefinition) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    default: return 0;
  }
}

}  // namespace app
