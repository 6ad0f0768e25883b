// A marker-to-marker distance set up on the "Measurement Settings" sheet of
// the real program on a virtual X server: marker #1 a fixed position typed
// in pixels, shown as a plus on the main image while the sheet is open;
// marker #2 a point whose ROI is set with two clicks; the step runs and
// writes its line into the data file.
//
// The toolbox's buttons are found as in the toolbox test (this executable,
// started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program). The page is
// the sheet's third tab; its controls are clicked where its template puts
// them below the tab strip.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "generalsteps/ids.h"
#include "measstep/ids.h"
#include "measstep/ids_markers.h"
#include "measstep/sheet.h"
#include "platform/dialogs.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

std::string OnMarkers(int id, int dx, int dy) { return qntest::OnSheetPage(app::kMeasPageMarkers, id, dx, dy); }

bool Red(std::uint32_t c) { return c == 0xFF0000u; }

// A plus of red pixels: its centre and two pixels each way along both axes,
// the diagonals clear. 1 when one stands in the box.
bool RedPlusIn(const Image& shot, int x0, int y0, int x1, int y1) {
  for (int y = y0 + 3; y < y1 - 3; ++y)
    for (int x = x0 + 3; x < x1 - 3; ++x) {
      bool plus = Red(shot.At(x, y)) && !Red(shot.At(x + 2, y + 2)) && !Red(shot.At(x - 2, y - 2));
      for (int k = 1; k <= 2 && plus; ++k)
        plus = Red(shot.At(x + k, y)) && Red(shot.At(x - k, y)) && Red(shot.At(x, y + k)) && Red(shot.At(x, y - k));
      if (plus) return true;
    }
  return false;
}

class MarkerToMarkerOnVirtualScreen : public qntest::ProgramOnScreen {};

// Needs the run of code 6 to report its line: until the marker kinds are
// in, the step reports that it cannot be executed and no line is written.
TEST_F(MarkerToMarkerOnVirtualScreen, AFixedPositionAndAPointAreJoinedAndReported) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path results_file = dir_ / "results.txt";
  auto results = Run(
      qntest::ToolboxScript() + qntest::StepSheetScript() +
      // red_shown: the plus's red on the main image, left of the sheet.
      "red_shown() { [ \"$(colour_count root FF0000 400x500+0+20)\" -ge 5 ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      // Beside the main image, which the plus and the clicks need.
      "step_sheet 1 && {\n"
      "  click \"$d\" \"" + qntest::SheetTab(app::kMeasPageMarkers) + "\"\n"
      "  click \"$d\" \"" + OnMarkers(app::kMkTool, 5, 5) + "\"\n"
      "  click \"$d\" \"" + OnMarkers(app::kMkKindButtons[3][0], 4, 4) + "\"\n"  // marker #1: Fixed position
      "  set_field \"$d\" \"" + OnMarkers(app::kMkX, 20, 6) + "\" 100\n"
      "  set_field \"$d\" \"" + OnMarkers(app::kMkY, 20, 6) + "\" 50\n"
      "  xdotool mousemove 300 400; await \"$event_wait\" 'the plus on the image' red_shown; shot plus\n"
      "  click \"$d\" \"" + OnMarkers(app::kMkMarkerSpin, 5, 3) + "\"\n"         // up: marker #2
      "  click \"$d\" \"" + OnMarkers(app::kMkKindButtons[0][1], 4, 4) + "\"\n"  // marker #2: Point
      "  click \"$d\" \"" + OnMarkers(app::kMkRoiSet, 10, 5) + "\"\n"
      "  draw_roi 60 80 180 160\n"
      "  sheet_ok\n"
      "}\n"
      "iterations 1\n"
      "run_start\n"
      // No line: the run stopped at an error box, which Return closes.
      "if wait_text 'Marker-to-marker' '" + results_file.string() + "'; then run_end; shot ran;"
      " else note line none; xdotool key Return; fi\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;

  // While the sheet was open the main image (left of the sheet) showed
  // marker #1's plus.
  Image plus;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "plus.ppm", &plus)) << output;
  EXPECT_TRUE(RedPlusIn(plus, 0, 20, 400, 520)) << "no plus at the fixed position on the main image";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "ran.ppm", artefacts / "marker_to_marker_ran.ppm", fs::copy_options::overwrite_existing, ignored);

  const std::string data = qntest::ReadAll(results_file);
  const size_t at = data.find("Step 2 - Marker-to-marker Straight-line distance = ");
  ASSERT_NE(at, std::string::npos) << data << "\n" << output;
  const std::string line = data.substr(at, data.find('\r', at) - at);
  EXPECT_TRUE(std::regex_match(line, std::regex("Step 2 - Marker-to-marker Straight-line distance = -?[0-9.]+ "
                                                "(inch|mil|millimeter|micron|pixel)  (PASS|FAIL)")))
      << line;
}

}  // namespace
