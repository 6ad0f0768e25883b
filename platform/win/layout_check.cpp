// Layout check of a dialog (layout_check.h): the captions measured in the
// room the painting gives them (captions.h), edits and tabs measured as
// their widgets lay out their texts, and the controls' rectangles compared
// with the dialog's client area, with the group boxes' frames and with
// each other.
#include "platform/layout_check.h"

#include <algorithm>

#include "captions.h"
#include "control_data.h"
#include "platform/controls.h"
#include "platform/uidraw.h"

namespace plat::test {
using namespace detail;

namespace {

// A group box's etched frame is two pixels wide on every side.
constexpr int kFrameLine = 2;

struct Placed {
  Window* w;
  Rect r;  // in the dialog's client coordinates
};

bool IsGroupBox(Window* w) { return w->kind == Kind::Button && (w->style & kBsTypeMask) == kBsGroupBox; }

// Controls that hold others laid over them: a group box inside its frame,
// a tab control below its strip of tabs.
bool IsHolder(Window* w) { return IsGroupBox(w) || w->kind == Kind::Tab; }

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

std::string Describe(Window* w) {
  return "control " + std::to_string(w->id) + " \"" + CaptionText(w) + "\"";
}

std::string Box(const Rect& r) {
  return std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top);
}

std::string Placement(const Placed& c) {
  return Describe(c.w) + " (" + Box(c.r) + " at " + std::to_string(c.r.left) + ", " + std::to_string(c.r.top) + ")";
}

// Where a holder leaves room for its controls: inside a group box's frame
// lines and clear of its caption on the top line; below a tab control's
// strip.
struct HeldRoom {
  Rect inside;
  Rect caption;  // empty without a caption
};

HeldRoom RoomOf(const Placed& g) {
  HeldRoom room;
  if (g.w->kind == Kind::Tab) {
    Rect area{0, 0, g.r.right - g.r.left, g.r.bottom - g.r.top};
    SendMessage(g.w, kTcmAdjustRect, 0, reinterpret_cast<LParam>(&area));
    room.inside = Rect{g.r.left + area.left, g.r.top + area.top, g.r.left + area.right, g.r.top + area.bottom};
    return room;
  }
  room.inside = Rect{g.r.left + kFrameLine, g.r.top + kFrameLine, g.r.right - kFrameLine, g.r.bottom - kFrameLine};
  CaptionLayout layout;
  Size extent{0, 0};
  if (!CaptionLayoutOf(g.w, &layout)) return room;
  room.inside.top = g.r.top + layout.frameTop + kFrameLine;
  if (CaptionExtent(g.w, layout, &extent) && extent.cx > 0) {
    const int left = g.r.left + layout.room.left;
    room.caption = Rect{left, g.r.top, left + std::min(extent.cx, layout.room.right - layout.room.left),
                        g.r.top + extent.cy};
  }
  return room;
}

void CheckCaption(Window* w, std::vector<LayoutFault>* faults) {
  CaptionLayout layout;
  Size extent;
  if (!CaptionLayoutOf(w, &layout) || layout.ellipsis || !CaptionExtent(w, layout, &extent)) return;
  const int width = layout.room.right - layout.room.left, height = layout.room.bottom - layout.room.top;
  if (extent.cx <= width && extent.cy <= height) return;
  faults->push_back({static_cast<int>(w->id), Describe(w) + ": its text takes " + std::to_string(extent.cx) + " x " +
                                                  std::to_string(extent.cy) + " pixels, its room is " +
                                                  std::to_string(width) + " x " + std::to_string(height)});
}

// A caption whose text ends hard against the control to its right reads as
// running into it: the text keeps at least this many pixels clear.
constexpr int kTextClearance = 5;

void CheckTextClearance(const Placed& c, const std::vector<Placed>& all, std::vector<LayoutFault>* faults) {
  CaptionLayout layout;
  Size extent;
  if (IsGroupBox(c.w) || !CaptionLayoutOf(c.w, &layout) || !CaptionExtent(c.w, layout, &extent) || extent.cx <= 0)
    return;
  // Only a caption of one line: the lines of a wrapped one end apart.
  if (layout.wraps) {
    CaptionLayout oneLine = layout;
    oneLine.wraps = false;
    oneLine.format = (layout.format & ~kDtWordBreak) | kDtSingleLine;
    Size line;
    if (!CaptionExtent(c.w, oneLine, &line) || line.cx > layout.room.right - layout.room.left) return;
  }
  Rect text = CaptionTextBox(layout, extent);
  text = Rect{c.r.left + text.left, c.r.top + text.top, c.r.left + text.right, c.r.top + text.bottom};
  for (const Placed& o : all) {
    if (o.w == c.w || IsHolder(o.w) || Overlap(o.r, c.r)) continue;
    if (std::max(text.top, o.r.top) >= std::min(text.bottom, o.r.bottom)) continue;
    const int gap = o.r.left - text.right;
    if (gap >= 0 && gap < kTextClearance)
      faults->push_back({static_cast<int>(c.w->id), Describe(c.w) + ": its text runs into " + Placement(o) + " (" +
                                                        std::to_string(gap) + " pixels apart)"});
  }
}

// The texts that live in widgets: an edit's value and a tab's label.
void CheckWidgetTexts(Window* w, std::vector<LayoutFault>* faults) {
  const int id = static_cast<int>(w->id);
  if (w->kind == Kind::Edit) {
    int need = 0, room = 0;
    bool measured = false;
    RunOnGuiThread([&] { measured = Alive(w) && w->control && SingleLineEditRoom(w, &need, &room); });
    if (measured && need > room)
      faults->push_back({id, "edit " + std::to_string(id) + " \"" + CaptionText(w) + "\": its text takes " +
                                 std::to_string(need) + " pixels, its room is " + std::to_string(room)});
  } else if (w->kind == Kind::Tab) {
    std::vector<TabRoom> rooms;
    RunOnGuiThread([&] {
      if (Alive(w) && w->control) rooms = TabRooms(w);
    });
    for (const TabRoom& t : rooms)
      if (t.shown < t.need)
        faults->push_back({id, "tab \"" + t.text + "\" of control " + std::to_string(id) + ": it takes " +
                                   std::to_string(t.need) + " pixels, " + std::to_string(t.shown) + " of them show"});
  }
}

// A pair of controls whose rectangles meet: a fault unless one holds the
// other wholly in its room.
void CheckPair(const Placed& a, const Placed& b, std::vector<LayoutFault>* faults) {
  if (!Overlap(a.r, b.r)) return;
  for (const auto& [holder, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    if (!IsHolder(holder->w)) continue;
    const HeldRoom room = RoomOf(*holder);
    if (Inside(other->r, room.inside) && !Overlap(other->r, room.caption)) return;
    // A holder inside another's room is judged by the outer one.
    if (IsHolder(other->w) && Inside(holder->r, RoomOf(*other).inside)) continue;
    const char* kind = IsGroupBox(holder->w) ? "group box " : "tab control ";
    faults->push_back({static_cast<int>(other->w->id),
                       Placement(*other) + " crosses the frame of " + kind + Placement(*holder)});
    return;
  }
  faults->push_back({static_cast<int>(a.w->id), Placement(a) + " overlaps " + Placement(b)});
}

}  // namespace

std::vector<LayoutFault> LayoutFaults(Window* dialog) {
  std::vector<LayoutFault> faults;
  if (!Alive(dialog)) return faults;
  std::vector<Placed> controls;
  Size shown{0, 0};
  Rect room{0, 0, 0, 0};
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    shown = dialog->clientSize;
    // A dialog with its own scroll bar holds more than it shows that way.
    constexpr int kFar = 1 << 24;
    room.right = (dialog->style & kWsHScroll) ? kFar : shown.cx;
    room.bottom = (dialog->style & kWsVScroll) ? kFar : shown.cy;
    for (Window* c : dialog->children) {
      // What the dialog's code has hidden takes no room.
      if (!c->visible) continue;
      const Rect& r = c->windowRect;
      const Point& o = dialog->clientOrigin;
      controls.push_back({c, Rect{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y}});
    }
  }
  for (const Placed& c : controls) {
    CheckCaption(c.w, &faults);
    CheckTextClearance(c, controls, &faults);
    CheckWidgetTexts(c.w, &faults);
    if (!Inside(c.r, room))
      faults.push_back({static_cast<int>(c.w->id), Placement(c) + " reaches past the dialog's client area (" +
                                                       Box(Rect{0, 0, shown.cx, shown.cy}) + ")"});
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) CheckPair(controls[i], controls[j], &faults);
  return faults;
}

}  // namespace plat::test
