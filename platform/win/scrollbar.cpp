// Scroll bar controls and track bars: both are sliders with a range and a
// position; a scroll bar moves only when its owner sets the position.
#include <QAbstractSlider>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>

#include "control_data.h"

namespace plat::detail {

// Builds the Qt sliders behind scroll bar controls and track bars and answers the messages sent to
// them. User input flows outward: the connections made in CreateSlider translate a Qt action with
// ScrollCodeOf and notify the parent window. Owner messages flow inward: SliderMessage changes the
// range, page and position in ControlData, then copies them to the widget. Both directions share
// that record, and its suppress flag keeps an owner's change from being reported back as a user
// action.
int ScrollCodeOf(int sliderAction) {
  switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepAdd: return kSbLineDown;
    case QAbstractSlider::SliderSingleStepSub: return kSbLineUp;
    case QAbstractSlider::SliderPageStepAdd: return kSbPageDown;
    case QAbstractSlider::SliderPageStepSub: return kSbPageUp;
    case QAbstractSlider::SliderToMinimum: return kSbTop;
    case QAbstractSlider::SliderToMaximum: return kSbBottom;
    case QAbstractSlider::SliderMove: return kSbThumbTrack;
    default: return -1;
  }
}

// The slider is both sender and context of the connections, so they end with it. The lambdas hold
// w as a bare pointer, so w must outlive the slider's last signal.
QWidget* CreateSlider(Window* w, QWidget* parent) {
  QWidget* widget = nullptr;
  QAbstractSlider* s;
  bool vert;
  if (w->kind == Kind::ScrollBar) {
    vert = (w->style & kSbsVert) != 0;
    s = new QScrollBar(vert ? Qt::Vertical : Qt::Horizontal, parent);
  } else {
    vert = (w->style & kTbsVert) != 0;
    auto* sl = new QSlider(vert ? Qt::Vertical : Qt::Horizontal, parent);
    sl->setTickPosition((w->style & kTbsNoTicks) ? QSlider::NoTicks : QSlider::TicksBelow);
    s = sl;
  }
  s->setRange(0, 100);
  unsigned msg = vert ? kWmVScroll : kWmHScroll;
  bool bar = w->kind == Kind::ScrollBar;
  QObject::connect(s, &QAbstractSlider::actionTriggered, s, [w, s, msg, bar](int action) {
    if (w->control->suppress) return;
    int code = ScrollCodeOf(action);
    if (code < 0) return;
    // Qt emits actionTriggered after moving the slider position but before changing the value, so
    // this is the proposed position: from value 10, a single step of 1 reads 11 here.
    int pos = s->sliderPosition();
    // A track bar accepts the move before the parent is notified, so an owner that sends
    // kTbmGetPos from its handler already gets the new position.
    if (!bar) w->control->pos = pos;
    Notify(w->parent, msg, MakeWParam(code, static_cast<unsigned>(pos)), reinterpret_cast<LParam>(w));
    // A scroll bar moves only when its owner sets the position.
    if (bar && Alive(w)) s->setSliderPosition(w->control->pos);
  });
  QObject::connect(s, &QAbstractSlider::sliderReleased, s, [w, s, msg, bar] {
    int pos = s->sliderPosition();
    Notify(w->parent, msg, MakeWParam(kSbThumbPosition, static_cast<unsigned>(pos)), reinterpret_cast<LParam>(w));
    // Handling the first notification may destroy w, so it is checked before w->parent is read
    // again.
    if (!Alive(w)) return;
    Notify(w->parent, msg, MakeWParam(kSbEndScroll, 0), reinterpret_cast<LParam>(w));
    if (bar && Alive(w)) s->setSliderPosition(w->control->pos);
  });
  widget = s;
  return widget;
}

LResult SliderMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  ControlData* d = w->control;
  QWidget* widget = d->widget;
  auto* s = static_cast<QAbstractSlider*>(widget);
  auto apply = [&] {
    Suppress x(d);
    int top = d->max;
    // The last position is the one where the final page still fits: min 0, max 99 and page 10 give
    // 90. A page larger than the range would push this below min, which std::clamp does not allow,
    // hence the std::max.
    if (w->kind == Kind::ScrollBar && d->page > 0) top = std::max(d->min, d->max - static_cast<int>(d->page) + 1);
    s->setRange(d->min, top);
    if (d->page) s->setPageStep(static_cast<int>(d->page));
    d->pos = std::clamp(d->pos, d->min, top);
    s->setValue(d->pos);
    s->setSliderPosition(d->pos);
  };
  handled = true;
  switch (message) {
    case kSbmSetPos: { int old = d->pos; d->pos = static_cast<int>(wParam); apply(); return old; }
    case kSbmGetPos: return d->pos;
    case kSbmSetRange: case kSbmSetRangeRedraw:
      d->min = static_cast<int>(wParam); d->max = static_cast<int>(lParam); apply(); return d->pos;
    case kSbmGetRange:
      if (wParam) *reinterpret_cast<int*>(wParam) = d->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = d->max;
      return 0;
    case kSbmSetScrollInfo: {
      auto* si = reinterpret_cast<const ScrollInfo*>(lParam);
      if (si->mask & kSifRange) { d->min = si->min; d->max = si->max; }
      if (si->mask & kSifPage) d->page = si->page;
      if (si->mask & kSifPos) d->pos = si->pos;
      apply();
      return d->pos;
    }
    case kSbmGetScrollInfo: {
      auto* si = reinterpret_cast<ScrollInfo*>(lParam);
      si->min = d->min; si->max = d->max; si->page = d->page; si->pos = d->pos;
      // During a drag this runs ahead of d->pos, which for a scroll bar changes only by message.
      si->trackPos = s->sliderPosition();
      return 1;
    }
    case kTbmGetPos: if (w->kind == Kind::Trackbar) return d->pos; break;
    case kTbmGetRangeMin: if (w->kind == Kind::Trackbar) return d->min; break;
    case kTbmGetRangeMax: if (w->kind == Kind::Trackbar) return d->max; break;
    case kTbmSetPos: if (w->kind == Kind::Trackbar) { d->pos = static_cast<int>(lParam); apply(); return 0; } break;
    case kTbmSetRange:
      // Both limits share lParam as signed 16-bit halves; without the cast a minimum of -10 would
      // arrive as 65526.
      if (w->kind == Kind::Trackbar) { d->min = static_cast<std::int16_t>(LoWord(lParam)); d->max = static_cast<std::int16_t>(HiWord(lParam)); apply(); return 0; }
      break;
    case kTbmSetRangeMin: if (w->kind == Kind::Trackbar) { d->min = static_cast<int>(lParam); apply(); return 0; } break;
    case kTbmSetRangeMax: if (w->kind == Kind::Trackbar) { d->max = static_cast<int>(lParam); apply(); return 0; } break;
    case kTbmSetTicFreq: if (auto* sl = qobject_cast<QSlider*>(s)) sl->setTickInterval(static_cast<int>(wParam)); return 0;
    case kTbmSetPageSize: { int old = s->pageStep(); s->setPageStep(static_cast<int>(lParam)); return old; }
    case kTbmSetLineSize: { int old = s->singleStep(); s->setSingleStep(static_cast<int>(lParam)); return old; }
  }
  // Unknown messages end up here, as do the track bar messages above that break out when sent to a
  // scroll bar.
  handled = false;
  return 0;
}

}  // namespace plat::detail
