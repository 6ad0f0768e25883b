// The CAD Navigator's dialogs: "CAD File Info..." with the drawing's entity
// counts and units, and "Settings" with the navigator's own pen, applied at
// once (there is no cancel). Also its menu and the two templates.
#include <algorithm>
#include <cstdint>
#include <string>

#include "cad/cad_navigator.h"
#include "cad/ids.h"
#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "drawing/cad_drawing.h"
#include "imagecmds/imagecmds.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Each dialog has its own placement: App_PlaceWindow gets it while the dialog starts up, and
// App_RememberPlacement gets it on every way of closing, just before EndDialog.
WindowPlacement gInfoPlacement, gSettingsPlacement;
// Writing text into an edit control raises a change notification at once, inside the call. While
// this is true, SettingsProc ignores that notification, so loading the field does not store the
// settings again. StepWidth leaves it false on purpose: there the notification is what applies the
// new width.
bool gFilling = false;  // the settings dialog writes its own fields

std::string Count(int n) { return plat::FormatC("%d", n); }

// Adds in 64 bits and caps at the end, so two lists of 2,000,000,000 vertices each would show
// 2147483647 and not a wrapped negative number. A count of 0 reads nothing and gives 0.
int VertexSum(const CadPolyline* list, int count) {
  long long sum = 0;
  for (int i = 0; i < count; ++i) sum += list[i].vertexCount;
  return static_cast<int>(std::clamp<long long>(sum, 0, INT32_MAX));
}

void FillInfo(plat::Window* d) {
  // Without a drawing every count is 0 and the units "None".
  CadDrawing none;
  // Reads the nominal set as loaded, whatever the mirror setting is; the thumbnail, by contrast,
  // may draw the mirrored drawing.
  const CadDrawing* loaded = DXFOverlay_GetDrawing(kSetNominal);
  const CadDrawing& g = loaded != nullptr ? *loaded : none;
  const struct {
    int id, count;
  } counts[] = {{kNiLines, g.lineCount},       {kNiCircles, g.circleCount},   {kNiLwPolylines, g.lwPolylineCount},
                {kNiPolylines, g.polylineCount}, {kNiArcs, g.arcCount},         {kNiSplines, g.splineCount},
                {kNiEllipses, g.ellipseCount},  {kNiTolerances, g.toleranceCount}, {kNiSolids, g.solidCount},
                {kNiTexts, g.textCount},        {kNiMTexts, g.mtextCount},     {kNiPointLists, g.pointListCount}};
  // Twelve int counts can add up to more than an int holds, so the sum is 64 bits wide and is
  // capped only when it is written. Custom point lists count towards it.
  long long total = 0;
  for (const auto& c : counts) {
    plat::SetDlgItemText(d, c.id, Count(c.count));
    total += c.count;
  }
  // Vertex sums stand beside their polyline rows and stay out of the total, which counts a
  // polyline as one entity however many vertices it has.
  plat::SetDlgItemText(d, kNiLwVertices, Count(loaded ? VertexSum(g.lwPolylines, g.lwPolylineCount) : 0));
  plat::SetDlgItemText(d, kNiPolyVertices, Count(loaded ? VertexSum(g.polylines, g.polylineCount) : 0));
  plat::SetDlgItemText(d, kNiTotal, Count(static_cast<int>(std::min<long long>(total, INT32_MAX))));
  plat::SetDlgItemText(d, kNiUnits, DXFOverlay_CadUnitsName(g.units));
}

// Returns 1 for messages dealt with here and 0 to leave the rest to the dialog manager. The dialog
// is a snapshot: the counts are filled in once at start-up and not refreshed while it is open.
std::intptr_t InfoProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gInfoPlacement);
    FillInfo(d);
    return 1;
  }
  // The title bar's close, the Close button and Escape, which the dialog manager delivers as the
  // kIdCancel command, all take the same path, so the placement is remembered in each case.
  const bool close = message == plat::kWmClose ||
                     (message == plat::kWmCommand && (plat::LoWord(wParam) == static_cast<unsigned>(kNiClose) ||
                                                       plat::LoWord(wParam) == static_cast<unsigned>(plat::kIdCancel)));
  if (close) {
    App_RememberPlacement(d, gInfoPlacement);
    plat::EndDialog(d, 0);
    return 1;
  }
  if (message == plat::kWmCommand && plat::LoWord(wParam) == static_cast<unsigned>(kNavHelp)) {
    App_ShowHelp(d, 0, 0);
    return 1;
  }
  return 0;
}

// ---- settings ------------------------------------------------------------------------

