// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): ImageTools_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void ImageTools_Register();

// What ImageTools_Register calls, one function per file that registers.
void ImageTools_RegisterCommands();  // imagetools/commands.cpp
void HorizontalProfile_RegisterOverlayRow();  // imagetools/horizontal_profile.cpp
void ImageGeometry_RegisterOverlayRow();  // imagetools/image_geometry.cpp
void Magnifier_RegisterOverlayRow();  // imagetools/magnifier.cpp
void VerticalProfile_RegisterOverlayRow();  // imagetools/vertical_profile.cpp

}  // namespace app
