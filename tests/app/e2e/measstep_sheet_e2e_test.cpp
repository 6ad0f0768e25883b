// The "Measurement Settings" sheet of the real program on a virtual X
// server.
//
// The kind selector's Measurement opens it on "General", where
// "Line width (arbitrary orientation)" is chosen and the sheet's own
// "OK All" closes the sheet and the selector together. Opened again for
// the same step, the sheet shows that tool still chosen. The sheet is as
// wide as its pages, its eleven tabs in two rows; it is kept as a
// screenshot for people to look at (qntest::ArtefactFolder).
//
// The toolbox's buttons are found as in the toolbox test (this executable,
// started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program); the page's
// controls are clicked where the General page's template puts them below
// the sheet's tab strip, and "OK All" where the sheet places it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "measstep/ids.h"
#include "measstep/ids_calipers.h"
#include "measstep/ids_circle.h"
#include "measstep/ids_miscellaneous.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "measstep/sheet.h"
#include "platform/dialogs.h"
#include "support/instrument_peer.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "generalsteps/ids.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

using qntest::OnSheetPage;
using qntest::SheetTab;

std::string OnPage(int page, int id, int dx, int dy) { return OnSheetPage(page, id, dx, dy); }
std::string OnGeneral(int id, int dx, int dy) { return OnPage(app::kMeasPageGeneral, id, dx, dy); }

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

// Shell pieces of the runs: the step's sheet (step_sheet, sheet_ok), and
// run_until TEXT FILE, which sets one iteration, runs, and waits until the
// file holds the text.
std::string RunScript() {
  return qntest::ToolboxScript() + qntest::StepSheetScript() +
         "run_until() { iterations 1; run_start; wait_text \"$1\" \"$2\"; run_end; }\n";
}

