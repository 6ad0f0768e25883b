// Qt side of windows of registered classes: showing the back buffer and
// turning Qt input into the messages the procedures expect.
#include "host_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/menus.h"

namespace plat::detail {

namespace {
struct KeyPair { int qt; int vk; };
const KeyPair kKeys[] = {
  {Qt::Key_Backspace, kVkBack}, {Qt::Key_Tab, kVkTab}, {Qt::Key_Return, kVkReturn},
  {Qt::Key_Enter, kVkReturn}, {Qt::Key_Shift, kVkShift}, {Qt::Key_Control, kVkControl},
  {Qt::Key_Alt, kVkMenu}, {Qt::Key_Pause, kVkPause}, {Qt::Key_Escape, kVkEscape},
  {Qt::Key_Space, kVkSpace}, {Qt::Key_PageUp, kVkPrior}, {Qt::Key_PageDown, kVkNext},
  {Qt::Key_End, kVkEnd}, {Qt::Key_Home, kVkHome}, {Qt::Key_Left, kVkLeft},
  {Qt::Key_Up, kVkUp}, {Qt::Key_Right, kVkRight}, {Qt::Key_Down, kVkDown},
  {Qt::Key_Insert, kVkInsert}, {Qt::Key_Delete, kVkDelete},
  {Qt::Key_Asterisk, kVkMultiply}, {Qt::Key_Plus, kVkAdd}, {Qt::Key_Minus, kVkSubtract},
  {Qt::Key_Slash, kVkDivide},
};

// Character a key gives (what the character message carries), 0 for none.
// Ctrl with a letter gives the control codes 1..26.
unsigned CharOf(int vk, Qt::KeyboardModifiers mods, const QString& text) {
  if ((mods & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z') return static_cast<unsigned>(vk - 'A' + 1);
  if (vk == kVkBack) return 8;
  if (vk == kVkTab) return 9;
  if (vk == kVkReturn) return 13;
  if (vk == kVkEscape) return 27;
  if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() < 256) return text.at(0).unicode();
  if (vk >= 'A' && vk <= 'Z') return (mods & Qt::ShiftModifier) ? vk : vk + 32;
  if ((vk >= '0' && vk <= '9') || vk == ' ') return static_cast<unsigned>(vk);
  return 0;
}
}  // namespace

int VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kVkF1 + (key - Qt::Key_F1);
  for (auto& k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}

int QtKeyOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= kVkF1 && vk <= kVkF12) return Qt::Key_F1 + (vk - kVkF1);
  for (auto& k : kKeys)
    if (k.vk == vk) return k.qt;
  return 0;
}

unsigned MouseKeyFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  unsigned f = 0;
  if (b & Qt::LeftButton) f |= kMkLButton;
  if (b & Qt::RightButton) f |= kMkRButton;
  if (b & Qt::MiddleButton) f |= kMkMButton;
  if (m & Qt::ShiftModifier) f |= kMkShift;
  if (m & Qt::ControlModifier) f |= kMkControl;
  return f;
}

void PostKey(Window* w, QKeyEvent* e, bool down) {
  int vk = VirtualKeyOf(e->key());
  if (!vk) return;
  SetKeyDown(vk, down);
  SetKeyDown(kVkShift, e->modifiers() & Qt::ShiftModifier);
  SetKeyDown(kVkControl, e->modifiers() & Qt::ControlModifier);
  SetKeyDown(kVkMenu, e->modifiers() & Qt::AltModifier);
  // F10 and Alt itself are system keys, as with Alt held.
  bool alt = (e->modifiers() & Qt::AltModifier) != 0 || vk == kVkF10 || vk == kVkMenu;
  unsigned msg = down ? (alt ? kWmSysKeyDown : kWmKeyDown) : (alt ? kWmSysKeyUp : kWmKeyUp);
  // lParam: repeat count 1; bits 16-23 carry the character the key gives,
  // for the character message; bit 29 Alt, bits 30-31 previous/transition.
  unsigned ch = down ? CharOf(vk, e->modifiers(), e->text()) : 0;
  std::uint32_t l = 1u | ((ch & 0xFFu) << 16) | (alt ? (1u << 29) : 0u) | (down ? 0u : (3u << 30));
  if (down && e->isAutoRepeat()) l |= 1u << 30;
  PostInput(w, msg, static_cast<WParam>(vk), static_cast<LParam>(static_cast<std::int32_t>(l)));
}

