/*
 * Translates between the settings block a step record keeps for each matching kind and the flat
 * PatternSettings, in both directions. Read and Write each switch on the kind: a shared template
 * moves the fields named alike in the three blocks, the case moves the kind's own fields and its
 * output signals, and the code after the switch moves the step-wide ones. The two directions
 * mirror each other line by line, so a field added or remapped in one must change in the other, or
 * a read followed by a write alters the step.
 */
#include "imagesteps/pattern_settings.h"

#include <utility>

#include "runtime/kind_outputs.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Kind 28 keeps its signals and data group in fields of its own.
const KindOutputMembers<StepFastFbMatchSettings> kFastFbOutputs{
    &StepFastFbMatchSettings::passOutputAction,  &StepFastFbMatchSettings::passOutputChannel,
    &StepFastFbMatchSettings::passOutputDurationMs, &StepFastFbMatchSettings::failOutputAction,
    &StepFastFbMatchSettings::failOutputChannel, &StepFastFbMatchSettings::failOutputDurationMs,
    &StepFastFbMatchSettings::fastFbSetting1,    &StepFastFbMatchSettings::fastFbSetting2,
    &StepFastFbMatchSettings::fastFbSetting3};

// Works for any block that has these exact member names, checked when the template is
// instantiated. The display flag stays out of it because kind 28 calls it fastDisplayResult, so
// each case copies that itself.
template <class Kind>
void ReadRects(const Kind& k, PatternSettings& s) {
  s.threshold = k.acceptanceThreshold;
  // Filled by position in the order left, top, right, bottom. All four are ints, so a swapped pair
  // would still compile. The corners are taken as stored, not put in order.
  s.pattern = {k.patternRegionLeft, k.patternRegionTop, k.patternRegionRight, k.patternRegionBottom};
  s.search = {k.searchRegionLeft, k.searchRegionTop, k.searchRegionRight, k.searchRegionBottom};
  s.decimation = k.searchRegionDecimation;
  s.manualAssist = k.manualAssistFail;
  s.onlyDisplayOnPass = k.onlyDisplayResultPass;
  s.useExisting = k.useExistingPattern;
  s.datum = k.savePatternLocationDatumNumber;
}

template <class Kind>
void WriteRects(const PatternSettings& s, Kind& k) {
  k.acceptanceThreshold = s.threshold;
  k.patternRegionLeft = s.pattern.left, k.patternRegionTop = s.pattern.top;
  k.patternRegionRight = s.pattern.right, k.patternRegionBottom = s.pattern.bottom;
  k.searchRegionLeft = s.search.left, k.searchRegionTop = s.search.top;
  k.searchRegionRight = s.search.right, k.searchRegionBottom = s.search.bottom;
  k.searchRegionDecimation = s.decimation;
  k.manualAssistFail = s.manualAssist;
  k.onlyDisplayResultPass = s.onlyDisplayOnPass;
  k.useExistingPattern = s.useExisting;
  k.savePatternLocationDatumNumber = s.datum;
}

}  // namespace

// Puts the corners in order on a copy and leaves the original alone. With y growing upwards, {50,
// 10, 20, 80} becomes {20, 80, 50, 10}: left and right swap because 20 < 50, top and bottom
// because 10 < 80. Equal edges stay as they are, so an empty rectangle stays empty.
PatternRect PatternRect::Normalised() const {
  PatternRect r = *this;
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.top < r.bottom) std::swap(r.top, r.bottom);
  return r;
}

PatternSettings PatternMatching_Read(const ProgTbxStepRecord& step, int kind) {
  PatternSettings s;
  const StepKindSettings& r = step.settings;
  switch (kind) {
    case kStepFbPatternMatching: {
      const StepFbMatchSettings& k = r.fbMatch;
      ReadRects(k, s);
      s.minimumEdgeMagnitude = k.searchFbParameter;
      s.degreesForAveraging = k.searchDegreesAveraging;
      s.angularResolution = k.angularParameter1;
      s.angleFrom = k.angularParameter2;
      s.angleTo = k.directCorrelationCoefficientThreshold;  // the file's name for the range's upper end
      s.optimizeNegative = k.optimizeNegativeImages;
      s.edgeWeighting = k.proportionalEdgeWeighting;
      s.outputs = ProgTbxStep_MergeOutputs(r.shared.resultTriggers, k.triggers);
      // Must follow the merge, whose result replaces the whole of outputs and would overwrite a
      // flag set earlier.
      s.outputs.sendToDataGroup = r.shared.featureBasedMatching;
      s.displayResult = k.displayResult;
      s.edgeMap = k.displayEdgeMap;
      break;
    }
    case kStepNgcPatternMatching: {
      const StepNgcMatchSettings& k = r.ngcMatch;
      ReadRects(k, s);
      s.outputs = ProgTbxStep_MergeOutputs(r.shared.resultTriggers, k.triggers);
      s.outputs.sendToDataGroup = r.shared.dataGroupOutputCorrelationMatching;
      s.displayResult = k.displayResult;
      break;
    }
    case kStepFastFbPatternMatching: {
      const StepFastFbMatchSettings& k = r.fastFbMatch;
      ReadRects(k, s);
      s.minimumEdgeMagnitude = k.searchAngularParameter;  // the file's name for it
      s.grayscaleRange = k.grayscaleLevelVariationRange;
      s.edgeWeighting = k.fastFbOption;
      // The member table tells the helper which fields of this block to use, the data group's
      // included, so no separate flag is copied here as for the other two kinds.
      s.outputs = ProgTbxStep_ReadOutputs(r.shared.resultTriggers, k, kFastFbOutputs);
      s.displayResult = k.fastDisplayResult;
      s.edgeMap = k.displayEdgeMap;
      break;
    }
    // Leaves before the step-wide fields below, so an unknown kind gets pure defaults, such as
    // decimation 1 and port 1, whatever the record holds.
    default: return s;
  }
  s.correlationKind = r.shared.directCorrelationCoefficientMode;
  // Kind 7 keeps the defaults here even when the shared fields hold, say, port 3 for another kind.
  if (kind != kStepNgcPatternMatching) {
    s.transmit = r.shared.patternMatchingOption1;
    s.port = r.shared.patternMatchingOption2;
    s.lineEnds = r.shared.patternMatchingOption3;
  }
  return s;
}

