// The Invariant-Based Pattern Matching step (kind 37): the largest object
// of a threshold band in the search area is compared by area with the one
// taught in the pattern rectangle, wherever it lies and however it is
// turned; on a pass its position and orientation become a datum.
#pragma once

#include "nxr/types.h"
#include "runtime/output_triggers.h"
#include "runtime/step_settings.h"

namespace app {

struct StepPreview;

inline constexpr const char* kInvariantDialog = "ProgramToolboxInvariantBasedPatternMatchingSettingsDialogBox";
enum InvariantDialogId : int {
  kIvPatternLeft = 14157,  // then right, bottom, top (read-only); arrows 14161-14164
  kIvPatternArrow = 14161,
  kIvPatternSet = 14165,
  kIvUseExisting = 14166,
  kIvSearchLeft = 14167,  // then right, bottom, top; arrows 14171-14174
  kIvSearchArrow = 14171,
  kIvSearchSet = 14175,
  kIvRegistration = 14176,
  kIvDatum = 14191,
  kIvDatumArrow = 14192,
  kIvDisplayResult = 14193,
  kIvOnlyOnPass = 14194,
  kIvOutput = 14195,
  kIvChannelFirst = 14201,  // Luminance, Red, Green, Blue, Intensity, Hue, Saturation
  kIvChannelLast = 14207,
  kIvUpper = 14210,
  kIvUpperArrow = 14211,
  kIvLower = 14213,
  kIvLowerArrow = 14214,
  kIvMatchThreshold = 14217,
};

// What the taught analysis keeps, as the record holds it.
struct InvariantTaught {
  int analysed = 0, object = 0;
  NXR_POINT_2Df centroid{};
  float major = 0, minor = 0;
  float area = 0;  // square metres (square pixels with the pixel unit)
};
InvariantTaught InvariantMatch_Taught(const StepInvariantMatchSettings& s);
void InvariantMatch_SetTaught(StepInvariantMatchSettings& s, const InvariantTaught& t);
float InvariantMatch_Threshold(const StepInvariantMatchSettings& s);
void InvariantMatch_SetThreshold(StepInvariantMatchSettings& s, float threshold);

OutputTriggerSettings InvariantMatch_Outputs(const StepKindSettings& k);
void InvariantMatch_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k);

// The match coefficient of a found and a taught area (square metres): the
// smaller over the larger for two positive areas; 0 when both are at most
// 1e-10.
float InvariantMatch_Coefficient(float found, float taught);

int ProgTbxStep_IsInvariantPatternMatchingDialogOpen();
void ProgTbxStep_DrawInvariantPatternMatchingPreview(ImageBuffer* display);
StepPreview ProgTbxStep_InvariantPatternMatchingPreview();

}  // namespace app
