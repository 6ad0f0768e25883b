// Keyboard access to the menu bar (F10, a lone Alt) and the bar's geometry
// as shown (item rectangles, bar information, the bar-height metric).
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>

#include "extras.h"
#include "host_widget.h"
#include "platform/menus.h"

namespace plat::detail {
namespace {

// The bar the keyboard is on (GUI thread only).
struct MenuKeys {
  bool active = false;
  Window* window = nullptr;
  QPointer<QMenuBar> bar;
  int index = -1;
  QPointer<QFrame> mark;  // outlines the highlighted item
};
MenuKeys& Keys() {
  static MenuKeys k;
  return k;
}

std::atomic<bool> gAltAlone{false};   // Alt is down and no other key came
std::atomic<bool> gLoneAlt{false};    // Alt went up alone, not yet consumed

bool Selectable(QAction* a) { return a && !a->isSeparator() && a->isVisible(); }

void Leave() {
  MenuKeys& k = Keys();
  k.active = false;
  if (k.mark) k.mark->hide();
}

void Highlight() {
  MenuKeys& k = Keys();
  if (!k.bar || k.index < 0 || k.index >= k.bar->actions().size()) return Leave();
  // The outline belongs to the bar it marks: a bar taken by the keyboard
  // after another one gets an outline of its own.
  if (k.mark && k.mark->parentWidget() != k.bar) {
    k.mark->deleteLater();
    k.mark = nullptr;
  }
  if (!k.mark) {
    k.mark = new QFrame(k.bar);
    k.mark->setFrameStyle(QFrame::Box | QFrame::Plain);
    k.mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  k.mark->setGeometry(k.bar->actionGeometry(k.bar->actions()[k.index]));
  k.mark->show();
  k.mark->raise();
}

void Move(int step) {
  MenuKeys& k = Keys();
  const auto actions = k.bar->actions();
  const int n = static_cast<int>(actions.size());
  for (int i = 1; i <= n; ++i) {
    const int at = ((k.index + step * i) % n + n) % n;
    if (Selectable(actions[at])) {
      k.index = at;
      break;
    }
  }
  Highlight();
}

void Open() {
  MenuKeys& k = Keys();
  QAction* a = k.bar->actions().value(k.index);
  if (!Selectable(a) || !a->isEnabled()) return;
  if (!a->menu()) {
    // A command on the bar itself.
    Leave();
    a->trigger();
    return;
  }
  if (k.mark) k.mark->hide();
  k.bar->setActiveAction(a);  // shows the pop-up, filled from the menu data
  QMenu* popup = a->menu();
  for (QAction* item : popup->actions())
    if (Selectable(item) && item->isEnabled()) {
      popup->setActiveAction(item);
      break;
    }
  // Escape in the pop-up returns to the bar; a choice ends the mode.
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = QObject::connect(popup, &QMenu::aboutToHide, popup, [once] {
    QObject::disconnect(*once);
    QMetaObject::invokeMethod(qApp, [] { if (Keys().active && !QApplication::activePopupWidget()) Highlight(); },
                              Qt::QueuedConnection);
  });
}

// The item whose '&' letter is ch, -1 when none.
int MnemonicItem(QMenuBar* bar, QChar ch) {
  const auto actions = bar->actions();
  for (int i = 0; i < actions.size(); ++i) {
    const QString t = actions[i]->text();
    const qsizetype amp = t.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < t.size() && t[amp + 1].toLower() == ch.toLower() && Selectable(actions[i])) return i;
  }
  return -1;
}

// Keys while the bar has the keyboard; true when consumed.
bool BarKey(QObject* target, QKeyEvent* e) {
  MenuKeys& k = Keys();
  if (!k.bar || !Alive(k.window)) {
    Leave();
    return false;
  }
  QWidget* popup = QApplication::activePopupWidget();
  if (popup) {
    // Keys meant for the open pop-up go there, whichever widget Qt gave them to.
    // A menu hands keys it has no use for (Right on an item without a
    // sub-menu) on to the bar: such a key is not sent back to it again.
    static bool forwarding = false;
    if (popup == target || !qobject_cast<QMenu*>(popup) || forwarding) return false;
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat());
    forwarding = true;
    QApplication::sendEvent(popup, &copy);
    forwarding = false;
    return true;
  }
  if (e->type() != QEvent::KeyPress) return true;
  switch (e->key()) {
    case Qt::Key_Left: Move(-1); break;
    case Qt::Key_Right: Move(1); break;
    case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Return: case Qt::Key_Enter: Open(); break;
    default: {
      const int item = e->text().isEmpty() ? -1 : MnemonicItem(k.bar, e->text()[0]);
      if (item >= 0) {
        k.index = item;
        Open();
      } else {
        Leave();  // Escape, F10, Alt and every other key give the keyboard back
      }
    }
  }
  return true;
}

bool IsControl(Window* w) { return w && w->kind != Kind::App && w->kind != Kind::Dialog; }

class KeyWatcher : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const bool press = e->type() == QEvent::KeyPress;
        if (Keys().active) return BarKey(obj, ke);
        if (ke->key() == Qt::Key_Alt) {
          if (press && !ke->isAutoRepeat()) gAltAlone = true;
          if (!press && gAltAlone.exchange(false)) gLoneAlt = true;
        } else if (press) {
          gAltAlone = false;
        }
        // Windows of registered classes get these keys as messages and the
        // default procedure opens the bar; controls have no procedure of
        // the program's, so the bar opens here.
        Window* w = WindowOfWidget(qobject_cast<QWidget*>(obj));
        if (!IsControl(w)) return false;
        const bool f10 = ke->key() == Qt::Key_F10 && !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        if ((f10 && !press) || (!press && ke->key() == Qt::Key_Alt && LoneAltReleased())) {
          EnterMenuKeyboardMode(w);
          return true;
        }
        return f10;
      }
      case QEvent::MouseButtonPress:
        gAltAlone = false;
        if (Keys().active && !QApplication::activePopupWidget()) Leave();
        return false;
      default:
        return false;
    }
  }
};

}  // namespace