void FillSettings(plat::Window* d) {
  // Fills the controls from the stored settings. Only the edit field needs the guard: setting
  // check boxes and radio buttons from code sends no click command, so the handlers in
  // SettingsProc do not run.
  const CadNavigatorLineSettings s = DXFOverlay_GetNavigatorLineSettings();
  gFilling = true;
  plat::SetDlgItemText(d, kNsWidth, Count(s.width));
  gFilling = false;
  plat::CheckDlgButton(d, kNsCadStyles, s.cadLineStyles == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  plat::CheckDlgButton(d, kNsCadColors, s.cadColors == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  // A style that is neither dotted nor dashed shows as solid, so one button is selected whatever
  // value is stored.
  const int radio = s.style == kNavLineDotted ? kNsDotted : s.style == kNavLineDashed ? kNsDashed : kNsSolid;
  // The call clears the buttons whose ids run from kNsSolid to kNsDashed before checking one, so
  // kNsDotted's id has to lie between those two.
  plat::CheckRadioButton(d, kNsSolid, kNsDashed, radio);
}

// Reads the whole record, lets the caller change its own field and writes the record back. Since
// it starts from the current settings every time, one control's change keeps what the others have
// set.
template <typename Change>
void Apply(Change&& change) {
  CadNavigatorLineSettings s = DXFOverlay_GetNavigatorLineSettings();
  change(s);
  DXFOverlay_SetNavigatorLineSettings(s);
}

void ChooseLineColour(plat::Window* d) {
  const CadRgb now = DXFOverlay_GetNavigatorLineSettings().color;
  plat::ChooseColorRecord record;
  record.owner = d;
  record.color = plat::Rgb(now.r, now.g, now.b);
  record.customColors = &App_CustomColors();
  record.flags = plat::kCcRgbInit | plat::kCcFullOpen;
  // Cancelling the colour dialog returns here, before Apply, and leaves the settings untouched.
  if (!plat::ChooseColor(record)) return;
  Apply([&](CadNavigatorLineSettings& s) {
    s.color = {static_cast<std::uint8_t>(plat::RedOf(record.color)), static_cast<std::uint8_t>(plat::GreenOf(record.color)),
               static_cast<std::uint8_t>(plat::BlueOf(record.color))};
  });
}

// The spin steps the field by one within what its first character can say.
void StepWidth(plat::Window* d, int delta) {
  // Starts from the text in the field, not from the stored width, so a step continues from what
  // the user sees.
  const int width = DXFOverlay_ParseNavigatorWidth(plat::GetDlgItemText(d, kNsWidth).c_str());
  // Only the sign of the delta matters, and it runs against the width: from 3, a delta of -1 gives
  // 4 and a delta of 1 gives 2. The clamp keeps 9 at 9 and 1 at 1. The new text raises the change
  // notification, which stores the width through the kNsWidth case.
  plat::SetDlgItemText(d, kNsWidth, Count(std::clamp(width + (delta < 1 ? 1 : -1), 1, 9)));
}

std::intptr_t SettingsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gSettingsPlacement);
    FillSettings(d);
    return 1;
  }
  if (message == plat::kWmNotify && lParam != 0) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    // The header is the first part of every notification record, so it can be read before the kind
    // is known. The cast to NmUpDown below is valid only once the code has been checked.
    if (header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != kNsWidthSpin) return 0;
    StepWidth(d, reinterpret_cast<const plat::NmUpDown*>(lParam)->delta);
    // A dialog procedure's return value only says that the message was handled; the answer to the
    // notification travels in this slot. A nonzero answer stops the spin from moving its own
    // position, so the field's text alone holds the value.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
    return 1;
  }
  // Messages other than commands get -1 and fall through to the default case. Closing by the title
  // bar is not a command, hence its separate test.
  const int id = message == plat::kWmCommand ? static_cast<int>(plat::LoWord(wParam)) : -1;
  if (message == plat::kWmClose || id == kNsClose || id == plat::kIdCancel) {
    App_RememberPlacement(d, gSettingsPlacement);
    plat::EndDialog(d, 0);
    return 1;
  }
  switch (id) {
    case kNsColor:
      ChooseLineColour(d);
      return 1;
    case kNsWidth:
      // An edit control also reports focus and other events under the same id. Only a change of
      // text counts, and only when FillSettings did not cause it.
      if (plat::HiWord(wParam) != plat::kEnChange || gFilling) return 0;
      Apply([&](CadNavigatorLineSettings& s) {
        s.width = DXFOverlay_ParseNavigatorWidth(plat::GetDlgItemText(d, kNsWidth).c_str());
      });
      return 1;
    case kNsCadStyles:
      // Stored as exactly 1 or 0, because FillSettings and the thumbnail's pen choice compare
      // these options with 1.
      Apply([&](CadNavigatorLineSettings& s) { s.cadLineStyles = plat::IsDlgButtonChecked(d, kNsCadStyles) ? 1 : 0; });
      return 1;
    case kNsCadColors:
      Apply([&](CadNavigatorLineSettings& s) { s.cadColors = plat::IsDlgButtonChecked(d, kNsCadColors) ? 1 : 0; });
      return 1;
    case kNsSolid:
      Apply([](CadNavigatorLineSettings& s) { s.style = kNavLineSolid; });
      return 1;
    case kNsDotted:
      Apply([](CadNavigatorLineSettings& s) { s.style = kNavLineDotted; });
      return 1;
    case kNsDashed:
      Apply([](CadNavigatorLineSettings& s) { s.style = kNavLineDashed; });
      return 1;
    case kNavHelp:
      App_ShowHelp(d, 0, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// The table starts at code -2, so the index is the code plus 2: code 4 picks entry 6,
// "Millimeters". Its 23 names cover -2 to 20; a new unit needs both a name and a wider range test.
// Codes outside the range get the same dashes as -1. The strings are static, so callers may keep
// the pointer.
const char* DXFOverlay_CadUnitsName(int code) {
  static const char* const kNames[] = {"None",          "- - -",      "Unitless",    "Inches",    "Feet",
                                       "Miles",         "Millimeters", "Centimeters", "Meters",    "Kilometers",
                                       "Microinches",   "Mils",       "Yards",       "Angstroms", "Nanometers",
                                       "Microns",       "Decimeters", "Decameters",  "Hectometers", "Gigameters",
                                       "Astronomical units", "Light years", "Parsecs"};
  return code >= -2 && code <= 20 ? kNames[code + 2] : "- - -";
}

// Modal: it returns after InfoProc has ended the dialog. The template has to be registered under
// this id beforehand.
void DXFOverlay_ShowNavigatorEntityInfo(plat::Window* owner) {
  plat::DialogBox(App_Instance(), kNavEntityInfoDialog, owner, &InfoProc);
}

void DXFOverlay_ShowNavigatorSettings(plat::Window* owner) {
  plat::DialogBox(App_Instance(), kNavSettingsDialog, owner, &SettingsProc);
}

void DXFOverlay_RegisterCadNavigatorTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kCadNavigatorMenu,
                       {{"CAD File Info...", kCmdNavFileInfo}, {"Settings", kCmdNavSettings}});
  std::vector<DialogItem> info;
  const struct {
    const char* label;
    int id;
  } rows[] = {{"LINE:", kNiLines},         {"CIRCLE:", kNiCircles}, {"LWPOLYLINE:", kNiLwPolylines},
              {"POLYLINE:", kNiPolylines}, {"ARC:", kNiArcs},       {"SPLINE:", kNiSplines},
              {"ELLIPSE:", kNiEllipses},   {"TOLERANCE:", kNiTolerances}, {"SOLID:", kNiSolids},
              {"TEXT:", kNiTexts},         {"MTEXT:", kNiMTexts},   {"Custom points lists:", kNiPointLists},
              {"Total:", kNiTotal},        {"Units:", kNiUnits}};
  // Fourteen rows, 12 units apart, take y from 7 to 175, and the dialog's height of y + 4 becomes
  // 179. Adding a row makes the dialog grow by itself.
  int y = 7;
  for (const auto& row : rows) {
    info.push_back(LeftText(-1, row.label, 7, y, 80, 9));
    info.push_back(LeftText(row.id, "", 92, y, row.id == kNiUnits ? 100 : 40, 9));
    y += 12;
  }
  // The vertex sums are placed by row number, not by the loop: rows 2 and 3, at y 31 and 43, are
  // LWPOLYLINE and POLYLINE. Inserting a row above them means changing these factors too.
  info.push_back(LeftText(-1, "Vertices:", 138, 7 + 2 * 12, 36, 9));
  info.push_back(LeftText(kNiLwVertices, "", 178, 7 + 2 * 12, 40, 9));
  info.push_back(LeftText(-1, "Vertices:", 138, 7 + 3 * 12, 36, 9));
  info.push_back(LeftText(kNiPolyVertices, "", 178, 7 + 3 * 12, 40, 9));
  info.push_back(DefaultButton(kNiClose, "Close", 226, 7, 50, 14));
  info.push_back(PushButton(kNavHelp, "Help", 226, 25, 50, 14));
  RegisterDialogTemplate(kNavEntityInfoDialog,
                         ModalDialogTemplate("Information About the CAD File's Contents", 284, y + 4, std::move(info)));
  // The first radio button opens the group, so the three act as one choice. The spin stands
  // directly at the field's right edge (82 + 24 = 106), but SettingsProc does the stepping.
  RegisterDialogTemplate(
      kNavSettingsDialog,
      ModalDialogTemplate("CAD Navigator - Settings", 300, 134,
                          {
                              PushButton(kNsColor, "Default Line Color", 7, 7, 90, 14),
                              LeftText(-1, "Line width(pixels):", 7, 29, 72, 9),
                              EditBox(kNsWidth, "", 82, 27, 24, 12),
                              UpDown(kNsWidthSpin, 106, 27, 10, 12),
                              CheckBox(kNsCadStyles, "Draw CAD Overlay with line styles specified in CAD file", 7,
                                       46, 226, 10),
                              CheckBox(kNsCadColors, "Draw CAD Overlay with colors specified in CAD file", 7, 60, 226,
                                       10),
                              GroupBox(-1, "Default Line Style", 7, 74, 120, 52),
                              RadioButton(kNsSolid, "Solid line", 14, 86, 100, 10, kWsGroup),
                              RadioButton(kNsDashed, "Dashed line", 14, 98, 100, 10),
                              RadioButton(kNsDotted, "Dotted line", 14, 110, 100, 10),
                              DefaultButton(kNsClose, "Close", 243, 7, 50, 14),
                              PushButton(kNavHelp, "Help", 243, 25, 50, 14),
                          }));
}

}  // namespace app
