// The "Measurement Settings" sheet of the real program on a virtual X
// server.
//
// The kind selector's Measurement opens it on "General", where
// "Line width (arbitrary orientation)" is chosen and the sheet's own
// "OK All" closes the sheet and the selector together. Opened again for
// the same step, the sheet shows that tool still chosen. The sheet is kept
// as a screenshot for people to look at (qntest::ArtefactFolder).
//
// The toolbox's buttons are found as in the toolbox test (this executable,
// started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program); the page's
// controls are clicked where the General page's template puts them below
// the sheet's tab strip, and "OK All" where the sheet places it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "measstep/ids.h"
#include "measstep/ids_calipers.h"
#include "measstep/sheet.h"
#include "platform/dialogs.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "generalsteps/ids.h"
#include "toolbox/ids.h"
#include "toolbox/kind_selector.h"
#include "toolbox/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

int BaseUnitX() { return static_cast<int>(plat::LoWord(static_cast<plat::WParam>(plat::GetDialogBaseUnits()))); }
int BaseUnitY() { return static_cast<int>(plat::HiWord(static_cast<plat::WParam>(plat::GetDialogBaseUnits()))); }

// The page's client origin in the sheet: below the tab strip (4 units in,
// 14 high) and 2 pixels more.
int PageLeft() { return 4 * BaseUnitX() / 4; }
int PageTop() { return (4 + 14) * BaseUnitY() / 8 + 2; }

// "x y" of a point (dx, dy) into a control of the General page, in the sheet.
std::string OnGeneral(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kMeasPageTemplates[app::kMeasPageGeneral], id, PageLeft(), PageTop(), dx, dy);
}

// "x y" of a point (dx, dy) into a control of the Calipers page, in the sheet.
std::string OnCalipers(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kMeasPageTemplates[app::kMeasPageCalipers], id, PageLeft(), PageTop(), dx, dy);
}
// The second tab, "Calipers", just right of "General", in the sheet.
std::string CalipersTab() { return std::to_string(PageLeft() + 90) + " " + std::to_string((4 + 7) * BaseUnitY() / 8); }

// Dark pixels in the square of side 8 whose top-left corner is (x, y):
// the dot of a checked radio button.
int DarkIn(const Image& shot, int x, int y) {
  int dark = 0;
  for (int yy = y; yy < y + 8; ++yy)
    for (int xx = x; xx < x + 8; ++xx) {
      const std::uint32_t c = shot.At(xx, yy);
      dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 100;
    }
  return dark;
}

class MeasurementSheetOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(MeasurementSheetOnVirtualScreen, AToolChosenOnGeneralIsKeptByOkAll) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepMeasurement));
  const int lineWidth = app::kMeasGenToolFirst + 3, pointToPoint = app::kMeasGenToolFirst;
  auto results = Run(
      qntest::ToolboxScript() +
      // ok_all: the sheet's "OK All", 70 x 23 pixels at 325 from its right
      // edge and 55 above its bottom.
      "ok_all() { g=$(geometry \"$d\"); w=${g%x*}; h=${g#*x}\n"
      "  click \"$d\" \"$((w - 325 + 35)) $((h - 55 + 11))\"; wait_gone '^Measurement Settings$'\n"
      "  wait_gone '^Program Toolbox: Select Tool$'\n"
      "  if xdotool search --onlyvisible --name '^Program Toolbox: Select Tool$' >/dev/null; then"
      " note $1 open; xdotool key Escape; else note $1 closed; fi; sleep 0.5; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1; open_toolbox\n"
      "selector 0 \"" + radio + "\" '^Measurement Settings$' && {\n"
      "  xdotool windowmove \"$d\" 0 0; sleep 0.5\n"
      "  click \"$d\" \"" + OnGeneral(lineWidth, 20, 5) + "\"\n"
      "  note sheet \"$(geometry \"$d\")\"\n"
      "  import -window \"$d\" -depth 8 \"png:" + (artefacts / "measurement_settings.png").string() + "\" || true\n"
      "  ok_all selector_after_ok_all; }\n"
      "selector 0 \"" + radio + "\" '^Measurement Settings$' && {\n"
      "  xdotool windowmove \"$d\" 0 0; sleep 0.5\n"
      "  shot reopened\n"
      "  ok_all selector_after_second; }\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  ASSERT_EQ(results["settings0"], (std::vector<std::string>{"open", "open"})) << output;
  EXPECT_EQ(One(results, "selector_after_ok_all"), "closed") << output;

  // The second opening shows "Line width" chosen, not the default
  // "Point-to-point distance": the dot stands in the first radio's circle.
  Image reopened;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "reopened.ppm", &reopened)) << output;
  auto dotAt = [&](int id) {
    const std::string at = OnGeneral(id, 1, 1);
    const int x = std::stoi(at.substr(0, at.find(' '))), y = std::stoi(at.substr(at.find(' ') + 1));
    return DarkIn(reopened, x, y);
  };
  EXPECT_GT(dotAt(lineWidth), dotAt(pointToPoint)) << output;
}

