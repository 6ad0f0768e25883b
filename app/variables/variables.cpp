// The Numerical Variables and String Variables windows: two tables of 20
// edit cells built alike, their File menus, Clear All, the refresh commands
// other modules send, the cell refresh of the setters, and their carry-over
// records. The numerical table's setup dialog is in variables_setup.cpp,
// the files and printing in variable_files.cpp.
#include <array>
#include <atomic>
#include <string>

#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "settings/units.h"
#include "variables/ids.h"
#include "variables/variables.h"

namespace app {
namespace {

// UI text entries of the tables.
constexpr int kTextFile = 0, kTextSettings = 5, kTextHelp = 11, kTextSaveAs = 18, kTextClose = 20, kTextLoad = 162,
              kTextPrint = 163, kTextStringTitle = 164, kTextStringHeader = 165, kTextNumericalTitle = 166,
              kTextNumericalHeader = 167, kTextClearAll = 172;

// A setter's cell refresh and a run's enable, handed from another thread to
// the table's own.
constexpr unsigned kMsgRefreshCell = plat::kWmUser + 110;  // wParam: variable number
constexpr unsigned kMsgEnable = plat::kWmUser + 111;       // wParam: 1 enable, 0 disable

// Everything in which the two tables differ: class, menu, control and command ids, texts. The
// functions below take a type, look up its spec and state, and so serve both windows with the same
// code.
struct TableSpec {
  int type;  // 0 numerical, 1 string
  const char* className;
  const char* menuName;
  unsigned mainMenuItem;
  unsigned header;
  int headerWidth;
  // Each is the first of 20 consecutive ids, so variable n has its cell at cellFirst + n - 1:
  // numerical variable 7 is 10440 + 6 = 10446.
  unsigned labelFirst, cellFirst;
  unsigned close, clearAll, refresh;
  unsigned saveAs, load, print;
  int titleText, headerText;
};

// The position in the array must equal the entry's type, because Spec indexes it by type.
constexpr TableSpec kSpecs[2] = {
    {0, kNumericalVariablesClass, kNumericalVariablesMenu, kCmdNumericalVariables, kVarNumHeader, 260,
     kVarNumLabelFirst, kVarNumCellFirst, kVarNumClose, kVarNumClearAll, kVarNumRefresh, kVarNumSaveAs, kVarNumLoad,
     kVarNumPrint, kTextNumericalTitle, kTextNumericalHeader},
    {1, kStringVariablesClass, kStringVariablesMenu, kCmdStringVariables, kVarStrHeader, 250, kVarStrLabelFirst,
     kVarStrCellFirst, kVarStrClose, kVarStrClearAll, kVarStrRefresh, kVarStrSaveAs, kVarStrLoad, kVarStrPrint,
     kTextStringTitle, kTextStringHeader},
};

// One table's state. The window handle and open flag are read by the
// setters' threads; everything else belongs to the GUI thread.
struct Table {
  // Set at the start of creation and cleared at the end of destruction, so it can be non-null
  // while the table is not yet, or no longer, open.
  std::atomic<plat::Window*> window{nullptr};
  // 1 only between the end of OnCreate's filling and the start of OnDestroy; setters on other
  // threads test it before they post to the window.
  std::atomic<int> open{0};
  bool filling = false;  // the module writes the cells: their notifications are not edits
  WindowPlacement placement;
  double cw = 8, ch = 16;
};

std::array<Table, 2> gTables;

// Type 0 is the numerical table and every other value the string table, so the index cannot leave
// the array.
Table& T(int type) { return gTables[type == 0 ? 0 : 1]; }
const TableSpec& Spec(int type) { return kSpecs[type == 0 ? 0 : 1]; }

std::string Ui(int entry) { return Utf16ToUtf8(UiText_Get(entry)); }

// Runs `f` with the filling flag set, so that the cells' edit
// notifications it causes are not taken for typing.
template <class F>
void Filling(int type, F f) {
  Table& t = T(type);
  // The old value is restored rather than false, because calls nest: WriteCell sets the flag for
  // its own cell while an outer Filling around WriteCells still needs it set for the rest.
  const bool was = t.filling;
  t.filling = true;
  f();
  t.filling = was;
}

// Shows one variable in its cell and does nothing without a window or for a number outside 1 to
// 20, which covers the number that arrives in a posted message.
void WriteCell(int type, int number) {
  plat::Window* w = T(type).window.load();
  if (!w || number < 1 || number > kVariableCount) return;
  std::string text;
  if (type == 0) {
    float value = 0;
    int real = 0, digits = 0;
    NumericalVariables_Get(number, &value, &real, &digits);
    text = Units_FormatNumber(value, digits);  // the table shows every kind with its digits
  } else {
    text = Utf16ToUtf8(StringVariables_Get(number));
  }
  Filling(type, [&] { plat::SetDlgItemText(w, static_cast<int>(Spec(type).cellFirst) + number - 1, text); });
}

void WriteCells(int type) {
  for (int number = 1; number <= kVariableCount; ++number) WriteCell(type, number);
}

// Takes all 20 cells into the variables, not just the edited one. It uses the Store functions
// because the setters would call the cell refresh and rewrite the text under the user's cursor
// while he types.
void ReadCells(int type) {
  plat::Window* w = T(type).window.load();
  if (!w) return;
  for (int number = 1; number <= kVariableCount; ++number) {
    const std::string text = plat::GetDlgItemText(w, static_cast<int>(Spec(type).cellFirst) + number - 1);
    if (type == 0) {
      Variables_StoreNumericalValue(number, Variables_ParseNumber(text));
    } else {
      Variables_StoreStringValue(number, Utf8ToUtf16(text));
    }
  }
}

// Switches what changes the variables by hand: the cells, Clear All and, for the numerical table,
// Settings. Close and Help stay usable, and the file commands are not greyed but refused in
// OnCommand.
void EnableControls(int type, bool enable) {
  plat::Window* w = T(type).window.load();
  if (!w) return;
  const TableSpec& s = Spec(type);
  for (int i = 0; i < kVariableCount; ++i)
    plat::EnableWindow(plat::GetDlgItem(w, static_cast<int>(s.cellFirst) + i), enable);
  plat::EnableWindow(plat::GetDlgItem(w, static_cast<int>(s.clearAll)), enable);
  if (type == 0) {
    if (plat::Menu* menu = plat::GetMenu(w)) {
      plat::EnableMenuItem(menu, kVarNumSettings, plat::kMfByCommand | (enable ? plat::kMfEnabled : plat::kMfGrayed));
      plat::DrawMenuBar(w);
    }
  }
}

// The setters' refresh: at once on the table's own thread, posted from any
// other (the run thread must not wait for the GUI thread); the posted
// refresh formats the value as it stands when it arrives.
void RefreshCellFromSetter(int type, int number) {
  plat::Window* w = T(type).window.load();
  // A table still being created needs no refresh from here, since OnCreate writes the cells itself
  // before it sets the open flag.
  if (!w || !T(type).open.load()) return;
  if (plat::GetWindowThreadId(w) == plat::GetCurrentThreadId()) {
    WriteCell(type, number);
  } else {
    plat::PostMessage(w, kMsgRefreshCell, static_cast<plat::WParam>(number), 0);
  }
}

plat::Window* Make(plat::Window* parent, const char* cls, const std::string& text, unsigned style, int x, int y, int w,
                   int h, unsigned id) {
  return plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, x, y, w, h, parent, id, nullptr,
                              nullptr);
}

void CreateControls(plat::Window* w, int type) {
  const TableSpec& s = Spec(type);
  Make(w, plat::kStaticClass, "", plat::kSsLeft, 5, 5, s.headerWidth, 15, s.header);
  for (int i = 0; i < kVariableCount; ++i) {
    // Two columns of ten: index 13 gives x = 175 and y = 40 + 25 * 3 = 115, with its label "14" at
    // 155, 116.
    const int x = i < 10 ? 25 : 175;
    const int y = 40 + 25 * (i % 10);
    Make(w, plat::kStaticClass, std::to_string(i + 1), plat::kSsLeft, x - 20, y + 1, 20, 20,
         s.labelFirst + static_cast<unsigned>(i));
    Make(w, plat::kEditClass, "", plat::kWsBorder | plat::kEsAutoHScroll | plat::kWsTabStop, x, y, 120, 20,
         s.cellFirst + static_cast<unsigned>(i));
  }
  const unsigned button = plat::kBsPushButton | plat::kWsTabStop;
  // These English captions and the empty header last only until SetTexts replaces them with the UI
  // texts at the end of OnCreate.
  Make(w, plat::kButtonClass, "Close", button, 15, 315, 80, 20, s.close);
  Make(w, plat::kButtonClass, "Help", button, 120, 315, 80, 20, kVarTableHelp);
  Make(w, plat::kButtonClass, "Clear All", button, 220, 315, 80, 20, s.clearAll);
}

void SetTexts(plat::Window* w, int type) {
  const TableSpec& s = Spec(type);
  plat::SetWindowText(w, Ui(s.titleText));
  plat::SetDlgItemText(w, static_cast<int>(s.header), Ui(s.headerText));
  plat::SetDlgItemText(w, static_cast<int>(s.close), Ui(kTextClose));
  plat::SetDlgItemText(w, kVarTableHelp, Ui(kTextHelp));
  plat::SetDlgItemText(w, static_cast<int>(s.clearAll), Ui(kTextClearAll));
  plat::Menu* menu = plat::GetMenu(w);
  // The window's own texts are set before this point, so a window without a menu still gets them.
  if (!menu) return;
  // A popup has no command id, so it is found by position, and its handle is passed again because
  // the call replaces the whole entry.
  if (plat::Menu* file = plat::GetSubMenu(menu, 0))
    plat::ModifyMenu(menu, 0, plat::kMfByPosition | plat::kMfPopup, reinterpret_cast<std::uintptr_t>(file),
                     Ui(kTextFile).c_str());
  // The id is given twice: the first finds the item, the second is the id it has after the change,
  // so its command stays the same.
  auto item = [menu](unsigned id, int entry) {
    plat::ModifyMenu(menu, id, plat::kMfByCommand | plat::kMfString, id, Ui(entry).c_str());
  };
  item(s.saveAs, kTextSaveAs);
  item(s.load, kTextLoad);
  item(s.print, kTextPrint);
  if (type == 0) item(kVarNumSettings, kTextSettings);
  plat::DrawMenuBar(w);
}

void OnCreate(plat::Window* w, int type) {
  Table& t = T(type);
  // Must come first: WriteCell and EnableControls find the window through this handle, which
  // CreateWindowEx has not yet returned to Open.
  t.window = w;
  Filling(type, [&] {
    App_PlaceWindow(w, t.placement);
    if (type == 1) Variables_ClearStringVariables();
    CreateControls(w, type);
    WriteCells(type);
    // Last in the block, so that other threads begin to send refreshes only when the cells exist
    // and hold their values.
    t.open = 1;
  });
  // A table opened in the middle of a run starts with its cells disabled, as no enable message was
  // sent to it when the run began.
  EnableControls(type, Session_RunState() != kRunRunning);
  SetTexts(w, type);
}

void OnDestroy(plat::Window* w, int type) {
  Table& t = T(type);
  // Cleared first so that setters stop sending refreshes. The placement is then read while the
  // window still exists, and the handle is dropped last.
  t.open = 0;
  App_CheckMenuCommand(Spec(type).mainMenuItem, false);
  App_RememberPlacement(w, t.placement);
  t.window = nullptr;
}

// Save as, Load and Print wait for the end of a run.
bool RefusedWhileRunning(plat::Window* w) {
  // Tests for the stopped state, so any other state refuses, not just kRunRunning, which is what
  // OnCreate tests to disable the cells.
  if (Session_RunState() == kRunStopped) return false;
  App_MessageBox(w, "You must first stop the program\nto save the data to file.", "ERROR!", plat::kMbOk);
  return true;
}

void OnCommand(plat::Window* w, int type, unsigned id, unsigned code) {
  const TableSpec& s = Spec(type);
  if (id >= s.cellFirst && id < s.cellFirst + kVariableCount) {
    // Writing a cell from code raises the same notification as typing. Without the flag, the first
    // cell written after Clear All would make ReadCells store the old texts of the other 19 back
    // into the variables.
    if (code == plat::kEnUpdate && !T(type).filling) ReadCells(type);
    return;
  }
  if (id == s.close || id == plat::kIdCancel) {
    // Must come before DestroyWindow, which clears the stored handle; after that ReadCells finds
    // no window and takes nothing.
    ReadCells(type);
    plat::DestroyWindow(w);
  } else if (id == kVarTableHelp) {
    App_ShowHelp(w, 11, 0);
  } else if (id == s.clearAll) {
    Filling(type, [&] {
      Variables_ClearAll(type);
      WriteCells(type);
    });
  } else if (id == s.refresh) {
    Filling(type, [&] { WriteCells(type); });
  } else if (id == s.saveAs) {
    if (RefusedWhileRunning(w)) return;
    // The file is built from the variables, not from the cells, so the cells are taken in first;
    // printing does the same.
    ReadCells(type);
    if (type == 0) Variables_SaveNumericalFileDialog(App_Instance(), w);
    else Variables_SaveStringFileDialog(App_Instance(), w);
  } else if (id == s.print) {
    if (RefusedWhileRunning(w)) return;
    ReadCells(type);
    if (type == 0) Variables_PrintNumericalVariables(App_Instance(), w);
    else Variables_PrintStringVariables(App_Instance(), w);
  } else if (id == s.load) {
    if (RefusedWhileRunning(w)) return;
    if (type == 0) Variables_LoadNumericalFileDialog(w);
    else Variables_LoadStringFileDialog(w);
    // Done whatever the dialog returned: a file that breaks off part way has already set the
    // variables it did hold, and after a cancel this merely writes the current values again.
    Filling(type, [&] { WriteCells(type); });
  } else if (type == 0 && id == kVarNumSettings) {
    Variables_ShowSetupDialog(w);
  }
}

plat::LResult TableProc(int type, plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate: OnCreate(w, type); return 0;
    case plat::kWmDestroy: OnDestroy(w, type); return 0;
    case plat::kWmPaint: {
      // Nothing is drawn, but the pair marks the area as painted; returning 0 without it would
      // keep the paint messages coming.
      plat::PaintStruct ps;
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case plat::kWmCommand: OnCommand(w, type, plat::LoWord(wp), plat::HiWord(wp)); return 0;
    // Needs no Filling here, because WriteCell sets the flag itself and checks the number.
    case kMsgRefreshCell: WriteCell(type, static_cast<int>(wp)); return 0;
    case kMsgEnable: EnableControls(type, wp != 0); return 0;
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

// A window procedure is not told which table it serves, so each class has its own, which adds the
// type and passes the rest on.
plat::LResult NumericalProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return TableProc(0, w, m, wp, lp);
}
plat::LResult StringProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return TableProc(1, w, m, wp, lp);
}

// Opens a table or, if it is open already, gives it the focus. Unlike Toggle it never closes one,
// so it can be called without knowing the table's state.
void Open(int type, plat::Window* main) {
  Table& t = T(type);
  const TableSpec& s = Spec(type);
  if (t.open.load()) {
    plat::SetFocus(t.window.load());
    return;
  }
  // One function serves both tables, so setting it again for the second is harmless. It stays set
  // after a table closes, when RefreshCellFromSetter returns at the missing handle.
  Variables_SetCellRefresh(&RefreshCellFromSetter);
  plat::WindowClass cls;
  cls.name = s.className;
  cls.proc = type == 0 ? &NumericalProc : &StringProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = s.menuName;
  plat::RegisterClass(cls);
  const DesktopFontMetrics metrics = App_MeasureDesktopFont();
  // A failed measurement falls back to 8 by 16, so the window never gets a size of almost nothing.
  t.cw = metrics.charWidth > 0 ? metrics.charWidth : 8;
  t.ch = metrics.height > 0 ? metrics.height : 16;
  // With cw 8 and ch 16, a frame of 4 and a menu height of 20, the width is 8 + 360 = 368 and the
  // height 4 + 361.6 + 40, cut to 405.
  const int width = static_cast<int>(2.0 * plat::GetSystemMetrics(plat::kSmCxFrame) + 45.0 * t.cw);
  const int height = static_cast<int>(plat::GetSystemMetrics(plat::kSmCyFrame) + 22.6 * t.ch +
                                      2.0 * plat::GetSystemMetrics(plat::kSmCyMenu));
  // OnCreate runs inside this call and moves the window from 0, 0 to its remembered placement,
  // fills it and sets its title, so the table is complete when the handle comes back.
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, s.className, "",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         main ? main : App_MainWindow(), 0, nullptr, nullptr);
  // Returns before the menu command is checked, so a failed creation leaves no mark for a window
  // that does not exist.
  if (!w) return;
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  App_CheckMenuCommand(s.mainMenuItem, true);
}

