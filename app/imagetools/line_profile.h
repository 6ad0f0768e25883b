// The line profiles: a window plotting the luminance along one image row
// (horizontal profile) or column (vertical profile), the line shown on the
// main image and draggable there. The two are one design with the axes
// exchanged; horizontal_profile.cpp and vertical_profile.cpp name them.
// GUI thread only.
#pragma once

#include <vector>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

enum class ProfileAxis { kHorizontal, kVertical };

void LineProfile_Toggle(ProfileAxis axis);
void LineProfile_Close(ProfileAxis axis);
bool LineProfile_IsOpen(ProfileAxis axis);
int LineProfile_MouseHook(ProfileAxis axis, plat::Window* window, unsigned message, plat::WParam wParam,
                          plat::LParam lParam);
plat::Window* LineProfile_Window(ProfileAxis axis);
// The line (a row or a column) and the cursor along it.
int LineProfile_Line(ProfileAxis axis);
int LineProfile_Cursor(ProfileAxis axis);
// The plotted values: the luminance along the line, as last drawn.
std::vector<float> LineProfile_Values(ProfileAxis axis);
// The hub's overlay: the line across the image and a tick at the cursor.
void LineProfile_DrawOverlay(ProfileAxis axis, ImageBuffer* buffer);

}  // namespace app
