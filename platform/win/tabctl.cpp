// Tab controls: a tab strip whose changes by the user the parent may refuse.
// A multi-line strip too narrow for its tabs lays them out in rows of its
// own (TabRowLayout) and paints them with the style's tab shapes; one that
// fits, and a single-line strip, is the bar's own single row.
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

#include "control_data.h"
#include "platform/controls.h"
#include "platform/tab_rows.h"

namespace plat::detail {

namespace {

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Tab bar whose changes by the user can be refused by the parent.
class TabWidget : public QTabBar {
 public:
  TabWidget(Window* w, QWidget* parent)
      : QTabBar(parent), w_(w), multiline_((w->style & kTcsMultiline) != 0) {
    setFocusPolicy(Qt::NoFocus);
    // Rows take the place of the arrows that scroll a narrow strip.
    if (multiline_) setUsesScrollButtons(false);
  }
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

  // The tabs' places when they lie in rows; empty when they fit one row,
  // which the bar lays out itself.
  std::vector<QRect> Rows() const {
    if (!multiline_ || count() == 0 || WholeWidth() <= width()) return {};
    std::vector<int> widths;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
      const QSize hint = tabSizeHint(i);
      widths.push_back(hint.width());
      height = std::max(height, hint.height());
    }
    std::vector<QRect> rows;
    for (const Rect& r : TabRowLayout(widths, width(), height)) rows.push_back(ToQRect(r));
    return rows;
  }
  // The height of the strip: what lies below it is the tabs' page.
  int StripHeight() const {
    const std::vector<QRect> rows = Rows();
    return rows.empty() ? sizeHint().height() : rows.back().bottom() + 1;
  }
  int RowCount() const {
    const std::vector<QRect> rows = Rows();
    int count = 1;
    for (size_t i = 1; i < rows.size(); ++i) count += rows[i].top() != rows[i - 1].top();
    return count;
  }
  // Where tab index lies in the strip; false for no such tab.
  bool ItemRect(int index, Rect* r) const {
    if (index < 0 || index >= count()) return false;
    const std::vector<QRect> rows = Rows();
    const QRect q = rows.empty() ? tabRect(index) : rows[static_cast<size_t>(index)];
    *r = Rect{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
    return true;
  }

  // What each tab needs and how much of it shows: a single-line strip too
  // narrow for its tabs elides their labels or scrolls them behind its
  // arrows.
  std::vector<TabRoom> Rooms() const {
    const std::vector<QRect> rows = Rows();
    int shownRight = width();
    for (const QToolButton* arrow : findChildren<QToolButton*>())
      if (arrow->isVisible()) shownRight = std::min(shownRight, arrow->x());
    std::vector<TabRoom> rooms;
    for (int i = 0; i < count(); ++i) {
      const QRect r = rows.empty() ? tabRect(i) : rows[static_cast<size_t>(i)];
      const int shown = std::max(0, std::min(r.right() + 1, shownRight) - std::max(r.left(), 0));
      rooms.push_back({Utf8(tabText(i)), tabSizeHint(i).width(), shown});
    }
    return rooms;
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { UserSelect(TabAt(e->position().toPoint())); }

  void paintEvent(QPaintEvent* e) override {
    const std::vector<QRect> rows = Rows();
    if (rows.empty()) {
      QTabBar::paintEvent(e);
      return;
    }
    QStylePainter p(this);
    const int current = currentIndex();
    const int bottom = rows.back().bottom() + 1;
    if (drawBase()) {
      // The line the selected tab opens onto, under the last row.
      QStyleOptionTabBarBase base;
      base.initFrom(this);
      base.shape = shape();
      const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
      base.rect = QRect(0, bottom - overlap, width(), overlap);
      base.tabBarRect = QRect(0, 0, width(), bottom);
      if (current >= 0) base.selectedTabRect = rows[static_cast<size_t>(current)];
      p.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
    }
    auto draw = [&](int i) {
      const QRect& r = rows[static_cast<size_t>(i)];
      QStyleOptionTab opt;
      initStyleOption(&opt, i);
      opt.rect = r;
      // The bar elided the label for the single row it would have had.
      const int cut = tabSizeHint(i).width() - r.width();
      opt.text = tabText(i);
      if (cut > 0)
        opt.text = fontMetrics().elidedText(opt.text, Qt::ElideRight, fontMetrics().horizontalAdvance(opt.text) - cut);
      opt.state &= ~QStyle::State_MouseOver;
      const bool first = i == 0 || rows[static_cast<size_t>(i - 1)].top() != r.top();
      const bool last = i + 1 == count() || rows[static_cast<size_t>(i + 1)].top() != r.top();
      opt.position = first && last ? QStyleOptionTab::OnlyOneTab
                     : first       ? QStyleOptionTab::Beginning
                     : last        ? QStyleOptionTab::End
                                   : QStyleOptionTab::Middle;
      opt.selectedPosition = !first && current == i - 1  ? QStyleOptionTab::PreviousIsSelected
                             : !last && current == i + 1 ? QStyleOptionTab::NextIsSelected
                                                         : QStyleOptionTab::NotAdjacent;
      // A chosen tab stands out of its row towards the page; above the last
      // row that would cover the row below.
      p.save();
      if (r.bottom() + 1 < bottom) p.setClipRect(QRect(0, r.top(), width(), r.height()));
      p.drawControl(QStyle::CE_TabBarTab, opt);
      p.restore();
    };
    // The selected tab last, over its neighbours.
    for (int i = 0; i < count(); ++i)
      if (i != current) draw(i);
    if (current >= 0 && current < count()) draw(current);
  }

 private:
  int TabAt(const QPoint& at) const {
    const std::vector<QRect> rows = Rows();
    if (rows.empty()) return tabAt(at);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].contains(at)) return static_cast<int>(i);
    return -1;
  }
  // The width that shows every tab whole, side by side.
  int WholeWidth() const {
    int total = 0;
    for (int i = 0; i < count(); ++i) total += tabSizeHint(i).width();
    return total;
  }

  Window* w_;
  bool multiline_;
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
    case kTcmGetRowCount: return t->RowCount();
    case kTcmGetItemRect: return lParam && t->ItemRect(static_cast<int>(wParam), reinterpret_cast<Rect*>(lParam)) ? 1 : 0;
    case kTcmAdjustRect: {
      auto* r = reinterpret_cast<Rect*>(lParam);
      int h = t->StripHeight();
      if (wParam == 0) r->top += h; else r->top -= h;
      return 0;
    }
  }
  handled = false;
  return 0;
}

bool UserSelectTab(Window* w, int index) { return static_cast<TabWidget*>(w->control->widget)->UserSelect(index); }

std::vector<TabRoom> TabRooms(Window* w) { return static_cast<const TabWidget*>(w->control->widget)->Rooms(); }

int TabStripHeight(Window* w) { return static_cast<const TabWidget*>(w->control->widget)->StripHeight(); }

}  // namespace plat::detail

namespace plat {

std::vector<Rect> TabRowLayout(const std::vector<int>& widths, int stripWidth, int rowHeight) {
  std::vector<Rect> rects;
  rects.reserve(widths.size());
  int x = 0, y = 0;
  for (int width : widths) {
    width = std::max(0, width);
    if (x > 0 && x + width > stripWidth) {
      x = 0;
      y += rowHeight;
    }
    const int right = x == 0 ? std::min(width, std::max(0, stripWidth)) : x + width;
    rects.push_back(Rect{x, y, right, y + rowHeight});
    x = right;
  }
  return rects;
}

}  // namespace plat
