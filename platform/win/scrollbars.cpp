// A window's own scroll bars (Qt scroll bars along the right and bottom
// edges of its client widget, outside the client area they shrink), the
// scroll calls for them and for scroll-bar controls, and scrolling the
// back buffer.
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "extras.h"
#include "platform/scrolling.h"

namespace plat::detail {
namespace {

// Keeps the state of each window's own scroll bars, shows it through Qt widgets, and scrolls
// client pixels. The public calls change BarState through Update, which first creates the widgets
// if needed, then lets ApplySpace adjust the client area and LayOut bring the widgets into line on
// the GUI thread. User input runs the other way: OnAction and OnRelease send scroll messages to
// the window, and the bar then shows whatever position its procedure stored. Calls with kSbCtl
// bypass this state and go to the control itself. ScrollWindowEx is separate and works on the back
// buffer.
struct BarState {
  int min = 0, max = 100;
  unsigned page = 0;
  int pos = 0;
  // Thumb position of the current drag; it counts only while tracking is true.
  int track = 0;
  bool present = false;
  bool enabled = true;
  bool tracking = false;       // the thumb is being dragged
  bool actionPending = false;  // a line/page action waits for its end
  // Becomes null when Qt deletes the bar, which LayOut tests before using it.
  QPointer<QScrollBar> widget;
};

struct WindowBars {
  BarState bar[2];  // kSbHorz, kSbVert
  // Fills the square at the bottom right that neither bar covers when both are shown.
  QPointer<QWidget> corner;
};

// State of every window that has (had) its own bars. Guarded by Mutex();
// never held across a send or a wait for the GUI thread.
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
// The map is never deleted, so static destruction at exit does not take it away from a host widget
// that is destroyed late.
std::map<Window*, WindowBars>& AllBars() {
  static auto* m = new std::map<Window*, WindowBars>;
  return *m;
}

// > 0 while this file moves a Qt bar itself, whose setters report a move
// as a user action (GUI thread only, read before any lock is taken).
int gMovingBars = 0;

int Extent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// The highest position that still shows a full page: 0 to 100 with page 10 gives 91. It is never
// below min, so it is a valid upper bound for std::clamp.
int UpperPos(const BarState& b) {
  int top = b.page > 0 ? b.max - static_cast<int>(b.page) + 1 : b.max;
  return std::max(b.min, top);
}
// False when one page covers the whole range: 0 to 9 holds ten positions, so page 9 can scroll and
// page 10 cannot. The subtraction is done in long long because max - min can overflow an int.
bool CanScroll(const BarState& b) {
  if (b.max <= b.min) return false;
  return b.page == 0 || static_cast<long long>(b.page) <= static_cast<long long>(b.max) - b.min;
}

unsigned MessageOf(int kind) { return kind == kSbVert ? kWmVScroll : kWmHScroll; }

// Call this without holding Mutex(): the window procedure may answer with SetScrollInfo, which
// locks the same non-recursive mutex. The zero lParam marks a window's own bar, where a control
// passes its window.
void Send(Window* w, int kind, unsigned code, int pos) {
  if (Alive(w)) Notify(w, MessageOf(kind), MakeWParam(code, static_cast<unsigned>(pos)), 0);
}

// Puts the Qt bars where the state says (GUI thread).
void LayOut(Window* w) {
  QWidget* host = ClientWidget(w);
  if (!host) return;
  std::lock_guard<std::mutex> lock(Mutex());
  auto it = AllBars().find(w);
  if (it == AllBars().end()) return;
  WindowBars& wb = it->second;
  const int ext = Extent();
  const bool h = wb.bar[kSbHorz].present, v = wb.bar[kSbVert].present;
  const int hw = host->width(), hh = host->height();
  for (int k : {kSbHorz, kSbVert}) {
    BarState& b = wb.bar[k];
    QScrollBar* s = b.widget;
    if (!s) continue;
    // The setters below can raise actionTriggered at once. The counter makes OnAction return
    // before it locks Mutex(), which is already held here and would deadlock.
    ++gMovingBars;
    s->setRange(b.min, UpperPos(b));
    // Without a page, a page step is a tenth of the range but at least 1: 0 to 100 gives 10, 0 to
    // 5 gives 1.
    s->setPageStep(b.page ? static_cast<int>(b.page) : std::max(1, (b.max - b.min) / 10));
    // During a drag the thumb stays where the user holds it, even if the procedure stores another
    // position; OnRelease lays out again with pos.
    if (!b.tracking) s->setSliderPosition(b.pos);
    s->setValue(b.tracking ? b.track : b.pos);
    s->setEnabled(b.enabled);
    --gMovingBars;
    // Each bar stops short of the other. With a 300 by 200 host, an extent of 17 and both bars
    // shown, the vertical one starts at x 283 and is 183 high.
    if (k == kSbVert) s->setGeometry(hw - ext, 0, ext, std::max(0, hh - (h ? ext : 0)));
    else s->setGeometry(0, hh - ext, std::max(0, hw - (v ? ext : 0)), ext);
    s->setVisible(b.present);
    if (b.present) s->raise();
  }
  if (wb.corner) {
    wb.corner->setGeometry(hw - ext, hh - ext, ext, ext);
    wb.corner->setVisible(h && v);
  }
}

// Applies the bars' room to the client area; sends the size message when
// it changes.
void ApplySpace(Window* w, bool sendMessages) {
  Size space;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = AllBars().find(w);
    if (it == AllBars().end()) return;
    const int ext = Extent();
    // The vertical bar takes width and the horizontal one takes height, so the axes cross over
    // here.
    space.cx = it->second.bar[kSbVert].present ? ext : 0;
    space.cy = it->second.bar[kSbHorz].present ? ext : 0;
  }
  Point pos;
  Size outer;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(w)) return;
    // The style bits follow the bars' presence and are written before the early return, so they
    // agree even when the space is unchanged.
    w->style = (w->style & ~(kWsHScroll | kWsVScroll)) | (space.cy ? kWsHScroll : 0u) | (space.cx ? kWsVScroll : 0u);
    // A call that changes just the position stops here and sends no size message.
    if (w->barSpace.cx == space.cx && w->barSpace.cy == space.cy) return;
    w->barSpace = space;
    pos = w->posInParent;
    outer = Size{w->windowRect.right - w->windowRect.left, w->windowRect.bottom - w->windowRect.top};
  }
  if (sendMessages) SetCachedGeometry(w, pos.x, pos.y, outer.cx, outer.cy, true);
}

