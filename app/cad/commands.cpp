// The menu commands of the CAD overlay: guards and actions.
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "cad/register.h"
#include "common/commands.h"
#include "common/session.h"
#include "motion/motion_control.h"

namespace app {

// Hands the shared command table one row for each of this overlay's menu commands, pairing the
// command with its guards and the lambda that carries it out. The settings sheet has the longest
// guard list, including run state, auto-focus, an already open sheet and a password, while the
// toolbox and output rows have one guard each. The actions only forward to the overlay's own
// functions, so nothing is kept here.
void Cad_RegisterCommands() {
  App_RegisterCommandRows({
      // The overlay's settings change only while live video is off.
      {kCmdLiveImageOverlay,
       kCmdLiveImageOverlay,
       {RefuseWhen([] { return Session_RunState() == kRunRunning; },
                   "You cannot carry out this operation while a program is running."),
        RefuseWhen([] { return MotionControl_IsAutoFocusRunning() == 1; },
                   "You cannot carry out this operation while the system is Auto-Focusing."),
        Only([] { return LiveImageOverlay_IsSheetOpen() == 0; }), StopsLiveVideo, Only([] {
          // A step placed among the guards for its side effect: it closes the cross-section
          // windows if one is open and returns true either way, so it never refuses the command.
          const CadPassFailWindowHooks& apf = DXFOverlay_PassFailWindows();
          if (apf.isCrossSectionWindowOpen()) apf.closeCrossSectionWindows();
          return true;
        }),
        Password(5)},
       [](plat::Window* main, unsigned) { LiveImageOverlay_OpenSheet(App_Instance(), main); }},
      {kCmdOverlayToolbox, kCmdOverlayToolbox, {OperatorPermits}, [](plat::Window*, unsigned) { DXFOverlayToolbox_Toggle(); }},
      {kCmdOverlayOutput, kCmdOverlayOutput, {Only([] { return DXFOverlay_IsTranslationRotationWindowOpen() != 0; })},
       [](plat::Window*, unsigned) { DXFOverlay_OutputButton(); }},
  });
}

}  // namespace app
