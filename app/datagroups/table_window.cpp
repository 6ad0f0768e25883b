// The table window of a data group: its class and menu, opening and
// closing, the grid it paints from the group, the scroll bar, the buttons
// and their refusals while a program runs, the menu's file commands, the
// output to ProLink, and the refreshes other modules ask for.
//
// A window knows its group by index only. It reads the group under
// DataPack_TableLock() while it paints or acts and lets the lock go before
// it opens a dialog or hands values on, so a value added from the run
// thread never waits for the window, and the window never waits holding
// the lock.
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "common/fileutil.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "datagroups/group_file.h"
#include "datagroups/ids.h"
#include "datagroups/prolink.h"
#include "datagroups/table_layout.h"
#include "operatormode/operatormode.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/tooltips.h"
#include "platform/uidraw.h"

namespace app {
namespace {

// Group index i goes with menu command kCmdFirstDataGroup + i, so the size of the command range
// limits the windows. The highest index allowed uses kCmdLastDataGroup - 1.
constexpr int kMaxWindows = static_cast<int>(kCmdLastDataGroup - kCmdFirstDataGroup);
// A refresh asked for on another thread, and a run's enable or disable.
constexpr unsigned kMsgRefresh = plat::kWmUser + 120;
constexpr unsigned kMsgRunButtons = plat::kWmUser + 121;  // wParam 1 enable

// The property stores the index plus one, see IndexOf.
constexpr const char* kIndexProp = "DataPackGroupIndex";
constexpr const char* kStopFirstToAdd = "You must first stop the program\nto add an item to a data group.";
constexpr const char* kStopFirstToSave = "You must first stop the program\nto save the data to file.";
constexpr const char* kStopFirstForOptions = "You must first stop the program\nto change the Data Group options.";
constexpr const char* kStopFirstToPrint = "You must first stop the program\nto print the data.";
constexpr const char* kStopFirstToCarryOut = "You must first stop the program\nto carry out this operation.";

// The window's colours: header background, grid lines, header text; cell
// backgrounds of the verdict column (no value, fail, reversed, pass); the
// cells' background, their text and the statistics text; the number
// column's text by verdict (no value, fail, reversed, pass).
constexpr std::array<plat::Color, 14> kColors = {
    plat::Rgb(0, 0, 100),     plat::Rgb(192, 192, 192), plat::Rgb(255, 255, 255), plat::Rgb(255, 255, 255),
    plat::Rgb(255, 0, 0),     plat::Rgb(255, 0, 0),     plat::Rgb(0, 255, 0),     plat::Rgb(255, 255, 255),
    plat::Rgb(0, 0, 0),       plat::Rgb(0, 0, 0),       plat::Rgb(0, 0, 0),       plat::Rgb(255, 0, 0),
    plat::Rgb(255, 0, 0),     plat::Rgb(0, 255, 0)};
// Positions in kColors. The two verdict entries are bases to which VerdictShade's result of 0 to 3
// is added, which is why kCellBack resumes at 7 and kNumberText + 3 is 13, the last colour.
// Reordering either list means reordering the other.
enum : std::size_t {
  kHeaderBack,
  kGridLines,
  kHeaderText,
  kVerdictBack,  // + 0 no value, 1 fail, 2 reversed, 3 pass
  kCellBack = 7,
  kCellText,
  kStatisticsText,
  kNumberText,  // + the same four
};

// Per group index. The window handle and the pending flag are read by any
// thread; the rest belongs to the GUI thread.
struct TableSlot {
  // Set in OnCreate and cleared in OnDestroy. Null means the window is closed, and that is how the
  // rest of the module tells.
  std::atomic<plat::Window*> window{nullptr};
  // True while a posted kMsgRefresh has not been handled yet, which keeps further requests from
  // queuing more of them.
  std::atomic<bool> refreshPending{false};
  // Outlives the window: saved in OnDestroy and applied again in OnCreate when the group's window
  // is reopened.
  WindowPlacement placement;
  plat::Point lockedAt{};  // operator mode's recorded position
  plat::Window* tips = nullptr;
  // Kept here because label editing has no button to grey. SyncControls sets it and OnClick obeys
  // it.
  bool labelEditing = true;
};

// State shared by the table windows. The character size holds defaults until
// DataPack_RegisterWindowClasses measures the desktop font.
struct Module {
  std::atomic<bool> registered{false};
  int cw = 8, ch = 16;
  // Set for a program run and read by SyncControls, so a window opened during the run also gets
  // its buttons greyed.
  std::atomic<bool> runDisabled{false};
  std::atomic<unsigned> repaints{0};  // refreshes painted at once, for tests
  std::array<TableSlot, kMaxWindows> slots;
};
// A function-local static is built on first use, and the language makes that safe when threads
// race to it.
Module& M() {
  static Module m;
  return m;
}

bool Running() { return Session_RunState() != kRunStopped; }

// A window without the property yields null, hence 0 - 1 = -1. Storing index + 1 is what tells
// group 0 apart from "not set".
int IndexOf(plat::Window* w) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(plat::GetProp(w, kIndexProp))) - 1;
}

// Accepts whatever index it is given and answers null outside the table, so callers can use a
// non-null result as proof that the index fits `slots`.
plat::Window* WindowOf(int index) {
  return index >= 0 && index < kMaxWindows ? M().slots[static_cast<std::size_t>(index)].window.load() : nullptr;
}

// The group at `index` of the program's table, or null; the caller holds
// the lock.
DataGroup* GroupAt(int index) {
  // The group stays owned by the table. Callers use the pointer inside the locked scope where they
  // got it, and copy out what they need later.
  DataGroupTable* table = DataPack_GetTable();
  if (!table || index < 0 || index >= table->count()) return nullptr;
  return table->groups[static_cast<std::size_t>(index)].get();
}

// Stricter than GroupAt: a group beyond kMaxWindows exists but can have no window, so it is a bad
// index here. Callers write `if (int r = CheckGroup(...))`, which relies on kDpOk being zero.
int CheckGroup(DataGroupTable* table, int index) {
  if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
  if (!table) return kDpNoTable;
  if (index < 0 || index >= table->count() || index >= kMaxWindows) return kDpBadIndex;
  return kDpOk;
}

