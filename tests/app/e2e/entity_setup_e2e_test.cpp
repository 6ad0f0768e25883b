// Setting up the entities of a drawing as a new user does, on a virtual X
// server. The camera simulator shows a still scene (the dark part on white)
// and Command > Grab Single Image keeps one frame; the drawing beside it is
// a DXF of two LINEs along the part's bottom and top sides and an ARC inside
// it, in millimetres at 5 micrometres a pixel, so tolerances of 0.03 mm
// show as "0.030".
//
// The drawing is read in the Live Image Overlay sheet's CAD Overlay dialog
// with "Enable Auto Pass/Fail" on; then Tools > Overlay Toolbox..., its
// "Auto Pass/Fail Settings" button, "Entities" in "CAD Auto Pass/Fail
// Settings", and in "Setup the Entities and Tolerances" "Add an Entity", a
// click 2 pixels above the first LINE as the image shows it and a second
// click above that. The dialog then shows the LINE with the default
// tolerances and the image the LINE in the PASS pen. OK writes the ".EBA"
// beside the drawing, which the independent reader of
// scripts/eba_fixtures.py finds holding LINE 0 selected, +-0.03, on the
// side above. Opened again, "Remove this Entity" then Cancel asks the
// unsaved-changes question; Yes closes, and the file stays as OK wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "apf/ids.h"
#include "cad/ids.h"
#include "common/desktop_font.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "support/eba_reader.h"
#include "support/cad_part_scene.h"
#include "support/live_overlay_sheet.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;

// Where the setup dialog is moved: right of the column the clicks use, its
// left part over the image's right side.
constexpr int kSetupLeft = 400, kSetupTop = 170;
// The image column the clicks and the search for the LINEs use: through
// both LINEs, clear of the ARC and of the moved dialogs.
constexpr int kColumn = 250;

// Two LINEs left to right along the part's bottom and top sides, then an
// ARC about the part's centre, radius 0.2 mm, its upper half.
void WriteDrawing(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nLINE\n8\n0\n10\n-0.5\n20\n-0.3\n30\n0.0\n11\n0.5\n21\n-0.3\n31\n0.0\n"
         "0\nLINE\n8\n0\n10\n-0.5\n20\n0.3\n30\n0.0\n11\n0.5\n21\n0.3\n31\n0.0\n"
         "0\nARC\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n0.2\n50\n0\n51\n180\n"
         "0\nENDSEC\n0\nEOF\n";
}

// A control of a dialog template in pixels of its client, as the program
// lays it out with the dialog font's base units.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
Box Control(const char* dialog, int id) {
  plat::DialogTemplate t;
  if (!plat::FindDialogTemplate(dialog, &t)) return {};
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id) return {item.x * bx / 4, item.y * by / 8, item.cx * bx / 4, item.cy * by / 8};
  return {};
}
// The same in the setup dialog's window, whose client begins below its menu band.
Box InSetup(int id) {
  Box b = Control(app::kEsSetupDialog, id);
  b.y += plat::GetSystemMetrics(plat::kSmCyMenu);
  return b;
}
std::string Geometry(const Box& b, int inset) {
  return std::to_string(b.x + inset) + " " + std::to_string(b.y + inset) + " " + std::to_string(b.w - 2 * inset) +
         " " + std::to_string(b.h - 2 * inset);
}
std::string Centre(const Box& b) { return std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2); }

// The text of a box as its dark pixels, cut to their extent: two boxes
// showing the same text in the same font give the same ink, whatever the
// font. Empty when the box shows nothing dark.
struct Ink {
  int w = 0, h = 0;
  std::vector<bool> dark;
  bool operator==(const Ink&) const = default;
};
Ink InkOf(const qntest::Image& shot, const Box& b) {
  // Inside the box's sunken border.
  const int x0 = b.x + 3, y0 = b.y + 3, x1 = b.x + b.w - 3, y1 = b.y + b.h - 3;
  int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (qntest::Luma(shot.At(x, y)) < 128) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  Ink ink;
  if (right < left) return ink;
  ink.w = right - left + 1, ink.h = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ink.dark.push_back(qntest::Luma(shot.At(x, y)) < 128);
  return ink;
}

class EntitySetupOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(EntitySetupOnVirtualScreen, AnEntityPickedOnTheImageIsSavedAndItsRemovalGuarded) {
  ASSERT_NO_FATAL_FAILURE(MakeLoggedPartStation());

