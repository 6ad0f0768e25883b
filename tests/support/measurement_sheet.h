// Where the "Measurement Settings" sheet puts things, for end-to-end
// scripts: its pages' controls and its tabs (in rows when they do not fit
// the pages' width), in pixels of the sheet.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "measstep/ids.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/tab_rows.h"
#include "support/dialog_points.h"
#include "support/toolbox_script.h"

namespace qntest {

inline int SheetBaseUnitX() {
  return static_cast<int>(plat::LoWord(static_cast<plat::WParam>(plat::GetDialogBaseUnits())));
}
inline int SheetBaseUnitY() {
  return static_cast<int>(plat::HiWord(static_cast<plat::WParam>(plat::GetDialogBaseUnits())));
}

// The sheet's strip of page tabs lies 4 units in from its left and top.
inline int SheetPageLeft() { return 4 * SheetBaseUnitX() / 4; }
inline int SheetStripTop() { return 4 * SheetBaseUnitY() / 8; }

// A page's client origin in the sheet: 2 pixels below the strip, which is
// the template's 14 units high while its tabs fit one row and holds all
// its rows (a text line and 12 pixels each) when they wrap.
inline int SheetPageTop(int tabRows = 1) {
  if (tabRows <= 1) return (4 + 14) * SheetBaseUnitY() / 8 + 2;
  return SheetStripTop() + tabRows * (SheetBaseUnitY() + 12) + 2;
}

// The width of a text in the templates' default font (8 points at 3/2
// pixels a point), as a tab measures its caption.
inline int DialogFontTextWidth(const char* text) {
  plat::LogFont lf;
  lf.height = -12;
  lf.weight = 400;
  std::snprintf(lf.faceName, sizeof lf.faceName, "%s", "MS Shell Dlg");
  plat::Font* font = plat::CreateFontIndirect(lf);
  plat::Dc* dc = plat::CreateCompatibleDc(nullptr);
  plat::Size size{0, 0};
  if (font && dc && plat::SelectObject(dc, font))
    plat::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (dc) plat::DeleteDc(dc);
  if (font) plat::DeleteObject(font);
  return size.cx;
}

// The "Measurement Settings" sheet's tabs in its strip, as the sheet lays
// them out: the strip as wide as the widest page, each tab its caption and
// 24 pixels of padding, a tab that does not fit the rest of a row
// beginning the next.
struct SheetTabs {
  std::vector<plat::Rect> tabs;  // in the strip's pixels
  int rows = 1;
};
inline SheetTabs MeasurementSheetTabs() {
  int widest = 0;
  for (const char* name : app::kMeasPageTemplates) {
    plat::DialogTemplate t;
    if (plat::FindDialogTemplate(name, &t)) widest = std::max(widest, t.cx);
  }
  const int strip = (4 + widest) * SheetBaseUnitX() / 4 - SheetPageLeft();
  std::vector<int> widths;
  for (const char* caption : app::kMeasPageCaptions) widths.push_back(DialogFontTextWidth(caption) + 24);
  SheetTabs laid;
  laid.tabs = plat::TabRowLayout(widths, strip, SheetBaseUnitY() + 12);
  for (size_t i = 1; i < laid.tabs.size(); ++i) laid.rows += laid.tabs[i].top != laid.tabs[i - 1].top;
  return laid;
}

// A page's client origin in the "Measurement Settings" sheet.
inline int MeasurementSheetPageTop() { return SheetPageTop(MeasurementSheetTabs().rows); }

// "x y" of a point (dx, dy) into a control of a page, in the sheet.
inline std::string OnSheetPage(int page, int id, int dx, int dy) {
  return DialogPoint(app::kMeasPageTemplates[page], id, SheetPageLeft(), MeasurementSheetPageTop(), dx, dy);
}

// The middle of a page's tab, "x y" in the sheet, in whichever row it lies.
inline std::string SheetTab(int page) {
  const plat::Rect r = MeasurementSheetTabs().tabs[static_cast<size_t>(page)];
  return std::to_string(SheetPageLeft() + (r.left + r.right) / 2) + " " +
         std::to_string(SheetStripTop() + (r.top + r.bottom) / 2);
}

// "x y" in the sheet of the middle of its button `offset` pixels in from
// the right edge, for a script that has set w and h to the sheet's size:
// the buttons (70 x 23) sit on the sheet's row of buttons, a button of 14
// units and a gap of 8 above the bottom.
inline std::string SheetButton(int offset) {
  return "$((w - " + std::to_string(offset) + " + 35)) $((h - " + std::to_string(22 * SheetBaseUnitY() / 8) +
         " + 11))";
}

// Shell pieces for scripts that make a Measurement step, after
// ToolboxScript():
//   step_sheet N [X]   quick button N makes a Measurement step and opens its
//                      sheet as $d, moved to X, 0 (400 unless given: beside
//                      the main image, which clicks on the image need)
//   sheet_ok           the sheet's own OK (70 x 23 pixels at 405 from its
//                      right edge on its row of buttons), then the selector's
inline std::string StepSheetScript() {
  const std::string radio = In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepMeasurement));
  return "step_sheet() { selector \"$1\" \"" + radio +
         "\" '^Measurement Settings$' && xdotool windowmove --sync \"$d\" \"${2:-400}\" 0; }\n"
         "sheet_ok() { g=$(geometry \"$d\"); w=${g%x*}; h=${g#*x}\n"
         "  click_away \"$d\" \"" + SheetButton(405) + "\" '^Measurement Settings$'\n"
         "  focus \"$s\"; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'; }\n";
}

// Script lines: Settings > Units... set to pixels (four below the inches the
// dialog starts on), noting "units none" when the dialog did not show.
inline std::string SwitchUnitsToPixels() {
  return "open_menu 290 8 && xdotool mousemove 311 119 click 1\n"
         "if find_dialog '^Settings : Units$' > /dev/null; then xdotool key Down Down Down Down space Return;"
         " wait_gone '^Settings : Units$'; else note units none; fi\n";
}

}  // namespace qntest
