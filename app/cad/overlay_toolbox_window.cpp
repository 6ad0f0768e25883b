// The Overlay Toolbox window: the presets as a column of buttons (10, 20,
// or two pages of 20) with their "Lock" boxes, the controls above them, the
// strip with the active triangle, the pinned brackets and page tabs, the
// menu and its floating copy, the preset buttons' own pop-up, and operator
// mode's rules for moving, closing and greying. The presets themselves are
// overlay_toolbox_presets.cpp's.
#include <algorithm>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "cad/auto_align.h"
#include "cad/cad_mapping.h"
#include "cad/cad_navigator.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_presets.h"
#include "cad/overlay_toolbox_window.h"
#include "cad/pass_fail_hooks.h"
#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "drawing/settings.h"
#include "imagecmds/imagecmds.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "security/security.h"
#include "settings/units.h"
#include "settingsdialogs/dialogs.h"

namespace app {
namespace {

constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";
constexpr const char* kAutoFocusing = "You cannot carry out this operation while the system is Auto-Focusing.";

// One static instance, reached through S(), carries the window from opening to closing. Toggle
// marks it open and calls Create; kWmCreate stores the window, loads the pop-ups and builds the
// controls; Close undoes these steps. Clicks and menu choices meet in OnCommand, and a change of
// page, button count or pinned count ends in Relayout, which builds the controls anew.
struct ToolboxWindow {
  // Set before the window is created, so that Close can undo a creation that failed; with open at
  // 0 and no window Close returns at once.
  int open = 0;
  plat::Window* window = nullptr;
  plat::Window* owner = nullptr;
  // It is 1 only from the end of CreateControls until DestroyControls or kWmDestroy. The refresh
  // functions and the kWmMove rule test it, so they leave a half-built window alone.
  int controls = 0;  // the child controls exist
  // The size of a desktop font character in pixels, the unit of the whole layout. Create replaces
  // these defaults with the measured size before it makes the window.
  int cw = 8, ch = 16;
  WindowPlacement placement;
  // The screen position to which kWmMove returns the window when operator mode forbids moving it.
  plat::Point locked{};
  int tabWidth = 0, tabLeft = 0, tabHeight = 0;
  plat::Menu* popupBar = nullptr;  // the loaded templates; their first pop-ups are shown
  plat::Menu* buttonPopupBar = nullptr;
  // The button class's own procedure, taken from the first preset button that is subclassed. The
  // preset buttons share one class, so one pointer serves them all, also after a relayout.
  plat::WndProc buttonClassProc = nullptr;
};
ToolboxWindow& S() {
  static ToolboxWindow state;
  return state;
}

int Trunc(double v) { return static_cast<int>(v); }

OverlayToolboxState& Box() { return DXFOverlayToolbox_State(); }

// 40 buttons are shown as two pages of 20, so only a setting of 10 gives another row count.
int Rows() { return Box().displayed == 10 ? 10 : 20; }
// The index of the page's first preset, 0 or 20, not a page number. Adding a row gives a preset
// index; adding one more gives the position people see, so row 0 of the second page is index 20,
// position 21.
int Page() { return Box().displayed == 40 ? Box().page : 0; }

// With a character height of 16, 10 buttons take Trunc(371.2) = 371 pixels besides the frame and
// menu heights. The 40-button layout gets 1.8 character heights more than the 20-button one,
// because the page tabs stand at its bottom edge.
int WindowHeight() {
  const double rows = Box().displayed == 10 ? 23.2 : Box().displayed == 20 ? 38.2 : 40.0;
  return 2 * plat::GetSystemMetrics(plat::kSmCyFrame) + 2 * plat::GetSystemMetrics(plat::kSmCyMenu) +
         Trunc(S().ch * rows);
}
int WindowWidth() { return 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + Trunc(50.6 * S().cw); }

// Pinned presets move the controls half a character to the right, which makes room for the left
// bracket. At a character width of 8 the edge goes from 8 to 12, and Paint draws the bracket at 9.
int Left() {
  const double cw = S().cw;
  return Box().pinned > 0 ? Trunc(cw) + Trunc(0.5 * cw) : Trunc(cw);
}

// The gap below the last pinned row belongs to every row after it.
bool BelowGap(int position) {
  // Position counts from 1 and pinned is a count, so pinned < position means an unpinned preset.
  // The first test asks for a pinned row on this page: with 20 pinned, the second page has no gap;
  // with 25, it lies between positions 25 and 26.
  const int pinned = Box().pinned;
  return pinned > Page() && pinned < position;
}
// A gap needs both a pinned and an unpinned row on the page. If the pinned presets fill the page
// exactly, no row follows them and the strip in Paint gets no extra length.
bool GapShown() {
  const int pinned = Box().pinned;
  return pinned > Page() && pinned < Page() + Rows();
}
// Row counts from 0 on the shown page. At a character height of 16 with 2 pinned presets, row 0 is
// at 128 and row 3, which is position 4, at Trunc(128 + 72 + 9.6) = 209. The buttons, Lock boxes,
// triangle and brackets take their height from here, so they stay in line.
int RowTop(int row) {
  const double ch = S().ch;
  const int position = Page() + row + 1;
  return Trunc(8 * ch + row * 1.5 * ch + (BelowGap(position) ? 0.6 * ch : 0.0));
}

plat::Window* Item(int id) { return S().window ? plat::GetDlgItem(S().window, id) : nullptr; }

bool Password(plat::Window* w) { return SecurityManager_CheckPassword(w, 0) == 1; }
void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// Position counts from 1. With numbering on, position 3 holding gear.dxf reads "3: gear.dxf". A
// name of blanks alone gets no number; trimming serves only that test, and the name is shown as
// stored.
std::string ButtonText(int position) {
  const std::u16string& name = Box().buttons[position - 1].name;
  std::u16string trimmed = name;
  String_TrimW(trimmed);
  if (DXFOverlayToolbox_GetSettings().displayButtonNumbers == 1 && !trimmed.empty())
    return plat::FormatC("%d: %s", position, Utf16ToUtf8(name).c_str());
  return Utf16ToUtf8(name);
}

// ---- controls ---------------------------------------------------------------------------


plat::LResult ButtonProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp);

// Builds from the current count, page and pinned number, so these must be set beforehand. The
// boxes come up unticked and the controls enabled; the callers follow with the refresh functions
// that set the real states.
void CreateControls() {
  plat::Window* w = S().window;
  if (!w) return;
  const double cw = S().cw, ch = S().ch;
  const int x0 = Left();
  // Takes fractional pixels and truncates at the end, so that callers can multiply character sizes
  // freely. For a child window the menu argument of CreateWindowEx carries the control's id.
  auto make = [&](const char* cls, int id, const char* text, unsigned style, double x, double y, double cx, double cy) {
    return plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, Trunc(x), Trunc(y), Trunc(cx),
                                Trunc(cy), w, static_cast<unsigned>(id), nullptr, nullptr);
  };
  const unsigned push = plat::kBsPushButton | plat::kWsTabStop;
  make(plat::kStaticClass, kOtQuickLoadLabel, "Quick Load:", plat::kSsLeft, x0, 0.5 * ch, 15 * cw, 1.2 * ch);
  plat::Window* quick = make(plat::kEditClass, kOtQuickLoad, "", plat::kWsBorder | plat::kEsAutoHScroll | plat::kWsTabStop,
                             x0, 1.9 * ch, 48.3 * cw, 1.3 * ch);
  // The edit control applies this limit to what the user enters, not to text set by the program,
  // and DXFOverlayToolbox_QuickLoad cuts what it reads to the same length.
  plat::SendMessage(quick, plat::kEmLimitText, kQuickLoadLimit, 0);
  make(plat::kButtonClass, kOtBrowse, "Browse", push, 40.3 * cw, 0.3 * ch, 9 * cw, 1.4 * ch);
  make(plat::kButtonClass, kOtCrosshair, "Crosshair", push, x0, 3.5 * ch, 13 * cw, 1.35 * ch);
  make(plat::kButtonClass, kOtBullseye, "Bull's eye", push, x0 + 13.5 * cw, 3.5 * ch, 13.5 * cw, 1.35 * ch);
  make(plat::kButtonClass, kOtNone, "None", push, x0 + 27.5 * cw, 3.5 * ch, 9 * cw, 1.35 * ch);
  make(plat::kButtonClass, kOtCadNavigator, "CAD Nav.", push, x0 + 37 * cw, 3.5 * ch, 11.6 * cw, 1.35 * ch);
  make(plat::kButtonClass, kOtAutoPassFail, "Auto Pass/Fail Settings", push, x0, 5 * ch, 24.5 * cw, 1.35 * ch);
  make(plat::kButtonClass, kOtAutoAlign, "Auto Align Settings", push, x0 + 25 * cw, 5 * ch, 23.7 * cw, 1.35 * ch);
  // A plain check box does not change its own tick when clicked. ToggleMirror changes the
  // placement first and then has the box refreshed, so the tick follows the overlay.
  make(plat::kButtonClass, kOtMirror, "Mirror (i.e. flip) overlay", plat::kBsCheckBox | plat::kWsTabStop, x0 + cw,
       6.5 * ch, 25 * cw, 1.4 * ch);
  make(plat::kStaticClass, kOtLockLabel, "Lock", plat::kSsLeft, x0 + 44.4 * cw, 6.9 * ch, 4.5 * cw, ch);
  for (int k = 0; k < Rows(); ++k) {
    const int position = Page() + k + 1;
    // The default-button style gives pinned presets a heavier border. It is fixed here at
    // creation, one reason why a new pinned count needs a relayout.
    const unsigned kind = position <= Box().pinned ? plat::kBsDefPushButton : plat::kBsPushButton;
    // Ids belong to rows, not presets: the same ids serve both pages, and OnCommand and
    // ButtonPopup add Page() to find the preset.
    plat::Window* b = make(plat::kButtonClass, kOtButtonFirst + k, ButtonText(position).c_str(),
                           kind | plat::kWsTabStop, x0, RowTop(k), 40.4 * cw, 1.35 * ch);
    // The preset buttons are subclassed so that ButtonProc sees the right mouse button, for which
    // a push button sends its parent no command.
    const auto previous =
        reinterpret_cast<plat::WndProc>(plat::SetWindowLongPtr(b, plat::kGwlWndProc, reinterpret_cast<std::intptr_t>(&ButtonProc)));
    if (!S().buttonClassProc) S().buttonClassProc = previous;
    make(plat::kButtonClass, kOtLockFirst + k, "", plat::kBsCheckBox | plat::kWsTabStop, x0 + 45.4 * cw, RowTop(k),
         2 * cw, 1.4 * ch);
  }
  S().controls = 1;
}

