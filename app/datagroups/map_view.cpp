// The map view of a group: where on the part each value was taken. Each
// value is a filled square at its stage X, Y plus the centre of its region
// of interest, green for a pass and red for a fail, on axes in the current
// linear unit. The squares drawn are kept as the group's map-view state
// (map_view_states.h), so that a click on one finds its value: the table
// window then scrolls to that value.
//
// The window knows its group by index and paints on the GUI thread under
// the table lock; a redraw from another thread posts once to it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "common/placement.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "datagroups/map_view_states.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "settings/units.h"

namespace app {
namespace {

// Sizes the slot array. Check and WindowOf refuse an index at or past it, even when the table
// holds more groups.
constexpr int kMaxWindows = static_cast<int>(kCmdLastDataGroup - kCmdFirstDataGroup);
// Private message that carries a redraw request to the window's own thread; its value must not
// clash with another message MapProc handles.
constexpr unsigned kMsgRedraw = plat::kWmUser + 131;
constexpr const char* kIndexProp = "DataPackMapIndex";
constexpr int kDefaultSize = 400;
constexpr int kSquare = 7;  // pixels a side

// Background, axes and texts, pass outline and fill, fail outline and fill.
constexpr plat::Color kBack = plat::Rgb(0, 0, 100), kAxes = plat::Rgb(192, 192, 192),
                      kText = plat::Rgb(255, 255, 255), kPassLine = plat::Rgb(0, 255, 0),
                      kPassFill = plat::Rgb(0, 255, 0), kFailLine = plat::Rgb(255, 0, 0),
                      kFailFill = plat::Rgb(210, 17, 75);

// One slot per group index. The open call fills window once creation has succeeded, and OnDestroy
// clears it.
struct Slot {
  std::atomic<plat::Window*> window{nullptr};
  // True from the post of kMsgRedraw until MapProc handles it, so a burst of requests from other
  // threads leaves one message in the queue.
  std::atomic<bool> redrawPending{false};
};
struct Module {
  std::array<Slot, kMaxWindows> slots;
  std::atomic<bool> registered{false};
};
Module& M() {
  static Module m;
  return m;
}

// The property holds index + 1, so group 0 is stored as 1 and a window without the property gives
// -1, which the callers' range checks reject.
int IndexOf(plat::Window* w) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(plat::GetProp(w, kIndexProp))) - 1;
}
plat::Window* WindowOf(int index) {
  return index >= 0 && index < kMaxWindows ? M().slots[static_cast<std::size_t>(index)].window.load() : nullptr;
}
// The table owns the group, so the pointer is to be used only while the table lock is held.
DataGroup* GroupAt(DataGroupTable* table, int index) {
  if (!table || index < 0 || index >= table->count()) return nullptr;
  return table->groups[static_cast<std::size_t>(index)].get();
}
// Callers write "if (int r = Check(...)) return r", which relies on kDpOk being zero. The index
// must fit both the table and the slot array.
int Check(DataGroupTable* table, int index) {
  if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
  if (!table) return kDpNoTable;
  if (index < 0 || index >= table->count() || index >= kMaxWindows) return kDpBadIndex;
  return kDpOk;
}

// The right and bottom edges are exclusive: l = 50, r = 51 paints one column. The brush is freed
// on each call, since GDI objects are limited.
void Fill(plat::Dc* dc, int l, int t, int r, int b, plat::Color c) {
  plat::Brush* brush = plat::CreateSolidBrush(c);
  plat::FillRect(dc, {l, t, r, b}, brush);
  plat::DeleteObject(brush);
}