// A user's first measurement: "Point-to-point distance" on General, "Set"
// and two clicks on the main image place ROI 1 (drawn in red, the current
// one) while ROI 2 still covers the whole image (cyan); OK on the sheet and
// on the selector; a Data File step before it opens a new data file (a run
// puts the operator's file aside), Run. The step's line stands in the data
// file and the status box.
TEST_F(MeasurementSheetOnVirtualScreen, APointToPointDistanceSetWithTheMouseRunsAndReports) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path results_file = dir_ / "results.txt";
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepMeasurement));
  const std::string dataFile = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepDataFile));
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1.5; open_toolbox\n"
      "selector 0 \"" + dataFile + "\" '^Data File$' && {\n"
      "  set_field \"$d\" \"" + qntest::In(app::kDataFileDialog, app::kDfFile) + "\" '" + results_file.string() + "'\n"
      "  ok_both '^Data File$'; }\n"
      "selector 1 \"" + radio + "\" '^Measurement Settings$' && {\n"
      // Beside the main image, which the clicks need.
      "  xdotool windowmove \"$d\" 400 0; sleep 0.5\n"
      "  click \"$d\" \"" + OnGeneral(app::kMeasGenToolFirst, 20, 5) + "\"\n"
      "  click \"$d\" \"" + OnGeneral(app::kMeasRoiSet, 10, 5) + "\"\n"
      "  xdotool mousemove 60 80 click 1; sleep 0.5; xdotool mousemove 120 120; sleep 0.3\n"
      "  xdotool mousemove 180 160 click 1; sleep 0.7\n"
      "  shot rois\n"
      // The sheet's own OK, 70 x 23 pixels at 405 from its right edge and
      // 55 above its bottom; then the selector's OK.
      "  g=$(geometry \"$d\"); w=${g%x*}; h=${g#*x}\n"
      "  click \"$d\" \"$((w - 405 + 35)) $((h - 55 + 11))\"; wait_gone '^Measurement Settings$'; sleep 0.5\n"
      "  xdotool windowfocus \"$s\"; sleep 0.3; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'; sleep 0.5\n"
      "}\n"
      "iterations 1\n"
      "sleep 0.5; xdotool mousemove $(at run) click 1\n"
      "i=0; while ! grep -q 'Point-to-point' '" + results_file.string() + "' 2>/dev/null && [ $i -lt 200 ]; do"
      " sleep 0.1; i=$((i+1)); done\n"
      "sleep 1; shot ran\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "options"), "(none)") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const std::string data = qntest::ReadAll(results_file);
  const size_t at = data.find("Step 2 - Point-to-point distance = ");
  ASSERT_NE(at, std::string::npos) << data << "\n" << output;
  const std::string line = data.substr(at, data.find('\r', at) - at);
  EXPECT_TRUE(std::regex_match(line, std::regex("Step 2 - Point-to-point distance = -?[0-9.]+ "
                                                "(inch|mil|millimeter|micron|pixel)  (PASS|FAIL)")))
      << line;

  // While the sheet was open the main image showed ROI 1 in red and ROI 2
  // (the whole image) in cyan.
  Image rois;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "rois.ppm", &rois)) << output;
  int red = 0, cyan = 0;
  for (int y = 20; y < 300; ++y)
    for (int x = 0; x < 380; ++x) {
      red += rois.At(x, y) == 0xFF0000u;
      cyan += rois.At(x, y) == 0x00FFFFu;
    }
  EXPECT_GT(red, 100) << "no red current ROI on the main image";
  EXPECT_GT(cyan, 100) << "no cyan second ROI on the main image";
}

