// The calipers tools (codes 30-33): the line segment the "Calipers" page
// edits while the sheet is open, and what its mouse mode, the sheet's
// overlay and the edge marker kinds share with it.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// The sheet's working copy of the calipers segment (pixels, y up) and the
// minimum edge magnitude, loaded with the sheet and written back with it.
struct CalipersSettings {
  int startX = 0, startY = 0, endX = 0, endY = 0;
  float magnitude = 80.0f;
};
CalipersSettings& ProgTbxMeas_CalipersSettings();

// The four coordinates ("%d") and the magnitude ("%.1f") in the page's fields.
void ProgTbxMeas_ShowCalipersLine(plat::Window* page);
// Ends the calipers mouse mode: disarmed, no click, the segment shown again
// on the current page.
void ProgTbxMeas_ResetCalipersEdit();

// x into [0, width - 1] and y into [0, height - 1] of the image; left as it
// is when the image has no size.
void ProgTbxMeas_ClampPointToImage(ImageBuffer* image, NXR_POINT_2Df* point);

}  // namespace app
