// Control ids of the "Line" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

// The two radios have adjacent ids but codes 43 and 48, so the code cannot be computed from the
// id.
inline constexpr int kMeasLineFinder = 14972;  // code 43
inline constexpr int kMeasLineEdgeBreak = 14973;  // code 48
inline constexpr int kMeasLineParametersGroup = 14974;
inline constexpr int kMeasLineCoefficientLabel = 14975;
inline constexpr int kMeasLineCoefficientRange = 14976;
inline constexpr int kMeasLineCoefficient = 14977;
inline constexpr int kMeasLineNumberLabel = 14978;
inline constexpr int kMeasLineNumber = 14979;
inline constexpr int kMeasLineNumberSpin = 14980;
inline constexpr int kMeasLineDatumLabel = 14981;
inline constexpr int kMeasLineDatum = 14982;
inline constexpr int kMeasLineDatumSpin = 14983;
// Label, unit, then field: unlike the line and datum numbers above, the threshold has no arrow
// control after its field.
inline constexpr int kMeasLineThresholdLabel = 14984;
inline constexpr int kMeasLineThresholdUnit = 14985;
inline constexpr int kMeasLineThreshold = 14986;
inline constexpr int kMeasLineRefine = 14987;

}  // namespace app
