// Placeholder bodies: the motion toolbox window, until it is built.
#include "motion/motion_toolbox.h"

#include "common/menu_state.h"
#include "motion/ids.h"

namespace app {

void MotionToolbox_ToggleWindow() {}  // placeholder: does nothing
void MotionToolbox_Load() {}  // placeholder: does nothing
void MotionToolbox_InitializeMenu() {  // placeholder: greys its command, motion control is not present
  App_EnableMenuCommand(kCmdMotionToolbox, false);
}
void MotionToolbox_Save() {}  // placeholder: does nothing

}  // namespace app
