// The numerical and pass/fail graph windows of a group: their classes and
// one-item menus, opening beside the table window, closing, the paint that
// draws the graph, the redraws the group's changes ask for, and "&Print".
//
// A window knows its group by index only (as the table window does) and
// reads the group under the table lock while it paints. A redraw from a
// thread other than the window's posts once to the window; the graph is
// painted on the GUI thread only.
#include <atomic>
#include <cstdint>
#include <string>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"

namespace app {
namespace {

// Runs the numerical and the pass/fail graph window through one set of functions, with a Kind
// record supplying what differs. Open checks the group, creates the window and enters it in the
// slot for its index; GraphProc then finds kind and index again from the window handle.
// Destruction, whichever way it starts, ends in OnDestroy, which stores the position and empties
// the slot. The table lock guards the group fields and is taken again by nested calls on the same
// thread, so it has to be recursive.
constexpr int kMaxWindows = static_cast<int>(kCmdLastDataGroup - kCmdFirstDataGroup);
constexpr unsigned kMsgRedraw = plat::kWmUser + 130;
constexpr const char* kIndexProp = "DataPackGraphIndex";
constexpr const char* kRunning = "You cannot carry out this operation while a program is running.";

// One group's window of one kind, null while there is none. The members are atomic because
// WindowOf may read them without the table lock.
struct Slot {
  std::atomic<plat::Window*> window{nullptr};
  std::atomic<bool> redrawPending{false};
};

// What differs between the two kinds of graph.
struct Kind {
  const char* className;
  const char* menuName;
  unsigned printCommand;
  bool numerical;
  // Pointers to members let the shared code reach the right field of a group, as in g->*k.open.
  int DataGroup::*open;
  // While this is 1, Place derives the position from the table window; then it clears it.
  int DataGroup::*placePending;
  int DataGroup::*x;
  int DataGroup::*y;
  std::array<Slot, kMaxWindows> slots;
  std::atomic<bool> registered{false};
};

// Built in place on first use and returned by reference: the atomics inside cannot be copied, and
// all callers must share the same slots.
Kind& Numerical() {
  static Kind k{kNumericalGraphClass,         kNumericalGraphMenu,         kCmdNumericalGraphPrint, true,
                &DataGroup::numGraphOpen,     &DataGroup::numGraphPlacePending, &DataGroup::numGraphX,
                &DataGroup::numGraphY,        {},                          {}};
  return k;
}
Kind& PassFail() {
  static Kind k{kPassFailGraphClass,          kPassFailGraphMenu,          kCmdPassFailGraphPrint, false,
                &DataGroup::pfGraphOpen,      &DataGroup::pfGraphPlacePending, &DataGroup::pfGraphX,
                &DataGroup::pfGraphY,         {},                          {}};
  return k;
}

Kind& KindOf(plat::Window* w) { return plat::GetClassName(w) == kNumericalGraphClass ? Numerical() : PassFail(); }

// The property holds the index plus one, so a missing property, read as null, gives -1 rather than
// group 0. Group 0 is stored as 1 and read back as 0.
int IndexOf(plat::Window* w) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(plat::GetProp(w, kIndexProp))) - 1;
}

plat::Window* WindowOf(Kind& k, int index) {
  return index >= 0 && index < kMaxWindows ? k.slots[static_cast<std::size_t>(index)].window.load() : nullptr;
}

// The table keeps ownership, so the caller holds the table lock for as long as it uses the
// pointer.
DataGroup* GroupAt(DataGroupTable* table, int index) {
  if (!table || index < 0 || index >= table->count()) return nullptr;
  return table->groups[static_cast<std::size_t>(index)].get();
}

// Call with the table lock held. The index must fit both the table and the slot array, as a slot
// is later picked by it without another test.
int Check(DataGroupTable* table, int index) {
  if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
  if (!table) return kDpNoTable;
  if (index < 0 || index >= table->count() || index >= kMaxWindows) return kDpBadIndex;
  return kDpOk;
}

GraphSize SizeOf(const Kind& k) { return k.numerical ? DataPack_NumericalGraphSize() : DataPack_PassFailGraphSize(); }

void Paint(plat::Window* w) {
  plat::PaintStruct ps;
  // BeginPaint also validates the window; without it Windows would go on sending paint messages.
  plat::BeginPaint(w, &ps);
  const int index = IndexOf(w);
  if (KindOf(w).numerical) DataPack_DrawNumericalGraph(ps.dc, DataPack_GetTable(), index, 0);
  else DataPack_DrawPassFailGraph(ps.dc, DataPack_GetTable(), index, 0);
  plat::EndPaint(w, &ps);
}

