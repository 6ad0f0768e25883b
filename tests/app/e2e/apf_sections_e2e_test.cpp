// CAD auto pass/fail as a new user meets it, on a virtual X server. The
// camera simulator shows a still scene: a dark rectangle, the part, on white.
// Its drawing is a DXF rectangle of the same size (millimetres, 5
// micrometres a pixel from the carry-over setup), and beside it the
// drawing's ".APF" file holds four control sections, one across each side,
// pointing out of the part, +-0.05 mm.
//
// Settings > Live image overlay... (Ctrl+G), "CAD Overlay", File > Read-in
// CAD file... the drawing, "Enable Auto Pass/Fail", OK; then "Add overlay
// when freezing image" and OK. A single grab shows the part without any of
// it (the sections are judged on live video only). Live video (Ctrl+L),
// then a click: the frozen frame keeps the four sections in the PASS green
// with their deviations and "PASS" in its top-right corner. The part then
// moves 12 pixels (0.06 mm) right and up (a new file renamed over the
// scene's) and live video runs again: every section and "FAIL" are red.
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

// How far the part moves right and up.
constexpr int kShift = 12;

class ApfSectionsOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(ApfSectionsOnVirtualScreen, SectionsPassOnThePartAndFailOnAShiftedOne) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());

  const fs::path frame = dir_ / "part.bmp", shifted = dir_ / "shifted.bmp";
  ASSERT_TRUE(qntest::WritePartFrame(frame));
  ASSERT_TRUE(qntest::WritePartFrame(shifted, kShift));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf";
  qntest::WritePartDrawing(drawing);
  qntest::WritePartSections(dir_ / "drawings" / "part.APF", "0.05000", false);

  const std::string image = qntest::kFrameOnScreen;
  // Command > Grab Single Image (its first item), the menu opened with the
  // mouse.
  const std::string grab = "open_menu 360 8 && xdotool key Down Return; wait_no_menu\n";
  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() + qntest::LiveUntilVerdictScript() +
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n" +
          qntest::ReadDrawingScript(drawing.string(), true) +
          // The presetter's reference image at start-up is already this
          // camera's frame, so the grab changes no pixel: the screen
          // settling after it is what the shot waits for.
          "focus \"$main\"\n" + grab +
          "shot grabbed\n"
          "note green_grab \"$(colour_count root " + kPassGreen + " " + image + ")\"\n"
          "note red_grab \"$(colour_count root " + kFailRed + " " + image + ")\"\n"
          "live_until " + kPassGreen + " 2\n"
          // The part moves: the simulator reads the new file whole.
          "cp '" + shifted.string() + "' '" + frame.string() + ".new' && mv '" + frame.string() + ".new' '" +
          frame.string() + "'\n"
          "live_until " + kFailRed + " 3 " + kPassGreen + "\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  ExpectDrawingRead(results);
  EXPECT_EQ(One(results, "exit"), "0") << output;
  KeepShots("apf_sections", {"grabbed", "2", "3"});

  auto count = [&](const std::string& key) { return std::atoi(One(results, key).c_str()); };
  // A single grab: the part, no section judged or drawn.
  EXPECT_EQ(count("green_grab"), 0) << output;
  EXPECT_EQ(count("red_grab"), 0) << output;
  // On the part: four green sections of 20 pixels with their deviations,
  // and "PASS" (nothing red in the corner).
  EXPECT_EQ(One(results, "live_2"), "yes") << output;
  EXPECT_GE(count("green_2"), 4 * 20 + 40) << output;
  EXPECT_GE(count("corner_green_2"), 40) << output;
  EXPECT_EQ(count("corner_red_2"), 0) << output;
  // On the shifted part: no green anywhere, the sections red besides the
  // drawing's red lines, and "FAIL".
  EXPECT_EQ(One(results, "live_3"), "yes") << output;
  EXPECT_EQ(count("green_3"), 0) << output;
  EXPECT_GE(count("red_3"), count("red_2") + 4 * 20 + 40) << output;
  EXPECT_GE(count("corner_red_3"), 40) << output;
  EXPECT_EQ(count("corner_green_3"), 0) << output;
}

}  // namespace