// The align flags decide which corner or edge of the text sits at x, y.
void Label(plat::Dc* dc, unsigned align, int x, int y, const std::string& text) {
  plat::SetTextAlign(dc, align);
  plat::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Draws the map into dc (width x height) and records each value's square
// in the group's map-view state; the caller holds the table lock.
void DrawMap(plat::Dc* dc, DataGroupTable* table, int index, int width, int height) {
  Fill(dc, 0, 0, width, height, kBack);
  DataGroup* g = GroupAt(table, index);
  // The background is already painted, so a missing group or a tiny window shows as a plain fill.
  if (!g || width < 60 || height < 60) return;
  // The state needs an entry for this group with room for maximumValues squares. This comes before
  // the reference below is taken, because allocating may move the storage.
  if (static_cast<std::size_t>(index) >= table->mapViewStates.size() ||
      table->mapViewStates[static_cast<std::size_t>(index)].size() < static_cast<std::size_t>(g->maximumValues))
    DataPack_AllocMapViewState(table, index);
  MapViewState& state = table->mapViewStates[static_cast<std::size_t>(index)];
  // Marks from the last draw are cleared, or a click could hit a square that is no longer there.
  for (MapViewValue& v : state) v.marked = 0;

  // Stage positions are kept in metres; regions of interest in the
  // current linear unit.
  const float perMetre = Units_GetLinearFactor(Units_GetLinearUnit());
  std::vector<std::array<float, 2>> at(static_cast<std::size_t>(g->count));
  // The limits start inverted, so the first value replaces both ends of each range.
  float xLo = std::numeric_limits<float>::max(), xHi = -xLo, yLo = xLo, yHi = -xLo;
  for (int i = 0; i < g->count; ++i) {
    // The i-th value lives in slot s. The group's arrays and the map-view state go by slot, while
    // the local "at" goes by i.
    const std::size_t s = static_cast<std::size_t>(g->SlotOf(i));
    const auto& stage = g->stagePositions[s];
    const auto& roi = g->rois[s];
    // Opposite edges of the region are averaged to give its centre. With a factor of 1000, a stage
    // X of 0.002 and region edges 0.1 and 0.3 give 2 + 0.2 = 2.2.
    const float x = stage[0] * perMetre + (roi[0] + roi[2]) / 2, y = stage[1] * perMetre + (roi[1] + roi[3]) / 2;
    at[static_cast<std::size_t>(i)] = {x, y};
    xLo = std::min(xLo, x);
    xHi = std::max(xHi, x);
    yLo = std::min(yLo, y);
    yHi = std::max(yHi, y);
  }
  // An empty group still gets axes, labelled 0 to 1, in place of the inverted start limits.
  if (g->count == 0) xLo = yLo = 0, xHi = yHi = 1;
  // A flat range is opened up so that the scale stays finite.
  if (xHi - xLo < 1e-6f) xLo -= 0.5f, xHi += 0.5f;
  // A single value at 5 gets the range 4.5 to 5.5, so its square lands midway.
  if (yHi - yLo < 1e-6f) yLo -= 0.5f, yHi += 0.5f;

  plat::Font* font = plat::CreateFontIndirect([] {
    plat::LogFont lf;
    // A negative height asks for the character height rather than the cell height.
    lf.height = -12;
    std::strncpy(lf.faceName, "Arial", sizeof lf.faceName - 1);
    return lf;
  }());
  plat::GdiObject* oldFont = plat::SelectObject(dc, font);
  plat::SetBkMode(dc, plat::kTransparent);
  plat::SetTextColor(dc, kText);
  // The margins hold the labels. A 400 x 400 client area gives left 50, right 380, top 20 and
  // bottom 360.
  const int left = 50, right = width - 20, top = 20, bottom = height - 40;
  const int decimals = std::clamp(g->decimals, 0, 9);
  // The axes are one-pixel-wide fills; the + 1 makes both include the corner pixel.
  Fill(dc, left, top, left + 1, bottom + 1, kAxes);
  Fill(dc, left, bottom, right + 1, bottom + 1, kAxes);
  Label(dc, plat::kTaLeft | plat::kTaBottom, left, bottom + 36, Units_FormatNumber(xLo, decimals));
  Label(dc, plat::kTaRight | plat::kTaBottom, right, bottom + 36, Units_FormatNumber(xHi, decimals));
  Label(dc, plat::kTaCenter | plat::kTaBottom, (left + right) / 2, bottom + 36, Units_GetUnitName(0, 0));
  Label(dc, plat::kTaLeft | plat::kTaTop, 2, bottom - 14, Units_FormatNumber(yLo, decimals));
  Label(dc, plat::kTaLeft | plat::kTaTop, 2, top, Units_FormatNumber(yHi, decimals));

  // The square's side is taken off the length so that the end values stay near the axis ends. With
  // left 50 and right 380, 323 pixels span the range, and x0 runs from 53 to 376.
  const double sx = (right - left - kSquare) / static_cast<double>(xHi - xLo);
  const double sy = (bottom - top - kSquare) / static_cast<double>(yHi - yLo);
  for (int i = 0; i < g->count; ++i) {
    const std::size_t s = static_cast<std::size_t>(g->SlotOf(i));
    const int x0 = left + kSquare / 2 + static_cast<int>((at[static_cast<std::size_t>(i)][0] - xLo) * sx);
    // Screen Y grows downwards, so the offset is subtracted from the bottom, and kSquare once more
    // because y0 is the top edge. With bottom 360 the lowest value gets y0 = 350.
    const int y0 = bottom - kSquare / 2 - static_cast<int>((at[static_cast<std::size_t>(i)][1] - yLo) * sy) - kSquare;
    // Only 1 counts as a pass; any other stored result is drawn as a fail.
    const bool pass = g->passFail[s] == 1;
    // The outline is a full 7 x 7 fill, of which the 5 x 5 fill below leaves a one-pixel border.
    Fill(dc, x0, y0, x0 + kSquare, y0 + kSquare, pass ? kPassLine : kFailLine);
    Fill(dc, x0 + 1, y0 + 1, x0 + kSquare - 1, y0 + kSquare - 1, pass ? kPassFill : kFailFill);
    if (s < state.size())
      state[s] = {1, {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + kSquare),
                      static_cast<float>(y0 + kSquare)}};
  }
  // The font must be out of the device context before it is deleted.
  plat::SelectObject(dc, oldFont);
  plat::DeleteObject(font);
}

