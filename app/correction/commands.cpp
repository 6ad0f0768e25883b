// The menu commands of distortion and dead-pixel correction and the focus
// meter: guards and actions.
#include "common/commands.h"
#include "common/session.h"
#include "correction/dead_pixel.h"
#include "correction/distortion.h"
#include "correction/focus_meter.h"
#include "correction/ids.h"
#include "correction/register.h"

namespace app {
namespace {

// Shared by the five correction commands below; the focus meter has its own guard. A change here
// affects all five.
const std::vector<Guard> kCalibration = {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing, Password(0)};

}  // namespace

void Correction_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdRadialDistortion, kCmdRadialDistortion, kCalibration,
       [](plat::Window* main, unsigned) { DistortionCorrection_StartRadialCalibration(main); }},
      {kCmdNonUniformDistortion, kCmdNonUniformDistortion, kCalibration,
       [](plat::Window* main, unsigned) { DistortionCorrection_StartNonUniformCalibration(main); }},
      {kCmdUniversalNonUniform, kCmdUniversalNonUniform, kCalibration,
       [](plat::Window* main, unsigned) { DistortionCorrection_CalibrateUniversalNonUniform(main); }},
      {kCmdDistortionRefresh, kCmdDistortionRefresh, kCalibration,
       [](plat::Window* main, unsigned) { DistortionCorrection_RefreshFromFile(main); }},
      {kCmdDeadPixelCorrection, kCmdDeadPixelCorrection, kCalibration,
       [](plat::Window*, unsigned) {
         // Calibration runs to its end before the write. After a cancel or an error no map is
         // enabled, so DeadPixelCorrection_WriteFile returns at once and the file on disk is left
         // alone.
         DeadPixelCorrection_Calibrate();
         DeadPixelCorrection_WriteFile();
       }},
      {kCmdFocusMeter, kCmdFocusMeter,
       {RefuseWhen([] { return Session_RunState() == kRunRunning && !FocusMeter_IsOpen(); }, kStopTheProgramFirst)},
       [](plat::Window*, unsigned) { FocusMeter_Toggle(); }},
  });
}

}  // namespace app
