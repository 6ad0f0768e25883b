// The "Stage Moving" window of a long wait for the all-axis go-to: a modal
// dialog whose timer watches the move and the clock, so the GUI thread's
// own loop serves the window and its Cancel while the worker moves.
#include "motion/move_progress.h"

#include <atomic>
#include <cstdint>

#include "common/session.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/move_workers.h"
#include "motion/templates.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace app {
namespace {

// A short move ends before anyone could read a window about it.
constexpr unsigned kDefaultDelayMs = 1500;
constexpr std::uintptr_t kWatchTimer = 1;
constexpr unsigned kWatchMs = 100;

std::atomic<unsigned> gDelayMs{kDefaultDelayMs};

struct ProgressDialog {
  std::string text;
  uint64_t startTick = 0;
};

std::string Elapsed(uint64_t startTick) {
  const uint64_t seconds = (plat::GetTickCount64() - startTick) / 1000;
  return plat::FormatC("Time elapsed: %u min %02u s", static_cast<unsigned>(seconds / 60),
                       static_cast<unsigned>(seconds % 60));
}

std::intptr_t ProgressProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  static ProgressDialog* shown = nullptr;
  switch (message) {
    case plat::kWmInitDialog:
      shown = reinterpret_cast<ProgressDialog*>(lParam);
      plat::SetDlgItemText(dialog, kMoveProgressText, shown->text);
      plat::SetDlgItemText(dialog, kMoveProgressElapsed, Elapsed(shown->startTick));
      plat::SetTimer(dialog, kWatchTimer, kWatchMs, nullptr);
      return 1;
    case plat::kWmTimer:
      if (wParam != kWatchTimer) return 0;
      // An emergency stop during a homing ends the window as the move's
      // end would: the stage is stopped and the homing sees the stop.
      if (MotionControl_IsMoving() != 1 || MotionControl_StopOnHomingEmergencyStop() == 1) {
        plat::KillTimer(dialog, kWatchTimer);
        plat::EndDialog(dialog, 1);
      } else if (shown != nullptr) {
        plat::SetDlgItemText(dialog, kMoveProgressElapsed, Elapsed(shown->startTick));
      }
      return 1;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) != plat::kIdCancel) return 0;
      plat::KillTimer(dialog, kWatchTimer);
      plat::EndDialog(dialog, 0);
      return 1;
    case plat::kWmDestroy:
      shown = nullptr;
      return 0;
    default:
      return 0;
  }
}

// Serves the thread's sent messages while the move runs, up to `ms`; true
// when it has ended (or was aborted, or an emergency stop ended a homing,
// which end the wait as they would).
bool EndsWithin(unsigned ms) {
  const uint64_t end = plat::GetTickCount64() + ms;
  while (MotionControl_IsMoving() == 1 && MotionControl_IsMotionAborted() != 1) {
    if (MotionControl_StopOnHomingEmergencyStop() == 1) return true;
    if (plat::GetTickCount64() >= end) return false;
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    plat::Sleep(1);
  }
  return true;
}

}  // namespace

int MotionControl_WaitForMoveEndShowingProgress(plat::Window* owner, const std::string& text) {
  const uint64_t start = plat::GetTickCount64();
  if (EndsWithin(gDelayMs.load())) {
    MotionControl_WaitForMoveEnd(0);
    return 1;
  }
  ProgressDialog progress{text, start};
  const std::intptr_t ended = plat::DialogBoxParam(App_Instance(), kMoveProgressDialog, owner, &ProgressProc,
                                                   reinterpret_cast<plat::LParam>(&progress));
  if (ended == 0) {
    MotionControl_StopAllMotion(owner);
    // The go-to sees the abort within one exchange with the controller.
    while (MotionControl_IsMoving() == 1) {
      plat::Msg msg;
      plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
      plat::Sleep(1);
    }
    return 0;
  }
  MotionControl_WaitForMoveEnd(0);
  return 1;
}

void MotionControl_SetMoveProgressDelayForTest(unsigned ms) { gDelayMs.store(ms); }

void MotionControl_RegisterMoveProgressTemplates() {
  using namespace plat;
  DialogTemplate t = ModalDialogTemplate("Stage Moving", 240, 84,
                                         {LeftText(kMoveProgressText, "", 10, 10, 220, 30),
                                          LeftText(kMoveProgressElapsed, "", 10, 44, 220, 10),
                                          PushButton(kIdCancel, "Cancel", 95, 62, 50, 14)});
  t.centered = true;
  RegisterDialogTemplate(kMoveProgressDialog, t);
}

}  // namespace app
