// Up-down controls: the position moves by the delta the parent accepted,
// within a range whose default is reversed (up lowers the number).
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "control_data.h"

namespace plat::detail {

namespace {

// An arrow that steps once per click and repeats while it is held. The
// repeat is its own rather than the button's: before each repeat the
// input already queued is served, so a release that came before the repeat
// was due, and was only waiting to be read on a busy machine, ends the
// press instead of adding a step.
class ArrowButton : public QToolButton {
 public:
  ArrowButton(QWidget* parent, std::function<void()> step) : QToolButton(parent), step_(std::move(step)) {
    // Single shot, so the next repeat is armed only after a step has finished and a slow step
    // cannot pile up further ones.
    repeat_.setSingleShot(true);
    connect(this, &QToolButton::pressed, this, [this] { repeat_.start(kRepeatDelayMs); });
    connect(this, &QToolButton::released, this, [this] { repeat_.stop(); });
    connect(this, &QToolButton::clicked, this, [this] {
      if (repeated_) repeated_ = false;  // a held press has stepped already
      else step_();
    });
    connect(&repeat_, &QTimer::timeout, this, [this] {
      // Serving events or stepping can run program code that deletes this button; the pointer then
      // turns null, and it is tested before members are touched.
      QPointer<ArrowButton> alive(this);
      QCoreApplication::processEvents();
      if (!alive || !isDown()) return;
      repeated_ = true;
      step_();
      if (alive && isDown()) repeat_.start(kRepeatIntervalMs);
    });
  }

 private:
  // A press held for 550 ms steps at about 300, 400 and 500 ms; the click that ends it adds no
  // fourth step.
  static constexpr int kRepeatDelayMs = 300, kRepeatIntervalMs = 100;
  std::function<void()> step_;
  QTimer repeat_;
  bool repeated_ = false;
};

// Two arrow buttons.
class UpDownWidget : public QWidget {
 public:
  UpDownWidget(Window* w, QWidget* parent) : QWidget(parent) {
    bool horz = (w->style & kUdsHorz) != 0;
    QBoxLayout* l = horz ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    up = new ArrowButton(this, [w] { Step(w, true); });
    down = new ArrowButton(this, [w] { Step(w, false); });
    up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
    for (auto* b : {up, down}) b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (horz) { l->addWidget(down); l->addWidget(up); } else { l->addWidget(up); l->addWidget(down); }
  }
  // Static and working from the window alone, so UserStepUpDown can take the same path as an
  // arrow. The parent is asked first, then the position is stored, the buddy's text set and the
  // parent told of the result.
  static void Step(Window* w, bool upArrow) {
    ControlData* d = w->control;
    // With lower 100 and upper 0 the up arrow gives -1, so position 50 goes to 49.
    int dir = d->upper >= d->lower ? 1 : -1;
    int delta = upArrow ? dir : -dir;
    if (w->parent) {
      NmUpDown nm;
      nm.hdr.from = w;
      nm.hdr.idFrom = static_cast<std::uintptr_t>(w->id);
      nm.hdr.code = kUdnDeltaPos;
      nm.pos = d->pos;
      nm.delta = delta;
      // The parent receives the record by address: a nonzero answer cancels the step, and a
      // changed delta replaces the proposed one.
      if (Notify(w->parent, kWmNotify, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&nm)) != 0) return;
      // The parent's handler may have destroyed this control, and its data must not be touched
      // then.
      if (!Alive(w)) return;
      delta = nm.delta;
    }
    int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
    int next = d->pos + delta;
    // Wrapping lands on the opposite end and drops the excess: in a range of 0 to 10, position 9
    // with delta 3 gives 12, which becomes 0 with kUdsWrap and 10 without.
    if (next < lo || next > hi) {
      if (w->style & kUdsWrap) next = next < lo ? hi : lo;
      else next = std::clamp(next, lo, hi);
    }
    // At the end of a range without wrapping, neither the buddy nor the parent hears anything.
    if (next == d->pos) return;
    // Stored before the messages below, so a handler that asks for the position gets the new one.
    d->pos = next;
    if ((w->style & kUdsSetBuddyInt) && Alive(d->buddy)) SetWindowText(d->buddy, std::to_string(next));
    if (w->parent)
      Notify(w->parent, (w->style & kUdsHorz) ? kWmHScroll : kWmVScroll,
             MakeWParam(kSbThumbPosition, static_cast<unsigned>(next)), reinterpret_cast<LParam>(w));
  }
  QToolButton* up;
  QToolButton* down;
};

}  // namespace

QWidget* CreateUpDown(Window* w, QWidget* parent) {
  QWidget* widget = nullptr;
  ControlData* d = w->control;
  widget = new UpDownWidget(w, parent);
  if (w->style & kUdsAutoBuddy) {
    auto& sib = w->parent->children;
    auto it = std::find(sib.begin(), sib.end(), w);
    // CreateWindowEx has already appended w to the parent's children, so the entry before it is
    // the sibling created just before. A first child finds no buddy.
    if (it != sib.begin()) d->buddy = *(it - 1);
  }
  return widget;
}

LResult UpDownMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  ControlData* d = w->control;
  // Zero is also a valid answer, so handled, not the result, tells the caller whether a case
  // matched.
  handled = true;
  switch (message) {
    case kUdmSetRange:
      // The low word is the upper limit and the high word the lower one, both signed: 0xFFFF means
      // -1. The position is not moved into the new range here.
      d->upper = static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(lParam)));
      d->lower = static_cast<std::int16_t>(HiWord(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case kUdmSetRange32: d->lower = static_cast<int>(wParam); d->upper = static_cast<int>(lParam); return 0;
    case kUdmGetRange: return MakeLParam(static_cast<unsigned>(d->upper), static_cast<unsigned>(d->lower));
    case kUdmGetRange32:
      if (wParam) *reinterpret_cast<int*>(wParam) = d->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = d->upper;
      return 0;
    case kUdmSetPos: case kUdmSetPos32: {
      int old = d->pos;
      int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
      // kUdmSetPos reads just a signed low word, kUdmSetPos32 the whole value. Either is clamped,
      // never wrapped: 15 in a range of 0 to 10 gives 10. Unlike Step, this does not notify the
      // parent, and the previous position is returned.
      d->pos = std::clamp(static_cast<int>(message == kUdmSetPos ? static_cast<std::int16_t>(LoWord(lParam)) : lParam), lo, hi);
      if ((w->style & kUdsSetBuddyInt) && Alive(d->buddy)) SetWindowText(d->buddy, std::to_string(d->pos));
      return old;
    }
    case kUdmGetPos: return MakeLParam(static_cast<unsigned>(d->pos), 0);
    case kUdmGetPos32: return d->pos;
    // Swaps the buddy and returns the former one; the new buddy's text stays as it is until the
    // position is next set or stepped.
    case kUdmSetBuddy: { Window* old = d->buddy; d->buddy = reinterpret_cast<Window*>(wParam); return reinterpret_cast<LResult>(old); }
    case kUdmGetBuddy: return reinterpret_cast<LResult>(d->buddy);
  }
  handled = false;
  return 0;
}

void UserStepUpDown(Window* w, bool up) { UpDownWidget::Step(w, up); }

}  // namespace plat::detail
