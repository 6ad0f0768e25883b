// What a step asks the operator on the run thread while a program runs
// (message boxes, and run-time dialogs the run thread opens itself), kept
// where a stop reaches it. The kind's stop hook calls End, which ends the
// question open now, and every one the step asks after it, as its Cancel
// or Abort would: a stopped run never waits for an answer at the station.
//
// Threads: Begin, Box and the dialog calls on the run thread; End from any
// thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/msgbox.h"
#include "platform/window.h"

namespace app {

class ProgTbxRunQuestions {
 public:
  // At the start of the step: nothing ended yet, unless the run has
  // stopped already, when everything the step asks ends at once.
  void Begin();
  // App_MessageBox; ended, it answers what Escape would.
  int Box(plat::Window* owner, const char* text, const char* caption, unsigned flags);
  // A run-time dialog's init and destroy: End ends it with `abortResult`.
  void DialogOpened(plat::Window* dialog, std::intptr_t abortResult);
  void DialogClosed(plat::Window* dialog);
  void End();

 private:
  std::mutex lock_;
  bool ended_ = false;
  plat::MessageBoxWithdrawal boxes_;
  plat::Window* dialog_ = nullptr;
  std::intptr_t abortResult_ = 0;
};

}  // namespace app
