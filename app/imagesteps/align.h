// The Align step (kind 2): two fiducials, each a pattern rectangle whose
// content is cut out as its pattern when the settings are confirmed and a
// search area where a run looks for it; a run finds both by feature-based
// matching and resamples the program image so that they return to where
// they were taught. Its executor, mouse hook and settings launcher are
// declared in run_hooks.h and step_hooks.h.
#pragma once

#include "imagesteps/pattern_settings.h"
#include "nxr/types.h"

namespace app {

struct StepPreview;

struct ProgTbxStepRecord;

inline constexpr const char* kAlignDialog = "PROGRAMTOOLBOXALIGNMENTSETTINGS";

// The step's settings as the dialog and the run see them; rectangles in the
// order pattern 1, search area 1, pattern 2, search area 2.
struct AlignSettings {
  PatternRect rects[4];
  int decimation = 20;
  float minimumEdgeMagnitude = 0.3f;
  int degreesForAveraging = 10;
  float angularResolution = 5.0f;
  float angleFrom = 0, angleTo = 0;
  int interpolation = 1;  // 0 nearest neighbour, 1 bilinear
  int includeScaling = 0;
  int displayResult = 1;
  int useExisting = 1;
  int edgeMap = 0;
  int correlationKind = 0;  // the pattern-matching kinds' step-wide field
};
AlignSettings Align_Read(const ProgTbxStepRecord& step);
void Align_Write(ProgTbxStepRecord& step, const AlignSettings& settings);

// The found points moved so that the library's rotation about the taught
// midpoint, which adds the shift before it turns, takes each output pixel
// from c + d + R(θ)(p - c): both by R(-θ)d - d, with θ and d as the library
// derives them (no scaling only).
void Align_CompensateShift(NXR_POINT_2Df reference1, NXR_POINT_2Df reference2, NXR_POINT_2Df* found1,
                           NXR_POINT_2Df* found2);

int ProgTbxStep_IsAlignmentDialogOpen();
void ProgTbxStep_DrawAlignmentPreview(ImageBuffer* display);
StepPreview ProgTbxStep_AlignmentPreview();

}  // namespace app