void PatternMatching_Write(ProgTbxStepRecord& step, int kind, const PatternSettings& s) {
  StepKindSettings& r = step.settings;
  switch (kind) {
    case kStepFbPatternMatching: {
      StepFbMatchSettings& k = r.fbMatch;
      WriteRects(s, k);
      k.searchFbParameter = s.minimumEdgeMagnitude;
      k.searchDegreesAveraging = s.degreesForAveraging;
      k.angularParameter1 = s.angularResolution;
      k.angularParameter2 = s.angleFrom;
      // Holds the upper angle in degrees despite its name; Read takes angleTo back from this same
      // field.
      k.directCorrelationCoefficientThreshold = s.angleTo;
      k.optimizeNegativeImages = s.optimizeNegative;
      k.proportionalEdgeWeighting = s.edgeWeighting;
      ProgTbxStep_SplitOutputs(s.outputs, r.shared.resultTriggers, k.triggers);
      r.shared.featureBasedMatching = s.outputs.sendToDataGroup;
      k.displayResult = s.displayResult;
      k.displayEdgeMap = s.edgeMap;
      break;
    }
    case kStepNgcPatternMatching: {
      StepNgcMatchSettings& k = r.ngcMatch;
      WriteRects(s, k);
      ProgTbxStep_SplitOutputs(s.outputs, r.shared.resultTriggers, k.triggers);
      r.shared.dataGroupOutputCorrelationMatching = s.outputs.sendToDataGroup;
      k.displayResult = s.displayResult;
      break;
    }
    case kStepFastFbPatternMatching: {
      StepFastFbMatchSettings& k = r.fastFbMatch;
      WriteRects(s, k);
      k.searchAngularParameter = s.minimumEdgeMagnitude;
      k.grayscaleLevelVariationRange = s.grayscaleRange;
      k.fastFbOption = s.edgeWeighting;
      ProgTbxStep_WriteOutputs(s.outputs, r.shared.resultTriggers, k, kFastFbOutputs);
      k.fastDisplayResult = s.displayResult;
      k.displayEdgeMap = s.edgeMap;
      break;
    }
    default: return;
  }
  // Shared by the three kinds: storing 1 here for kind 6 makes a later read of kind 7 on the same
  // step give 1 too.
  r.shared.directCorrelationCoefficientMode = s.correlationKind;
  // Without this test, reading and writing back kind 7 would reset the shared fields to transmit 0
  // and port 1, losing what kind 6 or 28 had stored.
  if (kind != kStepNgcPatternMatching) {
    r.shared.patternMatchingOption1 = s.transmit;
    r.shared.patternMatchingOption2 = s.port;
    r.shared.patternMatchingOption3 = s.lineEnds;
  }
}

// Gives the address of the record's own pointer, so a caller can replace the image in place. Check
// the result for null before dereferencing it, and don't keep it beyond the life of the record.
ImageBuffer** PatternMatching_PatternImage(ProgTbxStepRecord& step, int kind) {
  switch (kind) {
    case kStepFbPatternMatching: return &step.patterns.fbPattern;
    case kStepNgcPatternMatching: return &step.patterns.ngcPattern;
    case kStepFastFbPatternMatching: return &step.patterns.fastFbPattern;
    default: return nullptr;
  }
}

// Returns string literals, so there is nothing to free; an unknown kind gives an empty string
// rather than null.
const char* PatternMatching_KindName(int kind) {
  switch (kind) {
    case kStepFbPatternMatching: return "Feature-Based Pattern Matching";
    case kStepNgcPatternMatching: return "Correlation-Based Pattern Matching";
    case kStepFastFbPatternMatching: return "Fast Feature-Based Pattern Matching";
    default: return "";
  }
}

}  // namespace app
