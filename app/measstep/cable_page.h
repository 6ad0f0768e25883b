// The "Cable X-Section" page's settings while the sheet is open, and its
// thresholding preview on the main image. GUI thread.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// The cable tools' own settings as the page holds them: the limits as
// typed until the page is read (then within 0..255 and in order), the
// number of outer strands at least 1.
struct CableSettings {
  int upper = 100, lower = 0, strands = 7;
};
CableSettings& ProgTbxMeas_SheetCable();

// 1 when the sheet's code is one of the cable codes 8-12 and 21-27.
int ProgTbxMeas_IsCableToolSelected();
// The page's "Preview", on at program start, kept from sheet to sheet.
int ProgTbxMeas_CablePreviewFlag();

// Paints into `target` every object the blob analysis finds in the current
// ROI of a copy of the main image, between the page's limits. Nothing while
// a ROI or a marker segment is being set with the mouse or the preview is
// off. Failures go to message boxes over `owner`.
void ProgTbxMeas_DrawCablePreview(plat::Window* owner, ImageBuffer* target);
// Releases the preview's copy of the main image (when the sheet ends).
void ProgTbxMeas_DestroyCablePreviewImage(plat::Window* owner);

}  // namespace app