TEST_F(MeasurementSheetOnVirtualScreen, AToolChosenOnGeneralIsKeptByOkAll) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  const int lineWidth = app::kMeasGenToolFirst + 3, pointToPoint = app::kMeasGenToolFirst;
  // The dot of the line-width radio, on the screen with the sheet at the
  // top left.
  const std::string dot = OnGeneral(lineWidth, 1, 1);
  auto results = Run(
      qntest::ToolboxScript() + qntest::StepSheetScript() +
      // ok_all: the sheet's "OK All", 70 x 23 pixels at 325 from its right
      // edge, on its row of buttons; the selector closes with the sheet.
      "ok_all() { g=$(geometry \"$d\"); w=${g%x*}; h=${g#*x}\n"
      "  click_away \"$d\" \"" + qntest::SheetButton(325) + "\" '^Measurement Settings$'\n"
      "  if wait_gone '^Program Toolbox: Select Tool$'; then note $1 closed; else note $1 open; xdotool key Escape; fi; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      "step_sheet 0 0 && {\n"
      "  click \"$d\" \"" + OnGeneral(lineWidth, 20, 5) + "\"\n"
      "  note sheet \"$(geometry \"$d\")\"\n"
      "  wait_dark " + dot + " 8 8; shot sheet \"$d\"\n"
      "  convert \"$out/sheet.ppm\" 'png:" + (artefacts / "measurement_settings.png").string() + "'\n"
      "  ok_all selector_after_ok_all; }\n"
      "step_sheet 0 0 && {\n"
      "  wait_dark " + dot + " 8 8; shot reopened\n"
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

  // The sheet as the user first saw it: as wide as its pages, no empty band
  // at their right (the page's last column of controls ends within the
  // sheet's margins), and the tabs that do not fit the pages' width drawn
  // in a second row.
  Image sheet;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "sheet.ppm", &sheet)) << output;
  const std::uint32_t face = sheet.At(1, sheet.height / 2);
  const int top = qntest::MeasurementSheetPageTop();
  int rightmost = 0;
  for (int y = top; y < sheet.height - 60; ++y)
    for (int x = sheet.width - 1; x > rightmost; --x)
      if (sheet.At(x, y) != face) {
        rightmost = x;
        break;
      }
  EXPECT_LT(sheet.width - rightmost, 30) << "an empty band " << sheet.width - rightmost
                                        << " pixels wide beside the pages of a sheet " << sheet.width << " wide";
  const qntest::SheetTabs tabs = qntest::MeasurementSheetTabs();
  ASSERT_GE(tabs.rows, 2);
  const plat::Rect cable = tabs.tabs[app::kMeasPageCable];
  EXPECT_GT(cable.top, 0);
  EXPECT_GT(DarkIn(sheet, qntest::SheetPageLeft() + (cable.left + cable.right) / 2 - 4,
                   qntest::SheetStripTop() + (cable.top + cable.bottom) / 2 - 4),
            4)
      << "no caption on the second row's tab";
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
  auto results = Run(
      RunScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      "step_sheet 1 && {\n"
      "  click \"$d\" \"" + OnGeneral(app::kMeasGenToolFirst, 20, 5) + "\"\n"
      "  click \"$d\" \"" + OnGeneral(app::kMeasRoiSet, 10, 5) + "\"\n"
      "  draw_roi 60 80 180 160\n"
      // ROI 1's top side along the first click's row.
      "  wait_pixel 120 80 FF0000; shot rois\n"
      "  sheet_ok\n"
      "}\n"
      "run_until 'Point-to-point' '" + results_file.string() + "'\n"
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

// A thresholded circle as a user sets it up: unit pixel, a picture of a dark
// disc open, a Data File step, then a Measurement step whose Circle page
// chooses "Diameter of thresholded circle" and whose ROI is set with two
// clicks around the disc, tolerances 70 to 90. Run: the fitted circle is
// drawn over the disc and the step's line stands in the data file.
TEST_F(MeasurementSheetOnVirtualScreen, AThresholdedCircleSetWithTheMouseIsFittedAndReported) {
  MakeProgramFolder("/proc/self/exe");
  // 320 x 240, bright, a dark disc of radius 40 at (160, 120): on screen the
  // picture's top row is row 19, so the disc's centre shows at (160, 138).
  ASSERT_EQ(NXR_Initialize(), 0);
  int st = 0;
  ImageBuffer* picture = NXR_CreateImageBuffer(320, 240, &st);
  std::vector<unsigned char> rgb;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      rgb.insert(rgb.end(), 3, (x - 160) * (x - 160) + (y - 120) * (y - 120) <= 1600 ? 20 : 230);
  NXR_SetImageData(picture, rgb.data(), 320, 240);
  const fs::path disc = dir_ / "disc.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(picture, disc.c_str()), 0);
  NXR_DestroyImageBuffer(picture);

  const fs::path results_file = dir_ / "results.txt";
  auto on = [](int id, int dx, int dy) { return OnPage(app::kMeasPageCircle, id, dx, dy); };
  auto results = Run(
      RunScript() +
      // coloured: a pixel of the fitted circle's colour where it crosses the
      // row of the disc's centre, right of it.
      "coloured() { import -window root -crop 5x3+197+137 -depth 8 txt:- 2>/dev/null | tail -n +2 |"
      " grep -vqi '#\\(..\\)\\1\\1 '; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::SwitchUnitsToPixels() +
      qntest::OpenImageFile(disc) +
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      "step_sheet 1 && {\n"
      "  click \"$d\" \"" + SheetTab(app::kMeasPageCircle) + "\"\n"
      "  click \"$d\" \"" + on(app::kMeasCircleDiameter, 6, 5) + "\"\n"
      "  set_field \"$d\" \"" + on(app::kMeasMaximum, 20, 5) + "\" 90\n"
      "  set_field \"$d\" \"" + on(app::kMeasNominal, 20, 5) + "\" 80\n"
      "  set_field \"$d\" \"" + on(app::kMeasMinimum, 20, 5) + "\" 70\n"
      "  click \"$d\" \"" + on(app::kMeasRoiSet, 10, 5) + "\"\n"
      "  draw_roi 100 78 220 198\n"
      "  sheet_ok\n"
      "}\n"
      // What the step draws stays on the image after the run.
      "focus \"$t\"; bar_keys \"$t\" Right Right Down Return\n"
      "if o=$(find_dialog '^Program Toolbox Options$'); then\n"
      "  click \"$o\" \"" + qntest::In(app::kOptionsDialog, app::kOptRemoveAnnotations) + "\"\n"
      "  xdotool key Return; wait_gone '^Program Toolbox Options$'\n"
      "else note annotations none; fi\n"
      "run_until 'Diameter' '" + results_file.string() + "'\n"
      "await \"$event_wait\" 'the fitted circle drawn' coloured; shot ran\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  EXPECT_EQ(One(results, "annotations"), "(none)") << output;

  const std::string data = qntest::ReadAll(results_file);
  const size_t at = data.find("Step 2 - Diameter = ");
  ASSERT_NE(at, std::string::npos) << data << "\n" << output;
  const std::string line = data.substr(at, data.find('\r', at) - at);
  std::smatch value;
  ASSERT_TRUE(std::regex_match(line, value, std::regex("Step 2 - Diameter = ([0-9.]+) pixel  PASS"))) << line;
  EXPECT_NEAR(std::stod(value[1]), 79.06, 0.05) << line;

  // The fitted circle is drawn in colour on the grey picture, round the
  // disc's edge at (160, 138) on screen.
  Image ran;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "ran.ppm", &ran)) << output;
  int coloured = 0, samples = 0;
  for (double a = 0; a < 2 * M_PI; a += M_PI / 36, ++samples) {
    bool near = false;
    for (int r = 38; r <= 41 && !near; ++r) {
      const std::uint32_t c = ran.At(static_cast<int>(std::lround(160 + r * std::cos(a))),
                                     static_cast<int>(std::lround(138 + r * std::sin(a))));
      near = ((c >> 16) & 0xFF) != (c & 0xFF) || ((c >> 8) & 0xFF) != (c & 0xFF);
    }
    coloured += near;
  }
  EXPECT_GT(coloured, samples * 3 / 4) << "no fitted circle round the disc\n" << output;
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
  auto results = Run(
      qntest::ToolboxScript() + qntest::StepSheetScript() +
      // measured: the step's line is in the data file; a box reporting that
      // the search found no edges is answered on the way.
      "measured() {\n"
      "  has_text Calipers '" + results_file.string() + "' && return 0\n"
      "  if e=$(named '^ERROR!$') && [ -n \"$e\" ]; then note box seen; focus \"$e\"; xdotool key Return; wait_closed \"$e\"; fi\n"
      "  return 1\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      "shot before\n" +
      qntest::DataFileStep(0, results_file) +
      "step_sheet 1 && {\n"
      "  click \"$d\" \"" + SheetTab(app::kMeasPageCalipers) + "\"\n"
      "  click \"$d\" \"" + OnPage(app::kMeasPageCalipers, app::kMeasCalToolFirst, 20, 5) + "\"\n"
      "  click \"$d\" \"" + OnPage(app::kMeasPageCalipers, app::kMeasCalSet, 10, 5) + "\"\n"
      "  draw_roi 60 120 180 120\n"
      "  xdotool mousemove 380 300; wait_pixel 120 120 FF0000; shot segment\n"
      "  sheet_ok\n"
      "}\n"
      "iterations 1\n"
      "run_start; await \"$start_wait\" 'the calipers line' measured; run_end\n"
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

// An RS-232 gauge read by a step: the instrument simulator on a pseudo-
// terminal pair answers "12.345" and the instrument file names it device 1
// on COM1. Unit pixel, a Data File step, then a Measurement step whose
// Miscellaneous page chooses "RS-232/COM Port Measurement", device 1,
// tolerances 10 to 15; Run. The gauge got the request and the step's line
// judges its value, shown with the unit's decimals.
TEST_F(MeasurementSheetOnVirtualScreen, AnRs232GaugeValueIsRequestedJudgedAndReported) {
  qntest::InstrumentPeer peer;
  ASSERT_EQ(peer.Start(1, "12.345"), "");
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.rs232", std::ios::binary)
      << "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\nGauge\nM\n1\n1\n9600,n,8,1\n300\n";
  const fs::path results_file = dir_ / "results.txt";
  auto on = [](int id, int dx, int dy) { return OnPage(app::kMeasPageMiscellaneous, id, dx, dy); };
  auto results = Run(
      RunScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::SwitchUnitsToPixels() +
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      "step_sheet 1 && {\n"
      "  click \"$d\" \"" + SheetTab(app::kMeasPageMiscellaneous) + "\"\n"
      "  click \"$d\" \"" + on(app::kMiscToolFirst + 8, 6, 5) + "\"\n"
      "  set_field \"$d\" \"" + on(app::kMiscDevice, 10, 5) + "\" 1\n"
      "  set_field \"$d\" \"" + on(app::kMeasMaximum, 20, 5) + "\" 15\n"
      "  set_field \"$d\" \"" + on(app::kMeasNominal, 20, 5) + "\" 12\n"
      "  set_field \"$d\" \"" + on(app::kMeasMinimum, 20, 5) + "\" 10\n"
      "  sheet_ok\n"
      "}\n"
      "run_until 'RS-232' '" + results_file.string() + "'\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "units"), "(none)") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  EXPECT_EQ(peer.Transcript(), "M \r");

  const std::string data = qntest::ReadAll(results_file);
  const size_t at = data.find("Step 2 - RS-232/COM Port Measurement = ");
  ASSERT_NE(at, std::string::npos) << data << "\n" << output;
  const std::string line = data.substr(at, data.find('\r', at) - at);
  EXPECT_TRUE(std::regex_match(line, std::regex("Step 2 - RS-232/COM Port Measurement = 12\\.3[0-9]* pixel  PASS")))
      << line;
}

}  // namespace