void InstallMenuKeys() { qApp->installEventFilter(new KeyWatcher); }

bool LoneAltReleased() { return gLoneAlt.exchange(false); }

void EnterMenuKeyboardMode(Window* w) {
  Window* top = Alive(w) ? GetAncestorRoot(w) : nullptr;
  if (!top) return;
  RunOnGuiThread([top] {
    QMenuBar* bar = Alive(top) ? MenuBarOf(top) : nullptr;
    if (!bar || bar->actions().isEmpty()) return;
    MenuKeys& k = Keys();
    if (!bar->property("qnMenuKeys").toBool()) {
      bar->setProperty("qnMenuKeys", true);
      QObject::connect(bar, &QMenuBar::triggered, bar, [] { Leave(); });
    }
    k.window = top;
    k.bar = bar;
    k.index = -1;
    k.active = true;
    Move(1);
  });
}

void GiveQueuedKeysToMenuBar(Window* w) {
  Window* top = Alive(w) ? GetAncestorRoot(w) : nullptr;
  if (!top) return;
  // The keys reached the window's queue in the order typed, behind the key
  // that opened the bar; the bar handles them before any key Qt has not
  // delivered yet. The first key that gives the keyboard back ends the
  // hand-over: the keys after it stay queued for the window.
  const auto barHasKeys = [top] {
    bool active = false;
    RunOnGuiThread([&] { active = Keys().active && Keys().window == top && Keys().bar; });
    return active;
  };
  Msg m;
  while (barHasKeys() && TakeQueuedKey(top, &m)) {
    const bool press = m.message == kWmKeyDown || m.message == kWmSysKeyDown;
    const int vk = static_cast<int>(m.wParam);
    const unsigned ch = (static_cast<std::uint32_t>(m.lParam) >> 16) & 0xFFu;
    // Bit 29 is Alt held, which F10 and Alt themselves also carry.
    const bool alt = (m.lParam & (1 << 29)) != 0 && vk != kVkF10 && vk != kVkMenu;
    bool taken = false;
    RunOnGuiThread([&] {
      // A bar left meanwhile (a click, on the GUI thread while this thread
      // took the key) hands the key back to the window.
      if (!Keys().active || !Keys().bar) return;
      QKeyEvent key(press ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyOf(vk),
                    alt ? Qt::AltModifier : Qt::NoModifier, ch >= 0x20 && ch < 0x7F ? QString(QChar(ch)) : QString());
      // The key is itself the oldest input queued: the open pop-up takes
      // it without first serving the keys queued behind it.
      QueuedInputTurn turn;
      BarKey(Keys().bar, &key);
      taken = true;
    });
    if (!taken) PostMessage(m.window, m.message, m.wParam, m.lParam);
  }
}

int MenuBarHeightMetric() {
  // The height of a one-line bar in the current style.
  QMenuBar bar;
  bar.setNativeMenuBar(false);
  bar.addAction(QStringLiteral("File"));
  return bar.sizeHint().height();
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

namespace {
// A rectangle of the bar's widget in our screen coordinates (the frame's
// cached place plus the bar's offset in it). GUI thread.
Rect OnScreen(Window* w, QMenuBar* bar, const QRect& r) {
  QPoint inFrame = bar->mapTo(bar->window(), r.topLeft());
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  const int x = w->windowRect.left + inFrame.x(), y = w->windowRect.top + inFrame.y();
  return Rect{x, y, x + r.width(), y + r.height()};
}
}  // namespace

bool GetMenuItemRect(Window* w, Menu* menu, unsigned position, Rect* rect) {
  if (!Alive(w) || !rect || !menu || GetMenu(w) != menu) return false;
  bool ok = false;
  RunOnGuiThread([&] {
    QMenuBar* bar = Alive(w) ? MenuBarOf(w) : nullptr;
    if (!bar || position >= static_cast<unsigned>(bar->actions().size())) return;
    const QRect g = bar->actionGeometry(bar->actions()[static_cast<int>(position)]);
    if (g.isEmpty()) return;
    *rect = OnScreen(w, bar, g);
    ok = true;
  });
  return ok;
}

bool GetMenuBarInfo(Window* w, long objectId, long item, MenuBarInfo* info) {
  if (!Alive(w) || !info || objectId != kObjIdMenu || item < 0) return false;
  bool ok = false;
  RunOnGuiThread([&] {
    QMenuBar* bar = Alive(w) ? MenuBarOf(w) : nullptr;
    if (!bar || item > bar->actions().size()) return;
    const QRect g = item == 0 ? bar->rect() : bar->actionGeometry(bar->actions()[static_cast<int>(item - 1)]);
    info->bar = OnScreen(w, bar, g);
    info->menu = GetMenu(w);
    const MenuKeys& k = Keys();
    info->barFocused = k.active && k.window == w;
    info->focused = info->barFocused && item > 0 && k.index == item - 1;
    ok = true;
  });
  return ok;
}

}  // namespace plat
