// The zoom-dependent calibration table: the default table, the file
// "EncodedServo.cal" and the procedure that fills it.
#include "motion/optics_ldcn.h"

namespace app {
namespace {

struct CalibrationState {
  ZoomCalibrationTable table;
  int tableRead = 0;
  int chosenPointCount = 10;
};

CalibrationState& C() {
  static CalibrationState state = [] {
    CalibrationState s;
    for (int i = 0; i < kZoomCalibrationRows; ++i)
      s.table.rows[i] = {1.0f, 1.0f, static_cast<float>(i) / static_cast<float>(kZoomCalibrationRows - 1)};
    return s;
  }();
  return state;
}

}  // namespace

ZoomCalibrationTable MotorizedOptics_GetCalibrationTable() { return C().table; }
int MotorizedOptics_IsCalibrationTableRead() { return C().tableRead; }
void MotorizedOptics_ReadCalibrationFile(plat::Window*) {}
void MotorizedOptics_SetDefaultCalibration() {}
int MotorizedOptics_WriteCalibrationFile(plat::Window*) { return 0; }
int MotorizedOptics_ChooseCalibrationPointCount(plat::Window*) { return 0; }
int MotorizedOptics_GetChosenCalibrationPointCount() { return C().chosenPointCount; }
void MotorizedOptics_CalibrateLens(plat::Window*) {}
void MotorizedOptics_OpticalCalibrationCommand(plat::Window*) {}

}  // namespace app
