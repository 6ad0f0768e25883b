// The menu commands of optical and LASER calibration: guards and actions.
#include "calibration/calibration.h"
#include "calibration/ids.h"
#include "calibration/laser_calibration.h"
#include "calibration/register.h"
#include "common/commands.h"

namespace app {
namespace {

// LASER calibration works on live images: it stops live video itself.
const std::vector<Guard> kLaser = {ProgramStoppedOrPaused, NotAutoFocusing, Password(0), StopsLiveVideo};

}  // namespace

void Calibration_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdOpticalCalibration, kCmdOpticalCalibration, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing, Password(0)},
       [](plat::Window*, unsigned) { Calibration_Start(); }},
      {kCmdLaserHorizontal, kCmdLaserHorizontal, kLaser, [](plat::Window*, unsigned) { LASERCalibration_StartHorizontal(); }},
      {kCmdLaserVertical, kCmdLaserVertical, kLaser, [](plat::Window*, unsigned) { LASERCalibration_StartVertical(); }},
      {kCmdLaserAngleCorrection, kCmdLaserAngleCorrection, kLaser,
       [](plat::Window*, unsigned) { LASERCalibration_StartAngleCorrection(); }},
  });
}

}  // namespace app