void Paint(plat::Window* w) {
  plat::PaintStruct ps;
  plat::BeginPaint(w, &ps);
  plat::Rect client{};
  plat::GetClientRect(w, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  // A client area with no width or height skips the drawing, but BeginPaint and EndPaint still
  // pair up, which marks the window as painted.
  plat::Dc* dc = width > 0 && height > 0 ? plat::CreateCompatibleDc(ps.dc) : nullptr;
  plat::BitmapInfoHeader header;
  header.width = width;
  header.height = height;
  void* bits = nullptr;
  plat::Bitmap* bitmap = dc ? plat::CreateDibSection(ps.dc, header, &bits) : nullptr;
  if (bitmap) {
    // Off-screen first, then one copy: the window never shows half a map.
    plat::GdiObject* old = plat::SelectObject(dc, bitmap);
    {
      // The lock covers only the drawing from the table; the copy to the screen needs no group
      // data.
      std::lock_guard guard(DataPack_TableLock());
      DrawMap(dc, DataPack_GetTable(), IndexOf(w), width, height);
    }
    plat::BitBlt(ps.dc, 0, 0, width, height, dc, 0, 0, plat::kSrcCopy);
    plat::SelectObject(dc, old);
    plat::DeleteObject(bitmap);
  }
  if (dc) plat::DeleteDc(dc);
  plat::EndPaint(w, &ps);
}

// A click on a value's square scrolls the table window to that value.
void OnClick(plat::Window* w, int x, int y) {
  const int index = IndexOf(w);
  {
    // The scope ends the lock before the table window is refreshed.
    std::lock_guard guard(DataPack_TableLock());
    DataGroupTable* table = DataPack_GetTable();
    DataGroup* g = GroupAt(table, index);
    if (!g || static_cast<std::size_t>(index) >= table->mapViewStates.size()) return;
    const MapViewState& state = table->mapViewStates[static_cast<std::size_t>(index)];
    // The scan doesn't stop at the first match, so where squares overlap the highest matching slot
    // wins.
    int hit = -1;
    for (std::size_t s = 0; s < state.size() && s < static_cast<std::size_t>(g->count); ++s) {
      const MapViewValue& v = state[s];
      if (v.marked == 1 && x >= v.place[0] && x < v.place[2] && y >= v.place[1] && y < v.place[3])
        hit = static_cast<int>(s);
    }
    if (hit < 0) return;
    // The top row stops ten short of the end: with 50 values a hit at 47 gives 40, and with fewer
    // than ten it is 0.
    g->tableTopRow = std::clamp(hit, 0, std::max(0, g->count - 10));
  }
  DataPack_RefreshTableWindow(DataPack_GetTable(), index);
}

void OnDestroy(plat::Window* w) {
  // Read before the property is removed, after which IndexOf would give -1.
  const int index = IndexOf(w);
  plat::RemoveProp(w, kIndexProp);
  if (index < 0 || index >= kMaxWindows) return;
  Slot& slot = M().slots[static_cast<std::size_t>(index)];
  plat::Rect r{};
  // The position is taken while the window still exists and is stored in the group, so the next
  // open puts the map back there.
  plat::GetWindowRect(w, &r);
  // Under the lock: a redraw holding it never sees a window that is going.
  std::lock_guard guard(DataPack_TableLock());
  // A slot that holds another window, or none, is left alone.
  if (slot.window.load() != w) return;
  slot.window = nullptr;
  if (DataGroup* g = GroupAt(DataPack_GetTable(), index)) {
    g->mapX = r.left;
    g->mapY = r.top;
    g->mapOpen = 0;
  }
}

plat::LResult MapProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate: {
      const auto* cs = reinterpret_cast<const plat::CreateStruct*>(lp);
      // The creation parameter is the group index passed to CreateWindowEx. Storing it here lets
      // every later message find its group.
      plat::SetProp(w, kIndexProp, reinterpret_cast<void*>(reinterpret_cast<std::intptr_t>(cs->param) + 1));
      return 0;
    }
    case plat::kWmDestroy: OnDestroy(w); return 0;
    case plat::kWmPaint: Paint(w); return 0;
    // The scale depends on the client size, so the whole map is redrawn. No erase is asked for,
    // because Paint covers the full area.
    case plat::kWmSize: plat::InvalidateRect(w, nullptr, false); return 0;
    case plat::kWmLButtonDown: OnClick(w, plat::SignedX(lp), plat::SignedY(lp)); return 0;
    case kMsgRedraw: {
      const int index = IndexOf(w);
      // Cleared before the repaint: a change that comes in afterwards posts a new message and
      // isn't lost.
      if (index >= 0 && index < kMaxWindows) M().slots[static_cast<std::size_t>(index)].redrawPending = false;
      plat::InvalidateRect(w, nullptr, false);
      return 0;
    }
    case plat::kWmClose: DataPack_CloseMapViewWindow(DataPack_GetTable(), IndexOf(w)); return 0;
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

}  // namespace

