// Placeholder bodies: the motion toolbox window, until it is built.
#include "motion/motion_toolbox.h"

namespace app {

void MotionToolbox_ToggleWindow() {}  // placeholder: does nothing
void MotionToolbox_Load() {}  // placeholder: does nothing
void MotionToolbox_InitializeMenu() {}  // placeholder: does nothing
void MotionToolbox_Save() {}  // placeholder: does nothing

}  // namespace app
