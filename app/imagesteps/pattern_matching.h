// The pattern-matching kinds (Feature-Based 6, Correlation-Based 7, Fast
// Feature-Based 28): what their settings dialogs show on the main image,
// and what a run does with them beyond the entry points of run_hooks.h and
// step_hooks.h. The record fields they use are named in pattern_settings.h.
#pragma once

#include <string>

#include "nxr/types.h"

namespace app {

struct StepPreview;

struct PatternRect;

// 1 while the kind's settings dialog exists.
int ProgTbxStep_IsFbPatternMatchingDialogOpen();
int ProgTbxStep_IsNgcPatternMatchingDialogOpen();
int ProgTbxStep_IsFastFbPatternMatchingDialogOpen();

// The previews the display hub draws while a dialog is open (display image
// = the hub's copy of the current image), and their registration (start-up).
void ProgTbxStep_DrawFbPatternMatchingPreview(ImageBuffer* display);
void ProgTbxStep_DrawNgcPatternMatchingPreview(ImageBuffer* display);
void ProgTbxStep_DrawFastFbPatternMatchingPreview(ImageBuffer* display);
StepPreview ProgTbxStep_FbPatternMatchingPreview();
StepPreview ProgTbxStep_FastFbPatternMatchingPreview();
StepPreview ProgTbxStep_NgcPatternMatchingPreview();

// The edge map of `display` inside `block`, its edges weaker than `cutoff`
// of the block's strongest black (also the Align preview's).
void ProgTbxStep_PreviewEdgeMap(ImageBuffer* display, const PatternRect& block, float cutoff);

// The position and orientation of a match to COM port `port` (1-8), as
// three sends X, Y, angle, each ending "\n\r" when `lineEnds` is 1. x, y in
// image pixels, the orientation in degrees. Failures are step errors.
void ProgTbxStep_TransmitMatch(int port, int lineEnds, float x, float y, float degrees);

}  // namespace app