  const fs::path frame = dir_ / "part.bmp";
  ASSERT_TRUE(qntest::WritePartFrame(frame));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf", eba = dir_ / "drawings" / "part.EBA";
  WriteDrawing(drawing);

  // The toolbox's "Auto Pass/Fail Settings" button, from the desktop font's
  // metrics as the toolbox lays it out, below its menu band.
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const bool measured = m.charWidth > 0 && m.height > 0;
  const double cw = measured ? m.charWidth : 8, ch = measured ? m.height : 16;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  const std::string autoPassFail =
      std::to_string(static_cast<int>(cw + 12.25 * cw)) + " " + std::to_string(static_cast<int>(5.67 * ch) + menu);
  const std::string entities = qntest::In(app::kApfSettingsDialog, app::kApfEntities, 20, 6);
  const std::string settingsCancel = qntest::In(app::kApfSettingsDialog, app::kApfCancel, 20, 6);
  const Box count = InSetup(app::kEsCount), ok = InSetup(app::kEsOk);
  const std::string add = Centre(InSetup(app::kEsAdd)), remove = Centre(InSetup(app::kEsRemove));
  const std::string okAt = Centre(ok), cancelAt = Centre(InSetup(app::kEsCancel));

  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          // The rows of column kColumn in the image's red (the drawing).
          "red_rows() {\n"
          "  import -window root -crop 1x520+" + std::to_string(kColumn) + "+0 +repage -depth 8 txt:- 2>/dev/null |\n"
          "    grep -i '#FF0000' | sed -n 's/^0,\\([0-9]*\\):.*/\\1/p'\n"
          "}\n"
          "two_lines() { [ \"$(red_rows | wc -l)\" -ge 2 ]; }\n"
          "setup() {\n"
          "  click \"$s\" \"" + entities + "\"\n"
          "  e=$(find_dialog '^Setup the Entities and Tolerances$') || return 1\n"
          "  xdotool windowmove --sync \"$e\" " + std::to_string(kSetupLeft) + " " + std::to_string(kSetupTop) +
          "; wait_keys \"$e\"\n"
          "}\n"
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n"
          // A still image: Command > Grab Single Image. The presetter's
          // reference image at start-up is already this camera's frame, so
          // the grab changes no pixel: nothing to wait for but the menu.
          "open_menu 360 8 && xdotool key Down Return; wait_no_menu\n" +
          qntest::ReadDrawingScript(drawing.string(), false) +
          // Tools is the eighth menu of the main window; the Overlay Toolbox its third item.
          "focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Return\n"
          "if t=$(find_dialog '^Overlay Toolbox$'); then\n"
          "  note toolbox open\n"
          "  xdotool windowmove --sync \"$t\" 820 60; wait_keys \"$t\"\n"
          "  click \"$t\" \"" + autoPassFail + "\"\n"
          "  if s=$(find_dialog '^CAD Auto Pass/Fail Settings$'); then\n"
          "    note settings open\n"
          "    xdotool windowmove --sync \"$s\" 880 0; wait_keys \"$s\"\n"
          "    if setup; then\n"
          "      note setup1 open\n"
          "      shot empty \"$e\"\n"
          "      click \"$e\" \"" + add + "\"\n"
          // The drawing shows while the setup is open; the lower red row
          // of the column is the first LINE's.
          "      await \"$event_wait\" 'the drawing on the image' two_lines\n"
          "      y=$(red_rows | tail -n1); note line_row \"$y\"\n"
          "      before=$(region \"$e\" " + Geometry(count, 3) + ")\n"
          "      xdotool mousemove " + std::to_string(kColumn) + " $((y - 2)) click 1\n"
          "      await \"$event_wait\" 'the count to change' region_differs \"$before\" \"$e\" " +
          Geometry(count, 3) + "\n"
          "      xdotool mousemove " + std::to_string(kColumn) + " $((y - 12)) click 1\n"
          // The add mode over, OK takes clicks again.
          "      wait_dark " + Geometry(ok, 4) + " \"$e\"\n"
          "      shot added \"$e\"; shot screen\n"
          "      click \"$e\" \"" + okAt + "\"; wait_gone '^Setup the Entities and Tolerances$'\n"
          "      focus \"$s\"\n"
          "    fi\n"
          "    if setup; then\n"
          "      note setup2 open\n"
          "      click \"$e\" \"" + remove + "\"\n"
          "      click \"$e\" \"" + cancelAt + "\"\n"
          "      if c=$(find_dialog '^Confirm$'); then\n"
          "        note question shown; shot question\n"
          "        xdotool key Return; wait_gone '^Setup the Entities and Tolerances$'\n"
          "      else note question none; fi\n"
          "      focus \"$s\"\n"
          "    fi\n"
          "    click \"$s\" \"" + settingsCancel + "\"; wait_gone '^CAD Auto Pass/Fail Settings$'\n"
          "  fi\n"
          "fi\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "settings"), "open") << output;
  EXPECT_EQ(One(results, "setup1"), "open") << output;
  EXPECT_EQ(One(results, "setup2"), "open") << output;
  EXPECT_EQ(One(results, "question"), "shown") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  KeepShots("entity_setup", {"added", "screen"});

