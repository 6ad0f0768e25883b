// The dialogs of the image tools: the resize coefficient, the arbitrary
// rotation angle and the printing abort dialog. GUI thread.
#pragma once

#include "platform/window.h"

namespace app {

// True when confirmed; the value is then also the stored one.
bool GeometryDialogs_AskResizeCoefficient(float* coefficient);
bool GeometryDialogs_AskRotationAngle(float* degrees);
float GeometryDialogs_StoredCoefficient();
float GeometryDialogs_StoredAngle();

// The modeless abort dialog of a print job; any command from it calls
// `onCancel` and destroys it.
plat::Window* PrintDialogs_CreateAbortDialog(plat::Window* owner, void (*onCancel)());

}  // namespace app