// Clears the flag first, so that a refresh arriving during the destruction finds no controls to
// work on.
void DestroyControls() {
  plat::Window* w = S().window;
  S().controls = 0;
  if (!w) return;
  std::vector<int> ids = {kOtQuickLoadLabel, kOtQuickLoad,   kOtBrowse,       kOtCrosshair, kOtBullseye, kOtNone,
                          kOtCadNavigator,   kOtAutoPassFail, kOtAutoAlign,    kOtMirror,    kOtLockLabel};
  // Goes through kOtRows rows and not Rows(), because SetDisplayed has already stored the new
  // count when Relayout gets here. Going from 20 to 10 would otherwise leave the lower ten rows
  // standing. Ids without a control are skipped.
  for (int k = 0; k < kOtRows; ++k) ids.insert(ids.end(), {kOtButtonFirst + k, kOtLockFirst + k});
  for (int id : ids)
    if (plat::Window* child = plat::GetDlgItem(w, id)) plat::DestroyWindow(child);
}

void TickDisplayedItem() {
  const int shown = Box().displayed;
  // The menu bar and its floating copy are separate menus with the same command ids, so a tick has
  // to be set in both. Either may be absent.
  for (plat::Menu* menu : {S().window ? plat::GetMenu(S().window) : nullptr, DXFOverlayToolbox_GetFloatingPopup()}) {
    if (!menu) continue;
    plat::CheckMenuItem(menu, kCmdOtTen, plat::kMfByCommand | (shown == 10 ? plat::kMfChecked : plat::kMfUnchecked));
    plat::CheckMenuItem(menu, kCmdOtTwenty, plat::kMfByCommand | (shown == 20 ? plat::kMfChecked : plat::kMfUnchecked));
    plat::CheckMenuItem(menu, kCmdOtForty, plat::kMfByCommand | (shown == 40 ? plat::kMfChecked : plat::kMfUnchecked));
  }
  if (S().window) plat::DrawMenuBar(S().window);
}