// Users see numbers from one: index 2 with the name "Bore" gives "Data Group #3 - Bore".
std::string TitleOf(int index, const std::string& name) {
  return name.empty() ? plat::FormatC("%s #%d", "Data Group", index + 1)
                      : plat::FormatC("%s #%d - %s", "Data Group", index + 1, name.c_str());
}

// Creates a visible child control and gives it the desktop font, on whose character size the
// layout is based. Returns null when creation fails.
plat::Window* Make(plat::Window* parent, const char* cls, const char* text, unsigned style, int x, int y, int w, int h,
                   int id) {
  plat::Window* c = plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, x, y, w, h, parent,
                                         id, nullptr, nullptr);
  if (c) plat::SendMessage(c, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  return c;
}

// A control that doesn't exist is passed over, so the caller needn't know whether the controls are
// currently there.
void Enable(plat::Window* w, int id, bool on) {
  if (plat::Window* c = plat::GetDlgItem(w, id)) plat::EnableWindow(c, on);
}

// ---- what the window shows ---------------------------------------------------------------

// The state of the controls as the group and the session say.
struct ControlState {
  // Stays false when the group is gone, and SyncControls then leaves the controls as they are.
  bool valid = false;
  int topRow = 0, lastTopRow = 0;
  bool autoDde = false, mapEnabled = false;
  std::array<std::string, kTableRows> tips;
};

// Copies everything out in one locked pass, so that SyncControls can send its window messages
// after the lock is released.
ControlState ReadControlState(int index) {
  ControlState s;
  std::lock_guard guard(DataPack_TableLock());
  const DataGroup* g = GroupAt(index);
  if (!g) return s;
  s.valid = true;
  s.topRow = g->tableTopRow;
  s.lastTopRow = DataPack_LastTopRow(*g);
  s.autoDde = g->autoDde == 1;
  s.mapEnabled = g->mapViewEnabled == 1;
  // Rows without a value keep an empty text, which replaces the reason left from before a scroll
  // or a clear.
  for (int r = 0; r < kTableRows; ++r) {
    const int slot = g->tableTopRow + r;
    if (DataPack_SlotHoldsValue(*g, slot) && static_cast<std::size_t>(slot) < g->reasons.size())
      s.tips[static_cast<std::size_t>(r)] = g->reasons[static_cast<std::size_t>(slot)];
  }
  return s;
}

// Takes the permission as a pointer to member, so one function serves the different flags. Outside
// operator mode the flags have no effect.
bool OperatorGreys(int OperatorModePermissions::*flag) {
  return Session_IsOperatorModeOn() && OperatorMode_State().permissions.*flag == 1;
}

// Decides whether the ProLink button is enabled, and is asked again when the command runs because
// the options may have changed since the last refresh.
bool ProLinkOnCommand() {
  const ProLinkTransferOptions o = ProLink_GetTransferOptions();
  return o.mode == kProLinkOnCommand && o.manualOutput == 1 && ProLink_IsOutputSelected() == 1;
}

// Brings the scroll bar, the buttons and the reason tips in line with the
// group (GUI thread).
void SyncControls(plat::Window* w, int index) {
  // Works from a snapshot, so the messages below go out without the lock.
  const ControlState s = ReadControlState(index);
  if (!s.valid) return;
  TableSlot& slot = M().slots[static_cast<std::size_t>(index)];
  if (plat::Window* bar = plat::GetDlgItem(w, kTableScroll)) {
    // The range goes before the position, so that the position is set against the new range and
    // not the previous one.
    plat::SendMessage(bar, plat::kSbmSetRange, 0, s.lastTopRow);
    plat::SendMessage(bar, plat::kSbmSetPos, static_cast<plat::WParam>(s.topRow), 1);
    plat::EnableWindow(bar, s.lastTopRow > 0);
  }
  // Remove and Clear are greyed for a run. The other commands that must not run then stay enabled
  // and are refused with a message in OnCommand.
  const bool stopped = !M().runDisabled.load();
  Enable(w, kTableClear, stopped && !OperatorGreys(&OperatorModePermissions::disableDataGroupClear));
  Enable(w, kTableRemove, stopped && !OperatorGreys(&OperatorModePermissions::disableDataGroupRemove));
  slot.labelEditing = !OperatorGreys(&OperatorModePermissions::disableLabelEditing);
  plat::CheckDlgButton(w, kTableAutoDde, s.autoDde ? plat::kBstChecked : plat::kBstUnchecked);
  Enable(w, kTableDdeSettings, s.autoDde);
  Enable(w, kTableMap, s.mapEnabled);
  Enable(w, kTableProLink, ProLinkOnCommand());
  if (slot.tips)
    for (int r = 0; r < kTableRows; ++r) {
      // The window and the id r + 1 together name the tool, and must match what CreateControls
      // registered.
      plat::ToolInfo info;
      info.window = w;
      info.id = static_cast<std::uintptr_t>(r + 1);
      info.text = s.tips[static_cast<std::size_t>(r)].c_str();
      // The text pointer leads into the local snapshot. That works because SendMessage returns
      // only after the message has been handled, so a posted message would not do here.
      plat::SendMessage(slot.tips, plat::kTtmUpdateTipText, 0, reinterpret_cast<plat::LParam>(&info));
    }
}

// Gives the colour offset: 0 no value, 1 fail, 2 reversed, 3 pass. Reversal is tested before the
// verdict, so a reversed pass gets 2 and not 3.
std::size_t VerdictShade(const DataGroup& g, int slot) {
  if (!DataPack_SlotHoldsValue(g, slot) || static_cast<std::size_t>(slot) >= g.passFail.size()) return 0;
  const std::size_t s = static_cast<std::size_t>(slot);
  if (s < g.reversed.size() && g.reversed[s] == 1) return 2;
  return g.passFail[s] == 1 ? 3 : 1;
}

// The brush lives for this one call. It isn't selected into the device context, so it can be
// deleted at once.
void FillCell(plat::Dc* dc, const plat::Rect& r, plat::Color color) {
  plat::Brush* brush = plat::CreateSolidBrush(color);
  plat::FillRect(dc, r, brush);
  plat::DeleteObject(brush);
}

