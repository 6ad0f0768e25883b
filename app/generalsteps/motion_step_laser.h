// The Motion Control step's LASER auto-focus: a LASER spot projected at an
// angle shifts sideways in the image as the part leaves focus. The
// operation finds the spot (the largest object of a blob analysis inside
// an ROI), converts its shift from the in-focus reference into a distance
// and moves one axis by it. The reference is taken in the settings dialog,
// whose live preview finds the spot in the main image.
//
// Threads: the operation runs on the run thread and reads only its step's
// record; the dialog, its preview and the mouse hook run on the GUI thread.
#pragma once

#include <array>
#include <cstdint>

#include "nxr/types.h"
#include "platform/window.h"
#include "runtime/step_settings.h"

namespace app {

struct StepPreview;

// The operation's settings as the step record carries them in the generic
// LASER fields (see step_settings.h for the mapping).
struct LaserAutoFocusSettings {
  int32_t axisNumber = 1;           // "Move axis #", 1-based
  int32_t useVerticalPosition = 0;  // 1: the spot's y, else its x
  int32_t reversePolarity = 0;      // 1 "Reverse": the move is negated
  float grayMin = 200.0f;
  float grayMax = 255.0f;
  std::array<int32_t, 4> roi{};  // left, top, right, bottom (pixels, y up)
  int32_t referenceFound = 0;    // the preview had found the spot at OK
  NXR_POINT_2Df referenceCentroid{};
  int32_t displayResult = 1;
  int32_t captureDelayMs = 50;  // before the result image is grabbed
};
LaserAutoFocusSettings ProgTbxStep_LaserSettings(const StepMotionSettings& s);
void ProgTbxStep_WriteLaserSettings(const LaserAutoFocusSettings& laser, StepMotionSettings& s);

// Sets up the blob analysis of `image` for the spot: ROI, thresholds, the
// bin-size and border flags off, luminance. Each failing call is passed to
// `report` with its message and the next call still made; true when all
// succeeded.
bool ProgTbxStep_SetUpLaserSpotSearch(ImageBuffer* image, const LaserAutoFocusSettings& laser,
                                      void (*report)(const char* text));

// ---- the settings dialog ------------------------------------------------------

int ProgTbxStep_IsLaserAutoFocusDialogOpen();
// The display hub's row, first of the step kinds' previews: the spot found
// in the main image while the dialog is open. Its messages are "ERROR!"
// boxes owned by the main window.
void ProgTbxStep_DrawLaserAutoFocusPreview(ImageBuffer* display);
StepPreview ProgTbxStep_LaserAutoFocusPreview();
// What the last preview found: 1 and the spot's centroid, else 0 and the
// centroid of the last preview that did find it ((0, 0) when none did).
int ProgTbxStep_LaserPreviewFound(NXR_POINT_2Df* centroid);

}  // namespace app
