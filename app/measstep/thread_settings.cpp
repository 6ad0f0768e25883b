/*
 * Translates the threads tool's settings between the step record, whose members follow the program
 * file, and the structure the rest of the tool works with. Two tables of member pointers say which
 * record members belong to each result row and each datum choice, and both directions go through
 * them, so a mapping is changed in one place. Outputs and labels are packed by position into
 * integer arrays, where the reading and the writing function have to keep the same order by hand.
 * Values pass through unchecked; only the edge magnitude has a function that limits it, which its
 * users call themselves.
 */
#include "measstep/thread_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/step_record.h"

namespace app {
namespace {

using Int = std::int32_t StepMeasSettings::*;
using Real = float StepMeasSettings::*;

// A row's four values in file order: the flag, then the limits as the
// defaults place them (the lower limit first), then the nominal.
struct RowFields {
  // Pointers to members, not values: `s.*f.on` picks the member out of whichever record is at
  // hand.
  Int on;
  Real minimum, maximum, nominal;
  Int applyK;  // the per-row K flags joined the file later, on a line of their own
};
// The crossing is intended: the record's "Maximum" members hold the lower limits and its "Minimum"
// members the upper ones. Uncrossing them would turn every row's tolerance round. The members
// named "Output" hold the K switches.
constexpr RowFields kRows[kThreadRowCount] = {
    {&StepMeasSettings::threadTest1Enabled, &StepMeasSettings::threadTest1Maximum,
     &StepMeasSettings::threadTest1Minimum, &StepMeasSettings::threadTest1Nominal, &StepMeasSettings::threadTest1Output},
    {&StepMeasSettings::threadTest2Enabled, &StepMeasSettings::threadTest2Maximum,
     &StepMeasSettings::threadTest2Minimum, &StepMeasSettings::threadTest2Nominal, &StepMeasSettings::test2Output},
    {&StepMeasSettings::threadTest3Enabled, &StepMeasSettings::threadTest3Maximum,
     &StepMeasSettings::threadTest3Minimum, &StepMeasSettings::threadTest3Nominal, &StepMeasSettings::test3Output},
    {&StepMeasSettings::threadTest4Enabled, &StepMeasSettings::threadTest4Maximum,
     &StepMeasSettings::threadTest4Minimum, &StepMeasSettings::threadTest4Nominal, &StepMeasSettings::test4Output},
    {&StepMeasSettings::threadTest5Enabled, &StepMeasSettings::threadTest5Maximum,
     &StepMeasSettings::threadTest5Minimum, &StepMeasSettings::threadTest5Nominal, &StepMeasSettings::test5Output},
    {&StepMeasSettings::threadTest6Enabled, &StepMeasSettings::threadTest6Maximum,
     &StepMeasSettings::threadTest6Minimum, &StepMeasSettings::threadTest6Nominal, &StepMeasSettings::test6Output},
};

struct DatumFields {
  Int save, number;
};
// Indexed by ThreadDatum, not by result row; the two merely have the same number of entries. Top
// stands for edge A and bottom for edge B.
constexpr DatumFields kDatums[kThreadRowCount] = {
    {&StepMeasSettings::saveTopMaximumCrestPositionDatum, &StepMeasSettings::saveTopMaximumCrestDatumNumber},
    {&StepMeasSettings::saveBottomMaximumCrestPositionDatum, &StepMeasSettings::saveBottomMaximumCrestDatumNumber},
    {&StepMeasSettings::saveTopMinimumRootPositionDatum, &StepMeasSettings::saveTopMinimumRootDatumNumber},
    {&StepMeasSettings::saveBottomMinimumRootPositionDatum, &StepMeasSettings::saveBottomMinimumRootDatumNumber},
    {&StepMeasSettings::saveCentreAverageMajorDiameterDatum, &StepMeasSettings::saveCentreAverageMajorDatumNumber},
    {&StepMeasSettings::saveCentreAveragePitchDiameterDatum, &StepMeasSettings::saveCentreAveragePitchDatumNumber},
};

// An output record's first line holds the fifteen values the output
// dialog exchanges, in the exchange's order.
void ReadOutputs(const std::array<std::int32_t, 15>& v, OutputTriggerSettings& o) {
  // Fail comes before pass in the two signal triples, but pass before fail in the pairs that
  // follow: v[0] is the fail action, while v[6] is the pass side's variable switch.
  o.onFail.outputAction = v[0], o.onFail.channel = v[1], o.onFail.durationMs = v[2];
  o.onPass.outputAction = v[3], o.onPass.channel = v[4], o.onPass.durationMs = v[5];
  o.onPass.setVariable = v[6], o.onFail.setVariable = v[7];
  o.onPass.variable = v[8], o.onFail.variable = v[9];
  o.onPass.value = v[10], o.onFail.value = v[11];
  o.sendToDataGroup = v[12], o.dataGroup = v[13], o.whichResults = v[14];
}
void WriteOutputs(const OutputTriggerSettings& o, std::array<std::int32_t, 15>& v) {
  // Has to mirror ReadOutputs position by position. A value left out of the list would still
  // compile: the later ones would move up and the last element would become 0.
  v = {o.onFail.outputAction, o.onFail.channel, o.onFail.durationMs, o.onPass.outputAction, o.onPass.channel,
       o.onPass.durationMs,  o.onPass.setVariable, o.onFail.setVariable, o.onPass.variable, o.onFail.variable,
       o.onPass.value,        o.onFail.value,      o.sendToDataGroup,     o.dataGroup,      o.whichResults};
}

// Its fourth line holds the label's switches and variable numbers, its
// fifth the label's own text.
void ReadLabel(const std::array<std::int32_t, 9>& v, const std::string& text, StepLabelSettings& l) {
  l.customize = v[0], l.includeStepNumber = v[1], l.customizeText = v[2];
  l.appendIteration = v[3], l.appendPoint = v[4], l.appendStringVariable = v[5], l.appendNumericalVariable = v[6];
  l.stringVariableNumber = v[7], l.numericalVariableNumber = v[8];
  l.text = text;
}
void WriteLabel(const StepLabelSettings& l, std::array<std::int32_t, 9>& v, std::string& text) {
  // The same positional rule ties this list to ReadLabel; the text travels apart from the numbers.
  v = {l.customize, l.includeStepNumber, l.customizeText, l.appendIteration, l.appendPoint, l.appendStringVariable,
       l.appendNumericalVariable, l.stringVariableNumber, l.numericalVariableNumber};
  text = l.text;
}

}  // namespace

MeasThreadSettings ProgTbxMeas_ThreadSettings(const StepMeasSettings& s) {
  MeasThreadSettings t;
  t.edgeMagnitude = s.edgeMagnitudeThreshold02552;
  t.orientation = s.threadSetting;
  for (size_t i = 0; i < kThreadRowCount; ++i) {
    const RowFields& f = kRows[i];
    // Filled by position, so this order has to match the members of ThreadResultRow.
    t.rows[i] = {s.*f.on, s.*f.minimum, s.*f.maximum, s.*f.nominal, s.*f.applyK};
    t.datums[i] = {s.*kDatums[i].save, s.*kDatums[i].number};
    ReadOutputs(s.threadOutputValues[i], t.outputs[i].outputs);
    ReadLabel(s.threadMoreValues[i], s.threadRecordText[i], t.outputs[i].label);
  }
  return t;
}

// Overwrites just the members the threads tool uses and leaves the rest of the record as it was.
void ProgTbxMeas_WriteThreadSettings(const MeasThreadSettings& t, StepMeasSettings& s) {
  s.edgeMagnitudeThreshold02552 = t.edgeMagnitude;
  s.threadSetting = t.orientation;
  for (size_t i = 0; i < kThreadRowCount; ++i) {
    const RowFields& f = kRows[i];
    const ThreadResultRow& r = t.rows[i];
    s.*f.on = r.on, s.*f.minimum = r.minimum, s.*f.maximum = r.maximum, s.*f.nominal = r.nominal;
    s.*f.applyK = r.applyK;
    s.*kDatums[i].save = t.datums[i].save, s.*kDatums[i].number = t.datums[i].number;
    WriteOutputs(t.outputs[i].outputs, s.threadOutputValues[i]);
    WriteLabel(t.outputs[i].label, s.threadMoreValues[i], s.threadRecordText[i]);
  }
}

float ProgTbxMeas_ThreadEdgeMagnitude(double value) {
  // The test for finite values comes first because a NaN would pass through the clamp unchanged.
  // It also sends infinity to 0 rather than 255; 300 gives 255 and -5 gives 0.
  return std::isfinite(value) ? static_cast<float>(std::clamp(value, 0.0, 255.0)) : 0.0f;
}

}  // namespace app
