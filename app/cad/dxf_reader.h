// Loading a DXF drawing into one of the three drawing sets (0 nominal, 1
// positive tolerance, 2 negative tolerance), and the after-load chain:
// mirroring, units, placement, companion files and preparation.
//
// Results: 0 loaded; 2 not a DXF path; 3 cannot open; 4 format error; 5 no
// such file; 20/28 library errors; 35 too many LWPOLYLINE vertices; 65 no
// entity; 66 degenerate extents; other codes from the drawing model.
#pragma once

#include "platform/window.h"

namespace app {

// With messages shown, a nominal drawing that the current image's
// calibration makes smaller than 2 pixels is told in the status line.
inline constexpr char kTooSmallToSee[] =
    "The CAD drawing is under 2 pixels on this image: calibrate the image or choose \"Fit to display\".";

int DXFOverlay_LoadDxfFile(plat::Window* owner, const char16_t* path, int showMessages, int set);
int DXFOverlay_ReadDxfFile(plat::Window* owner, const char16_t* path, int showMessages, int set);

}  // namespace app
