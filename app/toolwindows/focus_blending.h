// Focus-based image blending as the rest of the program calls it: the
// window (menu 8700), the main-window hook of its two-point measurement,
// the display hub's drawing of that measurement, the live-video guard's
// query and shut-down. The window, its stack and its files are
// focus_blending_*.cpp.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

int FocusBlending_MessageHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void FocusBlending_ToggleWindow();
void FocusBlending_Shutdown();

// 1 while the automatic build grabs its slices: the live-video guard then
// leaves live video on.
int FocusBlending_IsAcquiring();
// Non-zero while a two-point measurement is picked on the blended image.
int FocusBlending_IsPointMeasuring();
void FocusBlending_DrawPointMeasurement(ImageBuffer* image);
// Multiplies the plot settings' height range by the linear ratio.
void FocusBlending_RescalePlotSettings(float linearRatio);
// Stop All's request: the automatic build ends after its current slice.
void FocusBlend_AbortSliceCapture();

// The window while it is open (null when closed).
plat::Window* FocusBlending_GetWindow();

// The setup file's three values.
struct FocusBlendingSettings {
  int axis = 2;                // 0-based stage axis the automatic build steps
  float sequenceInterval = 1;  // playback interval, seconds
  int algorithm = 1;           // the image library's fusion algorithm (1-4)
};
FocusBlendingSettings FocusBlending_GetSettings();
void FocusBlending_SetSettings(const FocusBlendingSettings& settings);

}  // namespace app
