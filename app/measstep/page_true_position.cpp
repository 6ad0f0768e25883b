// The True Position page of the "Measurement Settings" sheet: code 47's
// settings. Its template holds the tool, "Display result", the position
// tolerance and "Output"; while the page is active it adds a tab control
// with a Cylindrical and a Non-Circular tab, and only the visible tab's
// controls exist. The feature kind is chosen by the radio button inside a
// tab, not by the tab: a tab whose kind is not chosen shows disabled.
// Run-time controls are placed in the Program Toolbox's character units.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "common/session.h"
#include "common/msgbox.h"
#include "display/display.h"
#include "measstep/ids.h"
#include "measstep/ids_true_position.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "measstep/true_position.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/numbers.h"
#include "platform/printing.h"
#include "settings/units.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

constexpr int kCode = 47;
// Datum numbers run from 1 to this value. Typed and Spin clamp to that range before storing a
// number.
constexpr int kMaxDatum = 500;

// One instance holds the page's state for the whole run. The settings in t outlive the controls:
// windows and fonts are made by Activate and released by Deactivate or on the destroy message. A
// non-null tabs pointer therefore doubles as the sign that the run-time controls exist, and
// ReadPage and the units listener test it before reading them.
struct TruePositionPage {
  MeasTruePosition t;  // the working copy the sheet loads and writes back
  int visibleTab = 0;  // 0 Cylindrical, 1 Non-Circular
  // Counts from 1. The "Is Datum" box belongs to this point, so DatumSetting resolves that box
  // through it. FillPage sets it back to 1 whenever it fills the Non-Circular tab.
  int shownPoint = 1;  // the Non-Circular actual point shown
  plat::Font* normal = nullptr;
  plat::Font* bold = nullptr;
  plat::Window* tabs = nullptr;
  plat::Window* feature = nullptr;
  std::vector<plat::Window*> controls;  // the visible tab's
};
// The function-local static is built on first use, so the registered callbacks can reach it
// without depending on initialization order.
TruePositionPage& P() {
  static TruePositionPage page;
  return page;
}
MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }

// The page's own writes into its edits are not typing.
bool gWriting = false;

// ---- run-time controls ------------------------------------------------------------

enum Kind { kLabel, kRadio, kGroup, kNumber, kReadOnlyNumber, kEdit, kUpDown, kPlainCheck };

// Fractions of a character are allowed; CreateTabControls multiplies by the character size and
// cuts to whole pixels.
struct Place {
  int id;
  Kind kind;
  const char* text;
  float x, y, w, h;  // character widths and heights
};

// An up-down must have the id of its number box plus 1, because Spin finds the box by subtracting
// 1. The pair is also placed edge to edge: the origin box starts at 20.8 and is 6 wide, so its
// arrows start at 26.8.
constexpr Place kCylindrical[] = {
    {kTpCylindrical, kRadio, "Cylindrical", 5, 11, 50, 1.4f},
    {kTpNominalGroup, kGroup, "Set Nominal (Point)", 5, 13, 66, 17},
    {kTpCoordinatesLabel, kLabel, "Coordinates:", 40, 13.7f, 10, 1.4f},
    {kTpCartesian, kRadio, "Cartesian", 52, 13.6f, 10, 1.4f},
    {kTpPolar, kRadio, "Polar", 64, 13.6f, 6, 1.4f},
    {kTpOriginLabel, kLabel, "Origin is Datum #:", 7, 15.2f, 13.5f, 1.3f},
    {kTpOrigin, kNumber, "", 20.8f, 15, 6, 1.3f},
    {kTpOrigin + 1, kUpDown, "", 26.8f, 15, 2, 1.3f},
    {kTpBasicLabel, kLabel, "Basic Dimensions:", 7, 17.3f, 14.5f, 1.3f},
    {kTpBasicXLabel, kLabel, "X:", 21.8f, 17.3f, 2, 1.3f},
    {kTpBasicX, kEdit, "", 23.8f, 17.1f, 9, 1.3f},
    {kTpBasicXUnit, kLabel, "", 33, 17.3f, 8, 1.3f},
    {kTpBasicYLabel, kLabel, "Y:", 43, 17.3f, 2, 1.3f},
    {kTpBasicY, kEdit, "", 45, 17.1f, 9, 1.3f},
    {kTpBasicYUnit, kLabel, "", 54, 17.3f, 8, 1.3f},
    {kTpCentreLabel, kLabel, "Center is Datum #:", 7, 20.5f, 13.5f, 1.3f},
    {kTpCentre, kNumber, "", 20.8f, 20.3f, 6, 1.3f},
    {kTpCentre + 1, kUpDown, "", 26.8f, 20.3f, 2, 1.3f},
    {kTpOffsetsLabel, kLabel, "Offsets:", 7, 22.6f, 14.5f, 1.3f},
    {kTpOffsetXLabel, kLabel, "X:", 21.8f, 22.6f, 1.5f, 1.3f},
    {kTpOffsetX, kEdit, "", 23.8f, 22.4f, 9, 1.3f},
    {kTpOffsetXUnit, kLabel, "", 33, 22.6f, 8, 1.3f},
    {kTpOffsetYLabel, kLabel, "Y:", 43, 22.6f, 2, 1.3f},
    {kTpOffsetY, kEdit, "", 45, 22.4f, 9, 1.3f},
    {kTpOffsetYUnit, kLabel, "", 54, 22.6f, 8, 1.3f},
    {kTpRadiusOffsetsLabel, kLabel, "Offsets:", 7, 24.7f, 14.5f, 1.3f},
    {kTpRadiusLabel, kLabel, "Radius:", 21.8f, 24.7f, 6, 1.3f},
    {kTpRadius, kEdit, "", 27.8f, 24.5f, 9, 1.3f},
    {kTpRadiusUnit, kLabel, "", 37, 24.7f, 8, 1.3f},
    {kTpAngleLabel, kLabel, "Angle:", 47.8f, 24.7f, 5, 1.3f},
    {kTpAngle, kEdit, "", 53, 24.5f, 9, 1.3f},
    {kTpAngleUnit, kLabel, "", 62, 24.7f, 8, 1.3f},
    {kTpSaveAsDatum, kPlainCheck, "Save Point as Datum #:", 22, 27.8f, 20, 1.4f},
    {kTpDatumToSave, kNumber, "", 42, 27.8f, 6, 1.3f},
    {kTpDatumToSave + 1, kUpDown, "", 48, 27.8f, 2, 1.3f},
    {kTpActualGroup, kGroup, "Set Actual (Point)", 5, 31, 66, 4},
    {kTpActualLabel, kLabel, "Datum #:", 7, 32.7f, 7, 1.3f},
    {kTpActual, kNumber, "", 15, 32.5f, 6, 1.3f},
    {kTpActual + 1, kUpDown, "", 21, 32.5f, 2, 1.3f},
};