  // The dialog with the LINE added: the count reads as the entity number
  // ("1"), the tolerances as their defaults ("0.030"); the type and the
  // count read otherwise than in the empty dialog ("- - -", "0").
  qntest::Image empty, added;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "empty.ppm", &empty)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "added.ppm", &added)) << output;
  const Ink shownCount = InkOf(added, InSetup(app::kEsCount));
  EXPECT_FALSE(shownCount.dark.empty());
  EXPECT_EQ(shownCount, InkOf(added, InSetup(app::kEsNumber))) << "the count is not the entity number 1";
  EXPECT_NE(shownCount, InkOf(empty, InSetup(app::kEsCount))) << "the count still reads 0";
  const Ink type = InkOf(added, InSetup(app::kEsType));
  EXPECT_FALSE(type.dark.empty());
  EXPECT_NE(type, InkOf(empty, InSetup(app::kEsType))) << "the type still reads - - -";
  for (auto [field, fallback] :
       {std::pair{app::kEsPositive, app::kEsDefPositive}, std::pair{app::kEsNegative, app::kEsDefNegative}}) {
    const Ink tolerance = InkOf(added, InSetup(field));
    EXPECT_FALSE(tolerance.dark.empty()) << field;
    EXPECT_EQ(tolerance, InkOf(added, InSetup(fallback))) << "tolerance " << field << " is not the default 0.030";
  }

  // The image meanwhile: the first LINE and its band, 0.03 mm (6 pixels)
  // each way, in the PASS pen; the second LINE, 0.6 mm (120 pixels) above,
  // still in the drawing's red.
  qntest::Image screen;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "screen.ppm", &screen)) << output;
  const int row = std::atoi(One(results, "line_row").c_str());
  auto pixels = [&](std::uint32_t colour, int top, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = kColumn - 30; x < kSetupLeft - 10; ++x) n += screen.At(x, y) == colour;
    return n;
  };
  constexpr std::uint32_t kGreen = 0x29CD32, kRed = 0xFF0000;
  EXPECT_GE(pixels(kGreen, row - 8, row + 8), 3 * 120) << "row " << row;
  EXPECT_EQ(pixels(kRed, row - 8, row + 8), 0) << "row " << row;
  EXPECT_GE(pixels(kRed, row - 128, row - 112), 120) << "row " << row;
  EXPECT_EQ(pixels(kGreen, row - 128, row - 112), 0) << "row " << row;

  // The independent reader: LINE 0 selected, first, +-0.03 mm, the side
  // above chosen; LINE 1 and the ARC not.
  ASSERT_TRUE(fs::exists(eba)) << output;
  const std::string parsed = qntest::ParsedEba(eba.string(), "2 0 0 0 0 1 0 0 0");
  EXPECT_NE(parsed.find("selectedCount 1\n"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("line 0 {'selected': 1, 'selectionOrder': 0, 'positiveTolerance': 0.03, "
                        "'negativeTolerance': 0.03,"),
            std::string::npos)
      << parsed;
  EXPECT_NE(parsed.find("'markerAngle': 90.0,"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("line 1 {'selected': 0,"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("arc 0 {'selected': 0,"), std::string::npos) << parsed;

  const std::string log = qntest::SessionLog(program_);
  EXPECT_NE(log.find("There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want "
                     "to cancel?"),
            std::string::npos)
      << log;
}

}  // namespace
