// The menu commands of motion control and motorized optics: guards and actions.
#include "common/commands.h"
#include "common/session.h"
#include "motion/ids.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "motion/motion_toolbox.h"
#include "motion/motorized_optics.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality.h"
#include "motion/register.h"
#include "motion/settings_dialog.h"

namespace app {

// Each row joins a command to its guards and its action. Settings and zoom/focus give
// ProgramStoppedOrPaused a text of their own through Saying, while parcentrality uses it as it is.
// The Only guards hold a function instead of a value, so a configuration changed after
// registration can still be taken into account. The toolbox row has an empty guard list, so
// nothing in this table holds that command back. The actions capture nothing and find their
// windows through the window passed in or the called module.
void Motion_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdMotionSettings, kCmdMotionSettings,
       {ProgramStoppedOrPaused.Saying("You must first stop the program\nto modify the Motion Control settings."), Password(0)},
       [](plat::Window* main, unsigned) { MotionControl_OpenSettingsDialog(main); }},
      {kCmdParcentrality, kCmdParcentrality, {ProgramStoppedOrPaused, NotAutoFocusing, Password(0), StopsLiveVideo},
       [](plat::Window*, unsigned) { MultiMagParcentrality_OpenSetup(); }},
      {kCmdZoomFocus, kCmdZoomFocus,
       {ProgramStoppedOrPaused.Saying(kStopTheProgramFirst), Only([] { return MotorizedOptics_IsConfigured() != 0; }),
        OperatorPermits},
       [](plat::Window* main, unsigned) { MotorizedOptics_ToggleWindow(App_Instance(), main); }},
      {kCmdMultiMag, kCmdMultiMag, {Password(0)}, [](plat::Window*, unsigned) { MultiMag_ToggleWindow(); }},
      {kCmdStageMap2D, kCmdStageMap2D, {Password(0)},
       [](plat::Window* main, unsigned) { MotionControl_OpenStageMap2DDialog(main); }},
      {kCmdMotionControl, kCmdMotionControl, {Only([] { return MotionControl_IsPresent() != 0; }), OperatorPermits},
       [](plat::Window* main, unsigned) { MotionControl_ToggleWindow(App_Instance(), main); }},
      {kCmdMotionToolbox, kCmdMotionToolbox, {}, [](plat::Window*, unsigned) { MotionToolbox_ToggleWindow(); }},
  });
}

}  // namespace app