// ---- HostWidget ----------------------------------------------------------------
HostWidget::HostWidget(Window* w, QWidget* parent) : QWidget(parent), w_(w) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void HostWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  std::lock_guard<std::mutex> lock(w_->bufMu);
  if (!w_->buffer.isNull()) p.drawImage(0, 0, w_->buffer);
}

static void PostMouse(Window* w, QWidget* self, unsigned msg, QMouseEvent* e) {
  QPoint pos = e->position().toPoint();
  Window* target = w;
  Window* cap = GetCapture();
  if (cap && cap != w) {
    // Positions for the capturing window are in its own client coordinates.
    QPoint g = self->mapToGlobal(pos);
    Point p{g.x(), g.y()};
    ScreenToClient(cap, &p);
    target = cap;
    pos = QPoint(p.x, p.y);
  }
  PostInput(target, msg, MouseKeyFlags(e->buttons(), e->modifiers()), PackPoint(pos.x(), pos.y()));
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) { SetKeyDown(kVkLButton, true); PostMouse(w_, this, kWmLButtonDown, e); }
  else if (e->button() == Qt::RightButton) { SetKeyDown(kVkRButton, true); PostMouse(w_, this, kWmRButtonDown, e); }
  else if (e->button() == Qt::MiddleButton) PostMouse(w_, this, kWmMButtonDown, e);
}
void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) { SetKeyDown(kVkLButton, false); PostMouse(w_, this, kWmLButtonUp, e); }
  else if (e->button() == Qt::RightButton) { SetKeyDown(kVkRButton, false); PostMouse(w_, this, kWmRButtonUp, e); }
  else if (e->button() == Qt::MiddleButton) PostMouse(w_, this, kWmMButtonUp, e);
}
void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  bool dbl = (w_->classStyle & kCsDblClks) != 0;
  if (e->button() == Qt::LeftButton) PostMouse(w_, this, dbl ? kWmLButtonDblClk : kWmLButtonDown, e);
  else if (e->button() == Qt::RightButton) PostMouse(w_, this, dbl ? kWmRButtonDblClk : kWmRButtonDown, e);
}
void HostWidget::mouseMoveEvent(QMouseEvent* e) { PostMouse(w_, this, kWmMouseMove, e); }
void HostWidget::wheelEvent(QWheelEvent* e) {
  QPoint g = e->globalPosition().toPoint();
  int delta = e->angleDelta().y();
  PostInput(w_, kWmMouseWheel,
            MakeWParam(MouseKeyFlags(e->buttons(), e->modifiers()), static_cast<unsigned>(delta)),
            PackPoint(g.x(), g.y()));
}
void HostWidget::leaveEvent(QEvent*) {
  bool post = false;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    post = Alive(w_) && w_->trackLeave;
    if (post) w_->trackLeave = false;  // tracking ends with the message
  }
  if (post) PostInput(w_, kWmMouseLeave, 0, 0);
}
void HostWidget::keyPressEvent(QKeyEvent* e) {
  if (w_->kind == Kind::Dialog) {
    // Return and Escape act at once, like a click on the button they stand for.
    ServeQueuedInput();
    if (!Alive(w_)) return;
    if (DialogKey(w_, VirtualKeyOf(e->key()))) return;
  }
  PostKey(w_, e, true);
}
void HostWidget::keyReleaseEvent(QKeyEvent* e) { PostKey(w_, e, false); }
void HostWidget::resizeEvent(QResizeEvent*) {
  if (!w_->parent) return;  // the frame reports top-level sizes
}
void HostWidget::moveEvent(QMoveEvent*) {}
void HostWidget::closeEvent(QCloseEvent* e) { e->ignore(); }

// ---- FrameWidget ---------------------------------------------------------------
FrameWidget::FrameWidget(Window* w) : QWidget(nullptr), w_(w) {
  client_ = new HostWidget(w, this);
  client_->show();
}

void FrameWidget::setMenuBar(QMenuBar* bar) {
  bar_ = bar;
  layoutChildren();
}