// Each watcher is a child of the object it filters and is deleted with it. There is one per bar
// and one for the host widget.
class BarWatcher : public QObject {
 public:
  BarWatcher(Window* w, int kind, QObject* parent) : QObject(parent), w_(w), kind_(kind) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // The host's size moves the bars; a mouse release ends a line or page
    // action.
    if (e->type() == QEvent::Resize && kind_ < 0) LayOut(w_);
    if (e->type() == QEvent::MouseButtonRelease && kind_ >= 0) EndWindowBarAction(w_, kind_);
    // The watcher only observes, so the event still reaches the widget.
    return false;
  }

 private:
  Window* w_;
  int kind_;  // -1: watches the host widget
};

// Records the action under the lock, sends the message unlocked, then locks again to show the
// position the procedure left behind.
void OnAction(Window* w, int kind, QScrollBar* s, int action) {
  int code = ScrollCodeOf(action);
  if (code < 0) return;
  if (gMovingBars) return;
  int param = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = AllBars().find(w);
    if (it == AllBars().end()) return;
    BarState& b = it->second.bar[kind];
    if (code == kSbThumbTrack) {
      b.tracking = true;
      b.track = s->sliderPosition();
      param = b.track;
    } else {
      // Auto-repeat sets this again for each step, so a held arrow still ends in a single
      // kSbEndScroll when the button is released.
      b.actionPending = true;
    }
  }
  Send(w, kind, code, param);
  // The bar shows what the procedure set, not where Qt's action put it.
  std::lock_guard<std::mutex> lock(Mutex());
  // The entry is looked up again because the procedure may have destroyed the window; a missing
  // entry means the host, and s with it, may be gone.
  auto it = AllBars().find(w);
  if (it == AllBars().end() || code == kSbThumbTrack) return;
  ++gMovingBars;
  // Qt takes its value from the slider position once this handler returns, so this replaces Qt's
  // move. With pos 20 and a page step to 30, the bar shows 25 if the procedure set 25, and 20 if
  // it set nothing.
  s->setSliderPosition(it->second.bar[kind].pos);
  --gMovingBars;
}