// Returns false without touching anything while there are no controls, so the caller can tell
// whether the box was updated.
bool RefreshMirrorBox(bool enabled, bool checked) {
  if (S().controls != 1) return false;
  plat::Window* box = Item(kOtMirror);
  plat::EnableWindow(box, enabled);
  plat::SendMessage(box, plat::kBmSetCheck, checked ? plat::kBstChecked : plat::kBstUnchecked, 0);
  return true;
}

void Repaint() {
  // Erases the background too; otherwise the old triangle or brackets would remain beside the new
  // ones.
  if (S().window) plat::InvalidateRect(S().window, nullptr, true);
}

// ---- painting ------------------------------------------------------------------------------

void Paint(plat::Window* w) {
  plat::PaintStruct ps;
  plat::Dc* dc = plat::BeginPaint(w, &ps);
  if (!dc) return;
  const double cw = S().cw, ch = S().ch;
  const int x0 = Left();
  const int top = RowTop(0);
  const int stripLeft = x0 + Trunc(41.4 * cw), stripRight = stripLeft + Trunc(2 * cw);
  // The strip ends level with the last button. Ten rows take 9 steps of 1.5 plus a button of 1.35,
  // which is 14.85 character heights, or 15 less 0.15. At a height of 16 that is 237 pixels, or
  // 247 with the gap.
  const double span = (Rows() == 10 ? 15 : 30) * ch - 0.15 * ch + (GapShown() ? 0.6 * ch : 0.0);
  plat::GdiObject* oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackPen));
  plat::GdiObject* oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::kLightGrayBrush));
  plat::Rectangle(dc, stripLeft, top, stripRight, top + Trunc(span));
  // The triangle, when the active position is on the shown page.
  const int active = Box().active, page = Page();
  // A negative active position fails the first test on either page, so no triangle is drawn.
  if (active >= page && active < page + Rows()) {
    const int row = active - page;
    // 0.68 is about half the button height of 1.35, which puts the tip, pointing left at the
    // button, at mid-height.
    const int mid = RowTop(row) + Trunc(0.68 * ch);
    const plat::Point triangle[3] = {{stripLeft + 2, mid}, {stripRight - 2, mid - Trunc(0.5 * ch)},
                                     {stripRight - 2, mid + Trunc(0.5 * ch)}};
    plat::SelectObject(dc, plat::GetStockObject(plat::kWhiteBrush));
    plat::Polygon(dc, triangle, 3);
  }
  // Brackets around the pinned rows of the page.
  const int pinnedRows = std::clamp(Box().pinned - page, 0, Rows());
  // The clamp counts the pinned rows on this page alone: with 25 pinned, the first page brackets
  // 20 rows and the second 25 - 20 = 5.
  if (pinnedRows > 0) {
    const int y1 = top, y2 = RowTop(pinnedRows - 1) + Trunc(1.35 * ch);
    const int left = x0 - Trunc(0.3 * cw) - 1, right = x0 + Trunc(47.6 * cw);
    const int arm = std::max(2, Trunc(0.4 * cw));
    // One loop draws both brackets; the negative arm turns the right one's ends inwards.
    for (const auto& [x, dx] : {std::pair{left, arm}, std::pair{right, -arm}}) {
      plat::MoveToEx(dc, x + dx, y1, nullptr);
      plat::LineTo(dc, x, y1);
      plat::LineTo(dc, x, y2);
      plat::LineTo(dc, x + dx, y2);
    }
  }
  // The page tabs with 40 buttons; the hidden page's tab is grey.
  if (Box().displayed == 40) {
    plat::Rect client{};
    plat::GetClientRect(w, &client);
    // TabClick works out the tabs' place with the same numbers, so a change here must be made
    // there as well.
    const int bottom = client.bottom - 3, tabTop = bottom - S().tabHeight;
    plat::SetBkMode(dc, plat::kTransparent);
    const char* labels[2] = {"#1 - 20", "#21 - 40"};
    for (int t = 0; t < 2; ++t) {
      const plat::Rect tab{S().tabLeft + t * S().tabWidth, tabTop, S().tabLeft + (t + 1) * S().tabWidth, bottom};
      // True for the tab whose page is not shown: on the first page (page 0) tab 0 gives true !=
      // true, hence white, and tab 1 gives false != true, hence grey.
      const bool hidden = (t == 0) != (page == 0);
      plat::Brush* grey = hidden ? plat::CreateSolidBrush(plat::Rgb(180, 180, 180)) : nullptr;
      plat::SelectObject(dc, grey ? static_cast<plat::GdiObject*>(grey) : plat::GetStockObject(plat::kWhiteBrush));
      plat::Rectangle(dc, tab.left, tab.top, tab.right, tab.bottom);
      // The grey brush must leave the device context before it is deleted, as GDI does not delete
      // a selected object properly.
      plat::SelectObject(dc, plat::GetStockObject(plat::kWhiteBrush));
      if (grey) plat::DeleteObject(grey);
      plat::Rect text = tab;
      plat::DrawText(dc, labels[t], -1, &text, plat::kDtCenter | plat::kDtVCenter | plat::kDtSingleLine);
    }
  }
  // Puts back the pen and brush that BeginPaint's context came with. The stock objects used above
  // are not ours to delete.
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
  plat::EndPaint(w, &ps);
}

