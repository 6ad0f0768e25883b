// Test driver for window scroll bars, tool tips, window icons and the cursor.
#include <QAbstractSlider>
#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QToolTip>

#include "extras.h"
#include "platform/testdriver_extras.h"

namespace plat::test {
using namespace detail;

// Works a window's own scroll bars and reads back tool tips, icons and the cursor for a test. Each
// function runs its widget work through RunOnGuiThread and returns a plain value that reads as
// empty or false when the window is gone. Scrolling refuses a hidden or disabled bar, as a user
// could not reach it. Codes 4 and 5 set the thumb, with 5 leaving it held, and return early, while
// steps, pages and jumps to an end finish with EndWindowBarAction.
void ScrollWindowBar(Window* w, int kind, int code, int position) {
  RunOnGuiThread([&] {
    QAbstractSlider* s = Alive(w) ? WindowScrollBarWidget(w, kind) : nullptr;
    if (!s || !s->isVisible() || !s->isEnabled()) return;
    switch (code) {
      case 0: s->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
      case 1: s->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
      case 2: s->triggerAction(QAbstractSlider::SliderPageStepSub); break;
      case 3: s->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
      case 4: s->setSliderDown(true); s->setSliderPosition(position); s->setSliderDown(false); return;
      case 5: s->setSliderDown(true); s->setSliderPosition(position); return;
      case 6: s->triggerAction(QAbstractSlider::SliderToMinimum); break;
      case 7: s->triggerAction(QAbstractSlider::SliderToMaximum); break;
      default: return;
    }
    EndWindowBarAction(w, kind);
  });
}

bool WindowBarVisible(Window* w, int kind) {
  bool shown = false;
  RunOnGuiThread([&] {
    QAbstractSlider* s = Alive(w) ? WindowScrollBarWidget(w, kind) : nullptr;
    // Asks whether the bar itself was hidden, so it counts as shown even while its window is not
    // yet on screen.
    shown = s && !s->isHidden();
  });
  return shown;
}

bool WindowBarEnabled(Window* w, int kind) {
  bool enabled = false;
  RunOnGuiThread([&] {
    QAbstractSlider* s = Alive(w) ? WindowScrollBarWidget(w, kind) : nullptr;
    enabled = s && s->isEnabled();
  });
  return enabled;
}

namespace {
// Qt hides a tip after a delay; a test reads the next one at once.
void CloseToolTips() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("QTipLabel")) top->hide();
}
}  // namespace

std::string HoverToolTip(Window* w, int x, int y) {
  std::string text;
  RunOnGuiThread([&] {
    QWidget* widget = Alive(w) ? ClientWidget(w) : nullptr;
    if (!widget) return;
    CloseToolTips();
    QHelpEvent e(QEvent::ToolTip, QPoint(x, y), widget->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(widget, &e);
    // The event was handled before sendEvent returned, so the tip can be read now; the earlier
    // close keeps an old tip from being taken for this one.
    if (QToolTip::isVisible()) text = Utf8(QToolTip::text());
    CloseToolTips();
  });
  return text;
}

std::vector<std::uint32_t> WindowIcon(Window* w) {
  std::vector<std::uint32_t> out;
  RunOnGuiThread([&] {
    QWidget* o = WidgetOf(Alive(w) ? GetAncestorRoot(w) : nullptr);
    if (!o || o->windowIcon().isNull()) return;
    // Qt does not enlarge a smaller icon, so there may be fewer than 1024 pixels. Alpha is kept in
    // the top byte.
    const QImage img = o->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) out.push_back(reinterpret_cast<const std::uint32_t*>(img.constScanLine(y))[x]);
  });
  return out;
}

bool CursorHidden() {
  bool hidden = false;
  RunOnGuiThread([&] {
    const QCursor* c = QApplication::overrideCursor();
    hidden = c && c->shape() == Qt::BlankCursor;
  });
  return hidden;
}

}  // namespace plat::test