void OnRelease(Window* w, int kind, QScrollBar* s) {
  int track;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = AllBars().find(w);
    if (it == AllBars().end()) return;
    BarState& b = it->second.bar[kind];
    track = b.tracking ? b.track : s->sliderPosition();
    // Cleared before the messages go out, so a SetScrollInfo call from the procedure is treated as
    // made after the drag; the final position is kept in track.
    b.tracking = false;
    b.actionPending = false;
  }
  Send(w, kind, kSbThumbPosition, track);
  Send(w, kind, kSbEndScroll, 0);
  LayOut(w);
}

// Creates the Qt side once (GUI thread).
void BuildWidgets(Window* w) {
  QWidget* host = ClientWidget(w);
  if (!host) return;
  QScrollBar* made[2] = {};
  for (int k : {kSbHorz, kSbVert}) {
    auto* s = new QScrollBar(k == kSbVert ? Qt::Vertical : Qt::Horizontal, host);
    s->hide();
    // Clicking a bar must not take the keyboard focus from the window's content.
    s->setFocusPolicy(Qt::NoFocus);
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [w, k, s](int action) { OnAction(w, k, s, action); });
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [w, k, s] { OnRelease(w, k, s); });
    s->installEventFilter(new BarWatcher(w, k, s));
    made[k] = s;
  }
  auto* corner = new QWidget(host);
  corner->setAutoFillBackground(true);
  corner->hide();
  host->installEventFilter(new BarWatcher(w, -1, host));
  // The state ends with the host widget, which also deletes the bars and the corner as its
  // children.
  QObject::connect(host, &QObject::destroyed, [w] {
    std::lock_guard<std::mutex> lock(Mutex());
    AllBars().erase(w);
  });
  std::lock_guard<std::mutex> lock(Mutex());
  // The entry is added last, because Ensure takes its presence to mean that the widgets exist.
  WindowBars& wb = AllBars()[w];
  wb.bar[kSbHorz].widget = made[kSbHorz];
  wb.bar[kSbVert].widget = made[kSbVert];
  wb.corner = corner;
}

bool OwnBarsPossible(Window* w) { return Alive(w) && (w->kind == Kind::App || w->kind == Kind::Dialog); }

// Makes sure the window has its bar state; false for windows that cannot
// have bars of their own (controls).
bool Ensure(Window* w) {
  if (!OwnBarsPossible(w)) return false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (AllBars().count(w)) return true;
  }
  RunOnGuiThread([w] {
    if (!Alive(w)) return;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      // Another thread may have had the bars built since the first check; without this test the
      // host would get a second set.
      if (AllBars().count(w)) return;
    }
    BuildWidgets(w);
  });
  std::lock_guard<std::mutex> lock(Mutex());
  return AllBars().count(w) != 0;
}

// Changes the state of one or both bars under the lock, then shows it.
template <class Change>
bool Update(Window* w, int kind, Change change) {
  if (!Ensure(w)) return false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = AllBars().find(w);
    if (it == AllBars().end()) return false;
    // For kSbBoth the change runs once per bar, so a callback that collects a result must combine
    // the two.
    for (int k : {kSbHorz, kSbVert})
      if (kind == k || kind == kSbBoth) change(it->second.bar[k]);
  }
  ApplySpace(w, true);
  // The size message sent by ApplySpace may have destroyed the window, hence the new check.
  RunOnGuiThread([w] { if (Alive(w)) LayOut(w); });
  return true;
}