// The rectangle is taken by value, so the inset doesn't alter the caller's cell. The no-prefix
// flag keeps an ampersand in a label or reason from turning into an underline, and the ellipsis
// marks text too long for its column.
void DrawCellText(plat::Dc* dc, const std::string& text, plat::Rect r, unsigned align, int inset) {
  r.left += inset;
  r.right -= inset;
  plat::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r,
                 align | plat::kDtSingleLine | plat::kDtVCenter | plat::kDtNoPrefix | plat::kDtEndEllipsis);
}

// Runs with the lock held by Paint. The layout is worked out from the group on each paint, so it
// follows the current options; controls already on the window move only through Relayout.
void PaintGroup(plat::Dc* dc, const DataGroup& g) {
  const int cw = M().cw, ch = M().ch;
  const TableLayout l = DataPack_LayoutTable(g, cw, ch);
  // The previous font is kept and selected back at the end, so the device context is returned as
  // it came.
  plat::GdiObject* oldFont = plat::SelectObject(dc, App_DesktopFont());
  plat::SetBkMode(dc, plat::kTransparent);
  const int columns = static_cast<int>(l.columns.size());
  const int gridLeft = l.left.front(), gridRight = l.left.back();

  FillCell(dc, {gridLeft, l.gridTop, gridRight, l.gridTop + l.rowHeight}, kColors[kHeaderBack]);
  plat::SetTextColor(dc, kColors[kHeaderText]);
  const std::vector<std::string> header = DataPack_TableHeader(l);
  for (int c = 0; c < columns; ++c)
    DrawCellText(dc, header[static_cast<std::size_t>(c)],
                 {l.left[static_cast<std::size_t>(c)], l.gridTop, l.left[static_cast<std::size_t>(c) + 1],
                  l.gridTop + l.rowHeight},
                 plat::kDtCenter, cw / 2);

  for (int r = 0; r < kTableRows; ++r) {
    // Rows follow the slots, not the age of the values. With 5 slots, ringStart 3 and a full
    // group, the rows from slot 0 are numbered 3, 4, 5, 1, 2.
    const int slot = g.tableTopRow + r;
    const int top = l.gridTop + (r + 1) * l.rowHeight;
    const std::vector<std::string> cells = DataPack_TableRow(g, l, slot);
    // One shade serves both the verdict cell's background and the colour of the row number.
    const std::size_t shade = VerdictShade(g, slot);
    for (int c = 0; c < columns; ++c) {
      const std::size_t ci = static_cast<std::size_t>(c);
      const plat::Rect cell{l.left[ci], top, l.left[ci + 1], top + l.rowHeight};
      const TableColumn column = l.columns[ci];
      FillCell(dc, cell, column == TableColumn::kVerdict ? kColors[kVerdictBack + shade] : kColors[kCellBack]);
      plat::SetTextColor(dc, column == TableColumn::kNumber ? kColors[kNumberText + shade] : kColors[kCellText]);
      // Numbers are set to the right so that their decimals line up. The value column counts as a
      // number only in a numerical group, since a string group shows text there.
      const bool number = column == TableColumn::kValue ? g.kind == kKindNumerical
                                                        : column == TableColumn::kLower ||
                                                              column == TableColumn::kUpper ||
                                                              column == TableColumn::kNominal;
      DrawCellText(dc, cells[ci], cell,
                   number ? plat::kDtRight : column == TableColumn::kVerdict ? plat::kDtCenter : plat::kDtLeft,
                   cw / 2);
    }
  }

  // The lines come after the fills, which would otherwise cover them.
  plat::Pen* pen = plat::CreatePen(0, 1, kColors[kGridLines]);
  plat::GdiObject* oldPen = plat::SelectObject(dc, pen);
  // Twelve horizontal lines enclose the header and ten rows, which is why the loop runs to
  // kTableRows + 1 inclusive.
  for (int r = 0; r <= kTableRows + 1; ++r) {
    const int y = l.gridTop + r * l.rowHeight;
    plat::MoveToEx(dc, gridLeft, y, nullptr);
    plat::LineTo(dc, gridRight, y);
  }
  // The inclusive bound draws the right edge too, from the extra last entry of `left`.
  for (int c = 0; c <= columns; ++c) {
    plat::MoveToEx(dc, l.left[static_cast<std::size_t>(c)], l.gridTop, nullptr);
    plat::LineTo(dc, l.left[static_cast<std::size_t>(c)], l.GridBottom());
  }
  // The pen must leave the device context before it is deleted, because GDI doesn't delete an
  // object that is still selected.
  plat::SelectObject(dc, oldPen);
  plat::DeleteObject(pen);

  // The background is filled over the full grid height, so lines from an earlier, longer list
  // don't remain under a shorter one.
  if (l.statisticsLeft > 0) {
    const plat::Rect area{l.statisticsLeft, l.gridTop, l.statisticsLeft + 30 * cw, l.GridBottom()};
    FillCell(dc, area, kColors[kCellBack]);
    plat::SetTextColor(dc, kColors[kStatisticsText]);
    int y = l.gridTop + ch / 4;
    for (const std::string& line : DataPack_TableStatistics(g)) {
      DrawCellText(dc, line, {area.left, y, area.right, y + ch}, plat::kDtLeft, cw / 2);
      y += ch;
    }
  }
  plat::SelectObject(dc, oldFont);
}

// BeginPaint and EndPaint run even when the group is missing: they validate the window, and
// without that the system would keep sending paint messages. The lock is held for the drawing
// itself, so the group can't change halfway down the table.
void Paint(plat::Window* w) {
  plat::PaintStruct ps;
  plat::BeginPaint(w, &ps);
  {
    std::lock_guard guard(DataPack_TableLock());
    if (const DataGroup* g = GroupAt(IndexOf(w))) PaintGroup(ps.dc, *g);
  }
  plat::EndPaint(w, &ps);
}

