// Test driver: scripted responder for boxes and common dialogs, and user
// actions on windows performed through their widgets.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcutEvent>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>

#include "control_data.h"
#include "host_widget.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/testdriver.h"

namespace plat::detail {

// Lets a test script stand in for the user. One half is a responder: the test queues answers and
// dialog scripts, and code that would open a box takes them through TakeScriptedAnswer or
// TakeDialogScript, perhaps on another thread, so both sides share one state under one mutex. The
// other half turns calls such as Click, Type and Mouse into Qt events or widget calls, run through
// RunOnGuiThread. WaitFor and Pump keep messages moving between such steps. The responder must be
// enabled before a box asks, or no answer is taken.
bool TakeMessage(Msg* msg, Clock::time_point deadline, const std::function<bool()>& stop);
void UserClickListRow(Window* w, int index);

namespace {
// The mutex guards the fields below it. Answers queue separately for each kind and are used first
// in, first out; scripts keep the order in which they were registered, and that order decides
// which of several matches runs.
struct Responder {
  std::mutex mu;
  std::condition_variable cv;
  bool on = false;
  int deadlineMs = 0;
  std::function<void(const std::string&)> onFailure;
  std::map<std::string, std::deque<ScriptedAnswer>> answers;
  std::vector<ScriptedRequest> requests;
  std::vector<std::pair<std::string, std::function<void(Window*)>>> scripts;
};
// Created at first use and never deleted, so a thread still running while the program exits finds
// a valid mutex.
Responder& R() {
  static auto* r = new Responder;
  return *r;
}
}  // namespace

bool ResponderActive() {
  std::lock_guard<std::mutex> lock(R().mu);
  return R().on;
}
// A deadline left over from an earlier EnableResponder does not show while the responder is off:
// the result is then 0.
int ResponderDeadlineMs() {
  std::lock_guard<std::mutex> lock(R().mu);
  return R().on ? R().deadlineMs : 0;
}
// The callback is copied under the lock and called after it is released. It may therefore call
// Answer, Requests or other functions that take the same mutex, which is not recursive. With no
// callback set the failure is dropped.
void ReportFailure(const std::string& what) {
  std::function<void(const std::string&)> f;
  {
    std::lock_guard<std::mutex> lock(R().mu);
    f = R().onFailure;
  }
  if (f) f(what);
}

// False means that the script has no say: real dialogs are being shown or the responder is off.
// True covers three outcomes the caller must tell apart: a queued answer, one marked withdrawn,
// and one marked timedOut. It blocks for up to the responder's deadline.
bool TakeScriptedAnswer(const std::string& kind, ScriptedRequest& request, ScriptedAnswer* answer,
                        const std::function<bool()>& withdrawn) {
  if (RealDialogCloseMs() > 0) return false;
  auto& r = R();
  std::unique_lock<std::mutex> lock(r.mu);
  if (!r.on) return false;
  request.kind = kind;
  // Recorded before the wait, so the test can see the request in Requests and answer it then, and
  // it stays listed even if no answer comes.
  r.requests.push_back(request);
  auto deadline = Clock::now() + std::chrono::milliseconds(r.deadlineMs);
  // The answer may be registered later by another thread; the waiter keeps
  // serving messages sent to it meanwhile.
  auto takenBack = [&withdrawn] { return withdrawn && withdrawn(); };
  for (;;) {
    auto& q = r.answers[kind];
    // The queue is looked at before the clock, so an answer that is already there is taken even
    // with a deadline of 0 ms.
    if (!q.empty()) {
      *answer = q.front();
      q.pop_front();
      return true;
    }
    if (Clock::now() >= deadline) break;
    // The lock must be released here: Answer needs it to add an answer, the predicate below takes
    // it again, and the withdrawn callback is foreign code that may do the same.
    lock.unlock();
    if (takenBack()) {
      *answer = ScriptedAnswer{};
      answer->withdrawn = true;
      return true;
    }
    // The result of the wait is not used. Another waiter may take the answer first, so the loop
    // looks again under the lock. Each wait is limited to 20 ms or the time left, whichever is
    // shorter: with 5 ms to go it waits 5.
    WaitUntil([&] {
      if (takenBack()) return true;
      std::lock_guard<std::mutex> l(r.mu);
      return !r.answers[kind].empty();
    }, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
    lock.lock();
  }
  // ReportFailure takes the same mutex, so holding it here would deadlock.
  lock.unlock();
  *answer = ScriptedAnswer{};
  answer->timedOut = true;
  ReportFailure("no scripted answer for " + kind + " \"" + request.caption + "\": \"" + request.text + "\"");
  return true;
}

// Removes the script it returns, so each registration serves one dialog. The earliest match wins,
// not the closest one: if "*" was registered before "Open", the dialog "Open" gets the "*" script
// and the other stays for the next. With no match the result is an empty function, which the
// caller must test before calling.
std::function<void(Window*)> TakeDialogScript(const std::string& name, const std::string& caption) {
  auto& r = R();
  std::lock_guard<std::mutex> lock(r.mu);
  for (auto it = r.scripts.begin(); it != r.scripts.end(); ++it) {
    if (it->first == name || it->first == caption || it->first == "*") {
      auto f = std::move(it->second);
      r.scripts.erase(it);
      return f;
    }
  }
  return nullptr;
}

}  // namespace plat::detail

namespace plat::test {
using namespace detail;

// Switches the responder on without clearing it, so answers and scripts registered beforehand stay
// in place.
void EnableResponder(int deadlineMs, std::function<void(const std::string&)> onFailure) {
  std::lock_guard<std::mutex> lock(R().mu);
  R().on = true;
  R().deadlineMs = deadlineMs;
  R().onFailure = std::move(onFailure);
}
// Drops unused answers and scripts as well as the request log, so that nothing left by one test is
// taken in the next. Read Requests before calling it.
void DisableResponder() {
  std::lock_guard<std::mutex> lock(R().mu);
  R().on = false;
  R().answers.clear();
  R().requests.clear();
  R().scripts.clear();
  R().onFailure = nullptr;
}
void Answer(const std::string& kind, ScriptedAnswer answer) {
  {
    std::lock_guard<std::mutex> lock(R().mu);
    R().answers[kind].push_back(std::move(answer));
  }
  // Wake every waiting thread: the one asking may be any.
  Wake(GuiQueue());
}
// A value above 0 makes TakeScriptedAnswer step aside, even with the responder on; 0 or less
// brings the scripted answers back.
void ShowRealDialogs(int closeAfterMs) { SetRealDialogCloseMs(std::max(0, closeAfterMs)); }

void Answer(const std::string& kind, int result) {
  ScriptedAnswer a;
  a.result = result;
  Answer(kind, a);
}
std::vector<ScriptedRequest> Requests() {
  std::lock_guard<std::mutex> lock(R().mu);
  return R().requests;
}
// The key is compared with a dialog's name and with its caption; "*" fits any dialog. Register one
// script for each dialog expected.
void OnDialog(const std::string& key, std::function<void(Window*)> script) {
  std::lock_guard<std::mutex> lock(R().mu);
  R().scripts.emplace_back(key, std::move(script));
}

Window* FindWindow(const char* className, const char* title) { return plat::FindWindow(className, title); }

// Handles messages on the calling thread until done holds. The condition is called many times,
// several times in a round, so it must be cheap and bear repeating. Times below kMinimumWaitMs are
// raised to it, so a small ms does not mean a quick failure.
bool WaitFor(const std::function<bool()>& done, int ms, const char* what) {
  auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, kMinimumWaitMs));
  for (;;) {
    if (done()) return true;
    Msg m;
    // Waits in slices of at most 10 ms, so a condition that turns true without any message
    // arriving is still noticed soon.
    if (!TakeMessage(&m, std::min(deadline, Clock::now() + std::chrono::milliseconds(10)), done)) {
      // Tested before the clock, so a condition that came true during the last slice counts as
      // success.
      if (done()) return true;
      if (Clock::now() >= deadline) {
        ReportFailure(std::string("timed out waiting for ") + what);
        return false;
      }
      continue;
    }
    // The quit message has been taken from the queue, so it is posted again for the program's own
    // loop to find. Waiting ends here, as the program is on its way out.
    if (m.message == kWmQuit) {
      PostQuitMessage(static_cast<int>(m.wParam));
      if (done()) return true;
      ReportFailure(std::string("quit while waiting for ") + what);
      return false;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// The predicate stores what it finds, so the window is not looked up a second time. On a timeout
// the failure is reported and the result is null.
Window* WaitForWindow(const char* className, const char* title, int ms) {
  Window* found = nullptr;
  WaitFor([&] { return (found = plat::FindWindow(className, title)) != nullptr; }, ms, "a window");
  return found;
}

Window* Control(Window* parent, int id) { return GetDlgItem(parent, id); }

// Handles what is waiting now and returns without waiting for more. Qt's events go first, since
// handling them may post messages, which the loop below then picks up.
void Pump() {
  if (IsGuiThread()) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  Msg m;
  while (PeekMessage(&m, nullptr, 0, 0, kPmRemove)) {
    if (m.message == kWmQuit) {
      PostQuitMessage(static_cast<int>(m.wParam));
      // Without this break the loop would fetch the quit message it has just posted, again and
      // again.
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

std::string Text(Window* w) { return GetWindowText(w); }
bool IsChecked(Window* b) { return SendMessage(b, kBmGetCheck, 0, 0) == kBstChecked; }
// Gives -1 for a window that is gone and for kinds without a selection, the same value as for a
// list with nothing selected.
int Selection(Window* w) {
  if (!Alive(w)) return -1;
  switch (w->kind) {
    case Kind::ListBox: return static_cast<int>(SendMessage(w, kLbGetCurSel, 0, 0));
    case Kind::ComboBox: return static_cast<int>(SendMessage(w, kCbGetCurSel, 0, 0));
    case Kind::Tab: return static_cast<int>(SendMessage(w, kTcmGetCurSel, 0, 0));
    case Kind::ListView: return static_cast<int>(SendMessage(w, kLvmGetNextItem, static_cast<WParam>(-1), kLvniSelected));
    default: return -1;
  }
}
// A window that is not a list box is asked with the combo box messages, so call it for those two
// kinds.
std::vector<std::string> Items(Window* w) {
  std::vector<std::string> out;
  if (!Alive(w)) return out;
  bool list = w->kind == Kind::ListBox;
  int n = static_cast<int>(SendMessage(w, list ? unsigned{kLbGetCount} : unsigned{kCbGetCount}, 0, 0));
  for (int i = 0; i < n; ++i) {
    // The extra character takes the terminating null and is cut off again below: "abc" has length
    // 3, is read into 4 characters and ends as 3.
    std::string s(static_cast<size_t>(SendMessage(w, list ? unsigned{kLbGetTextLen} : unsigned{kCbGetLbTextLen}, static_cast<WParam>(i), 0)) + 1, '\0');
    SendMessage(w, list ? unsigned{kLbGetText} : unsigned{kCbGetLbText}, static_cast<WParam>(i), reinterpret_cast<LParam>(s.data()));
    s.resize(s.size() - 1);
    out.push_back(s);
  }
  return out;
}
bool IsEnabled(Window* w) { return IsWindowEnabled(w); }
bool IsVisible(Window* w) { return IsWindowVisible(w); }
std::size_t WidgetCount() {
  std::size_t n = 0;
  RunOnGuiThread([&] { n = static_cast<std::size_t>(QApplication::allWidgets().size()); });
  return n;
}

// Returns the pixels row by row as 0xRRGGBB with the top byte cleared; the pixel at x, y is
// element y * width + x. Without a widget the result is empty and width and height are left as
// they were, so set them beforehand.
std::vector<std::uint32_t> Grab(Window* w, int* width, int* height) {
  std::vector<std::uint32_t> out;
  RunOnGuiThread([&] {
    QWidget* o = WidgetOf(w);
    if (!o) return;
    QImage img = o->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *width = img.width();
    *height = img.height();
    out.resize(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x) out[static_cast<size_t>(y * img.width() + x)] = row[x] & 0xFFFFFFu;
    }
  });
  return out;
}

// Coordinates count from the client area's corner. A missing window or a point outside gives
// 0xFFFFFFFF, which no pixel can equal because their top byte is cleared: white is 0x00FFFFFF.
std::uint32_t PixelAt(Window* w, int x, int y) {
  std::uint32_t px = 0xFFFFFFFFu;
  RunOnGuiThread([&] {
    QWidget* c = Alive(w) ? ClientWidget(w) : nullptr;
    if (!c) return;
    QImage img = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
      px = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y))[x] & 0xFFFFFFu;
  });
  return px;
}

void Click(Window* b) {
  RunOnGuiThread([&] {
    if (!Alive(b) || InputRefused(b)) return;  // as a user's click would be
    QWidget* widget = ClientWidget(b);
    if (auto* ab = qobject_cast<QAbstractButton*>(widget)) {
      ab->click();
      return;
    }
    // Owner-drawn buttons: a real press and release in the middle.
    QPointF mid(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, mid, widget->mapToGlobal(mid), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, mid, widget->mapToGlobal(mid), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
  });
}

// Replaces the whole content rather than adding to it. A plain text edit and an editable combo box
// take the text in one step, without a keystroke for each character.
void Type(Window* e, const std::string& text) {
  RunOnGuiThread([&] {
    if (!Alive(e) || InputRefused(e)) return;
    QWidget* widget = ClientWidget(e);
    if (auto* l = qobject_cast<QLineEdit*>(widget)) {
      // One character at a time, so the validator and the length limit
      // judge each keystroke as they would when typing.
      l->selectAll();
      // The first insert replaces the selected text, but empty text inserts nothing, so the
      // selection has to be deleted here.
      if (text.empty()) l->del();
      for (QChar c : Qs(text)) l->insert(QString(c));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) {
      m->setPlainText(Qs(text));
    } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
      if (c->lineEdit()) c->lineEdit()->setText(Qs(text));
    }
  });
}

// Tabs and list views go through their user-action functions; for a tab this lets the parent
// refuse the change, so read Selection afterwards instead of assuming success.
void Select(Window* w, int index) {
  if (Alive(w) && w->kind == Kind::Tab) {
    RunOnGuiThread([&] { UserSelectTab(w, index); });
    return;
  }
  if (Alive(w) && w->kind == Kind::ListView) {
    RunOnGuiThread([&] { UserClickListRow(w, index); });
    return;
  }
  RunOnGuiThread([&] {
    if (!Alive(w)) return;
    QWidget* widget = ClientWidget(w);
    if (auto* l = qobject_cast<QListWidget*>(widget)) {
      l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
      c->setCurrentIndex(index);
      // Qt sends activated for a user's choice but not for setCurrentIndex, so it is emitted by
      // hand. It goes out even when the index was already current, as when a user picks the same
      // entry again.
      emit c->activated(index);
    }
  });
}

void Focus(Window* w) { SetFocus(w); }

void Scroll(Window* w, int code, int position) {
  RunOnGuiThread([&] {
    if (!Alive(w)) return;
    auto* s = qobject_cast<QAbstractSlider*>(ClientWidget(w));
    if (!s) return;
    switch (code) {
      case 0: s->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
      case 1: s->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
      case 2: s->triggerAction(QAbstractSlider::SliderPageStepSub); break;
      case 3: s->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
      case 4: s->setSliderDown(true); s->setSliderPosition(position); s->setSliderDown(false); break;
      // The slider stays held down, so repeated calls with 5 act as one drag, which a call with 4
      // ends. The move action puts the position into the value even where tracking is off.
      case 5: s->setSliderDown(true); s->setSliderPosition(position); s->triggerAction(QAbstractSlider::SliderMove); break;
      case 6: s->triggerAction(QAbstractSlider::SliderToMinimum); break;
      case 7: s->triggerAction(QAbstractSlider::SliderToMaximum); break;
      default: break;
    }
  });
}

void UpDown(Window* w, bool upArrow) {
  RunOnGuiThread([&] {
    if (Alive(w) && w->kind == Kind::UpDown) UserStepUpDown(w, upArrow);
  });
}

// A null window means the widget with the focus, while a window that is gone gets nothing, so keys
// do not stray elsewhere. Modifier bits are 1 for Shift, 2 for Control and 4 for Alt, and they add
// up: 3 is Shift with Control.
void Key(Window* w, int vk, unsigned modifiers) {
  RunOnGuiThread([&] {
    QWidget* widget = w ? (Alive(w) ? ClientWidget(w) : nullptr) : QApplication::focusWidget();
    if (!widget) return;
    Qt::KeyboardModifiers mods;
    if (modifiers & 1) mods |= Qt::ShiftModifier;
    if (modifiers & 2) mods |= Qt::ControlModifier;
    if (modifiers & 4) mods |= Qt::AltModifier;
    QString text;
    // Letter codes are capitals, so 32 is added unless Shift is held: 65 gives "a", which is 97.
    // The mask 6 covers Control and Alt, with which a key carries no text.
    if (vk >= 'A' && vk <= 'Z' && !(modifiers & 6)) text = QChar((modifiers & 1) ? vk : vk + 32);
    if (vk >= '0' && vk <= '9' && !(modifiers & 6)) text = QChar(vk);
    QKeyEvent press(QEvent::KeyPress, QtKeyOf(vk), mods, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, QtKeyOf(vk), mods, text);
    QApplication::sendEvent(widget, &release);
  });
}

// The key comes from the button's own label, so "&Save" gives Alt+S. The event goes straight to
// the button, past Qt's search for the widget that owns the shortcut.
void Mnemonic(Window* w) {
  RunOnGuiThread([&] {
    if (!Alive(w)) return;
    auto* b = qobject_cast<QAbstractButton*>(ClientWidget(w));
    if (!b) return;
    QShortcutEvent shortcut(QKeySequence::mnemonic(b->text()), 0);
    QApplication::sendEvent(b, &shortcut);
  });
}

namespace {
Qt::MouseButtons gHeld;        // buttons the script holds down
// These three outlive a single Mouse call, so a press must be matched by a release or later calls
// still act as a drag. QPointer turns null when its widget is deleted, so a button may destroy
// itself during a click.
QPointer<QWidget> gPressedOn;  // where the press went: moves follow it
QPointer<QWidget> gUnder;      // widget under the pointer, for leave events

// The widget a desktop would give an event at global point g.
QWidget* MouseReceiver(Window* w, QPointF g) {
  if (QWidget* grabber = QWidget::mouseGrabber()) return grabber;
  if (gHeld && gPressedOn) return gPressedOn;
  QWidget* client = ClientWidget(w);
  QPoint local = client->mapFromGlobal(g).toPoint();
  if (client->rect().contains(local)) return client;
  return QApplication::widgetAt(g.toPoint());
}

// The new widget is stored even when it is null, so that moving off all widgets sends one leave
// event and not one at each further move.
void MoveUnder(QWidget* now) {
  if (gUnder == now) return;
  if (gUnder) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(gUnder, &leave);
  }
  gUnder = now;
}
}  // namespace

// The position counts from the client area of w and may lie outside it, which is how a drag leaves
// the window.
void Mouse(Window* w, unsigned message, int x, int y, unsigned modifiers) {
  RunOnGuiThread([&] {
    if (!Alive(w)) return;
    Qt::KeyboardModifiers mods;
    if (modifiers & 1) mods |= Qt::ShiftModifier;
    if (modifiers & 2) mods |= Qt::ControlModifier;
    QPointF g = ClientWidget(w)->mapToGlobal(QPointF(x, y));
    QWidget* target = MouseReceiver(w, g);
    if (message == kWmMouseMove) {
      QWidget* client = ClientWidget(w);
      bool inside = client->rect().contains(client->mapFromGlobal(g).toPoint());
      // Follows the pointer and not the receiver of the move: during a drag the moves still go to
      // the pressed widget, while the widget the pointer left gets its leave event.
      MoveUnder(inside ? client : QApplication::widgetAt(g.toPoint()));
    }
    if (!target) return;
    QPointF p = target->mapFromGlobal(g);
    switch (message) {
      case kWmMouseMove: {
        QMouseEvent e(QEvent::MouseMove, p, g, Qt::NoButton, gHeld, mods);
        QApplication::sendEvent(target, &e);
        break;
      }
      case kWmLButtonDown: case kWmRButtonDown: {
        auto b = message == kWmLButtonDown ? Qt::LeftButton : Qt::RightButton;
        // The first button down fixes the receiver; a second one pressed during the drag does not
        // change it.
        if (!gHeld) gPressedOn = target;
        gHeld |= b;
        QMouseEvent e(QEvent::MouseButtonPress, p, g, b, gHeld, mods);
        QApplication::sendEvent(target, &e);
        break;
      }
      case kWmLButtonUp: case kWmRButtonUp: {
        auto b = message == kWmLButtonUp ? Qt::LeftButton : Qt::RightButton;
        // Qt's release event lists the buttons still down, without the released one, so the bit
        // goes first. The target was found above, so clearing gPressedOn does not divert this
        // release.
        gHeld &= ~Qt::MouseButtons(b);
        if (!gHeld) gPressedOn = nullptr;
        QMouseEvent e(QEvent::MouseButtonRelease, p, g, b, gHeld, mods);
        QApplication::sendEvent(target, &e);
        break;
      }
      case kWmLButtonDblClk: {
        QMouseEvent e(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(target, &e);
        break;
      }
      default: break;
    }
  });
}

bool ClickAt(const char* caption, int x, int y) {
  Window* w = plat::FindWindow(nullptr, caption);
  if (!w) return false;
  Mouse(w, kWmLButtonDown, x, y);
  Mouse(w, kWmLButtonUp, x, y);
  return true;
}

void Drag(Window* w, int x1, int y1, int x2, int y2, int steps) {
  steps = std::max(1, steps);
  Mouse(w, kWmMouseMove, x1, y1);
  Mouse(w, kWmLButtonDown, x1, y1);
  // Multiplying before dividing keeps the rounding from adding up: from 0 to 10 in 4 steps gives
  // 2, 5, 7 and 10. The last move lands exactly on the end point, where the button is released. At
  // least one step is forced, which also avoids dividing by 0.
  for (int i = 1; i <= steps; ++i)
    Mouse(w, kWmMouseMove, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  Mouse(w, kWmLButtonUp, x2, y2);
}

// The delta is a vertical angle in Qt's units, where 120 is one notch of a common wheel and a
// positive value turns away from the user. During a drag the event goes to the pressed widget.
void Wheel(Window* w, int x, int y, int delta, unsigned modifiers) {
  RunOnGuiThread([&] {
    if (!Alive(w)) return;
    Qt::KeyboardModifiers mods;
    if (modifiers & 1) mods |= Qt::ShiftModifier;
    if (modifiers & 2) mods |= Qt::ControlModifier;
    QPointF g = ClientWidget(w)->mapToGlobal(QPointF(x, y));
    QWidget* target = MouseReceiver(w, g);
    if (!target) return;
    QWheelEvent e(target->mapFromGlobal(g), g, QPoint(), QPoint(0, delta), gHeld, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  });
}

// The lock covers the whole walk, so no window joins or leaves the list meanwhile. The texts are
// copies, but the pointers are not kept alive: check them before later use.
std::vector<TopLevel> TopLevelWindows() {
  std::vector<TopLevel> out;
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  for (Window* w : LiveWindows())
    if (!w->parent && !w->destroyed && w->visible) out.push_back({w, w->text});
  return out;
}

void ChooseMenu(Window* w, const std::vector<int>& positions) {
  // Opening a pop-up asks its procedure first (init-menu-popup) and then
  // shows the data as it is now; choosing posts the command.
  Menu* menu = GetMenu(w);
  // All positions but the last open sub-menus: {1, 0, 3} opens entry 1, then its entry 0, and
  // picks entry 3 there. A position without a sub-menu ends the walk with null, and nothing is
  // chosen.
  for (size_t i = 0; i + 1 < positions.size() && menu; ++i) {
    Menu* sub = GetSubMenu(menu, positions[i]);
    if (sub) Notify(w, kWmInitMenuPopup, reinterpret_cast<WParam>(sub), positions[i]);
    menu = sub;
  }
  if (!menu || positions.empty()) return;
  unsigned id = GetMenuItemId(menu, positions.back());
  // Read after the pop-ups were announced, because the window's procedure may enable or grey the
  // item at that point.
  unsigned state = GetMenuState(menu, static_cast<unsigned>(positions.back()), kMfByPosition);
  if (id == kMenuError || (state & (kMfGrayed | kMfDisabled))) return;
  Notify(w, kWmMenuSelect, MakeWParam(id, 0), reinterpret_cast<LParam>(menu));
  // Posted and not sent, so the command has not run when this returns; call Pump or WaitFor before
  // checking its effect.
  PostMessage(w, kWmCommand, MakeWParam(id, kFromMenu), 0);
}

void ClickMenuBar(Window* w, int position) {
  RunOnGuiThread([&] {
    QMenuBar* bar = Alive(w) ? MenuBarOf(w) : nullptr;
    if (!bar || position < 0 || position >= bar->actions().size()) return;
    QRect r = bar->actionGeometry(bar->actions()[position]);
    QPointF p = r.center();
    QMouseEvent press(QEvent::MouseButtonPress, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // The press alone opens the menu, and it is closed at once so that an open pop-up does not
    // catch the input of later steps.
    if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->close();
  });
}

}  // namespace plat::test
