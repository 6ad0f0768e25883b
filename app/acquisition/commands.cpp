// The menu commands of acquisition: guards and actions.
#include "acquisition/acquisition.h"
#include "acquisition/computation.h"
#include "acquisition/ids.h"
#include "acquisition/register.h"
#include "common/commands.h"
#include "common/session.h"
#include "platform/window.h"

namespace app {

// Hands the shared command table one row per acquisition command: a first and last id, the guards,
// and the action to run. Two rows cover a range of ids, for cameras and for crossbar inputs, and
// subtract the first id to get an index from 0. The actions capture nothing and ask for the
// configured device type when they run, so the type need not be known at registration.
void Acquisition_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdHardwareInfo, kCmdHardwareInfo, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) { Acquisition_ShowHardwareInfoDialog(); }},
      {kCmdProcessorInfo, kCmdProcessorInfo, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing, Password(0)},
       [](plat::Window*, unsigned) { Computation_ShowSettingsDialog(); }},
      {kCmdFirstCamera, kCmdLastCamera, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned id) { Acquisition_SelectCamera(static_cast<int>(id - kCmdFirstCamera)); }},
      {kCmdDeviceProperties, kCmdDeviceProperties, {Password(3), LiveVideoOff, ProgramStopped, NotAutoFocusing},
       [](plat::Window*, unsigned) { Acquisition_ShowDirectXPropertyPage(Acquisition_GetConfiguredDeviceType()); }},
      {kCmdDeviceFormat, kCmdDeviceFormat, {Password(3), LiveVideoOff, ProgramStopped, NotAutoFocusing},
       [](plat::Window*, unsigned) { Acquisition_ShowDirectXFormatPage(Acquisition_GetConfiguredDeviceType()); }},
      {kCmdCaptureSettings, kCmdCaptureSettings, {ProgramStopped, NotAutoFocusing, Password(0)},
       [](plat::Window* main, unsigned) {
         // Live video is not among this row's guards, so the settings can be opened while it runs;
         // the smart-camera dialog even turns it on itself.
         Acquisition_ShowCaptureSettingsDialog(Acquisition_GetConfiguredDeviceType(), App_Instance(), main);
       }},
      {kCmdGrabSingleImage, kCmdGrabSingleImage, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window* main, unsigned) { Acquisition_GrabSingleImage(main, 1); }},
      {kCmdLiveVideo, kCmdLiveVideo, {ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window* main, unsigned) {
         // The smart-camera dialog also sends this command to the main window while it opens, so
         // this action can run with that dialog up.
         Acquisition_StartLiveVideo();
         plat::SetFocus(main);
       }},
      {kCmdFirstCrossbarInput, kCmdLastCrossbarInput, {Password(3), LiveVideoOff, ProgramStopped, NotAutoFocusing},
       [](plat::Window* main, unsigned id) {
         // The third input of the range gives index 2, and the menu item and the driver must get
         // the same index.
         Acquisition_CheckCrossbarInputMenuItem(static_cast<int>(id - kCmdFirstCrossbarInput));
         Acquisition_SetCrossbarInput(main, Acquisition_GetConfiguredDeviceType(), static_cast<int>(id - kCmdFirstCrossbarInput));
       }},
  });
}

}  // namespace app