// Shows the group as it stands now: at once on the window's own thread,
// posted once from any other (the run thread never waits for the window).
int Refresh(int index) {
  // The callers in this module release the table lock first, since SyncControls and Paint take it
  // themselves.
  plat::Window* w = WindowOf(index);
  if (!w) return kDpWindowNotOpen;
  TableSlot& slot = M().slots[static_cast<std::size_t>(index)];
  if (plat::GetWindowThreadId(w) != plat::GetCurrentThreadId()) {
    // exchange returns the old value, so of many requests made before the window gets round to it,
    // the first one posts and the others are covered by that message.
    if (!slot.refreshPending.exchange(true)) plat::PostMessage(w, kMsgRefresh, 0, 0);
    return kDpOk;
  }
  // Cleared before the group is read: a value added during the repaint then posts a new message.
  // Clearing it afterwards could lose that change.
  slot.refreshPending = false;
  M().repaints.fetch_add(1);
  SyncControls(w, index);
  // No background erase is asked for, because the painter fills its cells itself and erasing first
  // would flicker. UpdateWindow then paints before this function returns.
  plat::InvalidateRect(w, nullptr, false);
  plat::UpdateWindow(w);
  return kDpOk;
}

// A partial refresh: 8 when the window is closed, 6 when the group lacks
// what it shows.
template <class Has>
int RefreshPart(DataGroupTable* table, int index, Has has) {
  {
    // The predicate looks at the group under the lock, and the repaint follows after its release.
    // Refresh looks the window up again, since it may have closed in between. What gets redrawn is
    // the whole window, whichever part was asked for.
    std::lock_guard guard(DataPack_TableLock());
    if (!table || index < 0 || index >= table->count()) return kDpBadIndex;
    if (!WindowOf(index)) return kDpWindowNotOpen;
    if (!has(*table->groups[static_cast<std::size_t>(index)])) return kDpBadIndex;
  }
  return Refresh(index);
}

// ---- controls --------------------------------------------------------------------------------

void CreateControls(plat::Window* w, int index) {
  // Takes a copy of the layout and the kind under the lock, then creates the windows without it.
  // The controls start in their default state, so callers follow up with SyncControls or Refresh.
  TableLayout l;
  int kind = 0;
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup* g = GroupAt(index);
    if (!g) return;
    l = DataPack_LayoutTable(*g, M().cw, M().ch);
    kind = g->kind;
  }
  const int cw = M().cw;
  // The bar starts below the header and spans just the ten data rows.
  Make(w, plat::kScrollBarClass, "", plat::kSbsVert, l.scrollLeft, l.gridTop + l.rowHeight, l.scrollWidth,
       kTableRows * l.rowHeight, kTableScroll);
  const unsigned button = plat::kBsPushButton | plat::kWsTabStop;
  const int bw = 16 * cw, gap = cw, h = l.buttonHeight;
  int x = l.left.front();
  int y = l.buttonsTop;
  // Buttons are placed by a running x, so a button left out closes the gap. With 8-pixel
  // characters "Remove..." stands at 8, or at 8 + 128 + 8 = 144 when "Add Value..." precedes it.
  if (kind == kKindStrings) {
    Make(w, plat::kButtonClass, "Add Value...", button, x, y, bw, h, kTableAddValue);
    x += bw + gap;
  }
  Make(w, plat::kButtonClass, "Remove...", button, x, y, bw, h, kTableRemove);
  x += bw + gap;
  Make(w, plat::kButtonClass, "Clear", button, x, y, bw, h, kTableClear);
  x += bw + gap;
  Make(w, plat::kButtonClass, "Automatic DDE to Excel", plat::kBsAutoCheckBox | plat::kWsTabStop, x, y, 24 * cw, h,
       kTableAutoDde);
  x += 24 * cw + gap;
  Make(w, plat::kButtonClass, "Settings", button, x, y, 10 * cw, h, kTableDdeSettings);
  // Second row: x returns to the grid's left edge and y moves down by one button and half a
  // character width.
  x = l.left.front();
  y += h + cw / 2;
  Make(w, plat::kButtonClass, "Output to ProLink", button, x, y, bw + 4 * cw, h, kTableProLink);
  x += bw + 4 * cw + gap;
  if (kind == kKindNumerical) {
    Make(w, plat::kButtonClass, "Numerical Graph", button, x, y, bw, h, kTableNumericalGraph);
    x += bw + gap;
  }
  Make(w, plat::kButtonClass, "Pass/Fail Graph", button, x, y, bw, h, kTablePassFailGraph);
  x += bw + gap;
  Make(w, plat::kButtonClass, "Map", button, x, y, 10 * cw, h, kTableMap);

  TableSlot& slot = M().slots[static_cast<std::size_t>(index)];
  // One tooltip control serves the ten rows, each a rectangle across the whole grid. The
  // rectangles stay put while the table scrolls; SyncControls exchanges their texts.
  slot.tips = plat::CreateWindowEx(0, plat::kToolTipsClass, "", 0, 0, 0, 0, 0, w, 0, nullptr, nullptr);
  if (slot.tips)
    for (int r = 0; r < kTableRows; ++r) {
      plat::ToolInfo info;
      info.window = w;
      info.id = static_cast<std::uintptr_t>(r + 1);
      const int top = l.gridTop + (r + 1) * l.rowHeight;
      info.rect = {l.left.front(), top, l.left.back(), top + l.rowHeight};
      info.text = "";
      plat::SendMessage(slot.tips, plat::kTtmAddTool, 0, reinterpret_cast<plat::LParam>(&info));
    }
}

// Goes through every id CreateControls may use; the ones this kind of group lacks are not found
// and are skipped. A new control needs its id in this list, or Relayout would leave the old one
// behind.
void DestroyControls(plat::Window* w, int index) {
  for (int id : {kTableScroll, kTableAddValue, kTableRemove, kTableClear, kTableAutoDde, kTableDdeSettings,
                 kTableProLink, kTableNumericalGraph, kTablePassFailGraph, kTableMap})
    if (plat::Window* c = plat::GetDlgItem(w, id)) plat::DestroyWindow(c);
  TableSlot& slot = M().slots[static_cast<std::size_t>(index)];
  if (slot.tips) plat::DestroyWindow(slot.tips);
  // Null tells SyncControls that there are no tips to update.
  slot.tips = nullptr;
}

