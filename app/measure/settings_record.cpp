// The settings record's defaults and the unit of each mode's value.
#include <cstring>

#include "measure/measure.h"
#include "measure/measure_settings.h"
#include "settings/units.h"

namespace app {
namespace {
// Keeps the one settings record that callers share by reference, fills a record with its defaults,
// and tells which unit kind and factor belong to a mode's value. The shared record is all zeros
// until Measure_InitDefaultSettings has run, so that call must come before anyone relies on the
// defaults. The unit functions store nothing: they work from the mode and the units selected at
// the time of the call.
MeasurementSettings gCurrent{};
}  // namespace

MeasurementSettings& Measure_Settings() { return gCurrent; }

void Measure_SetDefaultSettings(MeasurementSettings* r) {
  // Fields not set below stay 0, which makes the mode point to point and leaves the flags off. It
  // has to come first, or it would wipe the defaults.
  std::memset(r, 0, sizeof *r);
  r->marker1ThresholdMax = 127;
  r->marker2ThresholdMax = 127;
  r->primaryMeasurement = 2;
  // In metres: 1 mm to 4 mm, with the nominal value of 2.5 mm midway.
  r->toleranceMinimum = 0.001f;
  r->toleranceMaximum = 0.004f;
  r->nominal = 0.0025f;
  r->numberOfPoints = 3;
  r->minimumEdgeMagnitude = 80.0f;
  r->marker1NumberOfPoints = 3;
  r->marker2NumberOfPoints = 3;
  r->dataGroupNumber = 1;
  r->marker1MinimumEdgeMagnitude = 80.0f;
  r->marker2MinimumEdgeMagnitude = 80.0f;
  r->laserMinimumGrayscale = 200.0f;
  r->laserMaximumGrayscale = 255.0f;
  r->circleMaximumGrayscale = 100.0f;
  r->circleDatumNumber = 1;
  r->marker1DatumNumber = 1;
  r->marker2DatumNumber = 2;
  r->marker1NumberOfDatums = 1;
  r->marker2NumberOfDatums = 1;
  r->miscNumberOfDatums = 1;
  r->generalNumberOfDatums = 1;
  // Lists read 1, 2, 3, ... so that switching to datums starts from them.
  for (int i = 0; i < kSettingsDatumListSize; ++i)
    r->marker1Datums[i] = r->marker2Datums[i] = r->miscDatums[i] = r->generalDatums[i] = i + 1;
  r->thresholdedObjectMaximumGrayscale = 100.0f;
  std::strcpy(r->m2mUserCoordinateX, "0.0");
  std::strcpy(r->m2mUserCoordinateY, "0.0");
  r->miscNumberOfLines = 1;
  for (int i = 0; i < 4; ++i) r->miscLines[i] = i + 1;
  r->rollPinRadius = 0.00254f;
  r->rollPinResultDatum1 = 1;
  r->rollPinResultDatum2 = 2;
  r->generalNumberOfLines = 1;
  r->generalLines[0] = 1;
  r->generalLines[1] = 2;
  r->resultDatumNumber = 1;
  r->resultLineNumber = 1;
  r->lineMinimumEdgeMagnitude = 0.6f;
  r->edgeBreakThreshold = 0.000127f;
  r->marker1NumberOfLines = 1;
  r->marker2NumberOfLines = 1;
  r->marker1Lines[0] = r->marker2Lines[0] = 1;
  r->marker1Lines[1] = r->marker2Lines[1] = 2;
  r->rs232DeviceNumber = 1;
  r->threadsMinimumEdgeMagnitude = 80.0f;
  for (ThreadResultOutput& t : r->threadResults) {
    t.toleranceMinimum = 0.001f;
    t.toleranceMaximum = 0.004f;
    t.nominal = 0.0025f;
    t.dataGroupNumber = 1;
  }
  for (ThreadDatumOutput& d : r->threadDatums) d.datumNumber = 1;
}

// Cuts each text at 79 characters so that string functions stop inside the array; shorter texts
// keep their content.
void Measure_TerminateTexts(MeasurementSettings* r) {
  r->m2mUserCoordinateX[kSettingsTextBytes - 1] = 0;
  r->m2mUserCoordinateY[kSettingsTextBytes - 1] = 0;
}

void Measure_InitDefaultSettings() { Measure_SetDefaultSettings(&gCurrent); }

// Modes that are neither angle nor area, unknown codes included, count as lengths.
int MeasureSettings_GetUnitKind(MeasurementMode mode) {
  if (mode == kModeThreePointAngle || mode == kModeFourPointAngle || mode == kModeTwoPointAngle) return kKindAngle;
  if (mode == kModeArea) return kKindArea;
  return kKindLength;
}

float MeasureSettings_GetUnitFactor(MeasurementMode mode) {
  const float linear = Units_GetLinearFactor(Units_GetLinearUnit());
  switch (MeasureSettings_GetUnitKind(mode)) {
    case kKindAngle: return Units_GetAngleFactor(Units_GetAngleUnit());
    // A linear factor of 1000 gives 1000000 for areas.
    case kKindArea: return linear * linear;
    default: return linear;
  }
}

}  // namespace app
