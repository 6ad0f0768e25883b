// Layout check of a dialog (layout_check.h): the captions measured in the
// room the painting gives them (captions.h), and the controls' rectangles
// compared pair by pair.
#include "platform/layout_check.h"

#include <algorithm>

#include "captions.h"
#include "platform/controls.h"

namespace plat::test {
using namespace detail;

namespace {

struct Placed {
  Window* w;
  Rect r;  // in the dialog's client coordinates
};

bool IsGroupBox(Window* w) { return w->kind == Kind::Button && (w->style & kBsTypeMask) == kBsGroupBox; }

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

}  // namespace

std::vector<LayoutFault> LayoutFaults(Window* dialog) {
  std::vector<LayoutFault> faults;
  if (!Alive(dialog)) return faults;
  std::vector<Placed> controls;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    for (Window* c : dialog->children) {
      const Rect& r = c->windowRect;
      const Point& o = dialog->clientOrigin;
      controls.push_back({c, Rect{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y}});
    }
  }
  for (const Placed& c : controls) CheckCaption(c.w, &faults);
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Placed& a = controls[i];
      const Placed& b = controls[j];
      if (!Overlap(a.r, b.r)) continue;
      if ((IsGroupBox(a.w) && Inside(b.r, a.r)) || (IsGroupBox(b.w) && Inside(a.r, b.r))) continue;
      faults.push_back({static_cast<int>(a.w->id), Describe(a.w) + " (" + Box(a.r) + " at " + std::to_string(a.r.left) +
                                                       ", " + std::to_string(a.r.top) + ") overlaps " + Describe(b.w) +
                                                       " (" + Box(b.r) + " at " + std::to_string(b.r.left) + ", " +
                                                       std::to_string(b.r.top) + ")"});
    }
  return faults;
}

}  // namespace plat::test
