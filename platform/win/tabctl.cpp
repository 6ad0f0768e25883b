// Tab controls: a tab strip whose changes by the user the parent may refuse.
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

#include "control_data.h"

namespace plat::detail {

namespace {

// Tab bar whose changes by the user can be refused by the parent.
class TabWidget : public QTabBar {
 public:
  TabWidget(Window* w, QWidget* parent) : QTabBar(parent), w_(w) { setFocusPolicy(Qt::NoFocus); }
  // Asks the parent, then changes; returns whether the change happened.
  bool UserSelect(int index) {
    if (index < 0 || index >= count() || index == currentIndex()) return false;
    NotifyHeader hdr{w_, static_cast<std::uintptr_t>(w_->id), kTcnSelChanging};
    if (w_->parent && Notify(w_->parent, kWmNotify, static_cast<WParam>(w_->id), reinterpret_cast<LParam>(&hdr)) != 0)
      return false;
    {
      Suppress s(w_->control);
      setCurrentIndex(index);
    }
    hdr.code = kTcnSelChange;
    if (w_->parent) Notify(w_->parent, kWmNotify, static_cast<WParam>(w_->id), reinterpret_cast<LParam>(&hdr));
    return true;
  }

  // What each tab needs and how much of it shows: a strip too narrow for
  // its tabs elides their labels or scrolls them behind its arrows.
  std::vector<TabRoom> Rooms() const {
    int shownRight = width();
    for (const QToolButton* arrow : findChildren<QToolButton*>())
      if (arrow->isVisible()) shownRight = std::min(shownRight, arrow->x());
    std::vector<TabRoom> rooms;
    for (int i = 0; i < count(); ++i) {
      const QRect r = tabRect(i);
      const int shown = std::max(0, std::min(r.right() + 1, shownRight) - std::max(r.left(), 0));
      rooms.push_back({Utf8(tabText(i)), tabSizeHint(i).width(), shown});
    }
    return rooms;
  }
  // The width that shows every tab whole, side by side.
  int WholeWidth() const {
    int total = 0;
    for (int i = 0; i < count(); ++i) total += tabSizeHint(i).width();
    return total;
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    UserSelect(tabAt(e->position().toPoint()));
  }

 private:
  Window* w_;
};

}  // namespace

QWidget* CreateTab(Window* w, QWidget* parent) { return new TabWidget(w, parent); }

LResult TabMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  ControlData* d = w->control;
  QWidget* widget = d->widget;
  auto* t = static_cast<TabWidget*>(widget);
  Suppress x(d);
  handled = true;
  switch (message) {
    case kTcmGetItemCount: return t->count();
    case kTcmInsertItem: return t->insertTab(static_cast<int>(wParam), QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
    case kTcmDeleteItem: t->removeTab(static_cast<int>(wParam)); return 1;
    case kTcmDeleteAllItems: while (t->count()) t->removeTab(0); return 1;
    case kTcmGetCurSel: return t->currentIndex();
    case kTcmSetCurSel: { int old = t->currentIndex(); t->setCurrentIndex(static_cast<int>(wParam)); return old; }
    case kTcmAdjustRect: {
      auto* r = reinterpret_cast<Rect*>(lParam);
      int h = t->sizeHint().height();
      if (wParam == 0) r->top += h; else r->top -= h;
      return 0;
    }
  }
  handled = false;
  return 0;
}

bool UserSelectTab(Window* w, int index) { return static_cast<TabWidget*>(w->control->widget)->UserSelect(index); }

std::vector<TabRoom> TabRooms(Window* w) { return static_cast<const TabWidget*>(w->control->widget)->Rooms(); }

int TabStripWholeWidth(Window* w) { return static_cast<const TabWidget*>(w->control->widget)->WholeWidth(); }

}  // namespace plat::detail
