/*
 * Maps the Counting & Sizing results, by row number, onto the fields of StepCountingSettings that
 * hold them. The tables store pointers to members, so one pair of accessors can read or write
 * whichever row it is given. A row number must mean the same result in kCnsResults, FloatRow and
 * kApplyK; row 0, the object count, is kept in integer fields and handled apart from the float
 * rows. The morphology and output functions translate between the record and the structs used
 * elsewhere, and each getter has a setter that must stay its mirror image. Nothing here keeps
 * state: the caller passes the record.
 */
#include "imagesteps/counting_fields.h"

namespace app {

// The position in this table is the row number that the other tables and the dialog template index
// by, so a new or moved result has to change in FloatRow and kApplyK too. The array sizes are
// fixed, so a forgotten entry compiles and leaves nulls at the end. The control numbers need not
// ascend: total object area is row 2 but has base 20980.
const CnsResultRow kCnsResults[kCnsResultCount] = {
    {"Number of objects", "Number of objects", "Invalid \"Number of objects\" tolerances", kCnsCount, 20920},
    {"Area percentage", "Area percentage", "Invalid \"Area percentage\" tolerances", kCnsPercent, 20930},
    {"Total object area", "Total object area", "Invalid \"Total object area\" tolerances", kCnsArea, 20980},
    {"Minimum object area", "Minimum object area", "Invalid \"Minimum object area\" tolerances", kCnsArea, 20940},
    {"Maximum object area", "Maximum object area", "Invalid \"Maximum object area\" tolerances", kCnsArea, 20950},
    {"Average object area", "Average object area", "Invalid \"Average object area\" tolerances", kCnsArea, 20960},
    {"Average object Equivalent Diam.", "Average object equivalent diameter",
     "Invalid \"Average object equivalent diameter\" tolerances", kCnsLength, 21050},
    {"Median object area", "Median object area", "Invalid \"Median object area\" tolerances", kCnsArea, 20970},
    {"Largest object area", "Largest object area", "Invalid \"Largest object area\" tolerances", kCnsArea, 20990},
    {"Largest object Equivalent Diam.", "Largest object equivalent diameter",
     "Invalid \"Largest object equivalent diameter\" tolerances", kCnsLength, 21000},
    {"Largest object equivalent radius", "Largest object equivalent radius",
     "Invalid \"Largest object equivalent radius\" tolerances", kCnsLength, 21010},
    {"Largest object perimeter", "Largest object perimeter", "Invalid \"Largest object perimeter\" tolerances",
     kCnsLength, 21020},
    {"Largest object X-axis projection", "Largest object x-axis projection",
     "Invalid \"Largest object X-axis projection\" tolerances", kCnsLength, 21030},
    {"Largest object Y-axis projection", "Largest object y-axis projection",
     "Invalid \"Largest object Y-axis projection\" tolerances", kCnsLength, 21040},
    {"Minimum object X-axis projection", "Minimum object x-axis projection",
     "Invalid \"Minimum Object X-Axis Projection\" tolerances", kCnsLength, 21090},
    {"Maximum object X-axis projection", "Maximum object x-axis projection",
     "Invalid \"Maximum Object X-Axis Projection\" tolerances", kCnsLength, 21100},
    {"Minimum object Y-axis projection", "Minimum object y-axis projection",
     "Invalid \"Minimum Object Y-Axis Projection\" tolerances", kCnsLength, 21110},
    {"Maximum object Y-axis projection", "Maximum object y-axis projection",
     "Invalid \"Maximum Object Y-Axis Projection\" tolerances", kCnsLength, 21120},
    {"Largest object M.I.C. Diam.", "Maximum Inscribed Circle Diameter", "Invalid \"M.I.C. Diameter\" tolerances",
     kCnsLength, 21060},
    {"Largest object M.C.C. Diam.", "Minimal Circumscribed Circle Diameter", "Invalid \"M.C.C. Diameter\" tolerances",
     kCnsLength, 21070},
    {"Smallest object Equivalent Diam.", "Smallest object equivalent diameter",
     "Invalid \"Smallest Object Equivalent Diameter\" tolerances", kCnsLength, 21080},
};

namespace {

using S = StepCountingSettings;

// Names three fields of the record without holding values; a row's entry is applied to whichever
// StepCountingSettings the caller supplies.
struct FloatTolerance {
  std::int32_t S::*enabled;
  float S::*lower;
  float S::*upper;
};

// Rows 1-20 in the order the file's object tests were added, which is the
// order of the rows' control numbers: the first sixteen tests, then the
// number-of-objects test and tests 17-19 for the four projection extremes.
const FloatTolerance& FloatRow(int row) {
  // Test numbers follow the control numbers and not the rows: total area is row 2 with base 20980,
  // and (20980 - 20930) / 10 + 1 gives objectTest6. The rule holds up to 21080, test 16; 21090 is
  // the numberObjects fields, so 21100 is test 17. Despite their name, the numberObjects fields
  // hold row 14, the minimum x projection, while the object count itself sits in countingOption1
  // to 3.
  static const FloatTolerance rows[kCnsResultCount] = {
      {nullptr, nullptr, nullptr},
      {&S::objectTest1Enabled, &S::objectTest1LowerLimit, &S::objectTest1UpperLimit},     // area percentage
      {&S::objectTest6Enabled, &S::objectTest6LowerLimit, &S::objectTest6UpperLimit},     // total area
      {&S::objectTest2Enabled, &S::objectTest2LowerLimit, &S::objectTest2UpperLimit},     // minimum area
      {&S::objectTest3Enabled, &S::objectTest3LowerLimit, &S::objectTest3UpperLimit},     // maximum area
      {&S::objectTest4Enabled, &S::objectTest4LowerLimit, &S::objectTest4UpperLimit},     // average area
      {&S::objectTest13Enabled, &S::objectTest13LowerLimit, &S::objectTest13UpperLimit},  // average eq. diameter
      {&S::objectTest5Enabled, &S::objectTest5LowerLimit, &S::objectTest5UpperLimit},     // median area
      {&S::objectTest7Enabled, &S::objectTest7LowerLimit, &S::objectTest7UpperLimit},     // largest area
      {&S::objectTest8Enabled, &S::objectTest8LowerLimit, &S::objectTest8UpperLimit},     // largest eq. diameter
      {&S::objectTest9Enabled, &S::objectTest9LowerLimit, &S::objectTest9UpperLimit},     // largest eq. radius
      {&S::objectTest10Enabled, &S::objectTest10LowerLimit, &S::objectTest10UpperLimit},  // largest perimeter
      {&S::objectTest11Enabled, &S::objectTest11LowerLimit, &S::objectTest11UpperLimit},  // largest x projection
      {&S::objectTest12Enabled, &S::objectTest12LowerLimit, &S::objectTest12UpperLimit},  // largest y projection
      {&S::numberObjectsTestEnabled, &S::numberObjectsLowerLimit, &S::numberObjectsUpperLimit},  // minimum x
      {&S::objectTest17Enabled, &S::objectTest17LowerLimit, &S::objectTest17UpperLimit},  // maximum x projection
      {&S::objectTest18Enabled, &S::objectTest18LowerLimit, &S::objectTest18UpperLimit},  // minimum y projection
      {&S::objectTest19Enabled, &S::objectTest19LowerLimit, &S::objectTest19UpperLimit},  // maximum y projection
      {&S::objectTest14Enabled, &S::objectTest14LowerLimit, &S::objectTest14UpperLimit},  // M.I.C.
      {&S::objectTest15Enabled, &S::objectTest15LowerLimit, &S::objectTest15UpperLimit},  // M.C.C.
      {&S::objectTest16Enabled, &S::objectTest16LowerLimit, &S::objectTest16UpperLimit},  // smallest eq. diameter
  };
  // Does no range check, and entry 0 is all null pointers, so callers must have dealt with bad
  // rows and row 0 first.
  return rows[row];
}

// The "Apply K" flag of each row. Many of these names read like measured values, but here they are
// integer switches. Entry 0 is null because the count takes no coefficient, which is why the
// accessors start at row 1.
std::int32_t S::*const kApplyK[kCnsResultCount] = {
    nullptr,
    &S::resultFlagAreaPercentage,
    &S::totalObjectArea,
    &S::minimumObjectArea2,
    &S::maximumObjectArea2,
    &S::averageObjectArea,
    &S::averageObjectEquivalentDiam,
    &S::medianObjectArea,
    &S::largestObjectArea,
    &S::largestObjectEquivalentDiam,
    &S::largestObjectEquivalentRadius,
    &S::largestObjectPerimeter,
    &S::largestObjectXAxisProjection,
    &S::largestObjectYAxisProjection,
    &S::minimumObjectXAxisProjection,
    &S::maximumObjectXAxisProjection,
    &S::minimumObjectYAxisProjection,
    &S::maximumObjectYAxisProjection,
    &S::largestObjectMICDiam,
    &S::largestObjectMCCDiam,
    &S::smallestObjectEquivalentDiam,
};

// Accepts row 0, so it is not enough of a guard for kApplyK, whose first entry is null.
bool ValidRow(int row) { return row >= 0 && row < kCnsResultCount; }

}  // namespace

// One entry per datum output, in the order of the texts beside their check boxes in the dialog
// template. The five members are enabled, number, reference x, y and angle; the first entry keeps
// its reference in the three coefficient fields, the others in correction fields.
const CnsDatumOutput kCnsDatums[kCnsDatumOutputs] = {
    {&S::saveLocationLargestObjectDatum, &S::saveLocationLargestDatumNumber, &S::coefficientX, &S::coefficientY,
     &S::coefficientAngle},
    {&S::saveCentreAllObjectsExtentsDatum, &S::saveCentreAllObjectsDatumNumber, &S::saveCentreAllObjectsCorrection1,
     &S::saveCentreAllObjectsCorrection2, &S::saveCentreAllObjectsCorrection3},
    {&S::saveLocationCentremostObjectDatum, &S::saveLocationCentremostDatumNumber,
     &S::saveLocationCentremostCorrection4, &S::saveLocationCentremostCorrection5,
     &S::saveLocationCentremostCorrection6},
};

// Indexed by side, 0 lower and 1 upper. The record interleaves the sides, so the numbers go in
// pairs: countingSetting8 and 9 are the on switches, countingLimit1 and 2 the percentiles,
// countingSetting10 and 11 the limit flags, countingLimit3 and 4 the limits.
const CnsAdaptive kCnsAdaptive[2] = {
    {&S::countingSetting8, &S::countingLimit1, &S::countingSetting10, &S::countingLimit3},
    {&S::countingSetting9, &S::countingLimit2, &S::countingSetting11, &S::countingLimit4},
};

CnsTolerance CountingAndSizing_Tolerance(const StepCountingSettings& s, int row) {
  // An unknown row reads as a disabled tolerance with both limits 0, and the setter ignores it.
  if (!ValidRow(row)) return {};
  // The casts are required: brace initialisation rejects an implicit conversion from a 32-bit
  // integer variable to double.
  if (row == 0) return {s.countingOption1, static_cast<double>(s.countingOption2), static_cast<double>(s.countingOption3)};
  const FloatTolerance& f = FloatRow(row);
  // Reads as s.*(f.enabled): the member pointer is taken from the row's entry and then applied to
  // the record. Float to double loses nothing.
  return {s.*f.enabled, s.*f.lower, s.*f.upper};
}

void CountingAndSizing_SetTolerance(StepCountingSettings& s, int row, const CnsTolerance& t) {
  if (!ValidRow(row)) return;
  if (row == 0) {
    s.countingOption1 = t.enabled;
    // Conversion to an integer cuts off the fraction, so 3.9 is stored as 3. The value must fit 32
    // bits, since the language leaves the result undefined otherwise.
    s.countingOption2 = static_cast<std::int32_t>(t.lower);
    s.countingOption3 = static_cast<std::int32_t>(t.upper);
    return;
  }
  const FloatTolerance& f = FloatRow(row);
  s.*f.enabled = t.enabled;
  // The record keeps single precision, so a limit such as 0.1 does not read back as exactly the
  // same double.
  s.*f.lower = static_cast<float>(t.lower);
  s.*f.upper = static_cast<float>(t.upper);
}

int CountingAndSizing_ApplyK(const StepCountingSettings& s, int row) {
  // Row 0 and rows out of range answer 0, so callers can loop over all the rows without treating
  // the count specially.
  return row >= 1 && row < kCnsResultCount ? s.*kApplyK[row] : 0;
}

void CountingAndSizing_SetApplyK(StepCountingSettings& s, int row, int on) {
  if (row >= 1 && row < kCnsResultCount) s.*kApplyK[row] = on;
}

CnsMorphology CountingAndSizing_Morphology(const StepCountingSettings& s) {
  // Filled by position, so this depends on the member order of CnsMorphology; the setter below
  // spells out by name which option belongs to which member.
  return {s.countingOption4, s.countingOption5, s.countingOption6, s.countingOption7, s.countingNeighbourhoodPixels};
}

void CountingAndSizing_SetMorphology(StepCountingSettings& s, const CnsMorphology& m) {
  s.countingOption4 = m.erodeFirst, s.countingOption5 = m.includeDilation;
  s.countingOption6 = m.dilateFirst, s.countingOption7 = m.includeErosion;
  s.countingNeighbourhoodPixels = m.neighbourhood;
}

// The data group travels in the first data-group output pair, as the
// measurement step's does; which results go is the step's counting choice.
OutputTriggerSettings CountingAndSizing_Outputs(const StepKindSettings& k) {
  const StepCountingSettings& s = k.counting;
  // Starts from the shared triggers because the result variables live there, then replaces the
  // signal members with the counting step's own fields. Whatever signal settings the shared copy
  // held for pass and fail are therefore not seen by the caller.
  OutputTriggerSettings o = k.shared.resultTriggers;
  o.onPass.outputAction = s.passOutputAction, o.onPass.channel = s.passOutputChannel;
  o.onPass.durationMs = s.passOutputDurationMs;
  o.onFail.outputAction = s.failOutputAction, o.onFail.channel = s.failOutputChannel;
  o.onFail.durationMs = s.failOutputDurationMs;
  o.sendToDataGroup = k.shared.dataGroupOutput1Flag;
  o.dataGroup = k.shared.dataGroupOutput1Group;
  o.whichResults = k.shared.featureBasedCounting;
  return o;
}

void CountingAndSizing_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k) {
  StepCountingSettings& s = k.counting;
  // Copies just the three variable members for pass and for fail. The signal members of the shared
  // triggers are left untouched, as the getter takes those from the counting settings stored
  // below. The commas make the three assignments a single loop body.
  for (auto [from, to] : {std::pair{&o.onPass, &k.shared.resultTriggers.onPass},
                          std::pair{&o.onFail, &k.shared.resultTriggers.onFail}})
    to->setVariable = from->setVariable, to->variable = from->variable, to->value = from->value;
  s.passOutputAction = o.onPass.outputAction, s.passOutputChannel = o.onPass.channel;
  s.passOutputDurationMs = o.onPass.durationMs;
  s.failOutputAction = o.onFail.outputAction, s.failOutputChannel = o.onFail.channel;
  s.failOutputDurationMs = o.onFail.durationMs;
  k.shared.dataGroupOutput1Flag = o.sendToDataGroup;
  k.shared.dataGroupOutput1Group = o.dataGroup;
  k.shared.featureBasedCounting = o.whichResults;
}

}  // namespace app