void TabClick(plat::Window* w, int x, int y) {
  if (Box().displayed != 40) return;
  plat::Rect client{};
  plat::GetClientRect(w, &client);
  const int bottom = client.bottom - 3;
  // The right and bottom edges are exclusive. With tabLeft 16 and tabWidth 96, x from 16 to 111 is
  // the first tab and from 112 to 207 the second; other clicks are ignored.
  if (y < bottom - S().tabHeight || y >= bottom || x < S().tabLeft || x >= S().tabLeft + 2 * S().tabWidth) return;
  const int page = x < S().tabLeft + S().tabWidth ? 0 : 20;
  if (page == Box().page) return;
  // Stored as the first preset's index, and before the relayout, because RowTop, ButtonText and
  // the rest read the page while the controls are rebuilt.
  Box().page = page;
  DXFOverlayToolbox_Relayout();
}

// ---- commands ------------------------------------------------------------------------------

bool ProgramStopped(plat::Window* w) {
  if (Session_RunState() == 0) return true;
  Error(w, kProgramRunning);
  return false;
}

// Units and field-of-view offsets change what the live image shows.
bool ReadyForUnitsChange(plat::Window* w) {
  // The refusals come first, so a command that is turned down leaves live video and the
  // cross-section windows as they were.
  if (!ProgramStopped(w)) return false;
  if (MotionControl_IsAutoFocusRunning() == 1) {
    Error(w, kAutoFocusing);
    return false;
  }
  DXFOverlayToolbox_StopLiveVideoAndCrossSections();
  return true;
}

// The Lock box does not tick itself, so its present state is read and the opposite one set.
// Unlocking clears only the flag and keeps the stored stage position.
void Lock(int row) {
  const int index = Page() + row;
  if (index < 0 || index >= kToolboxButtonCount) return;
  OverlayToolboxButton& b = Box().buttons[index];
  plat::Window* box = Item(kOtLockFirst + row);
  if (plat::SendMessage(box, plat::kBmGetCheck, 0, 0) == plat::kBstChecked) {
    plat::SendMessage(box, plat::kBmSetCheck, plat::kBstUnchecked, 0);
    b.stageLocked = 0;
    return;
  }
  b.stageLocked = 1;
  const MotionControlConfig& config = MotionControl_Config();
  if (config.hardwarePresent == 1) {
    const float* positions = MotionControl_GetAxisPositions();
    float* fields[3] = {&b.stageX, &b.stageY, &b.stageZ};
    // Only axes that exist are copied: with two axes X and Y are taken and Z keeps its earlier
    // value. Without motion hardware the preset is marked locked and none of the three changes.
    for (int axis = 0; axis < std::min(3, config.axisCount); ++axis) *fields[axis] = positions[axis];
  }
  plat::SendMessage(box, plat::kBmSetCheck, plat::kBstChecked, 0);
}

// The placement is changed before the check box and the cross sections are refreshed, since both
// depend on it. Live video is then started if it is off, but only for a CAD overlay, with no
// program running and the overlay sheet closed.
void ToggleMirror() {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.mirror = p.mirror == 1 ? 0 : 1;
  DXFOverlay_SetPlacement(p);
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  DXFOverlay_PassFailWindows().rebuildEntityCrossSections();
  if (Acquisition_IsLiveVideoOn() == 0 && LiveImageOverlay_GetKind() == kOverlayCad && Session_RunState() == 0 &&
      LiveImageOverlay_IsSheetOpen() == 0)
    Acquisition_StartLiveVideo();
}

void Browse(plat::Window* w) {
  if (!ProgramStopped(w) || LiveImageOverlay_IsSheetOpen() != 0) return;
  DXFOverlayToolbox_StopLiveVideoAndCrossSections();
  // Saves the placement under the preset active now, before the dialog can load another drawing.
  DXFOverlay_StorePlacement(LiveImageOverlay_GetKind(), Box().active);
  Box().loadIntoPinned = 0;
  // The 0 means that no pinned position is asked for; the pop-up's Load Pinned command passes a
  // position counted from 1 instead.
  DXFOverlayToolbox_Browse(w, 0);
}

void ClearAll(plat::Window*) {
  const int answer = App_MessageBox(nullptr,
                                    "Are you sure that you want to clear the\ncontents of the Overlay Toolbox?",
                                    "Confirm", plat::kMbYesNo);
  // An answer other than Yes, closing the box included, leaves the presets untouched.
  if (answer != plat::kIdYes) return;
  DXFOverlayToolbox_ClearAllButtons();
  DXFOverlayToolbox_RefreshButtons();
  DXFOverlayToolbox_SetActiveButton(-1);
}

void SetDisplayed(int count) {
  Box().displayed = count;
  // Leaving the 40-button layout forgets the page, so a later return starts at preset 1. Choosing
  // 40 while it is already shown keeps the page.
  if (count != 40) Box().page = 0;
  DXFOverlayToolbox_Relayout();
}

// The close box and the Exit command come through here, where operator mode may refuse.
// DXFOverlayToolbox_Close does not ask, so Toggle closes the window without this check.
void CloseRequest() {
  if (Session_IsOperatorModeOn() && OperatorMode_MayOpenOrClose(kOmOverlayToolbox) != 1) return;
  DXFOverlayToolbox_Close();
}