// The window's outer size for its client layout.
plat::Size OuterSize(int index) {
  // Adds the frame on both sides, and the caption and menu once, to the client size. A missing
  // group gives 0 by 0.
  TableLayout l;
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup* g = GroupAt(index);
    if (!g) return {0, 0};
    l = DataPack_LayoutTable(*g, M().cw, M().ch);
  }
  return {l.clientWidth + 2 * plat::GetSystemMetrics(plat::kSmCxFrame),
          l.clientHeight + plat::GetSystemMetrics(plat::kSmCyCaption) + plat::GetSystemMetrics(plat::kSmCyMenu) +
              2 * plat::GetSystemMetrics(plat::kSmCyFrame)};
}

// Rebuilds the controls and the size after a change of the group's options.
void Relayout(plat::Window* w, int index) {
  // The old controls go first because the new ones reuse their ids. The refresh comes last, since
  // the fresh controls need their scroll range, enabled states and tips.
  DestroyControls(w, index);
  CreateControls(w, index);
  const plat::Size size = OuterSize(index);
  plat::SetWindowPos(w, nullptr, 0, 0, size.cx, size.cy, plat::kSwpNoMove | plat::kSwpNoZOrder);
  Refresh(index);
}

// ---- commands ------------------------------------------------------------------------------

bool RefuseWhileRunning(plat::Window* w, const char* text) {
  // True means the command was refused and the user has been told, so callers stop on true. It
  // opens a message box and is therefore called without the table lock.
  if (!Running()) return false;
  App_MessageBox(w, text, "ERROR!", plat::kMbOk);
  return true;
}

// Sends every value of the group to the active database, hands the
// database over and, only when that succeeded, clears the group: until
// then the group is the only place the values are kept.
void OutputToProLink(plat::Window* w, int index) {
  // Collects the results under the lock and sends them afterwards, so the run thread isn't held up
  // by the transfer.
  if (!ProLinkOnCommand()) return;
  std::vector<ProLinkResult> results;
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup* g = GroupAt(index);
    if (!g) return;
    // Goes by position from 0 to count - 1 and lets SlotOf find the slot, so unused slots are not
    // sent.
    for (int i = 0; i < g->count; ++i) {
      const std::size_t s = static_cast<std::size_t>(g->SlotOf(i));
      // A vector too short for the slot contributes 0.0; a missing verdict likewise becomes 0 and
      // a missing label an empty text.
      auto at = [s](const std::vector<float>& v) { return s < v.size() ? v[s] : 0.0f; };
      const int verdict = s < g->passFail.size() ? g->passFail[s] : 0;
      const std::string label = s < g->labels.size() ? g->labels[s] : std::string();
      results.push_back(DataPack_ProLinkResultOf(*g, index, g->kind, at(g->values), at(g->nominals),
                                                 at(g->lowerLimits), at(g->upperLimits), g->decimals, verdict,
                                                 label.c_str()));
    }
  }
  for (const ProLinkResult& r : results) ProLink_OutputResult(w, r);
  // Leaving here keeps the group's values, so the user can try the output again.
  if (ProLink_SendActiveDatabase(w) != 1) return;
  if (ProLink_GetTransferOptions().clearAfterOutput == 1) DataPack_ClearDataGroup(DataPack_GetTable(), index);
}

void SaveAs(plat::Window* w, int index) {
  plat::FileDialogRecord record;
  record.owner = w;
  record.title = "Save data group as";
  record.filter = "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|";
  // The filter index counts from one, so the dialog starts on the text files.
  record.filterIndex = 1;
  record.defaultExt = "TXT";
  record.initialDir = DataFile_GetDialogFolder();
  record.flags = plat::kOfnOverwritePrompt | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  // Cancelling ends here, without a file written and without a change of the remembered folder.
  if (!plat::GetSaveFileName(record)) return;
  DataPack_WriteDataGroupFile(w, record.fileName, DataPack_GetTable(), index);
  DataFile_SetDialogFolder(App_GetDirectoryFromPath(record.fileName));
}

// The check box switches itself before the command arrives, so its state is already the new one
// and just has to be copied to the group. The Settings button follows directly, without a full
// refresh.
void SetAutoDde(plat::Window* w, int index) {
  const bool on = plat::IsDlgButtonChecked(w, kTableAutoDde) == plat::kBstChecked;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (DataGroup* g = GroupAt(index)) g->autoDde = on ? 1 : 0;
  }
  Enable(w, kTableDdeSettings, on);
}

// Serves the buttons and the File menu alike. Commands that change, save, load or print the group
// go through RefuseWhileRunning first; opening a graph or the map and switching automatic DDE stay
// possible during a run.
void OnCommand(plat::Window* w, unsigned id) {
  const int index = IndexOf(w);
  DataGroupTable* table = DataPack_GetTable();
  switch (id) {
    case kTableAddValue:
      if (!RefuseWhileRunning(w, kStopFirstToAdd)) DataPack_ShowAddCharacterStringDialog(w, table, index, "");
      return;
    case kTableRemove:
      if (!RefuseWhileRunning(w, kStopFirstToCarryOut)) DataPack_AskRemoveValue(w, table, index);
      return;
    case kTableClear:
      if (!RefuseWhileRunning(w, kStopFirstToCarryOut)) DataPack_ClearDataGroup(table, index);
      return;
    case kTableAutoDde: SetAutoDde(w, index); return;
    case kTableDdeSettings:
      if (!RefuseWhileRunning(w, kStopFirstToCarryOut)) DataPack_ShowAutomaticDdeSettingsDialog(w, index);
      return;
    case kTableProLink:
      if (!RefuseWhileRunning(w, kStopFirstToCarryOut)) OutputToProLink(w, index);
      return;
    case kTableNumericalGraph: DataPack_OpenNumericalGraphWindow(table, index); return;
    case kTablePassFailGraph: DataPack_OpenPassFailGraphWindow(table, index); return;
    case kTableMap: DataPack_OpenMapViewWindow(table, index); return;
    case kCmdTableOpen:
      if (!RefuseWhileRunning(w, kStopFirstToSave)) DataPack_OpenSavedDataGroup(w, table, index);
      return;
    case kCmdTableSaveAs:
      if (!RefuseWhileRunning(w, kStopFirstToSave)) SaveAs(w, index);
      return;
    case kCmdTableOptions:
      // The controls are rebuilt only when the dialog returns 1, because the options decide which
      // columns and areas the layout has.
      if (!RefuseWhileRunning(w, kStopFirstForOptions) && DataPack_ShowOptionsDialog(w, table, index) == 1)
        Relayout(w, index);
      return;
    case kCmdTablePrint:
      if (!RefuseWhileRunning(w, kStopFirstToPrint)) DataPack_PrintReport(w, table, index);
      return;
    // Closing goes through the toggle, so the group's graph and map windows close too and the main
    // menu loses its check mark.
    case kCmdTableClose: DataPack_ToggleDataGroupWindow(App_MainWindow(), index); return;
    default: return;
  }
}