// Several ids, such as kTpOffsetX, kTpAngle and kTpCartesian, also occur in the Cylindrical table.
// This works because the two sets of controls are never present together, and visibleTab decides
// which setting such an id stands for.
constexpr Place kNonCircular[] = {
    {kTpNonCircular, kRadio, "Non-Circular", 5, 11, 50, 1.4f},
    {kTpNominalGroup, kGroup, "Set Nominal (Line)", 5, 13, 66, 14},
    {kTpCoordinatesLabel, kLabel, "Coordinates:", 40, 13.7f, 10, 1.4f},
    {kTpCartesian, kRadio, "Cartesian", 52, 13.6f, 10, 1.4f},
    {kTpPolar, kRadio, "Polar", 64, 13.6f, 6, 1.4f},
    {kTpLineDatum1Label, kLabel, "Datum #1:", 7, 15.5f, 7, 1.3f},
    {kTpLineDatum1, kNumber, "", 15, 15.3f, 6, 1.3f},
    {kTpLineDatum1 + 1, kUpDown, "", 21, 15.3f, 2, 1.3f},
    {kTpLineDatum2Label, kLabel, "Datum #2:", 27, 15.5f, 7, 1.3f},
    {kTpLineDatum2, kNumber, "", 35, 15.3f, 6, 1.3f},
    {kTpLineDatum2 + 1, kUpDown, "", 41, 15.3f, 2, 1.3f},
    {kTpLineOffsetLabel, kLabel, "Offset:", 7, 17.4f, 7, 1.3f},
    {kTpLineOffset, kEdit, "", 15, 17.2f, 9, 1.3f},
    {kTpLineOffsetUnit, kLabel, "", 24.2f, 17.4f, 8, 1.3f},
    {kTpLineCentreLabel, kLabel, "Center is Datum #:", 7, 20.5f, 13.5f, 1.3f},
    {kTpLineCentre, kNumber, "", 20.8f, 20.3f, 6, 1.3f},
    {kTpLineCentre + 1, kUpDown, "", 26.8f, 20.3f, 1.5f, 1.3f},
    {kTpOffsetsLabel, kLabel, "Offsets:", 7, 22.5f, 10.5f, 1.3f},
    {kTpOffsetXLabel, kLabel, "X:", 18.8f, 22.5f, 1.5f, 1.3f},
    {kTpOffsetX, kEdit, "", 20.8f, 22.3f, 9, 1.3f},
    {kTpOffsetXUnit, kLabel, "", 30, 22.5f, 8, 1.3f},
    {kTpOffsetYLabel, kLabel, "Y:", 40, 22.5f, 2, 1.3f},
    {kTpOffsetY, kEdit, "", 42, 22.3f, 9, 1.3f},
    {kTpOffsetYUnit, kLabel, "", 51.2f, 22.5f, 8, 1.3f},
    {kTpAngleLabel, kLabel, "Angle:", 7, 24.6f, 6, 1.3f},
    {kTpAngle, kEdit, "", 16, 24.4f, 9, 1.3f},
    {kTpAngleUnit, kLabel, "", 25.2f, 24.6f, 8, 1.3f},
    {kTpActualGroup, kGroup, "Set Actual", 5, 28, 66, 8},
    {kTpPoint, kRadio, "Point", 7, 29.3f, 10, 1.4f},
    {kTpTwoPointLine, kRadio, "2-Point Line", 17.5f, 29.3f, 12, 1.4f},
    {kTpFourPointCenterLine, kRadio, "4-Point CenterLine", 33, 29.3f, 16, 1.4f},
    {kTpDatumsToDefineLabel, kLabel, "Num. of Datums to Define:", 7, 31.7f, 19.5f, 1.3f},
    {kTpDatumsToDefine, kReadOnlyNumber, "", 26.8f, 31.5f, 6, 1.3f},
    {kTpPointNumberLabel, kLabel, "Datum #", 7, 33.6f, 7, 1.3f},
    {kTpPointNumber, kNumber, "", 15, 33.4f, 6, 1.3f},
    {kTpPointNumber + 1, kUpDown, "", 21, 33.4f, 2, 1.3f},
    {kTpPointDatumLabel, kLabel, "Is Datum", 25, 33.6f, 7, 1.3f},
    {kTpPointDatum, kNumber, "", 33, 33.4f, 6, 1.3f},
    {kTpPointDatum + 1, kUpDown, "", 39, 33.4f, 2, 1.3f},
};