int DataPack_RegisterMapViewClass() {
  if (M().registered.load()) return kDpOk;
  plat::WindowClass cls;
  cls.name = kMapViewClass;
  cls.proc = &MapProc;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  M().registered = true;
  return kDpOk;
}

int DataPack_UnregisterMapViewClass() {
  if (!M().registered.load()) return kDpOk;
  plat::UnregisterClass(kMapViewClass);
  M().registered = false;
  return kDpOk;
}

// Settles the title and place under the lock, creates the window outside it, then locks again to
// mark the group open. A map that is already open only gets the focus.
int DataPack_OpenMapViewWindow(DataGroupTable* table, int index) {
  std::string title;
  int x = 0, y = 0;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = Check(table, index)) return r;
    DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    if (g.mapViewEnabled != 1) return kDpBadIndex;
    if (plat::Window* w = WindowOf(index)) {
      plat::SetFocus(w);
      return kDpOk;
    }
    // The title counts from 1: index 0 with the name "A" reads "Data Group #1 - A - Map View".
    title = g.name.empty() ? plat::FormatC("%s #%d - %s", "Data Group", index + 1, "Map View")
                           : plat::FormatC("%s #%d - %s - %s", "Data Group", index + 1, g.name.c_str(), "Map View");
    // While a place is pending, the map goes 10 right and 20 down from the table window's corner,
    // or to 10, 20 if there is none. Clearing the flag makes later opens use the stored place.
    if (g.mapPlacePending == 1) {
      plat::Rect r{};
      if (plat::Window* t = DataPack_GetTableWindow(index)) plat::GetWindowRect(t, &r);
      g.mapX = r.left + 10;
      g.mapY = r.top + 20;
      g.mapPlacePending = 0;
    }
    x = g.mapX;
    y = g.mapY;
  }
  DataPack_RegisterMapViewClass();
  plat::Window* owner = DataPack_GetTableWindow(index);
  plat::Window* w = plat::CreateWindowEx(
      0, kMapViewClass, title, plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame, x, y,
      kDefaultSize, kDefaultSize, owner ? owner : App_MainWindow(), 0, nullptr,
      reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));
  if (!w) return kDpOutOfMemory;
  // Until this store, WindowOf gives null for the group, so redraw requests pass the new window
  // by.
  M().slots[static_cast<std::size_t>(index)].window = w;
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  // x and y may be changed here. The window has not been shown yet, so the move isn't seen.
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(w, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  {
    std::lock_guard guard(DataPack_TableLock());
    // The lock was released in between, so the group is looked up afresh and may be gone.
    if (DataGroup* g = GroupAt(table, index)) g->mapOpen = 1;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  return kDpOk;
}

int DataPack_CloseMapViewWindow(DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = Check(table, index)) return r;
    table->groups[static_cast<std::size_t>(index)]->mapOpen = 0;
  }
  // DestroyWindow runs OnDestroy before it returns, which clears the slot and saves the position.
  // Closing a group with no map open still returns kDpOk.
  if (plat::Window* w = WindowOf(index)) plat::DestroyWindow(w);
  return kDpOk;
}