// The buttons, the menu bar and the floating menu share their ids, so one switch serves all three.
// The preset and Lock ranges are tested first, because their ids depend on the row.
void OnCommand(plat::Window* w, unsigned id, unsigned code) {
  if (id >= static_cast<unsigned>(kOtButtonFirst) && id < static_cast<unsigned>(kOtButtonFirst + kOtRows))
    return DXFOverlayToolbox_PressButton(w, Page() + static_cast<int>(id) - kOtButtonFirst);
  if (id >= static_cast<unsigned>(kOtLockFirst) && id < static_cast<unsigned>(kOtLockFirst + kOtRows))
    return Lock(static_cast<int>(id) - kOtLockFirst);
  switch (id) {
    case kOtQuickLoad:
      // Emptying the field after a load also sends this notification; the nested call finds an
      // empty key and returns without looking anything up.
      if (code == plat::kEnChange) DXFOverlayToolbox_QuickLoad(w);
      return;
    case kOtCrosshair: return DXFOverlayToolbox_SelectOverlay(w, kOverlayCrosshair);
    case kOtBullseye: return DXFOverlayToolbox_SelectOverlay(w, kOverlayBullseye);
    case kOtNone: return DXFOverlayToolbox_SelectOverlay(w, kOverlayNone);
    case kOtBrowse: return Browse(w);
    case kOtMirror: return ToggleMirror();
    case kOtCadNavigator: return DXFOverlay_SetCadNavigatorEnabled(DXFOverlay_IsCadNavigatorEnabled() == 1 ? 0 : 1);
    case kOtAutoPassFail: DXFOverlay_PassFailWindows().showSettingsDialog(w); return;
    case kOtAutoAlign: return DXFOverlay_ShowAutoAlignSettings(w, App_Instance());
    case kCmdOtTen: return SetDisplayed(10);
    case kCmdOtTwenty: return SetDisplayed(20);
    case kCmdOtForty: return SetDisplayed(40);
    case kCmdOtConfigurePinned: {
      if (!Password(w)) return;
      // Taken before the dialog can change the count; PinnedCountChanged needs the old value to
      // know which positions are no longer pinned.
      const int before = Box().pinned;
      if (DXFOverlayToolbox_ShowConfigurePinnedDialog(w) == 1) DXFOverlayToolbox_PinnedCountChanged(before);
      return;
    }
    case kCmdOtRemoveButton: DXFOverlayToolbox_ShowRemoveButtonDialog(w); return;
    case kCmdOtClearAll: return ClearAll(w);
    case kCmdOtSettings:
      // Comes before the password, so a refused password still leaves live video and the
      // cross-section windows closed.
      DXFOverlayToolbox_StopLiveVideoAndCrossSections();
      if (Password(w)) DXFOverlayToolbox_ShowSettingsDialog(w);
      return;
    case kCmdOtUnits:
      if (ReadyForUnitsChange(w)) Units_ShowSettingsDialog();
      return;
    case kCmdOtFovZeroOffsets:
      if (ReadyForUnitsChange(w) && Password(w)) App_ShowFovZeroOffsetsDialog();
      return;
    case kCmdOtAdvanced:
      DXFOverlayToolbox_StopLiveVideoAndCrossSections();
      if (Password(w)) DXFOverlayToolbox_ShowAdvancedSettingsDialog(w);
      return;
    case kCmdLiveImageOverlay:
      // The main menu's command, with its own refusals and password.
      if (plat::Window* main = App_MainWindow()) plat::SendMessage(main, plat::kWmCommand, kCmdLiveImageOverlay, 0);
      return;
    case kCmdOtHelp: App_ShowHelp(w, kOtHelpTopic, 0); return;
    case kCmdOtHowToUseHelp: App_ShowHelp(w, 4, 0); return;
    case kCmdOtAbout: App_ShowAboutDialog(App_Instance(), w); return;
    case kCmdOtExit: return CloseRequest();
    default: return;
  }
}

// ---- the preset buttons' pop-up ------------------------------------------------------------

void ButtonPopup(plat::Window* button) {
  plat::Window* w = S().window;
  if (!w) return;
  if (Session_RunState() != 0) return Error(w, kProgramRunning);
  DXFOverlayToolbox_StopLiveVideoAndCrossSections();
  // The placement is stored only while the overlay sheet is closed.
  if (LiveImageOverlay_IsSheetOpen() == 0) DXFOverlay_StorePlacement(LiveImageOverlay_GetKind(), Box().active);
  const int index = Page() + plat::GetDlgCtrlId(button) - kOtButtonFirst;
  plat::Menu* menu = DXFOverlayToolbox_PrepareButtonPopup(index);
  if (!menu) return;
  plat::Point at{};
  plat::GetCursorPos(&at);
  // With kTpmReturnCmd the choice comes back as the return value and no kWmCommand is sent, so
  // these commands have no case in OnCommand. Dismissing the menu gives 0, which falls to the
  // default.
  const int chosen = plat::TrackPopupMenu(menu, plat::kTpmLeftAlign | plat::kTpmRightButton | plat::kTpmReturnCmd,
                                          at.x, at.y, 0, w, nullptr);
  switch (static_cast<unsigned>(chosen)) {
    case kCmdOtPinButton: {
      int position = 0;
      if (Box().pinned <= 0 || !Password(w) || DXFOverlayToolbox_ShowPinSelectedDialog(w, &position) != 1) return;
      // The dialog's position counts from 1 and index from 0. Choosing the preset's own position,
      // such as 3 for index 2, needs no copy.
      if (position - 1 != index) DXFOverlayToolbox_CopyButton(index, position - 1);
      DXFOverlayToolbox_RefreshButtons();
      return;
    }
    case kCmdOtRemoveContents:
      if (Password(w)) DXFOverlayToolbox_RemoveButton(index);
      return;
    case kCmdOtLoadPinned:
      // Browse sets the load-into-pinned request for the position and clears it afterwards.
      if (index < Box().pinned && Password(w)) DXFOverlayToolbox_Browse(w, index + 1);
      return;
    default: return;
  }
}