// The unit labels of both tabs and the template: lengths, then the angle.
constexpr int kLengthUnitLabels[] = {kTpToleranceUnit, kTpBasicXUnit, kTpBasicYUnit,     kTpOffsetXUnit,
                                     kTpOffsetYUnit,   kTpRadiusUnit, kTpLineOffsetUnit};

std::uint32_t StyleOf(Kind kind) {
  using namespace plat;
  switch (kind) {
    case kLabel: return kSsLeft;
    // Automatic radio buttons clear their neighbours on a click, and the tables set no group style
    // that would separate one question from the next. FillPage therefore checks the buttons again
    // from the settings after a choice.
    case kRadio: return kBsAutoRadioButton | kWsTabStop;
    case kGroup: return kBsGroupBox;
    case kNumber: return kEsNumber | kEsRight | kEsAutoHScroll | kWsBorder | kWsTabStop;
    case kReadOnlyNumber: return kEsNumber | kEsRight | kEsReadOnly | kWsBorder;
    case kEdit: return kEsRight | kEsAutoHScroll | kWsBorder | kWsTabStop;
    // No buddy style is set, so the control does not change the number beside it. Spin does that
    // on the arrow notification.
    case kUpDown: return kUdsArrowKeys | kWsBorder;
    // A plain check box does not toggle itself when clicked. Command flips the setting and
    // FillPage then shows the new state.
    case kPlainCheck: return kBsCheckBox | kWsTabStop;
  }
  return 0;
}
const char* ClassOf(Kind kind) {
  switch (kind) {
    case kLabel: return plat::kStaticClass;
    case kNumber: case kReadOnlyNumber: case kEdit: return plat::kEditClass;
    case kUpDown: return plat::kUpDownClass;
    // Radio buttons, group boxes and check boxes are one window class and differ in style alone.
    default: return plat::kButtonClass;
  }
}

// The control merely borrows the font, so the page must keep the font until the control is gone.
// The final 1 asks for an immediate redraw.
void SetFont(plat::Window* control, plat::Font* font) {
  if (control && font) plat::SendMessage(control, plat::kWmSetFont, reinterpret_cast<plat::WParam>(font), 1);
}

// The array reference lets the compiler take the table's length, so a row can be added without
// changing a count.
template <size_t N>
void CreateTabControls(plat::Window* page, const Place (&places)[N]) {
  const DesktopFontMetrics m = ProgTbx_CharacterMetrics();
  const float cw = static_cast<float>(m.charWidth), ch = static_cast<float>(m.height);
  for (const Place& p : places) {
    // Positions are cut, not rounded: with characters 6 pixels wide, x = 20.8 gives 124.8 and
    // lands on pixel 124. The controls become children of the page, not of the tab control, so
    // their notifications reach the page procedure directly and they have to be destroyed
    // separately from the tab control.
    plat::Window* c = plat::CreateWindowEx(
        0, ClassOf(p.kind), p.text, plat::kWsChild | plat::kWsVisible | StyleOf(p.kind), static_cast<int>(p.x * cw),
        static_cast<int>(p.y * ch), static_cast<int>(p.w * cw), static_cast<int>(p.h * ch), page, p.id, nullptr,
        nullptr);
    SetFont(c, P().normal);
    P().controls.push_back(c);
  }
}

// A handle whose window has already gone is skipped, and the list is emptied in either case, so a
// second call does nothing.
void DestroyTabControls() {
  for (plat::Window* c : P().controls)
    if (plat::IsWindow(c)) plat::DestroyWindow(c);
  P().controls.clear();
}

// ProgTbxMeas_CreateTruePositionTabs: the tab control with both tabs, the
// visible tab selected and its controls, then "Feature of Size:".
void CreateTabs(plat::Window* page) {
  TruePositionPage& tp = P();
  const DesktopFontMetrics m = ProgTbx_CharacterMetrics();
  // The size follows the character metrics plus the system's frame and menu sizes: characters 6
  // wide and a frame of 4 give 2 * 4 + 70 * 6 = 428 pixels. The position 10, 140 used below is in
  // pixels.
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 70 * m.charWidth;
  const int height = plat::GetSystemMetrics(plat::kSmCyFrame) + static_cast<int>(29.5f * m.height) +
                     2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  tp.tabs = plat::CreateWindowEx(0, plat::kTabControlClass, "",
                                 plat::kWsChild | plat::kWsVisible | plat::kWsClipSiblings, 10, 140, width, height,
                                 page, kTpTabs, nullptr, nullptr);
  SetFont(tp.tabs, tp.normal);
  // The item numbers 0 and 1 must match the values of visibleTab, since ShowTab stores the tab
  // control's selection there unchanged.
  plat::SendMessage(tp.tabs, plat::kTcmInsertItem, 0, reinterpret_cast<plat::LParam>(" Cylindrical    "));
  plat::SendMessage(tp.tabs, plat::kTcmInsertItem, 1, reinterpret_cast<plat::LParam>(" Non-Circular    "));
  // Selecting a tab by message sends no selection-change notification, so ShowTab does not run and
  // the matching controls are created right here.
  plat::SendMessage(tp.tabs, plat::kTcmSetCurSel, static_cast<plat::WParam>(tp.visibleTab), 0);
  if (tp.visibleTab == 1) CreateTabControls(page, kNonCircular);
  else CreateTabControls(page, kCylindrical);
  tp.feature = plat::CreateWindowEx(0, plat::kStaticClass, "Feature of Size:",
                                    plat::kWsChild | plat::kWsVisible | plat::kSsLeft, 10, 116, 160, 12, page,
                                    kTpFeatureLabel, nullptr, nullptr);
  SetFont(tp.feature, tp.bold);
}