// The position is kept in the group and not in the scroll bar, so it outlasts the window. Refresh
// then moves the bar to match.
void OnScroll(plat::Window* w, unsigned code, int thumb) {
  const int index = IndexOf(w);
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup* g = GroupAt(index);
    if (!g) return;
    int top = g->tableTopRow;
    switch (code) {
      case plat::kSbLineUp: --top; break;
      case plat::kSbLineDown: ++top; break;
      case plat::kSbPageUp: top -= kTableRows; break;
      case plat::kSbPageDown: top += kTableRows; break;
      case plat::kSbThumbTrack:
      case plat::kSbThumbPosition: top = thumb; break;
      case plat::kSbTop: top = 0; break;
      case plat::kSbBottom: top = DataPack_LastTopRow(*g); break;
      // Other codes, such as the end of a scroll, change nothing and need no repaint.
      default: return;
    }
    // One clamp covers all the cases above. With 25 values in a group of 100 the last top row is
    // 15, so a page down from 8 asks for 18 and gets 15.
    g->tableTopRow = std::clamp(top, 0, DataPack_LastTopRow(*g));
  }
  Refresh(index);
}

// Finds the slot under the lock, then acts after releasing it, because the actions below can open
// dialogs. A click on the verdict toggles it and a click on the label edits it; other columns do
// nothing.
void OnClick(plat::Window* w, int x, int y) {
  const int index = IndexOf(w);
  int slot = -1;
  bool label = false;
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup* g = GroupAt(index);
    if (!g) return;
    const TableLayout l = DataPack_LayoutTable(*g, M().cw, M().ch);
    int row = l.RowAt(TableColumn::kVerdict, x, y);
    if (row < 0) {
      // In a group without a label column RowAt gives -1 here, so `label` stays false.
      row = l.RowAt(TableColumn::kLabel, x, y);
      label = row >= 0;
    }
    // Clicks on rows that hold no value leave the slot at -1 and are ignored.
    if (row >= 0 && DataPack_SlotHoldsValue(*g, g->tableTopRow + row)) slot = g->tableTopRow + row;
  }
  if (slot < 0) return;
  if (label) {
    // Operator mode's ban is silent, and is tested before the message about a running program.
    if (!M().slots[static_cast<std::size_t>(index)].labelEditing) return;
    if (RefuseWhileRunning(w, kStopFirstToCarryOut)) return;
    DataPack_EditValueLabel(w, DataPack_GetTable(), index, slot);
    return;
  }
  if (RefuseWhileRunning(w, kStopFirstToCarryOut)) return;
  DataPack_ToggleValuePassFail(1, w, DataPack_GetTable(), index, slot);
}

// Runs inside CreateWindowEx, which hands the group index over as the creation parameter. The
// property is set first, because the handlers for later messages find their group through it.
void OnCreate(plat::Window* w, const plat::CreateStruct* cs) {
  const int index = static_cast<int>(reinterpret_cast<std::intptr_t>(cs->param));
  plat::SetProp(w, kIndexProp, reinterpret_cast<void*>(static_cast<std::intptr_t>(index + 1)));
  TableSlot& slot = M().slots[static_cast<std::size_t>(index)];
  slot.window = w;
  App_PlaceWindow(w, slot.placement);
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  // Read back after the placement, so it holds where the window really ended up.
  slot.lockedAt = {r.left, r.top};
  CreateControls(w, index);
}

void OnDestroy(plat::Window* w) {
  const int index = IndexOf(w);
  // Leaves early for a window that has no index property, as -1 must not be used on `slots`.
  if (index < 0 || index >= kMaxWindows) return;
  TableSlot& slot = M().slots[static_cast<std::size_t>(index)];
  // The placement is saved while the window still exists and can be measured.
  App_RememberPlacement(w, slot.placement);
  slot.tips = nullptr;  // a child: destroyed with the window
  slot.window = nullptr;
  plat::RemoveProp(w, kIndexProp);
}

// The permission function is asked only in operator mode; otherwise the answer is false.
bool OperatorForbids(int (*permitted)(int)) { return Session_IsOperatorModeOn() && permitted(kOmDataGroups) != 1; }

