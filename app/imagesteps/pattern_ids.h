// The settings dialogs of the pattern-matching kinds: template names and
// control numbers, one table per kind (0 where a kind lacks the control).
#pragma once

namespace app {

// The first three names are also the `dialog` entries of the tables below, so a name and its
// table's control numbers have to change together. The transmission dialog has no table; its
// numbers are in the enum.
inline constexpr const char* kFbPatternDialog = "ProgramToolboxFBPatternMatchingSettingsDialogBox";
inline constexpr const char* kNgcPatternDialog = "ProgramToolboxNGCPatternMatchingSettingsDialogBox";
inline constexpr const char* kFastFbPatternDialog = "ProgramToolboxFastFBPatternMatchingSettingsDialogBox";
inline constexpr const char* kPatternTransmitDialog = "FBPMTransmitDialogBox";

// The transmission dialog's controls.
enum PatternTransmitControl : int {
  kPmtSend = 7040,
  kPmtPortLabel = 7041,
  kPmtPort = 7042,
  kPmtPortArrow = 7043,
  kPmtLineEnds = 7044,
};

// The tables fill this structure by position and nearly every member is an int, so a member added
// or moved here shifts later numbers without a compile error unless all three tables follow.
struct PatternControls {
  int kind;
  const char* dialog;
  const char* caption;
  int patternGroup;
  int patternLabels[4];  // "Left", "Right", "Bottom", "Top"
  int patternFields[4];  // left, right, bottom, top
  int patternArrows[4];
  int patternSet;
  int searchFields[4];
  int searchArrows[4];
  int searchSet;
  int useExisting, edgeMap, registration, threshold, direct, average;
  int decimation, decimationArrow, minimumEdge, degrees, degreesArrow, grayRange, grayRangeArrow;
  int negative, proportional, uniform, angularResolution, angleFrom, angleTo;
  int manualAssist, datum, datumArrow, displayResult, onlyOnPass, output, transmit;
};

// Only the two `grayRange` members are 0 here.
inline constexpr PatternControls kFbControls{
    6, kFbPatternDialog, "Feature-Based Pattern Matching Settings", 2232, {2233, 2234, 2235, 2236},
    {2170, 2171, 2172, 2173}, {2174, 2175, 2176, 2177}, 2178, {2179, 2180, 2181, 2182}, {2183, 2184, 2185, 2186},
    2187, 2210, 2220, 2199, 2188, 2167, 2168, 2189, 2190, 2191, 2192, 2193, 0, 0, 2200, 2202, 2201, 2194, 2195,
    2196, 2237, 2239, 2240, 2197, 2198, 2221, 2225};

// The zeros are `edgeMap`, everything from `minimumEdge` through `angleTo`, and `transmit`, in
// keeping with an executor that sets no angles and sends nothing to a port.
inline constexpr PatternControls kNgcControls{
    7, kNgcPatternDialog, "Correlation-Based Pattern Matching Settings", 2266, {2267, 2268, 2269, 2270},
    {2241, 2242, 2243, 2244}, {2245, 2246, 2247, 2248}, 2249, {2250, 2251, 2252, 2253}, {2254, 2255, 2256, 2257},
    2258, 2264, 0, 2278, 2259, 2272, 2273, 2260, 2261, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 2271, 2276, 2277, 2262, 2263, 2265, 0};

// Zeros stand for the averaging degrees, `negative` and the three angle controls; unlike the other
// two tables, this one fills `grayRange`.
inline constexpr PatternControls kFastFbControls{
    28, kFastFbPatternDialog, "Fast Feature-Based Pattern Matching Settings", 7050, {7051, 7052, 7053, 7054},
    {7000, 7001, 7002, 7003}, {7004, 7005, 7006, 7007}, 7008, {7009, 7010, 7011, 7012}, {7013, 7014, 7015, 7016},
    7017, 7031, 7032, 7028, 7018, 7019, 7020, 7021, 7022, 7023, 0, 0, 7024, 7025, 0, 7030, 7029, 0, 0,
    0, 7060, 7071, 7072, 7026, 7027, 7033, 7035};

}  // namespace app
