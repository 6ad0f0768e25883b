// Placeholder bodies: what a running program asks of motion control, until
// it is built.
#include "motion/program_motion.h"

#include "motion/move_workers.h"

#include <atomic>

namespace app {
namespace {
std::atomic<int> gFakeDrives{0};
std::atomic<int> gEmergencyStop{0};
std::atomic<int> gEmergencyStopReads{0};
}  // namespace

void MotionControl_SuppressArrivalCheck(int) {}  // placeholder: does nothing
void MotionControl_PrepareForProgram(plat::Window*) {}  // placeholder: does nothing
void MotionControl_EndOfProgram(plat::Window*) {}  // placeholder: does nothing
void MotionControl_ClearAbortFlag() {}  // placeholder: does nothing
void MotionControl_ClearDisplacementAbortFlag() {}  // placeholder: does nothing
void MotionControl_StartGoToPosition(plat::Window*, const std::vector<float>&) {}  // placeholder: no stage moves
void MotionControl_WaitForGoToPositionEnd() {}  // placeholder: nothing to wait for
void MotionControl_AbortRunningMoves() {}  // placeholder: no worker runs, nothing to abort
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