plat::LResult TableProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate: OnCreate(w, reinterpret_cast<const plat::CreateStruct*>(lp)); return 0;
    case plat::kWmDestroy: OnDestroy(w); return 0;
    case plat::kWmPaint: Paint(w); return 0;
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp)); return 0;
    case plat::kWmVScroll: OnScroll(w, plat::LoWord(wp), static_cast<int>(plat::HiWord(wp))); return 0;
    case plat::kWmMouseWheel:
      // The wheel distance is a signed 16-bit number. A notch down is -120, which reads as 65416
      // without the cast and would scroll up. One message moves one line, whatever its distance.
      OnScroll(w, static_cast<std::int16_t>(plat::HiWord(wp)) > 0 ? plat::kSbLineUp : plat::kSbLineDown, 0);
      return 0;
    case plat::kWmLButtonDown: OnClick(w, plat::SignedX(lp), plat::SignedY(lp)); return 0;
    case kMsgRefresh: Refresh(IndexOf(w)); return 0;
    // The message carries no state of its own: Refresh leads to SyncControls, which reads
    // runDisabled.
    case kMsgRunButtons: Refresh(IndexOf(w)); return 0;
    case kMsgRememberPosition: {
      plat::Rect r{};
      plat::GetWindowRect(w, &r);
      // From now on this is the position to which operator mode returns the window.
      M().slots[static_cast<std::size_t>(IndexOf(w))].lockedAt = {r.left, r.top};
      return 0;
    }
    case kMsgApplyOperatorModeExtras: Refresh(IndexOf(w)); return 0;
    case plat::kWmMove: {
      const int index = IndexOf(w);
      // The index is -1 while the window is being created and has no property yet, and there is no
      // recorded position to compare with then.
      if (index >= 0 && OperatorForbids(&OperatorMode_MayMove)) {
        const plat::Point at = M().slots[static_cast<std::size_t>(index)].lockedAt;
        plat::Rect r{};
        plat::GetWindowRect(w, &r);
        // SetWindowPos causes another move message. The comparison finds the window in place the
        // second time and so ends the cycle.
        if (r.left != at.x || r.top != at.y)
          plat::SetWindowPos(w, nullptr, at.x, at.y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      }
      return plat::DefWindowProc(w, m, wp, lp);
    }
    case plat::kWmClose:
      // Not passed to DefWindowProc, which would destroy the window and leave the graphs open and
      // the menu item checked.
      if (!OperatorForbids(&OperatorMode_MayOpenOrClose))
        DataPack_ToggleDataGroupWindow(App_MainWindow(), IndexOf(w));
      return 0;
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

// The table window goes last. This can run from that window's own close command, so handlers must
// not use the window after the toggle returns.
void CloseGroupWindows(DataGroupTable* table, int index) {
  DataPack_CloseNumericalGraphWindow(table, index);
  DataPack_ClosePassFailGraphWindow(table, index);
  DataPack_CloseMapViewWindow(table, index);
  DataPack_CloseTableWindow(table, index);
}

}  // namespace

// ---- the module's entry points ----------------------------------------------------------------

int DataPack_RegisterWindowClasses() {
  // Makes repeated calls harmless, which DataPack_OpenTableWindow relies on: it registers before
  // each creation.
  if (M().registered.load()) return kDpOk;
  plat::WindowClass cls;
  cls.name = kTableWindowClass;
  cls.proc = &TableProc;
  cls.menuName = kTableWindowMenu;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  // Measured before a window exists, because sizes and control positions are multiples of these
  // two numbers. A measurement of 0 or less falls back to 8 by 16.
  const DesktopFontMetrics metrics = App_MeasureDesktopFont();
  M().cw = metrics.charWidth > 0 ? metrics.charWidth : 8;
  M().ch = metrics.height > 0 ? metrics.height : 16;
  M().registered = true;
  DataPack_RegisterNumericalGraphClass();
  DataPack_RegisterPassFailGraphClass();
  DataPack_RegisterMapViewClass();
  return kDpOk;
}

int DataPack_UnregisterWindowClasses() {
  if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
  // Nothing is registered, so there is nothing to undo; the caller gets 3 instead of kDpOk.
  if (!M().registered.load()) return 3;
  plat::UnregisterClass(kTableWindowClass);
  DataPack_UnregisterNumericalGraphClass();
  DataPack_UnregisterPassFailGraphClass();
  DataPack_UnregisterMapViewClass();
  M().registered = false;
  return kDpOk;
}

// Works in three steps: check under the lock, create without it, mark the group as open under it
// again. The creation has to be unlocked because OnCreate runs within it and takes the lock to
// build the controls.
int DataPack_OpenTableWindow(plat::Window* main, DataGroupTable* table, int index) {
  std::string title;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = CheckGroup(table, index)) return r;
    DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    // A window that is already open just gets the focus, so a group has at most one table window.
    if (plat::Window* w = WindowOf(index)) {
      g.tableOpen = 1;
      plat::SetFocus(w);
      return kDpOk;
    }
    title = TitleOf(index, g.name);
  }
  DataPack_RegisterWindowClasses();
  const plat::Size size = OuterSize(index);
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kTableWindowClass, title,
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsMinimizeBox,
                                         0, 0, size.cx, size.cy, main ? main : App_MainWindow(), 0, nullptr,
                                         reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));
  if (!w) return kDpOutOfMemory;
  {
    std::lock_guard guard(DataPack_TableLock());
    // Looked up again, since the group may have gone while the lock was released.
    if (DataGroup* g = GroupAt(index)) {
      g->tableOpen = 1;
      g->tablePlacePending = 0;
    }
  }
  plat::ShowWindow(w, plat::kSwShow);
  // Gives the new controls their state, which CreateControls leaves at the defaults.
  Refresh(index);
  return kDpOk;
}

int DataPack_CloseTableWindow(DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = CheckGroup(table, index)) return r;
    // Cleared before the window is looked up, so the group counts as closed even when no window
    // exists.
    table->groups[static_cast<std::size_t>(index)]->tableOpen = 0;
  }
  plat::Window* w = WindowOf(index);
  if (!w) return kDpOk;
  DestroyControls(w, index);
  // Calls OnDestroy before returning, which saves the placement and empties the slot.
  plat::DestroyWindow(w);
  if (plat::Window* main = App_MainWindow()) plat::SetFocus(main);
  return kDpOk;
}

// The table window alone decides the direction: if it is open, the group's four windows close; if
// not, the table window opens and graphs stay as they are.
int DataPack_ToggleDataGroupWindow(plat::Window* owner, int index) {
  DataGroupTable* table = nullptr;
  {
    std::lock_guard guard(DataPack_TableLock());
    table = DataPack_GetTable();
    if (!table) return kDpNoTable;
    if (index < 0 || index >= table->count()) return kDpBadIndex;
  }
  const unsigned item = kCmdFirstDataGroup + static_cast<unsigned>(index);
  if (WindowOf(index)) {
    CloseGroupWindows(table, index);
    App_CheckMenuCommand(item, false);
    return kDpOk;
  }
  // Checked before the attempt to open, and the result of that attempt goes back to the caller.
  App_CheckMenuCommand(item, true);
  return DataPack_OpenTableWindow(owner, table, index);
}