// ProgTbxMeas_DestroyTruePositionControls: each only when it exists.
void DestroyAll() {
  TruePositionPage& tp = P();
  DestroyTabControls();
  // Looping over the addresses of the members lets the same pass reset them to null, which marks
  // the page as inactive for the code that tests tabs.
  for (plat::Window** w : {&tp.tabs, &tp.feature}) {
    if (plat::IsWindow(*w)) plat::DestroyWindow(*w);
    *w = nullptr;
  }
}

// The two fonts: "Arial", 8 points at the screen's vertical resolution.
void CreateFonts() {
  plat::Dc* screen = plat::GetDc(nullptr);
  int perInch = plat::GetDeviceCaps(screen, plat::kLogPixelsY);
  plat::ReleaseDc(nullptr, screen);
  if (perInch <= 0) perInch = 96;  // a screen that does not tell has the usual 96
  plat::LogFont f;
  // A negative height asks for the character height rather than the cell height. At 96 pixels per
  // inch, 8 * 96 / 72 = 10.67 rounds to 11 and the height is -11; at 144 it is exactly -16.
  f.height = -static_cast<int>(std::lround(8.0 * perInch / 72.0));
  std::snprintf(f.faceName, sizeof f.faceName, "%s", "Arial");
  f.weight = 400;
  // The handles are overwritten without a look at the old ones, so DeleteFonts has to come between
  // two calls.
  P().normal = plat::CreateFontIndirect(f);
  f.weight = 700;
  P().bold = plat::CreateFontIndirect(f);
}
// Call it after DestroyAll, so that no control is left holding a deleted font. Resetting the
// pointers makes a repeated call harmless.
void DeleteFonts() {
  for (plat::Font** font : {&P().normal, &P().bold}) {
    if (*font) plat::DeleteObject(*font);
    *font = nullptr;
  }
}

// ---- the page's values -------------------------------------------------------------

float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }
// Settings are stored in a base unit: writing multiplies by the factor and reading divides by it.
float AngleFactor() { return Units_GetAngleFactor(Units_GetAngleUnit()); }