// Copies the state so that callers can read it without the lock. Unlike Update it creates nothing,
// and it fails for a window that has no bar state yet.
bool Snapshot(Window* w, int kind, BarState* out) {
  if (kind != kSbHorz && kind != kSbVert) return false;
  std::lock_guard<std::mutex> lock(Mutex());
  auto it = AllBars().find(w);
  if (it == AllBars().end() || !Alive(w)) return false;
  *out = it->second.bar[kind];
  return true;
}

}  // namespace

// Sets up the bars of an app or dialog window from its style bits. A window with neither bit still
// gets its widgets, hidden, so a later SetScrollInfo can show them.
void InstallWindowScrollBars(Window* w, std::uint32_t style) {
  if (!Ensure(w)) return;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    WindowBars& wb = AllBars()[w];
    wb.bar[kSbHorz].present = (style & kWsHScroll) != 0;
    wb.bar[kSbVert].present = (style & kWsVScroll) != 0;
  }
  // The creation sets the geometry next, so no size message yet.
  ApplySpace(w, false);
  RunOnGuiThread([w] { LayOut(w); });
}

// The lock covers the lookup, not the returned widget, which belongs to the GUI thread. The result
// is null for an unknown kind, a window without bar state or a deleted bar.
QAbstractSlider* WindowScrollBarWidget(Window* w, int kind) {
  if (kind != kSbHorz && kind != kSbVert) return nullptr;
  std::lock_guard<std::mutex> lock(Mutex());
  auto it = AllBars().find(w);
  return it == AllBars().end() ? nullptr : it->second.bar[kind].widget.data();
}

// Ends a line or page action once: the flag is cleared under the lock, so a second call sends
// nothing. A thumb drag does not set the flag and gets its kSbEndScroll from OnRelease.
void EndWindowBarAction(Window* w, int kind) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = AllBars().find(w);
    if (it == AllBars().end() || !it->second.bar[kind].actionPending) return;
    it->second.bar[kind].actionPending = false;
  }
  Send(w, kind, kSbEndScroll, 0);
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

int SetScrollInfo(Window* w, int kind, const ScrollInfo& info, bool) {
  if (kind == kSbCtl) return static_cast<int>(SendMessage(w, kSbmSetScrollInfo, 1, reinterpret_cast<LParam>(&info)));
  if (kind != kSbHorz && kind != kSbVert) return 0;
  int pos = 0;
  Update(w, kind, [&](BarState& b) {
    if (info.mask & kSifRange) {
      b.min = info.min;
      b.max = info.max;
    }
    if (info.mask & kSifPage) b.page = info.page;
    // A page never exceeds the range it pages through.
    const long long span = static_cast<long long>(b.max) - b.min + 1;
    // Range 0 to 9 with page 50 has a span of 10, so the page becomes 10 and the only position
    // left is 0.
    if (span > 0 && static_cast<long long>(b.page) > span) b.page = static_cast<unsigned>(span);
    if (info.mask & kSifPos) b.pos = info.pos;
    // Must follow the range and page changes, since UpperPos depends on both.
    b.pos = std::clamp(b.pos, b.min, UpperPos(b));
    if (!b.tracking) b.track = b.pos;
    // Setting just the position neither shows nor hides a bar, so one hidden by ShowScrollBar
    // stays hidden.
    if (info.mask & (kSifRange | kSifPage)) {
      if (CanScroll(b)) {
        b.present = true;
        b.enabled = true;
      } else if (info.mask & kSifDisableNoScroll) {
        // The bar keeps its place in the layout, if it had one, and is merely disabled.
        b.enabled = false;
      } else {
        b.present = false;
      }
    }
    pos = b.pos;
  });
  // This is the position after clamping, or 0 when the window cannot have bars.
  return pos;
}

