// Message boxes: asked of the scripted responder under tests, otherwise
// shown by Qt on the GUI thread while the caller waits.
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

#include "internal.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"

namespace plat {

// The box open now under the lock, so that a withdrawal from another thread
// never reaches a box that is gone.
struct MessageBoxWithdrawal::State {
  // Guards both fields below. It is held only for brief reads and writes, never across exec(), so
  // a withdrawing thread does not wait for the user.
  std::mutex mu;
  // Once set it stays set, so a withdrawal made before the box opens still counts.
  bool withdrawn = false;
  // Non-null only from just before exec() until just after it. The box lives on the GUI thread's
  // stack, so this pointer owns nothing.
  QMessageBox* open = nullptr;
};

MessageBoxWithdrawal::MessageBoxWithdrawal() : state_(std::make_shared<State>()) {}

// Setting the flag and reading the open box under one lock leaves no gap: either MessageBox sees
// the flag and never opens, or the box is already published here and gets the queued reject.
void MessageBoxWithdrawal::Withdraw() {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->withdrawn = true;
    // Queued: the box's own loop closes it, whichever thread withdraws.
    if (QMessageBox* box = state_->open) QMetaObject::invokeMethod(box, [box] { box->reject(); }, Qt::QueuedConnection);
  }
  // A scripted box waits on the GUI thread for its answer.
  detail::Wake(detail::GuiQueue());
}

bool MessageBoxWithdrawal::Withdrawn() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->withdrawn;
}

namespace {
// What Escape or the close box gives for a button set.
int EscapeResult(unsigned flags) {
  switch (flags & 0xF) {
    case kMbOkCancel: case kMbYesNoCancel: case kMbRetryCancel: return kIdCancel;
    case kMbYesNo: return kIdNo;
    case kMbAbortRetryIgnore: return kIdAbort;
    default: return kIdOk;
  }
}
}  // namespace

// Passes a fresh withdrawal that nobody else holds, so this box ends only by an answer or a lost
// display.
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags) {
  return MessageBox(owner, text, caption, flags, MessageBoxWithdrawal());
}

int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags,
               const MessageBoxWithdrawal& withdrawal) {
  MessageBoxWithdrawal::State& state = *withdrawal.state();
  if (withdrawal.Withdrawn() || detail::DisplayLost()) return EscapeResult(flags);
  ScriptedRequest req;
  req.kind = "messagebox";
  req.caption = caption;
  req.text = text;
  req.flags = flags;
  req.owner = owner;
  ScriptedAnswer ans;
  if (detail::TakeScriptedAnswer("messagebox", req, &ans, [&withdrawal] { return withdrawal.Withdrawn(); }))
    return ans.timedOut || ans.withdrawn ? EscapeResult(flags) : ans.result;

  // Preset because several paths leave it untouched: no GUI queue yet, a withdrawal just before
  // opening, or a box closed without a clicked button.
  int result = EscapeResult(flags);
  Window* focusBefore = GetFocus();
  // Capturing locals by reference works because the call returns only after the lambda has
  // finished.
  detail::RunOnGuiThread([&] {
    QMessageBox box(detail::WidgetOf(owner ? GetAncestorRoot(owner) : nullptr));
    box.setWindowTitle(detail::Qs(caption));
    box.setText(detail::Qs(text));
    switch (flags & 0xF0) {
      case kMbIconError: box.setIcon(QMessageBox::Critical); break;
      case kMbIconQuestion: box.setIcon(QMessageBox::Question); break;
      case kMbIconWarning: box.setIcon(QMessageBox::Warning); break;
      case kMbIconInformation: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    // Kept in the order added, since the default button is picked by index.
    std::vector<std::pair<QPushButton*, int>> buttons;
    auto add = [&](const char* label, QMessageBox::ButtonRole role, int id) {
      buttons.emplace_back(box.addButton(label, role), id);
    };
    switch (flags & 0xF) {
      case kMbOkCancel: add("OK", QMessageBox::AcceptRole, kIdOk); add("Cancel", QMessageBox::RejectRole, kIdCancel); break;
      case kMbAbortRetryIgnore:
        add("&Abort", QMessageBox::RejectRole, kIdAbort); add("&Retry", QMessageBox::AcceptRole, kIdRetry);
        add("&Ignore", QMessageBox::AcceptRole, kIdIgnore); break;
      case kMbYesNoCancel:
        add("&Yes", QMessageBox::YesRole, kIdYes); add("&No", QMessageBox::NoRole, kIdNo);
        add("Cancel", QMessageBox::RejectRole, kIdCancel); break;
      case kMbYesNo: add("&Yes", QMessageBox::YesRole, kIdYes); add("&No", QMessageBox::NoRole, kIdNo); break;
      case kMbRetryCancel: add("&Retry", QMessageBox::AcceptRole, kIdRetry); add("Cancel", QMessageBox::RejectRole, kIdCancel); break;
      default: add("OK", QMessageBox::AcceptRole, kIdOk); break;
    }
    // With kMbOkCancel and kMbDefButton3, def is 2 but only two buttons exist, so no default is
    // set here.
    size_t def = (flags & kMbDefButton3) ? 2 : ((flags & kMbDefButton2) ? 1 : 0);
    if (def < buttons.size()) box.setDefaultButton(buttons[def].first);
    for (auto& b : buttons)
      if (b.second == EscapeResult(flags)) box.setEscapeButton(b.first);
    {
      std::lock_guard<std::mutex> lock(state.mu);
      // Checked again because a withdrawal may have come since the first check, while the call
      // waited for the GUI thread.
      if (state.withdrawn) return;
      state.open = &box;
    }
    detail::NativeModalScope modal(&box);
    box.exec();
    {
      std::lock_guard<std::mutex> lock(state.mu);
      // Must be cleared before the lambda ends and destroys the box, or Withdraw would queue a
      // call on a dead object.
      state.open = nullptr;
    }
    for (auto& b : buttons)
      if (box.clickedButton() == b.first) result = b.second;
  });
  if (owner) detail::ReturnActivation(owner, focusBefore);
  return result;
}

int MessageBoxW(Window* owner, const std::u16string& text, const std::u16string& caption, unsigned flags) {
  return MessageBoxW(owner, text, caption, flags, MessageBoxWithdrawal());
}

int MessageBoxW(Window* owner, const std::u16string& text, const std::u16string& caption, unsigned flags,
                const MessageBoxWithdrawal& withdrawal) {
  // The length is passed explicitly, so the text need not end at its first null character.
  auto utf8 = [](const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
  };
  return MessageBox(owner, utf8(text), utf8(caption), flags, withdrawal);
}

}  // namespace plat