bool Exists(plat::Window* page, int id) { return plat::GetDlgItem(page, id) != nullptr; }
// An id without a control is passed over, which lets callers name controls of the hidden tab too.
void Write(plat::Window* page, int id, const std::string& text) {
  if (!Exists(page, id)) return;
  // Setting an edit's text sends its update notification before the call returns. The flag makes
  // Command ignore that one; otherwise the WriteInt inside Typed would call Typed again.
  gWriting = true;
  plat::SetDlgItemText(page, id, text);
  gWriting = false;
}
void WriteInt(plat::Window* page, int id, int value) { Write(page, id, std::to_string(value)); }
void Check(plat::Window* page, int id, bool on) {
  if (Exists(page, id)) plat::CheckDlgButton(page, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
std::string Text(plat::Window* page, int id, size_t limit) { return plat::GetDlgItemText(page, id).substr(0, limit); }

// The stored value is scaled for display here, and ReadLength undoes it: a stored 2 with a factor
// of 25.4 is shown as 50.8, and 50.8 / 25.4 is 2 again.
void WriteLength(plat::Window* page, int id, float value) {
  Write(page, id, Units_FormatValue(page, App_CurrentImage(), -1, kKindLength, value * LinearFactor()));
}
void WriteAngle(plat::Window* page, int id, float value) {
  Write(page, id, Units_FormatValue(page, App_CurrentImage(), -1, kKindAngle, value * AngleFactor()));
}

// The factors a text was written with: a unit change reads the page with
// the factors of the unit it showed.
struct Factors {
  float linear, angle;
};
float ReadLength(plat::Window* page, int id, Factors f) {
  return static_cast<float>(plat::AtofC(Text(page, id, 78).c_str()) / f.linear);
}
// An angle shown as degrees, minutes and seconds reads back in that form,
// a plain decimal as degrees.
float ReadAngle(plat::Window* page, int id, Factors f) {
  const std::string text = Text(page, id, 78);
  const double value = Units_GetAngleUnit() == kAngleDms ? Units_ParseDegreesMinutesSeconds(text.c_str())
                                                         : plat::AtofC(text.c_str());
  return static_cast<float>(value / f.angle);
}
int ReadInt(plat::Window* page, int id) { return plat::GetDlgItemInt(page, id, nullptr, true); }

// Points count from 1 and the array from 0, so point 1 is element 0. The clamp maps a number
// outside the range to the nearest end, for example 0 to point 1. The result is a reference, so
// callers can assign through it.
int& PointDatum(int point) {
  return P().t.pointDatums[static_cast<size_t>(std::clamp(point, 1, kTruePositionPoints) - 1)];
}
// The clamp keeps the count within the array of point datums whatever number the loaded settings
// contain.
int PointCount() { return std::clamp(P().t.datumsToDefine, 1, kTruePositionPoints); }

// ProgTbxMeas_ReadTruePositionPage.
void ReadPage(plat::Window* page, Factors f) {
  if (!plat::IsWindow(page)) return;
  MeasTruePosition& t = P().t;
  // Without the tab control the boxes do not exist, and reading them would replace good settings
  // with zeros. With it, the visible tab's settings alone are read and the hidden tab's keep their
  // values in t. The feature kind, the coordinates and the actual definition are not read here,
  // because Choose stores them at the click.
  if (P().tabs) {
    if (P().visibleTab == 0) {
      t.originDatum = ReadInt(page, kTpOrigin);
      t.basicX = ReadLength(page, kTpBasicX, f);
      t.basicY = ReadLength(page, kTpBasicY, f);
      t.centreDatum = ReadInt(page, kTpCentre);
      t.centreOffsetX = ReadLength(page, kTpOffsetX, f);
      t.centreOffsetY = ReadLength(page, kTpOffsetY, f);
      // A negative radius becomes 0 before the division by the factor.
      t.radius = std::max(0.0f, static_cast<float>(plat::AtofC(Text(page, kTpRadius, 78).c_str()))) / f.linear;
      t.angle = ReadAngle(page, kTpAngle, f);
      t.saveAsDatum = plat::IsDlgButtonChecked(page, kTpSaveAsDatum) == plat::kBstChecked ? 1 : 0;
      t.datumToSave = ReadInt(page, kTpDatumToSave);
      t.actualDatum = ReadInt(page, kTpActual);
    } else {
      t.lineDatum1 = ReadInt(page, kTpLineDatum1);
      t.lineDatum2 = ReadInt(page, kTpLineDatum2);
      t.lineOffset = ReadLength(page, kTpLineOffset, f);
      t.lineCentreDatum = ReadInt(page, kTpLineCentre);
      t.lineOffsetX = ReadLength(page, kTpOffsetX, f);
      t.lineOffsetY = ReadLength(page, kTpOffsetY, f);
      t.lineAngle = ReadAngle(page, kTpAngle, f);
      // The point number comes from its box, and PointDatum clamps it, so even an empty box
      // addresses an existing element.
      PointDatum(ReadInt(page, kTpPointNumber)) = ReadInt(page, kTpPointDatum);
    }
  }
  // "Display result" and the tolerance belong to the template and not to a tab, so they are read
  // whichever tab is visible and even when there is none.
  S().displayResult = plat::IsDlgButtonChecked(page, kMeasDisplayResult) == plat::kBstChecked ? 1 : 0;
  t.tolerance = std::max(0.0f, ReadLength(page, kTpTolerance, f));
}
// Suits the ordinary case, where the texts were written in the unit that is still current.
void ReadPage(plat::Window* page) { ReadPage(page, {LinearFactor(), AngleFactor()}); }

// ProgTbxMeas_ShowTruePositionUnits.
void ShowUnits(plat::Window* page) {
  if (!plat::IsWindow(page)) return;
  const std::string length = plat::FormatC("(%s)", Units_GetUnitName(kKindLength, 0).c_str());
  // The list covers both tabs; Write skips the labels that do not exist at the moment.
  for (int id : kLengthUnitLabels) Write(page, id, length);
  Write(page, kTpAngleUnit, plat::FormatC("(%s)", Units_GetUnitName(kKindAngle, 1).c_str()));
}

void Enable(plat::Window* page, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}
// Both ends are included and the ids in between count by value, so the numbering is part of the
// rule. An id inserted inside a range would be enabled and disabled along with it.
void EnableRange(plat::Window* page, int first, int last, bool on) {
  for (int id = first; id <= last; ++id)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}

// ProgTbxMeas_EnableTruePositionPage.
void EnablePage(plat::Window* page) {
  TruePositionPage& tp = P();
  // While another tool is selected the whole tab area is disabled. The "True Position" button is
  // not touched here, so it remains the way to select this tool.
  const bool selected = S().code == kCode;
  for (plat::Window* w : {tp.tabs, tp.feature})
    if (w) plat::EnableWindow(w, selected);
  Enable(page, {kMeasOutput}, selected);
  if (!selected) {
    for (plat::Window* c : tp.controls) plat::EnableWindow(c, false);
    return;
  }
  const MeasTruePosition& t = tp.t;
  const bool cartesian = t.coordinates == 0;
  if (tp.visibleTab == 0) {
    const bool chosen = t.featureKind == 0;
    // The feature kind's own radio button stays enabled even when its kind is not chosen, because
    // clicking it is how the kind gets chosen.
    Enable(page, {kTpCylindrical}, true);
    Enable(page, {kTpNominalGroup, kTpCoordinatesLabel, kTpCartesian, kTpPolar, kTpSaveAsDatum, kTpActualGroup,
                  kTpActualLabel, kTpActual, kTpActual + 1},
           chosen);
    // Cartesian uses the origin datum and the basic dimensions; polar uses the centre datum, its
    // offsets, the radius and the angle. The two ranges are never enabled together.
    EnableRange(page, kTpOriginLabel, kTpBasicYUnit, chosen && cartesian);
    EnableRange(page, kTpCentreLabel, kTpAngleUnit, chosen && !cartesian);
    // The number needs its check box as well as the chosen kind, but it does not depend on the
    // coordinates.
    Enable(page, {kTpDatumToSave, kTpDatumToSave + 1}, chosen && t.saveAsDatum == 1);
  } else {
    const bool chosen = t.featureKind != 0;
    Enable(page, {kTpNonCircular}, true);
    Enable(page, {kTpNominalGroup, kTpCoordinatesLabel, kTpCartesian, kTpPolar, kTpActualGroup}, chosen);
    EnableRange(page, kTpPoint, kTpPointDatum + 1, chosen);
    EnableRange(page, kTpLineDatum1Label, kTpLineOffsetUnit, chosen && cartesian);
    // The polar settings take three ranges here because the offset and angle ids are shared with
    // the Cylindrical tab, while the centre datum has ids of its own.
    EnableRange(page, kTpLineCentreLabel, kTpLineCentre + 1, chosen && !cartesian);
    EnableRange(page, kTpOffsetsLabel, kTpOffsetYUnit, chosen && !cartesian);
    EnableRange(page, kTpAngleLabel, kTpAngleUnit, chosen && !cartesian);
  }
}

// ProgTbxMeas_FillTruePositionPage.
void FillPage(plat::Window* page) {
  TruePositionPage& tp = P();
  MeasTruePosition& t = tp.t;
  Check(page, kTpTool, S().code == kCode);
  Check(page, kTpCartesian, t.coordinates == 0);
  Check(page, kTpPolar, t.coordinates != 0);
  if (tp.visibleTab == 0) {
    Check(page, kTpCylindrical, t.featureKind == 0);
    WriteInt(page, kTpOrigin, t.originDatum);
    WriteLength(page, kTpBasicX, t.basicX);
    WriteLength(page, kTpBasicY, t.basicY);
    WriteInt(page, kTpCentre, t.centreDatum);
    WriteLength(page, kTpOffsetX, t.centreOffsetX);
    WriteLength(page, kTpOffsetY, t.centreOffsetY);
    WriteLength(page, kTpRadius, t.radius);
    WriteAngle(page, kTpAngle, t.angle);
    Check(page, kTpSaveAsDatum, t.saveAsDatum == 1);
    WriteInt(page, kTpDatumToSave, t.datumToSave);
    WriteInt(page, kTpActual, t.actualDatum);
  } else {
    Check(page, kTpNonCircular, t.featureKind != 0);
    WriteInt(page, kTpLineDatum1, t.lineDatum1);
    WriteInt(page, kTpLineDatum2, t.lineDatum2);
    WriteLength(page, kTpLineOffset, t.lineOffset);
    WriteInt(page, kTpLineCentre, t.lineCentreDatum);
    WriteLength(page, kTpOffsetX, t.lineOffsetX);
    WriteLength(page, kTpOffsetY, t.lineOffsetY);
    WriteAngle(page, kTpAngle, t.lineAngle);
    // Another definition keeps the buttons and the number as they are.
    if (const int count = ProgTbxMeas_TruePositionPointCount(t.actualDefinition); count > 0) {
      // The three ids must be consecutive and in the order of the definitions 0, 1 and 2. Command
      // relies on the same order when it subtracts kTpPoint.
      for (int i = 0; i < 3; ++i) Check(page, kTpPoint + i, t.actualDefinition == i);
      t.datumsToDefine = count;
    }
    // Filling returns to the first point. The settings of the other points stay in the array and
    // reappear when their number is chosen.
    tp.shownPoint = 1;
    WriteInt(page, kTpDatumsToDefine, PointCount());
    WriteInt(page, kTpPointNumber, 1);
    WriteInt(page, kTpPointDatum, PointDatum(1));
  }
  Check(page, kMeasDisplayResult, S().displayResult == 1);
  WriteLength(page, kTpTolerance, t.tolerance);
  ShowUnits(page);
  // Comes last because what is enabled depends on the settings shown above, such as the
  // coordinates and the "Save Point" choice.
  EnablePage(page);
}

// The setting a datum-number box edits.
int* DatumSetting(int id) {
  MeasTruePosition& t = P().t;
  switch (id) {
    case kTpOrigin: return &t.originDatum;
    case kTpCentre: return &t.centreDatum;
    case kTpDatumToSave: return &t.datumToSave;
    case kTpActual: return &t.actualDatum;
    case kTpLineDatum1: return &t.lineDatum1;
    case kTpLineDatum2: return &t.lineDatum2;
    case kTpLineCentre: return &t.lineCentreDatum;
    case kTpPointDatum: return &PointDatum(P().shownPoint);
    default: return nullptr;
  }
}

// The selection from the fourth character on (none in a shorter text).
void SelectFrom3(plat::Window* page, int id) {
  plat::Window* c = plat::GetDlgItem(page, id);
  if (!c) return;
  // Replacing the text moves the caret to the start, which would put the next digit in front.
  // Datum numbers end at 500 and have at most three digits, so starting at the smaller of 3 and
  // the length puts the caret behind the last one: position 2 for "47".
  const auto from = std::min<size_t>(3, plat::GetDlgItemText(page, id).size());
  plat::SendMessage(c, plat::kEmSetSel, static_cast<plat::WParam>(from), -1);
}

// Does not save the datum that was in the box. Callers must have stored it under the old point
// beforehand.
void ShowPoint(plat::Window* page, int point) {
  P().shownPoint = std::clamp(point, 1, PointCount());
  WriteInt(page, kTpPointNumber, P().shownPoint);
  WriteInt(page, kTpPointDatum, PointDatum(P().shownPoint));
}

// Typing into a number box: taken at once within its range.
void Typed(plat::Window* page, int id) {
  // Text without a number counts as 0, so emptying a datum box makes it 1 at once, and typing 750
  // makes it 500.
  const int typed = std::atoi(Text(page, id, 19).c_str());
  if (id == kTpPointNumber) {
    // ReadPage must not be called here: the number box already holds the new point, so the old
    // point's datum would be stored under it. Nothing is lost, since that datum was stored as it
    // was typed.
    ShowPoint(page, typed);
    Display_RefreshImage();
  } else if (int* setting = DatumSetting(id)) {
    *setting = std::clamp(typed, 1, kMaxDatum);
    WriteInt(page, id, *setting);
  } else {
    // Lengths and angles are left alone during typing, so a half-typed value is not rewritten.
    // ReadPage picks them up later.
    return;
  }
  SelectFrom3(page, id);
}

// An up-down arrow; 1 when it was one of the page's.
bool Spin(plat::Window* page, int spin, int step) {
  const int id = spin - 1;
  if (id == kTpPointNumber) {
    ReadPage(page);  // the datum typed for the point shown stays its own
    ShowPoint(page, P().shownPoint + step);
    return true;
  }
  int* setting = DatumSetting(id);
  if (!setting) return false;
  // Counting starts from the text in the box. One click moves by one whatever the size of step,
  // and at 1 or 500 the number stays. The clamp that follows also handles text beyond the range:
  // 600 with the down arrow gives 599, stored as 500.
  int n = std::atoi(Text(page, id, 79).c_str());
  if (step > 0 && n < kMaxDatum) ++n;
  else if (step < 0 && n > 1) --n;
  *setting = std::clamp(n, 1, kMaxDatum);
  WriteInt(page, id, *setting);
  return true;
}

// A choice of the page: read it, change one setting, fill it again.
void Choose(plat::Window* page, int* setting, int value) {
  // Reading first saves what was typed, because FillPage rewrites the boxes from the settings. The
  // pointer stays valid throughout, since it points into the page's own working copy, which
  // ReadPage changes in place.
  ReadPage(page);
  *setting = value;
  FillPage(page);
}

// Returns true when the message is finished here; with false the page procedure goes on to the
// handling shared by the pages.
bool Command(plat::Window* page, int id, int notification) {
  MeasTruePosition& t = P().t;
  if (notification == plat::kEnUpdate || notification == plat::kEnChange) {
    // The update notification comes before the edit redraws, so a number out of range is corrected
    // before it is seen. The change notification that follows is merely absorbed.
    if (!gWriting && notification == plat::kEnUpdate) Typed(page, id);
    return true;
  }
  if (notification != plat::kBnClicked) return false;
  switch (id) {
    case kTpTool:
      ReadPage(page);
      ProgTbxMeas_SetSelectedTool(kCode);
      FillPage(page);
      return true;
    case kTpCylindrical: Choose(page, &t.featureKind, 0); return true;
    case kTpNonCircular: Choose(page, &t.featureKind, 1); return true;
    case kTpCartesian: Choose(page, &t.coordinates, 0); return true;
    case kTpPolar: Choose(page, &t.coordinates, 1); return true;
    case kTpPoint: case kTpTwoPointLine: case kTpFourPointCenterLine:
      // The difference of the ids is the definition: 0 for a point, 1 for the 2-point line, 2 for
      // the 4-point centre line. FillPage then derives the number of datums from it.
      Choose(page, &t.actualDefinition, id - kTpPoint);
      return true;
    case kTpSaveAsDatum:
      // The check box still shows its state from before the click, so ReadPage stores the old
      // value and the next line inverts it.
      ReadPage(page);
      t.saveAsDatum = t.saveAsDatum == 1 ? 0 : 1;
      FillPage(page);
      return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    case kMeasSheetOk: case kMeasSheetOkAll: ReadPage(page); return false;  // then the sheet's own handling
    default: return false;
  }
}

void TabsError(plat::Window* page) {
  App_MessageBox(page, "Error changing True Position Measurement settings tabs.", "ERROR!", 0);
}

// ProgTbxMeas_SetTruePositionTab: the other tab's controls replace the
// visible ones.
void ShowTab(plat::Window* page) {
  // By now the tab control reports the new tab. The old tab's values were read on the "changing"
  // notification; reading here would not know of the switch.
  const int selected = static_cast<int>(plat::SendMessage(P().tabs, plat::kTcmGetCurSel, 0, 0));
  if (selected != 0 && selected != 1) return TabsError(page);
  DestroyTabControls();
  // Must be set before FillPage, which uses it to decide whose settings go into the shared ids.
  // The feature kind is not changed by looking at another tab.
  P().visibleTab = selected;
  CreateTabControls(page, selected == 1 ? kNonCircular : kCylindrical);
  plat::InvalidateRect(page, nullptr, true);
  FillPage(page);
}

void Activate(plat::Window* page) {
  TruePositionPage& tp = P();
  ProgTbxMeas_SetCurrentROI(1);
  CreateFonts();
  // The page opens on the tab of the chosen feature kind. The order matters: the fonts must exist
  // before CreateTabs hands them to the controls, and the controls before FillPage writes to them.
  tp.visibleTab = tp.t.featureKind != 0 ? 1 : 0;
  CreateTabs(page);
  FillPage(page);
}

void Deactivate(plat::Window* page) {
  // The values must be read while the controls still exist; the fonts go last because the controls
  // use them.
  ReadPage(page);
  DestroyAll();
  DeleteFonts();
}

// A unit change with the page open: the texts are read in the unit they
// were written in, then shown in the new one.
const UnitsListener kUnitsListener = {
    [](float linearRatio, float angleRatio) {
      plat::Window* page = S().currentPage;
      // A ratio of 0 could not be divided by, so such a call is ignored, as is one that arrives
      // while the page is not active.
      if (S().activePage != kMeasPageTruePosition || !P().tabs || linearRatio == 0 || angleRatio == 0) return;
      // Dividing the current factor by the ratio of the change gives back the factor the texts
      // were written with: a factor of 25.4 after a ratio of 25.4 gives 1. The second callback
      // then fills the page again.
      ReadPage(page, {LinearFactor() / linearRatio, AngleFactor() / angleRatio});
    },
    [](plat::Window*, float, float) {
      if (S().activePage == kMeasPageTruePosition && P().tabs) FillPage(S().currentPage);
    }};

}  // namespace

std::intptr_t ProgTbxMeas_TruePositionPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                               plat::LParam lParam) {
  if (message == plat::kWmCommand &&
      Command(page, static_cast<int>(plat::LoWord(wParam)), static_cast<int>(plat::HiWord(wParam))))
    return 1;
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    // An arrow that is not one of this page's makes Spin return false, and the message goes on to
    // the shared handling.
    if (header->code == plat::kUdnDeltaPos &&
        Spin(page, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam))) {
      // A dialog procedure passes the result of a notification through this window value. A
      // nonzero result stops the up-down from moving its own position, so the number in the box
      // remains the one that counts.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 1);
      return 1;
    }
    if (static_cast<int>(header->idFrom) == kTpTabs &&
        (header->code == plat::kTcnSelChanging || header->code == plat::kTcnSelChange)) {
      if (header->code == plat::kTcnSelChange) {
        ShowTab(page);
      } else {
        // While the change is pending the tab control still reports the tab being left, and its
        // controls still exist, so this is the moment to save its values.
        const int leaving = static_cast<int>(plat::SendMessage(P().tabs, plat::kTcmGetCurSel, 0, 0));
        if (leaving == 0 || leaving == 1) ReadPage(page);
        else TabsError(page);
      }
      // Zero lets the tab change go ahead.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 0);
      return 1;
    }
    // Does not return: the shared handling below receives this notification too, after the values
    // have been read into the working copy.
    if (header->code == plat::kPsnKillActive) Deactivate(page);
  }
  if (message == plat::kWmDestroy) {
    // Releases what is left if the page is destroyed while active. After Deactivate the pointers
    // are null and the list is empty, so nothing is released twice. The values are not read here.
    DestroyAll();
    DeleteFonts();
  }
  // Activate is passed on rather than called here, so the shared handling decides when the page is
  // set up.
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageTruePosition, message, wParam, lParam, &Activate);
}