plat::LResult ButtonProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  // A push button does nothing with the right button; handed on, the press
  // would reach the window behind it and open its pop-up as well.
  if (m == plat::kWmRButtonDown) {
    ButtonPopup(w);
    return 0;
  }
  // Passed on, the release would make the default procedure send a context-menu message up to the
  // parent.
  if (m == plat::kWmRButtonUp) return 0;
  // The default procedure stands in until CreateControls has stored the class's own.
  return plat::CallWindowProc(S().buttonClassProc ? S().buttonClassProc : &plat::DefWindowProc, w, m, wp, lp);
}

// ---- operator mode ----------------------------------------------------------------------

void TakeLockedPosition(plat::Window* w) {
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  S().locked = {r.left, r.top};
}

// Sets each item to grey or enabled, not just to grey, so running it again after operator mode
// ends gives the commands back.
void ApplyOperatorModeGreying() {
  const bool on = Session_IsOperatorModeOn();
  const OperatorModePermissions& p = OperatorMode_State().permissions;
  const struct {
    unsigned id;
    int disabled;
  } items[] = {{kCmdOtRemoveButton, p.disableRemoveButton},
               {kCmdOtConfigurePinned, p.disableConfigurePinned},
               {kCmdOtClearAll, p.disableClearAll}};
  for (plat::Menu* menu : {S().window ? plat::GetMenu(S().window) : nullptr, DXFOverlayToolbox_GetFloatingPopup()}) {
    if (!menu) continue;
    for (const auto& item : items)
      plat::EnableMenuItem(menu, item.id,
                           plat::kMfByCommand | (on && item.disabled == 1 ? plat::kMfGrayed : plat::kMfEnabled));
  }
  if (S().window) plat::DrawMenuBar(S().window);
}

// ---- the window ----------------------------------------------------------------------------

void MeasureTabs(plat::Window* w) {
  S().tabLeft = 2 * S().cw;
  S().tabHeight = Trunc(1.2 * S().ch);
  // An estimate from the label's 8 characters, kept if measuring fails. The longer of the two
  // labels is measured and both tabs get that width plus 4 characters: 64 + 32 = 96 at a width of
  // 8.
  int text = 8 * S().cw;
  if (plat::Dc* dc = plat::GetDc(w)) {
    plat::Size size{};
    if (plat::GetTextExtentPoint32W(dc, u"#21 - 40", 8, &size) && size.cx > 0) text = size.cx;
    plat::ReleaseDc(w, dc);
  }
  S().tabWidth = text + 4 * S().cw;
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // CreateWindowEx has not returned yet, but CreateControls and Item already need the window,
      // so it is stored here.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      // Follows the placing, so that the locked position is where the window was really put and
      // not the 0, 0 it was created at.
      TakeLockedPosition(w);
      S().popupBar = plat::LoadMenu(App_Instance(), kOverlayToolboxPopup);
      S().buttonPopupBar = plat::LoadMenu(App_Instance(), kOverlayToolboxButtonPopup);
      MeasureTabs(w);
      CreateControls();
      // Needs both the controls and the loaded pop-up, since it sets the button and the floating
      // menu's item together.
      DXFOverlayToolbox_EnableAutoPassFailButton(APF_GetSettings().enabled);
      return 0;
    case plat::kWmClose: CloseRequest(); return 0;
    case plat::kWmDestroy:
      // The window still exists during kWmDestroy, so this is the last moment to read its
      // placement.
      App_RememberPlacement(w, S().placement);
      S().controls = 0;
      return 0;
    case plat::kWmMove:
      // While kWmCreate places the window controls is still 0, so that move is not undone. Setting
      // the position brings no endless round: once the window is at the locked point, a further
      // call moves nothing.
      if (S().controls == 1 && Session_IsOperatorModeOn() && OperatorMode_MayMove(kOmOverlayToolbox) != 1)
        plat::SetWindowPos(w, nullptr, S().locked.x, S().locked.y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      break;
    case kMsgRememberPosition: TakeLockedPosition(w); return 0;
    case kMsgApplyOperatorModeExtras: ApplyOperatorModeGreying(); return 0;
    case plat::kWmPaint: Paint(w); return 0;
    case plat::kWmLButtonDown:
      // The coordinates are signed 16-bit halves; without the cast to short, -5 would be read as
      // 65531.
      TabClick(w, static_cast<short>(plat::LoWord(static_cast<plat::WParam>(lp))),
               static_cast<short>(plat::HiWord(static_cast<plat::WParam>(lp))));
      return 0;
    case plat::kWmRButtonDown: {
      plat::Menu* menu = DXFOverlayToolbox_GetFloatingPopup();
      if (!menu) return 0;
      plat::Point at{static_cast<short>(plat::LoWord(static_cast<plat::WParam>(lp))),
                     static_cast<short>(plat::HiWord(static_cast<plat::WParam>(lp)))};
      plat::ClientToScreen(w, &at);
      // Without kTpmReturnCmd the choice arrives as kWmCommand, so the floating menu runs through
      // OnCommand like the menu bar.
      plat::TrackPopupMenu(menu, plat::kTpmLeftAlign | plat::kTpmRightButton, at.x, at.y, 0, w, nullptr);
      return 0;
    }
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp), plat::HiWord(wp)); return 0;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// The menu items carry the CAD Nav. button's id, so that id finds them in both menus.
void RefreshCadNavigatorItems() {
  const unsigned check = DXFOverlay_IsCadNavigatorEnabled() == 1 ? plat::kMfChecked : plat::kMfUnchecked;
  for (plat::Menu* menu : {S().window ? plat::GetMenu(S().window) : nullptr, DXFOverlayToolbox_GetFloatingPopup()})
    if (menu) plat::CheckMenuItem(menu, kOtCadNavigator, plat::kMfByCommand | check);
  if (S().window) plat::DrawMenuBar(S().window);
}