void FrameWidget::layoutChildren() {
  int mh = 0;
  if (bar_) {
    mh = bar_->heightForWidth(width());
    if (mh <= 0) mh = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, width(), mh);
    bar_->show();
  }
  if (w_->kind == Kind::Dialog && w_->menuBarHeight > 0 && mh != w_->menuBarHeight) {
    // A dialog's controls are laid out for its client area: when the bar's
    // height changes (shown, restyled), the frame follows, not the client.
    int grow = mh - w_->menuBarHeight;
    w_->menuBarHeight = mh;
    resize(width(), height() + grow);  // lays out again
    // Grown where it stands, a shown dialog may reach past the screen.
    if (isVisible()) FitToScreen(w_);
    return;
  }
  client_->setGeometry(0, mh, width(), std::max(0, height() - mh));
  if (w_->menuBarHeight != mh) {
    w_->menuBarHeight = mh;
    SetCachedGeometry(w_, x(), y(), w_->windowRect.right - w_->windowRect.left,
                      w_->windowRect.bottom - w_->windowRect.top, true);
  }
}

void FrameWidget::resizeEvent(QResizeEvent*) {
  layoutChildren();
  if (!Alive(w_)) return;
  QRect g = geometry();
  SetCachedGeometry(w_, g.x(), g.y(), g.width(), g.height(), true);
}

void FrameWidget::moveEvent(QMoveEvent*) {
  if (!Alive(w_)) return;
  QRect g = geometry();
  SetCachedGeometry(w_, g.x(), g.y(), g.width(), g.height(), true);
}

void FrameWidget::closeEvent(QCloseEvent* e) {
  // The close box is a system command; the procedure decides.
  e->ignore();
  if (Alive(w_)) SendNotifyMessage(w_, kWmSysCommand, kScClose, 0);
}

// ---- subclassed controls -------------------------------------------------------
namespace {
thread_local bool tBuiltinInput = false;

// The message a Qt input event stands for, in the control's coordinates.
bool InputMessage(Window* w, QWidget* widget, QEvent* e, unsigned* msg, WParam* wp, LParam* lp) {
  switch (e->type()) {
    case QEvent::KeyPress: case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      int vk = VirtualKeyOf(ke->key());
      if (!vk) return false;
      bool down = e->type() == QEvent::KeyPress;
      *msg = down ? kWmKeyDown : kWmKeyUp;
      *wp = static_cast<WParam>(vk);
      *lp = static_cast<LParam>(static_cast<std::int32_t>(1u | (down ? 0u : (3u << 30))));
      return true;
    }
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      bool right = me->button() == Qt::RightButton;
      switch (e->type()) {
        case QEvent::MouseButtonPress: *msg = right ? kWmRButtonDown : kWmLButtonDown; break;
        case QEvent::MouseButtonRelease: *msg = right ? kWmRButtonUp : kWmLButtonUp; break;
        case QEvent::MouseButtonDblClick: *msg = right ? kWmRButtonDblClk : kWmLButtonDblClk; break;
        default: *msg = kWmMouseMove; break;
      }
      QWidget* outer = w->outer;
      QPoint p = outer ? widget->mapTo(outer, me->position().toPoint()) : me->position().toPoint();
      *wp = MouseKeyFlags(me->buttons(), me->modifiers());
      *lp = PackPoint(p.x(), p.y());
      return true;
    }
    default: return false;
  }
}
}  // namespace

void BuiltinInputWanted() { tBuiltinInput = true; }

bool SubclassedControlInput(Window* w, QWidget* widget, QEvent* e) {
  WndProc proc;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(w)) return false;
    proc = w->proc;
  }
  if (proc == BuiltinProc(w->kind)) return false;
  unsigned msg = 0;
  WParam wp = 0;
  LParam lp = 0;
  if (!InputMessage(w, widget, e, &msg, &wp, &lp)) return false;
  bool outer = tBuiltinInput;
  tBuiltinInput = false;
  CallProc(w, msg, wp, lp);
  bool wanted = tBuiltinInput;
  tBuiltinInput = outer;
  if (!wanted || !Alive(w)) return true;
  if (msg == kWmKeyDown) {
    // A character for the key goes through the procedure too, as the
    // message loop would translate it.
    auto* ke = static_cast<QKeyEvent*>(e);
    if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 32) {
      tBuiltinInput = false;
      CallProc(w, kWmChar, ke->text().at(0).unicode(), lp);
      wanted = tBuiltinInput;
      tBuiltinInput = outer;
      return !wanted;
    }
  }
  return false;
}

