// Placeholder bodies: the servo drives, until they are built.
#include "motion/amp_drives.h"

#include <atomic>

#include "motion/stage_model.h"

namespace app {
namespace {
std::atomic<int> gFakeDrives{0};
std::atomic<int> gEmergencyStop{0};
std::atomic<int> gEmergencyStopReads{0};

int FakedEmergencyStop() {
  if (!gFakeDrives.load()) return 0;
  gEmergencyStopReads.fetch_add(1);
  return gEmergencyStop.load();
}
}  // namespace

void MotionControl_AmpInitialize(plat::Window*) {}  // placeholder: no drive is connected
void MotionControl_AmpSerialInitialize(plat::Window*) {}  // placeholder: no line is opened
void MotionControl_AmpShutdown() {}  // placeholder: no drive is connected
void MotionControl_AmpSerialShutdown(plat::Window*) {}  // placeholder: no line is open
void MotionControl_AmpReadPosition(plat::Window*, int) {}  // placeholder: reads nothing, the position stays
void MotionControl_AmpSerialReadPosition(plat::Window*, int) {}  // placeholder: reads nothing, the position stays
int MotionControl_AmpSetVelocity(plat::Window*, int) { return 0; }  // placeholder: sends nothing, answers 0
int MotionControl_AmpSerialSetVelocity(plat::Window*, int) { return 0; }  // placeholder: sends nothing, answers 0
void MotionControl_AmpSetAllAccelerations(plat::Window*) {}  // placeholder: sends nothing
void MotionControl_AmpSetAllCurrents(plat::Window*) {}  // placeholder: sends nothing
void MotionControl_AmpSetAllVelocities(plat::Window*) {}  // placeholder: sends nothing
void MotionControl_AmpSerialSetAllAccelerations(plat::Window*) {}  // placeholder: sends nothing
void MotionControl_AmpSerialSetAllCurrents(plat::Window*) {}  // placeholder: sends nothing
void MotionControl_AmpSerialSetAllVelocities(plat::Window*) {}  // placeholder: sends nothing
int MotionControl_AmpClampCurrents(float*, float*) { return 0; }  // placeholder: the currents stay as set, answers 0
void MotionControl_AmpJog(plat::Window*, int, float, int) {}  // placeholder: no axis moves
void MotionControl_AmpSerialJog(plat::Window*, int, float, int) {}  // placeholder: no axis moves
void MotionControl_AmpChangeSpeed(plat::Window*, int, float, int) {}  // placeholder: no axis moves
void MotionControl_AmpSerialChangeSpeed(plat::Window*, int, float, int) {}  // placeholder: no axis moves
void MotionControl_AmpStopAxis(plat::Window*, int) {}  // placeholder: no axis moves
void MotionControl_AmpSerialStopAxis(plat::Window*, int) {}  // placeholder: no axis moves
void MotionControl_AmpStopJog(plat::Window*, int) {}  // placeholder: no axis moves
void MotionControl_AmpSerialStopJog(plat::Window*, int) {}  // placeholder: no axis moves
void MotionControl_AmpStopAll(plat::Window*) {}  // placeholder: no axis moves
void MotionControl_AmpSerialStopAll(plat::Window*) {}  // placeholder: no axis moves
int MotionControl_AmpIsAxisMoving(plat::Window*, int) { return 0; }  // placeholder: not moving
int MotionControl_AmpSerialIsAxisMoving(plat::Window*, int) { return 0; }  // placeholder: not moving
void MotionControl_AmpSetupAxis(plat::Window*, int) {}  // placeholder: sends nothing
void MotionControl_AmpSerialSetupAxis(plat::Window*, int) {}  // placeholder: sends nothing
void MotionControl_AmpSetLimitsEnabled(plat::Window*, int, int) {}  // placeholder: sends nothing
void MotionControl_AmpSerialSetLimitsEnabled(plat::Window*, int, int) {}  // placeholder: sends nothing
int MotionControl_AmpIsEmergencyStopActive(plat::Window*) { return FakedEmergencyStop(); }  // placeholder: released, unless a test fakes the drives and presses their input
int MotionControl_AmpSerialIsEmergencyStopActive(plat::Window*) { return FakedEmergencyStop(); }  // placeholder: released, unless a test fakes the drives and presses their input
void MotionControl_AmpAllAxisGoTo(plat::Window*, const int32_t*, const float*, const int32_t*) {}  // placeholder: no axis moves
void MotionControl_AmpSerialAllAxisGoTo(plat::Window*, const int32_t*, const float*, const int32_t*) {}  // placeholder: no axis moves
void MotionControl_AmpDisplaceAxis(plat::Window*, int, float, float) {}  // placeholder: no axis moves
void MotionControl_AmpSerialDisplaceAxis(plat::Window*, int, float, float) {}  // placeholder: no axis moves

void MotionControl_SetFakeDrivesForTest(int present) {
  MotionControlConfig& c = MotionControl_Config();
  c.controllerType = present ? kControllerAmpDrives : kControllerNone;
  c.hardwarePresent = present ? 1 : 0;
  c.motorControllerPresent = 1;
  c.emergencyStopPresent = present ? 1 : 0;
  gFakeDrives.store(present);
}
void MotionControl_SetEmergencyStopForTest(int pressed) { gEmergencyStop.store(pressed); }
int MotionControl_EmergencyStopReadsForTest() { return gEmergencyStopReads.load(); }

}  // namespace app