// A calipers measurement: a Data File step, then a Measurement step whose
// "Calipers" page takes "Light-to-Dark Edge / Out-To-In Calipers"; "Set"
// and two clicks on the main image draw the segment, shown in red while the
// sheet is open. OK on the sheet and the selector, Run: the step's line
// stands in the data file, whatever the picture's edges give (a search that
// finds none reports it in a box, which is answered).
TEST_F(MeasurementSheetOnVirtualScreen, ACalipersSegmentSetWithTheMouseShowsItsArrowsAndRuns) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path results_file = dir_ / "results.txt";
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepMeasurement));
  const std::string dataFile = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepDataFile));
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1.5; open_toolbox\n"
      "shot before\n"
      "selector 0 \"" + dataFile + "\" '^Data File$' && {\n"
      "  set_field \"$d\" \"" + qntest::In(app::kDataFileDialog, app::kDfFile) + "\" '" + results_file.string() + "'\n"
      "  ok_both '^Data File$'; }\n"
      "selector 1 \"" + radio + "\" '^Measurement Settings$' && {\n"
      // Beside the main image, which the clicks need.
      "  xdotool windowmove \"$d\" 400 0; sleep 0.5\n"
      "  click \"$d\" \"" + CalipersTab() + "\"; sleep 0.5\n"
      "  click \"$d\" \"" + OnCalipers(app::kMeasCalToolFirst, 20, 5) + "\"\n"
      "  click \"$d\" \"" + OnCalipers(app::kMeasCalSet, 10, 5) + "\"\n"
      "  xdotool mousemove 60 120 click 1; sleep 0.5; xdotool mousemove 120 120; sleep 0.3\n"
      "  xdotool mousemove 180 120 click 1; sleep 0.7\n"
      "  xdotool mousemove 380 300; shot segment\n"
      // The sheet's own OK, 70 x 23 pixels at 405 from its right edge and
      // 55 above its bottom; then the selector's OK.
      "  g=$(geometry \"$d\"); w=${g%x*}; h=${g#*x}\n"
      "  click \"$d\" \"$((w - 405 + 35)) $((h - 55 + 11))\"; wait_gone '^Measurement Settings$'; sleep 0.5\n"
      "  xdotool windowfocus \"$s\"; sleep 0.3; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'; sleep 0.5\n"
      "}\n"
      "iterations 1\n"
      "sleep 0.5; xdotool mousemove $(at run) click 1\n"
      // A picture without two edges on the segment reports it in a box.
      "i=0; while ! grep -q 'Calipers' '" + results_file.string() + "' 2>/dev/null && [ $i -lt 200 ]; do"
      " if xdotool search --onlyvisible --name '^ERROR!$' >/dev/null; then note box seen; xdotool key Return; fi;"
      " sleep 0.1; i=$((i+1)); done\n"
      "sleep 1\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const std::string data = qntest::ReadAll(results_file);
  const size_t at = data.find("Step 2 - Calipers measured distance = ");
  ASSERT_NE(at, std::string::npos) << data << "\n" << output;
  const std::string line = data.substr(at, data.find('\r', at) - at);
  EXPECT_TRUE(std::regex_match(line, std::regex("Step 2 - Calipers measured distance = -?[0-9.]+ "
                                                "(inch|mil|millimeter|micron|pixel)  (PASS|FAIL)")))
      << line;

  // While the sheet was open the main image showed the segment in red
  // along the row of the two clicks, where it was not before.
  Image before, segment;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "segment.ppm", &segment)) << output;
  int newRed = 0;
  for (int y = 115; y <= 125; ++y)
    for (int x = 60; x <= 180; ++x) newRed += segment.At(x, y) == 0xFF0000u && before.At(x, y) != 0xFF0000u;
  EXPECT_GT(newRed, 110) << "no red segment on the main image";
}

}  // namespace
