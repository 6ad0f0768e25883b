// Where the "Measurement Settings" sheet puts things, for end-to-end
// scripts: its pages' controls and its tabs, in pixels of the sheet.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "measstep/ids.h"
#include "platform/dialogs.h"
#include "support/dialog_points.h"
#include "support/toolbox_script.h"

namespace qntest {

inline int SheetBaseUnitX() {
  return static_cast<int>(plat::LoWord(static_cast<plat::WParam>(plat::GetDialogBaseUnits())));
}
inline int SheetBaseUnitY() {
  return static_cast<int>(plat::HiWord(static_cast<plat::WParam>(plat::GetDialogBaseUnits())));
}

// A page's client origin in the sheet: below the tab strip (4 units in,
// 14 high) and 2 pixels more.
inline int SheetPageLeft() { return 4 * SheetBaseUnitX() / 4; }
inline int SheetPageTop() { return (4 + 14) * SheetBaseUnitY() / 8 + 2; }

// "x y" of a point (dx, dy) into a control of a page, in the sheet.
inline std::string OnSheetPage(int page, int id, int dx, int dy) {
  return DialogPoint(app::kMeasPageTemplates[page], id, SheetPageLeft(), SheetPageTop(), dx, dy);
}

// The tab of a page in the sheet's strip, "x y" in the sheet: tabs lie side
// by side from the strip's left end (4 units in), each its caption's width
// and 23 pixels of padding; the tabs' captions run at about 0.85 of the
// dialog font's average character width (as the sheet shows them).
inline std::string SheetTab(int page) {
  auto width = [](int i) {
    return static_cast<int>(std::strlen(app::kMeasPageCaptions[i])) * SheetBaseUnitX() * 17 / 20 + 23;
  };
  int x = SheetPageLeft();
  for (int i = 0; i < page; ++i) x += width(i);
  x += width(page) / 2;
  return std::to_string(x) + " " + std::to_string(4 * SheetBaseUnitY() / 8 + 7 * SheetBaseUnitY() / 8);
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
