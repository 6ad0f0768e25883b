#include "runtime/run_questions.h"

#include "common/msgbox.h"
#include "common/session.h"
#include "platform/dialogs.h"
#include "runtime/run_state.h"

namespace app {

void ProgTbxRunQuestions::Begin() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = false;
    boxes_ = plat::MessageBoxWithdrawal();
    dialog_ = nullptr;
  }
  // A stop sets the run state before it ends the questions: either it
  // finds this step's questions, or this step finds the run stopped.
  if (ProgTbx_GetRunState() == kRunStopped) End();
}

int ProgTbxRunQuestions::Box(plat::Window* owner, const char* text, const char* caption, unsigned flags) {
  plat::MessageBoxWithdrawal boxes;
  {
    std::lock_guard<std::mutex> hold(lock_);
    boxes = boxes_;
  }
  return App_MessageBoxWithdrawable(owner, text, caption, flags, boxes);
}

void ProgTbxRunQuestions::DialogOpened(plat::Window* dialog, std::intptr_t abortResult) {
  bool ended;
  {
    std::lock_guard<std::mutex> hold(lock_);
    dialog_ = dialog;
    abortResult_ = abortResult;
    ended = ended_;
  }
  if (ended) plat::EndDialog(dialog, abortResult);
}

void ProgTbxRunQuestions::DialogClosed(plat::Window* dialog) {
  std::lock_guard<std::mutex> hold(lock_);
  if (dialog_ == dialog) dialog_ = nullptr;
}

void ProgTbxRunQuestions::End() {
  plat::MessageBoxWithdrawal boxes;
  plat::Window* dialog;
  std::intptr_t abortResult;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
    boxes = boxes_;
    dialog = dialog_;
    abortResult = abortResult_;
  }
  // The box first: a dialog waits in its procedure for the box's answer
  // before its loop can see that it was ended. A stale dialog handle is
  // refused by EndDialog.
  boxes.Withdraw();
  if (dialog) plat::EndDialog(dialog, abortResult);
}

}  // namespace app
