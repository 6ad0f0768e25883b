// The waits, point series and borrowed stage move that the runtime and
// the steps share.
#include "runtime/step_module.h"

#include <atomic>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "nxr/arrays.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/watchdog.h"

namespace app {
namespace {

// Must equal kPointSeriesAxes, because both describe the width of a point series row.
constexpr int kPointColumns = 20;

// Atomic so that one thread can swap the function while another is waiting; the wait loads it anew
// on each pass.
std::atomic<uint64_t (*)()> gTicks{&plat::GetTickCount64};
std::atomic<ProgTbxMoveToTarget> gMoveToTarget{nullptr};

void Report(const char* text) {
  if (ProgTbx_GetRunState() != kRunStopped) ProgTbx_ReportStepError(text);
  else App_MessageBox(App_MainWindow(), text, "ERROR!", plat::kMbOk);
}

}  // namespace

void ProgTbxStep_SetTickSourceForTest(uint64_t (*ticks)()) {
  gTicks.store(ticks ? ticks : &plat::GetTickCount64);
}

void ProgTbxStep_WaitMilliseconds(int ms) {
  if (ms <= 0) return;
  // Taken before the start time, so that a pause during the wait shows as a changed count.
  const unsigned pauses = ProgTbx_PauseCount();
  const uint64_t start = gTicks.load()();
  // Unsigned subtraction gives the elapsed time, so the start value itself does not matter.
  while (gTicks.load()() - start < static_cast<uint64_t>(ms)) {
    ProgTbx_CheckWatchdogSignal();
    if (!ProgTbx_WaitMayGoOn(pauses)) return;
    plat::Msg msg;
    // The message is left in the queue for its usual reader; on Windows the peek also lets sent
    // messages through during a long wait.
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    plat::Sleep(1);
  }
}

// The old rows are freed before new ones are made, so no points survive a resize, and a failed
// allocation leaves a null pointer with a count of 0.
void ProgTbxStep_ResizePointSeries(float*** rows, int* count, int newCount) {
  if (*rows != nullptr) {
    int status = 0;
    NXR_DestroyFloatArray(*rows, *count, &status);
    *rows = nullptr;
    if (status != 0) Report("Memory de-allocation error: error freeing structure for motion control series of points");
  }
  *count = 0;
  if (newCount < 1) return;
  int status = 0;
  float** created = NXR_CreateFloatArray(newCount, kPointColumns, &status);
  if (created == nullptr || status != 0) {
    // Rows that came back along with an error status are freed here, since the caller will not see
    // them.
    if (created != nullptr) NXR_DestroyFloatArray(created, newCount, &status);
    Report("Memory allocation error: error allocating structure for motion control series of points");
    return;
  }
  *rows = created;
  *count = newCount;
}

void ProgTbxStep_SetMoveToTarget(ProgTbxMoveToTarget move) {
  gMoveToTarget.store(move);
  App_NoteRegistration("ProgTbxStep_SetMoveToTarget", move != nullptr);
}

void ProgTbxStep_MoveStageToTarget(int stepIndex, const int32_t moveFlags[20], const float targets[20],
                                   int applyChuckOffset, float fiveAxisZ) {
  // Loaded once, so the test and the call use the same pointer; with no function set the move is
  // silently left out.
  if (ProgTbxMoveToTarget move = gMoveToTarget.load()) move(stepIndex, moveFlags, targets, applyChuckOffset, fiveAxisZ);
}

}  // namespace app