void Create() {
  plat::WindowClass cls;
  cls.name = kOverlayToolboxClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kOverlayToolboxMenu;
  // The class is registered at each opening, and Close unregisters it again.
  plat::RegisterClass(cls);
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  // Must be settled before CreateWindowEx: the window's size is an argument, and kWmCreate lays
  // out the controls inside that call.
  S().cw = font.charWidth > 0 ? font.charWidth : 8;
  S().ch = font.height > 0 ? font.height : 16;
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kOverlayToolboxClass, "Overlay Toolbox",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, WindowWidth(),
                                         WindowHeight(), S().owner, 0, App_Instance(), nullptr);
  if (!w) {
    // Takes back what Toggle and this function have done: the main menu's tick, the open flag, the
    // owner and the window class.
    DXFOverlayToolbox_Close();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  DXFOverlayToolbox_RefreshButtons();
  plat::SetFocus(w);
  TickDisplayedItem();
  RefreshCadNavigatorItems();
  ApplyOperatorModeGreying();
}

}  // namespace

// ---- what the rest of the program calls -------------------------------------------------------

void DXFOverlayToolbox_Toggle() {
  if (S().open == 1) return DXFOverlayToolbox_Close();
  S().owner = App_MainWindow();
  App_CheckMenuCommand(kCmdOverlayToolbox, true);
  S().open = 1;
  Create();
}

plat::Window* DXFOverlayToolbox_GetWindow() { return S().window; }

void DXFOverlayToolbox_Close() {
  ToolboxWindow& s = S();
  if (s.open == 0 && !s.window) return;
  App_CheckMenuCommand(kCmdOverlayToolbox, false);
  // Activates the owner while this window still exists, so the system does not have to pick
  // another window when it goes.
  if (s.owner) plat::SetForegroundWindow(s.owner);
  s.owner = nullptr;
  s.open = 0;
  // Must run while s.window is set, because the controls are looked up through it. DestroyWindow
  // then sends kWmDestroy before it returns, which saves the placement.
  DestroyControls();
  if (s.window) plat::DestroyWindow(s.window);
  s.window = nullptr;
  // These menus are attached to no window, so destroying the window does not free them.
  for (plat::Menu** menu : {&s.popupBar, &s.buttonPopupBar}) {
    if (*menu) plat::DestroyMenu(*menu);
    *menu = nullptr;
  }
  // Comes last, because a class cannot be unregistered while a window of it exists.
  plat::UnregisterClass(kOverlayToolboxClass);
}

void DXFOverlayToolbox_RefreshCadNavigatorCheck() {
  if (S().open == 1) RefreshCadNavigatorItems();
}

void DXFOverlayToolbox_EnableAutoPassFailButton(int enable) {
  if (S().controls != 1) return;
  plat::EnableWindow(Item(kOtAutoPassFail), enable == 1);
  if (plat::Menu* popup = DXFOverlayToolbox_GetFloatingPopup())
    plat::EnableMenuItem(popup, kOtAutoPassFail, plat::kMfByCommand | (enable == 1 ? plat::kMfEnabled : plat::kMfGrayed));
}

plat::Menu* DXFOverlayToolbox_GetFloatingPopup() {
  // A pop-up is tracked by its submenu, not by the bar that holds it. The result belongs to
  // popupBar, so callers must not destroy it; it is null while the toolbox is closed.
  return S().popupBar ? plat::GetSubMenu(S().popupBar, 0) : nullptr;
}

// Index counts from 0 over all presets, not over the page's rows. An index out of range, or a menu
// that is not loaded, gives null, and ButtonPopup then shows nothing.
plat::Menu* DXFOverlayToolbox_PrepareButtonPopup(int index) {
  plat::Menu* menu = S().buttonPopupBar ? plat::GetSubMenu(S().buttonPopupBar, 0) : nullptr;
  if (!menu || index < 0 || index >= kToolboxButtonCount) return nullptr;
  const bool empty = Box().buttons[index].name.empty(), pinned = index < Box().pinned;
  const bool om = Session_IsOperatorModeOn();
  const OperatorModePermissions& p = OperatorMode_State().permissions;
  auto grey = [menu](unsigned id, bool greyed) {
    plat::EnableMenuItem(menu, id, plat::kMfByCommand | (greyed ? plat::kMfGrayed : plat::kMfEnabled));
  };
  // Pinning needs contents and at least one pinned position to copy to. Loading needs this
  // position itself to be pinned, empty or not: with 3 pinned, index 2 qualifies and index 3 does
  // not. Both states are set because the same menu is used for the next button.
  grey(kCmdOtPinButton, empty || Box().pinned <= 0 || (om && p.disablePinButton == 1));
  grey(kCmdOtRemoveContents, empty || (om && p.disableRemoveButton == 1));
  grey(kCmdOtLoadPinned, !pinned || (om && p.disableLoadPinned == 1));
  return menu;
}

void DXFOverlayToolbox_StopLiveVideoAndCrossSections() {
  if (Acquisition_IsLiveVideoOn() != 0) Acquisition_StopLiveVideo();
  const CadPassFailWindowHooks& apf = DXFOverlay_PassFailWindows();
  if (apf.isCrossSectionWindowOpen() != 0) apf.closeCrossSectionWindows();
}