void Toggle(int type, plat::Window* main) {
  // Closing this way reads no cells, and typed text is not lost, because each edit was stored when
  // its notification came.
  if (plat::Window* w = T(type).window.load()) {
    App_CheckMenuCommand(Spec(type).mainMenuItem, false);
    plat::DestroyWindow(w);
    return;
  }
  Open(type, main);
}

void Enable(int type, int enable) {
  plat::Window* w = T(type).window.load();
  if (!w || !T(type).open.load()) return;
  // Takes the same two routes as the cell refresh: direct on the table's own thread, posted from
  // another, so that a run's thread does not wait for the GUI.
  if (plat::GetWindowThreadId(w) == plat::GetCurrentThreadId()) EnableControls(type, enable != 0);
  else plat::PostMessage(w, kMsgEnable, enable != 0 ? 1 : 0, 0);
}

}  // namespace

void Variables_ToggleNumericalWindow(plat::Instance, plat::Window* main) { Toggle(0, main); }
void Variables_ToggleStringWindow(plat::Instance, plat::Window* main) { Toggle(1, main); }
void Variables_OpenNumericalWindow(plat::Instance, plat::Window* main) { Open(0, main); }
void Variables_OpenStringWindow(plat::Instance, plat::Window* main) { Open(1, main); }
plat::Window* Variables_GetNumericalWindow() { return T(0).window.load(); }
plat::Window* Variables_GetStringWindow() { return T(1).window.load(); }
int Variables_IsNumericalWindowOpen() { return T(0).open.load(); }
int Variables_IsStringWindowOpen() { return T(1).open.load(); }
void Variables_EnableNumericalWindow(int enable) { Enable(0, enable); }
void Variables_EnableStringWindow(int enable) { Enable(1, enable); }

// With the table closed there are no cells to read, so the variables stay as they are; the string
// version below works alike.
void Variables_CaptureNumericalCells() {
  if (T(0).open.load()) ReadCells(0);
}
void Variables_CaptureStringCells() {
  if (T(1).open.load()) ReadCells(1);
}
// For callers that changed variables without a cell refresh, such as through the Store functions
// or a change of kind; a closed table is filled when it next opens.
void Variables_ShowNumericalValues() {
  if (T(0).open.load()) WriteCells(0);
}
void Variables_ShowStringValues() {
  if (T(1).open.load()) WriteCells(1);
}

void Variables_RegisterCarryoverWindows() {
  // The getter returns null while the table is closed. The opener is Open and not Toggle, so
  // calling it for a table already on screen gives that table the focus instead of closing it.
  Carryover_RegisterWindow(kCarryNumericalVariables,
                           {&Variables_GetNumericalWindow, [](plat::Window* main) { Open(0, main); }, {}});
  Carryover_RegisterWindow(kCarryStringVariables,
                           {&Variables_GetStringWindow, [](plat::Window* main) { Open(1, main); }, {}});
}

}  // namespace app
