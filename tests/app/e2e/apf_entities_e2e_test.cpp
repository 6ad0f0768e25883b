// Entity checks as a new user meets them, on a virtual X server. The camera
// simulator shows a still scene: a dark rectangle, the part, on white. Its
// drawing is a DXF rectangle of the same size (millimetres, 5 micrometres a
// pixel from the carry-over setup), and beside it the drawing's ".EBA" file
// (tests/data/eba, from scripts/eba_fixtures.py) selects its four LINEs,
// 0.05 mm each way, normals out of the part, 10 percent of a side allowed
// out of spec (its end sections straddle the corners).
//
// Settings > Live image overlay... (Ctrl+G), "CAD Overlay", File > Read-in
// CAD file... the drawing, "Enable Auto Pass/Fail", OK; then "Add overlay
// when freezing image" and OK. Live video (Ctrl+L), then a click: the
// frozen frame shows the four bands in the PASS green and "PASS" in its
// top-right corner. The part's right side then moves 40 pixels (0.2 mm) out
// (a new file renamed over the scene's) and live video runs again: that
// side's band turns red, the others stay green, and the corner says "FAIL".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/cad_part_scene.h"
#include "support/live_overlay_sheet.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;
using qntest::kFailRed;
using qntest::kPassGreen;

// How far the part's right side moves out.
constexpr int kOut = 40;

class ApfEntitiesOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(ApfEntitiesOnVirtualScreen, BandsPassOnThePartAndTheMovedSideFails) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());

  const fs::path frame = dir_ / "part.bmp", shifted = dir_ / "shifted.bmp";
  ASSERT_TRUE(qntest::WritePartFrame(frame));
  ASSERT_TRUE(qntest::WritePartFrame(shifted, 0, kOut));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf";
  const fs::path data = fs::path(QN_TEST_DATA_DIR) / "eba";
  fs::copy_file(data / "rectangle.dxf", drawing);
  fs::copy_file(data / "rectangle.EBA", dir_ / "drawings" / "part.EBA");

  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() + qntest::LiveUntilVerdictScript() +
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n" +
          qntest::ReadDrawingScript(drawing.string(), true) +
          "focus \"$main\"\n"
          "live_until " + kPassGreen + " 2\n"
          // The right side moves out: the simulator reads the new file whole.
          "cp '" + shifted.string() + "' '" + frame.string() + ".new' && mv '" + frame.string() + ".new' '" +
          frame.string() + "'\n"
          "live_until " + kFailRed + " 3\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  ExpectDrawingRead(results);
  EXPECT_EQ(One(results, "exit"), "0") << output;
  KeepShots("apf_entities", {"2", "3"});

  auto count = [&](const std::string& key) { return std::atoi(One(results, key).c_str()); };
  // On the part: four green bands, two lines of 200 or 120 pixels each,
  // and "PASS" (nothing red in the corner).
  EXPECT_EQ(One(results, "live_2"), "yes") << output;
  EXPECT_GE(count("green_2"), 2 * (2 * 180 + 2 * 100)) << output;
  EXPECT_GE(count("corner_green_2"), 40) << output;
  EXPECT_EQ(count("corner_red_2"), 0) << output;
  // The right side out: its band red, the other three still green, "FAIL".
  EXPECT_EQ(One(results, "live_3"), "yes") << output;
  EXPECT_GE(count("green_3"), 2 * (2 * 180 + 100)) << output;
  EXPECT_LE(count("green_3"), count("green_2") - 2 * 100) << output;
  EXPECT_GE(count("red_3"), count("red_2") + 2 * 100 + 40) << output;
  EXPECT_GE(count("corner_red_3"), 40) << output;
  EXPECT_EQ(count("corner_green_3"), 0) << output;
}

}  // namespace