// ---- application-wide event filter ---------------------------------------------
namespace {
// A message box or common dialog is a Qt window of its own, parented to its
// owner's widget. As on the classic system it is no part of its owner: an
// owner that a modal dialog holds disabled does not take the box's input
// away with it (else a box asked from inside that dialog takes no answer).
bool InNativeDialog(const QWidget* widget, const Window* w) {
  const QWidget* top = widget->window();
  return top->windowType() == Qt::Dialog && w->outer && w->outer->window() != top;
}

// A press or key that a widget other than a window's client area takes at
// once, where the client area would have queued it.
bool TakenAtOnce(const QWidget* widget, const QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick: case QEvent::KeyPress:
      return dynamic_cast<const HostWidget*>(widget) == nullptr;
    default: return false;
  }
}

// Escape in a window that holds its owner, outside the pop-ups of its
// controls (a dropped list closes first), is its close box.
bool HolderEscape(Window* holder, QWidget* widget, QEvent* e) {
  if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape || widget->window() != holder->outer) return false;
  if (dynamic_cast<HostWidget*>(widget)) ServeQueuedInput();  // keys typed before it first
  if (Alive(holder)) SendNotifyMessage(holder, kWmSysCommand, kScClose, 0);
  return true;
}

class Filter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* widget = qobject_cast<QWidget*>(obj);
    if (!widget) return false;
    if (TakenAtOnce(widget, e)) {
      // Clicks and keys the client areas queued before this one are read
      // first (a rectangle's second corner on the image before the dialog's
      // button that takes the rectangle), however busy the machine. What
      // they do may disable or destroy this widget's window, which the
      // checks below then see.
      QPointer<QWidget> target(widget);
      ServeQueuedInput();
      if (!target) return true;
    }
    switch (e->type()) {
      case QEvent::FocusIn: {
        Window* w = WindowOfWidget(widget);
        if (w && (ClientWidget(w) == widget || w->outer == widget)) FocusChanged(w);
        break;
      }
      case QEvent::KeyPress: {
        Window* w = WindowOfWidget(widget);
        if (w && InNativeDialog(widget, w)) break;
        if (w && InputRefused(w)) return true;
        if (Window* holder = HolderOf(w); holder && HolderEscape(holder, widget, e)) return true;
        if (!w || w->kind == Kind::App || w->kind == Kind::Dialog) break;
        if (SubclassedControlInput(w, widget, e)) return true;
        // Keys on controls: dialog navigation keys first, and the message
        // loop sees the key too, as it would on the control's window.
        auto* ke = static_cast<QKeyEvent*>(e);
        if (DialogKey(w, VirtualKeyOf(ke->key()))) return true;
        break;
      }
      case QEvent::KeyRelease: case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: case QEvent::MouseMove: case QEvent::Wheel: {
        Window* w = WindowOfWidget(widget);
        if (w && InNativeDialog(widget, w)) break;
        // A disabled window (or one inside it) gets no input, though it
        // keeps its look.
        if (w && InputRefused(w)) return true;
        // A press on an owner held by a tool window (not in a menu it
        // opened from the keyboard) brings that window forward.
        if (w && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
            widget->window()->windowType() != Qt::Popup) {
          QPointer<QWidget> target(widget);
          BringHolderForward(w);
          if (!target) return true;
        }
        if (!w || w->kind == Kind::App || w->kind == Kind::Dialog || e->type() == QEvent::Wheel) break;
        return SubclassedControlInput(w, widget, e);
      }
      default: break;
    }
    return false;
  }
};
}  // namespace

void InstallEventFilter() { qApp->installEventFilter(new Filter); }

}  // namespace plat::detail

namespace plat {
void InstallEventFilter() { detail::InstallEventFilter(); }

bool TranslateMessage(const Msg* msg) {
  if (!msg) return false;
  if (msg->message != kWmKeyDown && msg->message != kWmSysKeyDown) return false;
  unsigned ch = (static_cast<std::uint32_t>(msg->lParam) >> 16) & 0xFFu;
  if (!ch) return false;
  unsigned m = msg->message == kWmKeyDown ? kWmChar : kWmSysChar;
  std::uint32_t l = static_cast<std::uint32_t>(msg->lParam) & ~(0xFFu << 16);
  return PostMessage(msg->window, m, ch, static_cast<LParam>(static_cast<std::int32_t>(l)));
}
}  // namespace plat