// The first function replaces the whole working copy from a step record, and the second writes it
// back. Both work on the settings and not on the controls, so ReadPage must have run before the
// second for typed values to be included.
void ProgTbxMeas_RegisterTruePositionPageFields() {
  ProgTbxMeas_RegisterPageFields(
      kMeasPageTruePosition,
      {[](const ProgTbxStepRecord& r) { P().t = ProgTbxMeas_TruePositionSettings(r.settings.meas); },
       [](ProgTbxStepRecord& r) { ProgTbxMeas_WriteTruePosition(P().t, r.settings.meas); }, nullptr});
}

// The listener is registered by address; being a namespace-scope constant, it lasts as long as the
// program.
void ProgTbxMeas_RegisterTruePositionPageUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

void MeasStep_RegisterPageTruePositionTemplates() {
  using namespace plat;
  // Holds just the controls that do not change with the tab. The unit label starts empty because
  // ShowUnits writes it on each fill.
  DialogTemplate t;
  t.caption = kMeasPageCaptions[kMeasPageTruePosition];
  t.cx = 413;
  t.cy = 460;  // room for the tabs and the row below them, and no more
  t.items = {GroupBox(-1, "Tool", 5, 7, 155, 40),
             RadioButton(kTpTool, "True Position", 16, 25, 130, 10, kWsGroup),
             CheckBox(kMeasDisplayResult, "Display result", 177, 421, 60, 14),
             LeftText(kTpToleranceLabel, "Position Tolerance:", 257, 424, 68, 11),
             EditBox(kTpTolerance, "", 327, 421, 45, 15, kEsRight),
             LeftText(kTpToleranceUnit, "", 375, 424, 35, 11),
             PushButton(kMeasOutput, "Output", 257, 441, 60, 14)};
  RegisterDialogTemplate(kMeasPageTemplates[kMeasPageTruePosition], std::move(t));
}

}  // namespace app