void DXFOverlayToolbox_RefreshButtons() {
  if (S().controls != 1) return;
  for (int k = 0; k < Rows(); ++k) {
    const int position = Page() + k + 1;
    const OverlayToolboxButton& b = Box().buttons[position - 1];
    plat::SetWindowText(Item(kOtButtonFirst + k), ButtonText(position));
    plat::Window* lock = Item(kOtLockFirst + k);
    plat::SendMessage(lock, plat::kBmSetCheck, b.stageLocked == 1 ? plat::kBstChecked : plat::kBstUnchecked, 0);
    // An empty preset offers no lock. Filling or clearing one therefore calls for this refresh.
    plat::EnableWindow(lock, !b.name.empty());
  }
  // The Quick Load field takes input only while the correspondence file is enabled in the
  // settings.
  plat::EnableWindow(Item(kOtQuickLoad), DXFOverlayToolbox_GetSettings().correspondenceEnabled == 1);
  Repaint();
}

// Rebuilds the controls instead of moving them, as the row count, button styles and left edge may
// all differ. The caller sets the count, page or pinned number first.
void DXFOverlayToolbox_Relayout() {
  plat::Window* w = S().window;
  if (!w) return;
  TickDisplayedItem();
  plat::SetWindowPos(w, nullptr, 0, 0, WindowWidth(), WindowHeight(), plat::kSwpNoMove | plat::kSwpNoZOrder);
  DestroyControls();
  CreateControls();
  // The new controls start enabled and unticked, so their states are set again after the rebuild.
  DXFOverlayToolbox_EnableAutoPassFailButton(APF_GetSettings().enabled);
  DXFOverlayToolbox_RefreshButtons();
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  Repaint();
}

void DXFOverlayToolbox_PinnedCountChanged(int before) {
  // Going from 5 pinned to 2, the loop visits indices 4, 3 and 2 and removes those that are empty;
  // filled ones stay as ordinary presets. If the count grew, the loop does not run and only the
  // layout changes.
  const int now = Box().pinned;
  // From the last to the first, so the unpinned presets close up over the
  // empty positions in one pass.
  for (int index = before - 1; index >= now; --index)
    if (index < kToolboxButtonCount && Box().buttons[index].name.empty()) DXFOverlayToolbox_RemoveButton(index);
  DXFOverlayToolbox_Relayout();
}

void DXFOverlayToolbox_RegisterHooks() {
  Carryover_RegisterWindow(kCarryOverlayToolbox, {&DXFOverlayToolbox_GetWindow,
                                                  [](plat::Window*) {
                                                    // Toggle would close a window that is already open,
                                                    // so it is called only when the toolbox is closed.
                                                    if (S().open == 0) DXFOverlayToolbox_Toggle();
                                                  },
                                                  {}});
  // The preset code reaches this window through these pointers. The functions behind them return
  // quietly while no window or controls exist, so the hooks can stay registered when the toolbox
  // is closed.
  OverlayToolboxWindowHooks hooks;
  hooks.repaint = &Repaint;
  hooks.refreshButtons = &DXFOverlayToolbox_RefreshButtons;
  hooks.relayout = &DXFOverlayToolbox_Relayout;
  hooks.refreshMirrorBox = &RefreshMirrorBox;
  DXFOverlayToolbox_SetWindowHooks(std::move(hooks));
}

// Has to run before the toolbox first opens, since the window class and kWmCreate look the menus
// up by these names.
void DXFOverlayToolbox_RegisterTemplates() {
  using plat::MenuItemDecl;
  const std::vector<MenuItemDecl> options = {{"&10 Settings", kCmdOtTen},
                                             {"&20 Settings", kCmdOtTwenty},
                                             {"&40 Settings", kCmdOtForty},
                                             {},
                                             {"&Configure Pinned Buttons", kCmdOtConfigurePinned},
                                             {"&Remove button #...", kCmdOtRemoveButton},
                                             {"&Clear all", kCmdOtClearAll},
                                             {},
                                             {"E&xit", kCmdOtExit}};
  const std::vector<MenuItemDecl> settings = {{"&Overlay Toolbox Settings...", kCmdOtSettings},
                                              {"Advanced...", kCmdOtAdvanced},
                                              {},
                                              {"Units...", kCmdOtUnits},
                                              {"FOV zero offsets...", kCmdOtFovZeroOffsets},
                                              {},
                                              {"Live image overlay", kCmdLiveImageOverlay},
                                              {"&CAD Navigator...", static_cast<unsigned>(kOtCadNavigator)},
                                              {"Auto Pass/Fail Settings", static_cast<unsigned>(kOtAutoPassFail)},
                                              {"Auto Align Settings", static_cast<unsigned>(kOtAutoAlign)}};
  const std::vector<MenuItemDecl> help = {
      {"Help", kCmdOtHelp}, {"How to use help", kCmdOtHowToUseHelp}, {}, {"About...", kCmdOtAbout}};
  plat::RegisterMenuTemplate(kOverlayToolboxMenu, {{"&Options", options}, {"&Settings", settings}, {"&Help", help}});
  // The floating menu strings the bar's three lists together with an empty entry between them. An
  // item added to a list thus appears in both menus under the same id, which the ticking and
  // greying rely on.
  std::vector<MenuItemDecl> all = options;
  all.emplace_back();
  all.insert(all.end(), settings.begin(), settings.end());
  all.emplace_back();
  all.insert(all.end(), help.begin(), help.end());
  plat::RegisterMenuTemplate(kOverlayToolboxPopup, {{"Overlay Toolbox", all}});
  plat::RegisterMenuTemplate(kOverlayToolboxButtonPopup, {{"Button",
                                                           {{"&Pin Button Contents", kCmdOtPinButton},
                                                            {"&Load Pinned Button", kCmdOtLoadPinned},
                                                            {"&Remove Button Contents", kCmdOtRemoveContents}}}});
  DXFOverlayToolbox_RegisterDialogTemplates();
}

}  // namespace app