// Reads the count under the lock and loops without it, since the toggle locks for itself. Windows
// already open are skipped because the toggle would close them.
void DataPack_OpenAllDataGroupWindows() {
  int count = 0;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (const DataGroupTable* table = DataPack_GetTable()) count = table->count();
  }
  for (int i = 0; i < count && i < kMaxWindows; ++i)
    if (!WindowOf(i)) DataPack_ToggleDataGroupWindow(App_MainWindow(), i);
}

void DataPack_CloseAllDataGroupWindows() {
  int count = 0;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (const DataGroupTable* table = DataPack_GetTable()) count = table->count();
  }
  // The mirror image of opening: the test for an open window keeps the toggle from opening the
  // closed ones.
  for (int i = 0; i < count && i < kMaxWindows; ++i)
    if (WindowOf(i)) DataPack_ToggleDataGroupWindow(App_MainWindow(), i);
}

plat::Window* DataPack_GetTableWindow(int index) { return WindowOf(index); }

// Posts and doesn't wait, so it can be called from the run thread.
void DataPack_PostToTableWindows(unsigned message) {
  for (int i = 0; i < kMaxWindows; ++i)
    if (plat::Window* w = WindowOf(i)) plat::PostMessage(w, message, 0, 0);
}

unsigned DataPack_TableRepaintsForTest() { return M().repaints.load(); }

// The predicate accepts any group, so this fails only for a bad index or a closed window.
int DataPack_RefreshTableWindow(DataGroupTable* table, int index) {
  return RefreshPart(table, index, [](const DataGroup&) { return true; });
}
// Either values or verdicts are enough, because a pass/fail group has rows without values.
int DataPack_RefreshTableRows(DataGroupTable* table, int index) {
  return RefreshPart(table, index, [](const DataGroup& g) { return g.hasValues == 1 || g.hasPassFail == 1; });
}
int DataPack_RefreshTableStatistics(DataGroupTable* table, int index) {
  return RefreshPart(table, index, [](const DataGroup& g) { return g.hasStatistics == 1; });
}
// The last argument is unnamed and has no effect.
int DataPack_RefreshTableCapability(DataGroupTable* table, int index, int) {
  // The user limits are drawn with the statistics: every refresh rewrites them.
  return RefreshPart(table, index, [](const DataGroup& g) { return g.hasValues == 1 && g.hasLimits == 1; });
}
int DataPack_RefreshTableStrings(DataGroupTable* table, int index) {
  return RefreshPart(table, index, [](const DataGroup& g) { return g.hasStrings == 1; });
}
int DataPack_RefreshTableLabels(DataGroupTable* table, int index) {
  return RefreshPart(table, index, [](const DataGroup& g) { return g.includeLabels == 1; });
}
int DataPack_RefreshTablePassFail(DataGroupTable* table, int index) {
  return RefreshPart(table, index, [](const DataGroup& g) { return g.hasPassFail == 1; });
}

void DataPack_RefreshAllTableWindows(DataGroupTable* table) {
  int count = 0;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (!table) return;
    count = table->count();
  }
  // Closed windows make Refresh return early, and that result is ignored here.
  for (int i = 0; i < count && i < kMaxWindows; ++i) Refresh(i);
}

// Adds controls without looking for existing ones, so the previous set has to be removed with
// DataPack_DestroyTableControls first. SyncControls then gives the new ones their state.
int DataPack_CreateTableControls(DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = CheckGroup(table, index)) return r;
  }
  plat::Window* w = WindowOf(index);
  if (!w) return kDpWindowNotOpen;
  CreateControls(w, index);
  SyncControls(w, index);
  return kDpOk;
}

// Removes the child controls only; the window stays open and still paints its grid.
int DataPack_DestroyTableControls(DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = CheckGroup(table, index)) return r;
  }
  plat::Window* w = WindowOf(index);
  if (!w) return kDpWindowNotOpen;
  DestroyControls(w, index);
  return kDpOk;
}

// The statistics area is painted beside the grid from statisticsOn: making
// or removing it sets the flag and gives the window its new width.
int DataPack_CreateTableStatisticsArea(DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = CheckGroup(table, index)) return r;
    table->groups[static_cast<std::size_t>(index)]->statisticsOn = 1;
  }
  // For a closed window the flag is enough, because the next opening computes its size from it.
  if (plat::Window* w = WindowOf(index)) Relayout(w, index);
  return kDpOk;
}

int DataPack_RemoveTableStatisticsArea(DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = CheckGroup(table, index)) return r;
    table->groups[static_cast<std::size_t>(index)]->statisticsOn = 0;
  }
  if (plat::Window* w = WindowOf(index)) Relayout(w, index);
  return kDpOk;
}

// Computed from the group's layout and not measured, so it also answers for a closed window. A
// failed check gives 0 and not an error code.
int DataPack_GetTableWindowWidth(DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (CheckGroup(table, index) != kDpOk) return 0;
  }
  return OuterSize(index).cx;
}

// Changes the button alone. The next refresh sets it again from the group's mapViewEnabled, so a
// lasting change has to be made there.
int DataPack_EnableMapButton(DataGroupTable* table, int index, int enable) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = CheckGroup(table, index)) return r;
  }
  plat::Window* w = WindowOf(index);
  if (!w) return kDpWindowNotOpen;
  Enable(w, kTableMap, enable != 0);
  return kDpOk;
}

// The flag is set before the messages go out, so a window that handles its message at once already
// sees the new state.
void DataPack_DisableGroupWindowButtons() {
  M().runDisabled = true;
  DataPack_PostToTableWindows(kMsgRunButtons);
}

void DataPack_EnableGroupWindowButtons() {
  M().runDisabled = false;
  DataPack_PostToTableWindows(kMsgRunButtons);
}

// The menu name must be the one given to the window class, and the ids are those OnCommand
// handles.
void DataPack_RegisterTableWindowTemplates() {
  plat::RegisterMenuTemplate(kTableWindowMenu, {plat::MenuItemDecl("&File", {{"&Open", kCmdTableOpen},
                                                                             {"&Save as...", kCmdTableSaveAs},
                                                                             {},
                                                                             {"&Options", kCmdTableOptions},
                                                                             {"Print", kCmdTablePrint},
                                                                             {},
                                                                             {"Close", kCmdTableClose}})});
}

}  // namespace app
