// Placeholder bodies: what a running program asks of motion control, until
// it is built.
#include "motion/program_motion.h"

#include <atomic>

namespace app {
namespace {
std::atomic<int> gFakeDrives{0};
std::atomic<int> gEmergencyStop{0};
std::atomic<int> gEmergencyStopReads{0};
}  // namespace

void MotionControl_PrepareForProgram(plat::Window*) {}  // placeholder: does nothing
void MotionControl_EndOfProgram(plat::Window*) {}  // placeholder: does nothing
char MotionControl_GetAxisLetter(int axis) {  // placeholder: no axis records; X, Y, Z, then A onwards
  static const char kLetters[] = "XYZABCDEFGHIJKLMNOPQ";
  return axis >= 0 && axis < 20 ? kLetters[axis] : '?';
}
int MotionControl_IsAmpController() { return gFakeDrives.load(); }  // placeholder: no drives unless a test fakes them
int MotionControl_IsEmergencyStopActive(plat::Window*) {  // placeholder: the faked drives' input, else released
  if (!gFakeDrives.load()) return 0;
  gEmergencyStopReads.fetch_add(1);
  return gEmergencyStop.load();
}
int MotionControl_HasEmergencyStopInput() { return gFakeDrives.load(); }  // placeholder: only faked drives have one

void MotionControl_SetFakeDrivesForTest(int present) { gFakeDrives.store(present); }
void MotionControl_SetEmergencyStopForTest(int pressed) { gEmergencyStop.store(pressed); }
int MotionControl_EmergencyStopReadsForTest() { return gEmergencyStopReads.load(); }

}  // namespace app