int DataPack_RedrawMapView(DataGroupTable* table, int index) {
  if (!table || index < 0 || index >= kMaxWindows) return kDpOk;
  // Held to the end, so OnDestroy on another thread can't clear the slot midway. UpdateWindow
  // below runs Paint at once, which locks again on this thread, so the table lock has to be
  // recursive.
  std::lock_guard guard(DataPack_TableLock());
  plat::Window* w = WindowOf(index);
  if (!w) return kDpOk;
  Slot& slot = M().slots[static_cast<std::size_t>(index)];
  if (plat::GetWindowThreadId(w) != plat::GetCurrentThreadId()) {
    // exchange returns the old value, so only the caller that turns the flag from false to true
    // posts.
    if (!slot.redrawPending.exchange(true)) plat::PostMessage(w, kMsgRedraw, 0, 0);
    return kDpOk;
  }
  plat::InvalidateRect(w, nullptr, false);
  plat::UpdateWindow(w);
  return kDpOk;
}

// Each open map is handled by its own call, which repaints at once or posts, depending on the
// calling thread.
void DataPack_RefreshMapViews() {
  for (int i = 0; i < kMaxWindows; ++i)
    if (WindowOf(i)) DataPack_RedrawMapView(DataPack_GetTable(), i);
}

// Null when the index is out of range or no map is open. The window stays owned by this module.
plat::Window* DataPack_GetMapViewWindow(int index) { return WindowOf(index); }

}  // namespace app
