// The LASER calibration file "qnZozuza.las": read at start-up whatever it
// holds; a file that reads complete writes back to text that reads the same.
#include "app_support.h"
#include "calibration/laser_calibration.h"

QN_FUZZ_TARGET(laser_calibration) {
  qnfuzz::FreshProgramFolder();
  qnfuzz::WriteScratchFile("program/qnZozuza.las", {reinterpret_cast<const char*>(data), size});
  app::LASERCalibration_State() = app::LaserCalibration{};
  const int complete = app::LASERCalibration_ReadFile();
  const app::LaserCalibration read = app::LASERCalibration_State();
  if (complete == 1) {
    const std::string written = app::LASERCalibration_Encode(read);
    app::LaserCalibration again;
    QN_FUZZ_CHECK(app::LASERCalibration_Decode(written, &again) == 1);
    QN_FUZZ_CHECK(app::LASERCalibration_Encode(again) == written);
  }
  // The tilt offsets stay defined for any values read.
  (void)app::LASERCalibration_HorizontalDisplacementToHeight(1.0f);
  (void)app::LASERCalibration_VerticalDisplacementToHeight(1.0f);
  return 0;
}