bool GetScrollInfo(Window* w, int kind, ScrollInfo* info) {
  if (!info) return false;
  if (kind == kSbCtl) return SendMessage(w, kSbmGetScrollInfo, 0, reinterpret_cast<LParam>(info)) != 0;
  BarState b;
  if (!Snapshot(w, kind, &b)) return false;
  if (info->mask & kSifRange) {
    info->min = b.min;
    info->max = b.max;
  }
  if (info->mask & kSifPage) info->page = b.page;
  if (info->mask & kSifPos) info->pos = b.pos;
  if (info->mask & kSifTrackPos) info->trackPos = b.tracking ? b.track : b.pos;
  // The result is false when the mask asks for none of the known fields.
  return (info->mask & kSifAll) != 0;
}

int SetScrollPos(Window* w, int kind, int pos, bool redraw) {
  if (kind == kSbCtl) return static_cast<int>(SendMessage(w, kSbmSetPos, static_cast<WParam>(pos), 1));
  const int old = GetScrollPos(w, kind);
  ScrollInfo si;
  si.mask = kSifPos;
  si.pos = pos;
  SetScrollInfo(w, kind, si, redraw);
  return old;
}

int GetScrollPos(Window* w, int kind) {
  if (kind == kSbCtl) return static_cast<int>(SendMessage(w, kSbmGetPos, 0, 0));
  BarState b;
  return Snapshot(w, kind, &b) ? b.pos : 0;
}

bool SetScrollRange(Window* w, int kind, int min, int max, bool redraw) {
  if (kind == kSbCtl) {
    SendMessage(w, kSbmSetRange, static_cast<WParam>(min), max);
    return true;
  }
  // Going through SetScrollInfo means the new range can show or hide the bar and also clamps the
  // position: with no page, shrinking 0 to 100 down to 0 to 50 moves position 80 to 50.
  ScrollInfo si;
  si.mask = kSifRange;
  si.min = min;
  si.max = max;
  SetScrollInfo(w, kind, si, redraw);
  return Alive(w);
}

// Either pointer may be null when just one limit is wanted.
bool GetScrollRange(Window* w, int kind, int* min, int* max) {
  if (kind == kSbCtl) {
    SendMessage(w, kSbmGetRange, reinterpret_cast<WParam>(min), reinterpret_cast<LParam>(max));
    return Alive(w);
  }
  BarState b;
  if (!Snapshot(w, kind, &b)) return false;
  if (min) *min = b.min;
  if (max) *max = b.max;
  return true;
}

bool ShowScrollBar(Window* w, int kind, bool show) {
  if (kind == kSbCtl) {
    if (!Alive(w)) return false;
    ShowWindow(w, show ? kSwShow : kSwHide);
    return true;
  }
  if (kind != kSbHorz && kind != kSbVert && kind != kSbBoth) return false;
  // Only presence changes here; the next SetScrollInfo with a range or page decides it anew.
  return Update(w, kind, [&](BarState& b) { b.present = show; });
}

bool EnableScrollBar(Window* w, int kind, unsigned arrows) {
  // A request to disable a single arrow disables the whole bar.
  const bool enable = arrows == kEsbEnableBoth;
  if (kind == kSbCtl) return Alive(w) && EnableWindow(w, enable) == enable;
  if (kind != kSbHorz && kind != kSbVert && kind != kSbBoth) return false;
  bool changed = false;
  Update(w, kind, [&](BarState& b) {
    changed = changed || b.enabled != enable;
    b.enabled = enable;
  });
  return changed;
}

