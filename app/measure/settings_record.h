// The settings of the next interactive measurement: which kind the operator
// takes with the mouse and every parameter, tolerance and output choice.
// One plain record without pointers, so a byte copy is a complete copy: the
// current instance, the settings sheet's working copy and the Measurement
// Toolbox presets are all whole copies, and the setup file writes the fields
// in this order. Lengths are metres, areas square metres, angles radians,
// whatever unit is shown.
#pragma once

#include <cstdint>
#include <type_traits>

namespace app {

// The measurement kind. Codes outside this list are ignored by the engine.
using MeasurementMode = std::int32_t;
inline constexpr MeasurementMode kModePointToPoint = 0, kModeHorizontal = 1, kModeVertical = 2,
                                 kModeParallelLines = 3, kModePointRadius = 4, kModePointDiameter = 5,
                                 kModeThreePointAngle = 6, kModeFourPointAngle = 7, kModeLineWidth = 8,
                                 kModeTwoPointAngle = 9, kModeMarkerToMarker = 20, kModeCalipersFirst = 30,
                                 kModeCalipersLast = 33, kModeVerticalTrace = 34, kModeHorizontalTrace = 35,
                                 kModeLineFinder = 36, kModeEdgeBreak = 37, kModeLaser = 40,
                                 kModeThresholdedDiameter = 45, kModeThresholdedRadius = 46,
                                 kModeEquivalentDiameter = 50, kModeEquivalentRadius = 51, kModeParallelism = 60,
                                 kModePerpendicularity = 61, kModeMidlineParallelism = 62,
                                 kModeMidlinePerpendicularity = 63, kModeRollPin = 64, kModeArea = 65,
                                 kModePathline = 66, kModeRs232 = 67, kModeThreads = 70;

inline constexpr int kSettingsTextBytes = 80;
inline constexpr int kSettingsDatumListSize = 500;

// One output block of a thread result.
struct ThreadResultOutput {
  std::int32_t report;
  std::int32_t applyTolerances;
  float toleranceMinimum;
  float toleranceMaximum;
  float nominal;
  std::int32_t sendToDataGroup;
  std::int32_t dataGroupNumber;
};

struct ThreadDatumOutput {
  std::int32_t saveAsDatum;
  std::int32_t datumNumber;
};

struct MeasurementSettings {
  MeasurementMode mode;
  std::int32_t marker1Kind;
  std::int32_t marker2Kind;
  std::int32_t marker1ThresholdMax;
  std::int32_t marker1ThresholdMin;
  std::int32_t marker2ThresholdMax;
  std::int32_t marker2ThresholdMin;
  std::int32_t primaryMeasurement;  // 0 along x, 1 along y, 2 straight
  std::int32_t multipleMeasurements;
  std::int32_t applyTolerances;
  float toleranceMinimum;
  float toleranceMaximum;
  float nominal;
  std::int32_t numberOfPoints;
  float minimumEdgeMagnitude;
  std::int32_t traceWidthEdgeFlag;
  std::int32_t marker1NumberOfPoints;
  std::int32_t marker2NumberOfPoints;
  std::int32_t leaveOnImage;
  std::int32_t allowUserToConfirm;
  std::int32_t sendToDataGroup;
  std::int32_t dataGroupNumber;
  float marker1MinimumEdgeMagnitude;
  float marker2MinimumEdgeMagnitude;
  std::int32_t laserProfilingTool;
  float laserMinimumGrayscale;
  float laserMaximumGrayscale;
  float circleMinimumGrayscale;
  float circleMaximumGrayscale;
  std::int32_t circleSaveAsDatum;
  std::int32_t circleDatumNumber;
  std::int32_t marker1SaveAsDatum;
  std::int32_t marker1DatumNumber;
  std::int32_t marker2SaveAsDatum;
  std::int32_t marker2DatumNumber;
  std::int32_t marker1NumberOfDatums;
  std::int32_t marker2NumberOfDatums;
  std::int32_t marker1Datums[kSettingsDatumListSize];
  std::int32_t marker2Datums[kSettingsDatumListSize];
  float thresholdedObjectMinimumGrayscale;
  float thresholdedObjectMaximumGrayscale;
  std::int32_t angleQuadrant;
  std::int32_t useAngleDirection;
  std::int32_t angleDirection;
  std::int32_t angleHalfAxis;
  std::int32_t twoPointAngleType;
  std::int32_t m2mUserCoordinatesType;
  char m2mUserCoordinateX[kSettingsTextBytes];
  char m2mUserCoordinateY[kSettingsTextBytes];
  std::int32_t m2mAngleType;
  std::int32_t miscDefineUsingDatums;
  std::int32_t miscNumberOfDatums;
  std::int32_t miscDatums[kSettingsDatumListSize];
  std::int32_t miscDefineUsingLines;
  std::int32_t miscNumberOfLines;
  std::int32_t miscLines[4];
  float rollPinRadius;
  std::int32_t rollPinReturnResult;
  std::int32_t rollPinSavePointsAsDatums;
  std::int32_t rollPinResultDatum1;
  std::int32_t rollPinResultDatum2;
  std::int32_t generalDefineUsingDatums;
  std::int32_t generalNumberOfDatums;
  std::int32_t generalDatums[kSettingsDatumListSize];
  std::int32_t generalDefineUsingLines;
  std::int32_t generalNumberOfLines;
  std::int32_t generalLines[2];
  std::int32_t saveResultAsDatum;
  std::int32_t resultDatumNumber;
  std::int32_t saveResultAsLine;
  std::int32_t resultLineNumber;
  float lineMinimumEdgeMagnitude;
  float edgeBreakThreshold;
  std::int32_t lineApplyIterativeRefinement;
  std::int32_t marker1DefinitionType;
  std::int32_t marker2DefinitionType;
  std::int32_t marker1NumberOfLines;
  std::int32_t marker2NumberOfLines;
  std::int32_t marker1Lines[2];
  std::int32_t marker2Lines[2];
  std::int32_t rs232DeviceNumber;
  std::int32_t useProjectedPointMethod;
  float projectedPointDistance;
  float threadsMinimumEdgeMagnitude;
  // average minor, average major, average pitch, minimum pitch, maximum
  // pitch diameter, average pitch
  ThreadResultOutput threadResults[6];
  // top max crest, bottom max crest, top min root, bottom min root, centre
  // of the average major diameter, centre of the average pitch diameter
  ThreadDatumOutput threadDatums[6];
  std::int32_t threadsOrientation;  // 0 vertical threads, 1 horizontal threads
};

// Copied as bytes by every holder, and written field after field by the
// setup file: no padding may hide between the fields.
static_assert(std::is_trivially_copyable_v<MeasurementSettings>);
static_assert(std::is_standard_layout_v<MeasurementSettings>);
static_assert(sizeof(ThreadResultOutput) == 7 * 4 && sizeof(ThreadDatumOutput) == 8);
// 85 single values and short lists, four datum lists, the thread blocks and
// the two texts.
static_assert(sizeof(MeasurementSettings) == (85 + 4 * kSettingsDatumListSize + 6 * 7 + 6 * 2) * 4 +
                                                 2 * kSettingsTextBytes);

}  // namespace app
