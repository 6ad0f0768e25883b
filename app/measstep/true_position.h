// Code 47, "True Position": the settings a step keeps for it, as the
// executor and the True Position page read and write them.
#pragma once

#include <array>

namespace app {

struct StepMeasSettings;

inline constexpr int kTruePositionPoints = 10;  // actual point datums the step keeps

// Lengths in the base unit (metres, pixels while the unit is pixel), angles
// in radians, datum numbers as stored (a number outside 1-500 is read as an
// undefined datum).
struct MeasTruePosition {
  int featureKind = 0;  // 0 Cylindrical, any other Non-Circular
  int coordinates = 0;  // 0 Cartesian, 1 Polar
  // Cylindrical, Cartesian: the nominal point from its origin datum.
  int originDatum = 1;
  float basicX = 0, basicY = 0;
  // Cylindrical, Polar: the nominal point from its centre datum.
  int centreDatum = 1;
  float centreOffsetX = 0, centreOffsetY = 0, radius = 0, angle = 0;
  int saveAsDatum = 0, datumToSave = 1;
  int actualDatum = 2;  // Cylindrical: the feature's measured centre
  // Non-Circular, Cartesian: the nominal line at an offset from a reference line.
  int lineDatum1 = 1, lineDatum2 = 2;
  float lineOffset = 0;
  // Non-Circular, Polar: the nominal line through a point near a datum.
  int lineCentreDatum = 1;
  float lineOffsetX = 0, lineOffsetY = 0, lineAngle = 0;
  int actualDefinition = 0;  // 0 Point, 1 2-Point Line, 2 4-Point CenterLine
  int datumsToDefine = 1;    // 1, 2 or 4, following the actual definition
  std::array<int, kTruePositionPoints> pointDatums{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  float tolerance = 0;  // zone diameter (Cylindrical) or full width (Non-Circular)
};

// The step's settings; the count of datums to define within the points kept.
MeasTruePosition ProgTbxMeas_TruePositionSettings(const StepMeasSettings& s);
void ProgTbxMeas_WriteTruePosition(const MeasTruePosition& t, StepMeasSettings& s);

// The number of actual points an actual definition takes (1, 2 or 4); 0
// for a value that is none of the three.
int ProgTbxMeas_TruePositionPointCount(int actualDefinition);

}  // namespace app