// ---- scrolling the client area -------------------------------------------------
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return Rect{};
  return r;
}
bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
Rect Union(const Rect& a, const Rect& b) {
  // Empty rectangles are skipped; otherwise a default one would stretch the box towards the
  // origin.
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
// Bounding box of area minus inner (inner lies within area).
Rect Uncovered(const Rect& area, const Rect& inner) {
  if (Empty(inner)) return area;
  Rect box;
  // Joins the strips above, below, left and right of inner. In a 100 by 100 area, scrolling up by
  // 10 leaves the bottom strip, 90 to 100. Scrolling up and left by 10 leaves an L shape, whose
  // bounding box is the whole area.
  box = Union(box, Rect{area.left, area.top, area.right, inner.top});
  box = Union(box, Rect{area.left, inner.bottom, area.right, area.bottom});
  box = Union(box, Rect{area.left, inner.top, inner.left, inner.bottom});
  box = Union(box, Rect{inner.right, inner.top, area.right, inner.bottom});
  return box;
}

}  // namespace

int ScrollWindowEx(Window* w, int dx, int dy, const Rect* scroll, const Rect* clip, void*, Rect* update,
                   unsigned flags) {
  if (!Alive(w)) return kRegionError;
  Rect client;
  GetClientRect(w, &client);
  const Rect source = scroll ? Intersect(*scroll, client) : client;
  const Rect area = Intersect(source, clip ? Intersect(*clip, client) : client);
  // Where the moved pixels land, limited to the affected area.
  const Rect moved = Intersect(Rect{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy}, area);
  if (!Empty(moved)) {
    std::lock_guard<std::mutex> lock(w->bufMu);
    QImage& buf = w->buffer;
    if (!buf.isNull() && moved.right <= buf.width() && moved.bottom <= buf.height()) {
      // Source and target usually overlap, so the rows are read from a copy; copying in place
      // could read rows already overwritten.
      const QImage from = buf.copy(source.left, source.top, source.right - source.left, source.bottom - source.top);
      // The offsets need a buffer format with four bytes per pixel.
      const size_t bytes = 4 * static_cast<size_t>(moved.right - moved.left);
      // Each target row comes from y - dy, counted from the top of the copy: with dy -10 and
      // source.top 0, row 0 is filled from row 10.
      for (int y = moved.top; y < moved.bottom; ++y)
        std::memcpy(buf.scanLine(y) + 4 * static_cast<size_t>(moved.left),
                    from.constScanLine(y - dy - source.top) + 4 * static_cast<size_t>(moved.left - dx - source.left),
                    bytes);
    }
  }
  const Rect uncovered = Empty(area) ? Rect{} : Uncovered(area, moved);
  if (update) *update = uncovered;
  if ((flags & kSwInvalidate) && !Empty(uncovered)) InvalidateRect(w, &uncovered, (flags & kSwErase) != 0);
  if (flags & kSwScrollChildren) {
    std::vector<Window*> kids;
    {
      std::lock_guard<std::recursive_mutex> lock(TreeMutex());
      // The list is copied so that TreeMutex() is not held by this function while the children are
      // moved.
      kids = w->children;
    }
    for (Window* c : kids) {
      Rect r;
      if (!GetWindowRect(c, &r)) continue;
      Point p = c->posInParent;
      // With a scroll rectangle, only children that touch it move. Their screen rectangles are
      // first converted to client coordinates of w to compare them.
      if (scroll) {
        Point tl{r.left, r.top};
        ScreenToClient(w, &tl);
        if (Empty(Intersect(Rect{tl.x, tl.y, tl.x + r.right - r.left, tl.y + r.bottom - r.top}, source))) continue;
      }
      MoveWindow(c, p.x + dx, p.y + dy, r.right - r.left, r.bottom - r.top, false);
    }
  }
  // The moved pixels have changed in the buffer even where nothing was invalidated, so a repaint
  // is requested regardless of flags.
  RequestRepaint(w);
  return Empty(uncovered) ? kNullRegion : kSimpleRegion;
}

bool ScrollWindow(Window* w, int dx, int dy, const Rect* rect, const Rect* clip) {
  // Children follow only when the whole client area scrolls, that is, when no rectangle is given.
  const unsigned flags = kSwInvalidate | kSwErase | (rect ? 0u : kSwScrollChildren);
  return ScrollWindowEx(w, dx, dy, rect, clip, nullptr, nullptr, flags) != kRegionError;
}

}  // namespace plat