// The first opening goes 10 px right of and 20 px below the table window;
// later ones where the window was closed. Both stay on the desktop.
void Place(plat::Window* w, Kind& k, int index) {
  int x = 0, y = 0;
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup* g = GroupAt(DataPack_GetTable(), index);
    if (!g) return;
    // With the table window at (200, 150) the graph goes to (210, 170). With no table window the
    // rectangle stays zero and the result is (10, 20).
    if (g->*k.placePending == 1) {
      plat::Rect table{};
      if (plat::Window* t = DataPack_GetTableWindow(index)) plat::GetWindowRect(t, &table);
      g->*k.x = table.left + 10;
      g->*k.y = table.top + 20;
      g->*k.placePending = 0;
    }
    x = g->*k.x;
    y = g->*k.y;
  }
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  // Only the local copies are corrected; the group's stored position changes when Remember runs.
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(w, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

void Remember(plat::Window* w, Kind& k, int index) {
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  std::lock_guard guard(DataPack_TableLock());
  if (DataGroup* g = GroupAt(DataPack_GetTable(), index)) {
    g->*k.x = r.left;
    g->*k.y = r.top;
  }
}

// However the window goes (closed, or with its owner table window), the
// group remembers where it was and that it is closed.
void OnDestroy(plat::Window* w) {
  // Read before the property is removed, since IndexOf would give -1 afterwards.
  const int index = IndexOf(w);
  plat::RemoveProp(w, kIndexProp);
  if (index < 0 || index >= kMaxWindows) return;
  Kind& k = KindOf(w);
  Slot& slot = k.slots[static_cast<std::size_t>(index)];
  // Under the lock: a redraw holding it never sees a window that is going.
  std::lock_guard guard(DataPack_TableLock());
  // A window that its slot does not name must not clear the entry or the group's open flag.
  if (slot.window.load() != w) return;
  Remember(w, k, index);
  slot.window = nullptr;
  if (DataGroup* g = GroupAt(DataPack_GetTable(), index)) g->*k.open = 0;
}

int Close(Kind& k, DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = Check(table, index)) return r;
    table->groups[static_cast<std::size_t>(index)].get()->*k.open = 0;
  }
  // Called after the lock's block has ended. It sends kWmDestroy before returning, so OnDestroy
  // has emptied the slot by then. A graph that is not open still gives kDpOk.
  if (plat::Window* w = WindowOf(k, index)) plat::DestroyWindow(w);
  return kDpOk;
}

void Print(plat::Window* w, Kind& k, int index) {
  if (Session_RunState() != kRunStopped) {
    App_MessageBox(nullptr, kRunning, "ERROR!", plat::kMbOk);
    return;
  }
  const GraphSize size = SizeOf(k);
  if (k.numerical) DataPack_PrintNumericalGraph(w, DataPack_GetTable(), index, size.width, size.height);
  else DataPack_PrintPassFailGraph(w, DataPack_GetTable(), index, size.width, size.height);
}

plat::LResult GraphProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate: {
      const auto* cs = reinterpret_cast<const plat::CreateStruct*>(lp);
      // The index Open passed as the last argument of CreateWindowEx.
      const int index = static_cast<int>(reinterpret_cast<std::intptr_t>(cs->param));
      plat::SetProp(w, kIndexProp, reinterpret_cast<void*>(static_cast<std::intptr_t>(index + 1)));
      return 0;
    }
    case plat::kWmDestroy: OnDestroy(w); return 0;
    case plat::kWmPaint: Paint(w); return 0;
    case kMsgRedraw: {
      const int index = IndexOf(w);
      // Cleared before the paint, so that a change made while the graph is being drawn posts a new
      // message instead of being lost.
      if (index >= 0) KindOf(w).slots[static_cast<std::size_t>(index)].redrawPending = false;
      plat::InvalidateRect(w, nullptr, false);
      return 0;
    }
    case plat::kWmClose: Close(KindOf(w), DataPack_GetTable(), IndexOf(w)); return 0;
    case plat::kWmCommand: {
      const unsigned id = plat::LoWord(wp);
      Kind& k = KindOf(w);
      if (id == kCmdGraphClose) Close(k, DataPack_GetTable(), IndexOf(w));
      else if (id == k.printCommand) Print(w, k, IndexOf(w));
      return 0;
    }
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

// Does nothing once the class is registered, so Open can call it each time.
int Register(Kind& k) {
  if (k.registered.load()) return kDpOk;
  plat::WindowClass cls;
  cls.name = k.className;
  cls.proc = &GraphProc;
  cls.menuName = k.menuName;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  k.registered = true;
  return kDpOk;
}

// Close the graphs of this kind first: Windows does not unregister a class that still has windows.
int Unregister(Kind& k) {
  if (!k.registered.load()) return kDpOk;
  plat::UnregisterClass(k.className);
  k.registered = false;
  return kDpOk;
}

