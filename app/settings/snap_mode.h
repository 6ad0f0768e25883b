// Snap mode: picked points jump to the strongest edge near them. The tools
// that let the user pick points pass each one through SnapMode_SnapToEdge.
//
// Threads: the values are atomics (set on the GUI thread, read by whichever
// thread picks); the dialog runs on the GUI thread.
#pragma once

#include <functional>

#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

inline constexpr int kSnapRadiusDefault = 5;
inline constexpr int kSnapRadiusMin = 1, kSnapRadiusMax = 25;

int SnapMode_IsEnabled();
int SnapMode_GetRadius();
// Stored as given (setup files, the Measurement Toolbox, the presetter).
void SnapMode_SetEnabled(int on);
void SnapMode_SetRadius(int radius);

// With snap on, moves `point` (image coordinates) to the strongest edge in
// the square of the radius around it, leaving that square as the image's
// measurement region; an error is reported and leaves the point alone.
// With snap off nothing is touched.
void SnapMode_SnapToEdge(plat::Window* owner, ImageBuffer* image, NXR_POINT_2Df* point);
// Run after OK has stored new values: the Measurement Toolbox shows them in
// its own Snap box and saves them. Registered by the toolbox when it loads.
void SnapMode_SetConfirmedListener(std::function<void()> listener);

}  // namespace app
