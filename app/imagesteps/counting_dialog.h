// The Counting & Sizing settings dialog as its companions reach it: its
// open query, its preview and "Current" column, and the working copy of
// the adaptive thresholds that the adaptive-threshold dialog edits (the
// record changes only with the settings dialog's OK).
#pragma once

#include <string>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

struct StepPreview;

int ProgTbxStep_IsCountingAndSizingDialogOpen();
// The hub's counting and sizing preview row: the analysis of a private copy of the current image with the
// working settings, drawn over the display image.
void ProgTbxStep_DrawCountingAndSizingPreview(ImageBuffer* display);
// The "Current" column from the latest preview's analysis.
void ProgTbxStep_ShowCountingAndSizingCurrentValues(plat::Window* owner);
StepPreview ProgTbxStep_CountingAndSizingPreview();

float ProgTbxStep_CnsGetLowerPercentile();
void ProgTbxStep_CnsSetLowerPercentile(float value);
int ProgTbxStep_CnsGetLowerLimitFlag();
void ProgTbxStep_CnsSetLowerLimitFlag(int flag);
float ProgTbxStep_CnsGetLowerLimit();
void ProgTbxStep_CnsSetLowerLimit(float value);
float ProgTbxStep_CnsGetUpperPercentile();
void ProgTbxStep_CnsSetUpperPercentile(float value);
int ProgTbxStep_CnsGetUpperLimitFlag();
void ProgTbxStep_CnsSetUpperLimitFlag(int flag);
float ProgTbxStep_CnsGetUpperLimit();
void ProgTbxStep_CnsSetUpperLimit(float value);

// The adaptive-threshold dialog of one side (0 lower, 1 upper) and the
// object list's folder and name dialog; both results of their dialogs.
int ProgTbxStep_ShowCnsAdaptiveThresholdingSettings(plat::Window* owner, int side);
// `folder` and `name` go in and, on OK (1), come back edited.
int ProgTbxStep_ShowCnsSaveAllObjectsSettings(plat::Window* owner, std::string& folder, std::string& name);

}  // namespace app