int Open(Kind& k, DataGroupTable* table, int index) {
  std::string title;
  {
    // The title is built under the lock because the group may change or go once it is released.
    std::lock_guard guard(DataPack_TableLock());
    if (int r = Check(table, index)) return r;
    DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    // The pass/fail graph accepts a group of any kind.
    if (k.numerical && g.kind != kKindNumerical) return kDpBadIndex;
    if (plat::Window* w = WindowOf(k, index)) {
      plat::SetFocus(w);
      return kDpOk;
    }
    // Index 0 named "Bolts" gives "Data Group #1 - Bolts"; without a name it is "Data Group #1".
    title = g.name.empty() ? plat::FormatC("%s #%d", "Data Group", index + 1)
                           : plat::FormatC("%s #%d - %s", "Data Group", index + 1, g.name.c_str());
  }
  Register(k);
  // The client area is the drawing area; the frame, caption and menu bar
  // come on top of it.
  const GraphSize size = SizeOf(k);
  // With a frame of 4, a caption of 20 and a menu of 19, a 600 x 300 drawing area needs a window
  // of 608 x 347.
  const int width = size.width + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = size.height + plat::GetSystemMetrics(plat::kSmCyCaption) +
                     plat::GetSystemMetrics(plat::kSmCyMenu) + 2 * plat::GetSystemMetrics(plat::kSmCyFrame);
  // Windows destroys an owned window along with its owner, so the graph goes when the table window
  // does.
  plat::Window* owner = DataPack_GetTableWindow(index);
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, k.className, title,
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         owner ? owner : App_MainWindow(), 0, nullptr,
                                         reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));
  if (!w) return kDpOutOfMemory;
  k.slots[static_cast<std::size_t>(index)].window = w;
  // The window is still hidden here, so it does not appear at 0, 0 and then jump.
  Place(w, k, index);
  {
    std::lock_guard guard(DataPack_TableLock());
    // Looked up afresh, because the lock was released while the window was created.
    if (DataGroup* g = GroupAt(table, index)) g->*k.open = 1;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  return kDpOk;
}

// Paints now on the window's own thread; from any other thread posts once.
int Redraw(Kind& k, DataGroupTable* table, int index) {
  // A redraw that has nothing to show is no error, so these cases return kDpOk where Check would
  // give a code.
  if (!table || index < 0 || index >= kMaxWindows) return kDpOk;
  // Held to the end so that OnDestroy cannot retire the window between the lookup and its use.
  // UpdateWindow paints inside this call, and the drawing takes the lock again.
  std::lock_guard guard(DataPack_TableLock());
  plat::Window* w = WindowOf(k, index);
  if (!w) return kDpOk;
  Slot& slot = k.slots[static_cast<std::size_t>(index)];
  if (plat::GetWindowThreadId(w) != plat::GetCurrentThreadId()) {
    // exchange returns the old value, so only the caller that turns false into true posts: ten
    // changes before the window handles the message make one post. Posting does not wait for the
    // GUI thread, which may itself be waiting for this lock.
    if (!slot.redrawPending.exchange(true)) plat::PostMessage(w, kMsgRedraw, 0, 0);
    return kDpOk;
  }
  plat::InvalidateRect(w, nullptr, false);
  plat::UpdateWindow(w);
  return kDpOk;
}

}  // namespace

int DataPack_RegisterNumericalGraphClass() { return Register(Numerical()); }
int DataPack_RegisterPassFailGraphClass() { return Register(PassFail()); }
int DataPack_UnregisterNumericalGraphClass() { return Unregister(Numerical()); }
int DataPack_UnregisterPassFailGraphClass() { return Unregister(PassFail()); }

// The names match the menuName in each Kind, which is how a window class finds its menu.
void DataPack_RegisterGraphTemplates() {
  plat::RegisterMenuTemplate(kNumericalGraphMenu, {plat::MenuItemDecl("&Print", kCmdNumericalGraphPrint)});
  plat::RegisterMenuTemplate(kPassFailGraphMenu, {plat::MenuItemDecl("&Print", kCmdPassFailGraphPrint)});
}

int DataPack_OpenNumericalGraphWindow(DataGroupTable* table, int index) { return Open(Numerical(), table, index); }
int DataPack_OpenPassFailGraphWindow(DataGroupTable* table, int index) { return Open(PassFail(), table, index); }
int DataPack_CloseNumericalGraphWindow(DataGroupTable* table, int index) { return Close(Numerical(), table, index); }
int DataPack_ClosePassFailGraphWindow(DataGroupTable* table, int index) { return Close(PassFail(), table, index); }
int DataPack_RedrawNumericalGraph(DataGroupTable* table, int index) { return Redraw(Numerical(), table, index); }
int DataPack_RedrawPassFailGraph(DataGroupTable* table, int index) { return Redraw(PassFail(), table, index); }
// Read without the lock: on another thread the window may be destroyed before the caller uses the
// pointer.
plat::Window* DataPack_GetNumericalGraphWindow(int index) { return WindowOf(Numerical(), index); }
plat::Window* DataPack_GetPassFailGraphWindow(int index) { return WindowOf(PassFail(), index); }

}  // namespace app
