/*
 * Translates a step record's measurement fields to and from the option structs, and gives bounded
 * access to its counts, ROIs, datum numbers and line numbers. Reads and writes come in pairs that
 * must cover the same fields, or an edit would be lost on the next load. The outputs live in two
 * places, the measurement block and the shared settings, and the shared values win on reading.
 */
#include "measstep/fields.h"

#include <algorithm>
#include <utility>

#include "runtime/step_record.h"

namespace app {

// The functions below check indexes against these constants, not the arrays' own sizes, so a
// resized array has to stop the build here.
static_assert(std::tuple_size_v<decltype(StepMeasSettings::regionLeft)> == kMeasMaxRois);
static_assert(std::tuple_size_v<decltype(StepMeasSettings::datumReferenceList)> == kMeasMaxDatums);
// The line list may be longer than kMeasMaxLines; entries past that limit are not read here.
static_assert(std::tuple_size_v<decltype(StepMeasSettings::line1Values)> >= kMeasMaxLines);

// The quadrant sits among the measurement settings the 11.4 files added;
// the direction, range and baseline follow "use angle direction" on its line.
MeasAngleOptions ProgTbxMeas_AngleOptions(const StepMeasSettings& s) {
  MeasAngleOptions o;
  o.quadrant = s.measurementSetting1;
  o.useDirection = s.useAngleDirection;
  o.direction = s.angleSetting1;
  o.range = s.angleSetting2;
  o.baseline = s.angleSetting3;
  return o;
}

void ProgTbxMeas_WriteAngleOptions(const MeasAngleOptions& o, StepMeasSettings& s) {
  s.measurementSetting1 = o.quadrant;
  s.useAngleDirection = o.useDirection;
  s.angleSetting1 = o.direction;
  s.angleSetting2 = o.range;
  s.angleSetting3 = o.baseline;
}

// Starts from the whole measurement block, then overwrites the result variables and the data group
// with the shared copies, so the order matters.
OutputTriggerSettings ProgTbxMeas_Outputs(const ProgTbxStepRecord& step) {
  OutputTriggerSettings o = step.settings.meas.triggers;
  // The pairs hold pointers, so the assignments reach o itself and not a copy.
  for (auto [side, shared] : {std::pair{&o.onPass, &step.settings.shared.resultTriggers.onPass},
                              std::pair{&o.onFail, &step.settings.shared.resultTriggers.onFail}})
    side->setVariable = shared->setVariable, side->variable = shared->variable, side->value = shared->value;
  o.sendToDataGroup = step.settings.shared.dataGroupOutput1Flag;
  o.dataGroup = step.settings.shared.dataGroupOutput1Group;
  return o;
}

// Stores the variables and the data group in both places, which leaves the two copies equal after
// a write.
void ProgTbxMeas_WriteOutputs(const OutputTriggerSettings& o, ProgTbxStepRecord& step) {
  step.settings.meas.triggers = o;
  for (auto [side, shared] : {std::pair{&o.onPass, &step.settings.shared.resultTriggers.onPass},
                              std::pair{&o.onFail, &step.settings.shared.resultTriggers.onFail}})
    shared->setVariable = side->setVariable, shared->variable = side->variable, shared->value = side->value;
  step.settings.shared.dataGroupOutput1Flag = o.sendToDataGroup;
  step.settings.shared.dataGroupOutput1Group = o.dataGroup;
}

// Stored counts may be out of range: -3 becomes 0, and a count above the limit becomes the limit.
int ProgTbxMeas_RoiCount(const StepMeasSettings& s) { return std::clamp(s.numberRegionsInterest, 0, kMeasMaxRois); }
int ProgTbxMeas_DatumCount(const StepMeasSettings& s) {
  return std::clamp(s.numberDatumReferences, 0, kMeasMaxDatums);
}
int ProgTbxMeas_LineCount(const StepMeasSettings& s) { return std::clamp(s.numberLine1Values, 0, kMeasMaxLines); }

PixelRoi ProgTbxMeas_Roi(const StepMeasSettings& s, int i) {
  if (i < 0 || i >= kMeasMaxRois) return PixelRoi{};
  const auto k = static_cast<size_t>(i);
  return PixelRoi{s.regionLeft[k], s.regionTop[k], s.regionRight[k], s.regionBottom[k]};
}

// The check is against the list's capacity, not the stored datum count, so an entry past that
// count comes back as stored. Callers bound their loops with ProgTbxMeas_DatumCount.
int ProgTbxMeas_DatumNumber(const StepMeasSettings& s, int i) {
  return i >= 0 && i < kMeasMaxDatums ? s.datumReferenceList[static_cast<size_t>(i)] : 0;
}
int ProgTbxMeas_LineNumber(const StepMeasSettings& s, int i) {
  return i >= 0 && i < kMeasMaxLines ? s.line1Values[static_cast<size_t>(i)] : 0;
}

}  // namespace app
