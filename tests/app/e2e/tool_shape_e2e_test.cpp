// A tool shape traced as a new user traces it, on a virtual X server: the
// camera simulator shows a dark tool on a light ground (640 x 480, the
// reference image of the start-up), "New Toolset" with four tools, OK
// (Check Toolset opens beside the image, leaving it uncovered, its columns
// scrolled to their end),
// "Get Tool Shape", three clicks down the tool's edge, "Accept" answered
// Yes: the window closes, live video shows the CAD overlay along the edge
// and the material band's line in its colour across the image. "Get Tool
// Shape" again, answered No: no window opens, and live video started again
// draws the kept shape's material line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.h"
#include "support/cad_part_scene.h"
#include "support/presetter_scene.h"

namespace {

namespace fs = std::filesystem;

using qntest::kToolEdgeX;
constexpr float kMetresPerPixel = 5e-5f;  // the 2 mm Z-step is 40 pixels

class ToolShapeOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(ToolShapeOnVirtualScreen, TracedShapeBecomesTheOverlayWithTheMaterialLine) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());
  app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
  qntest::SwitchCarryoverOn(program_);
  const fs::path frame = dir_ / "tool.bmp";
  ASSERT_TRUE(qntest::WriteToolFrame(frame));

  // "Get Tool Shape" stands above the last metal tool's column (the
  // fourth).
  const qntest::CheckToolsetLayout l;
  const auto n = [](int v) { return std::to_string(v); };
  const std::string material = "D37506";

  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n" +
      qntest::TracedToolsetScript(l) +
      "  await \"$event_wait\" 'the material line' has_colour root " + material + " 300 && note material shown\n"
      "  shot accepted\n"
      // Overlay pixels along the tool's edge: neither the tool, the ground
      // nor the material.
      "  note edge_overlay \"$(convert \"$out/accepted.ppm\" -crop 9x200+" + n(kToolEdgeX - 4) + "+150 +repage -depth 8 txt:- |"
      " awk 'NR > 1 && !/#232323|#E1E1E1|#" + material + "/ { c++ } END { print c + 0 }')\"\n"
      "  note material_pixels \"$(colour_count root " + material + " 640x500+0+0)\"\n"
      // The Check Toolset window stands beside the image, not over its right part.
      "  note image_covered \"$(colour_count root D4D0C8 40x300+596+100)\"\n"
      "  get_shape\n"
      "  if c=$(find_dialog '^Confirm$'); then note discard asked; xdotool key Tab Return; wait_gone '^Confirm$'; fi\n"
      "  xdotool search --onlyvisible --name '^Get Tool Shape$' > /dev/null && note window reopened\n"
      // Opening stopped live video; started again, it draws the kept shape.
      "  focus \"$main\"; xdotool key ctrl+l\n"
      "  await \"$event_wait\" 'the material line again' has_colour root " + material + " 300 && note material kept\n"
      "fi\n"
      "kill \"$pid\"\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  KeepShots("tool_shape", {"traced", "accepted"});
  EXPECT_EQ(results["window"], (std::vector<std::string>{"open", "closed"})) << output;
  EXPECT_EQ(One(results, "accept"), "asked") << output;
  EXPECT_EQ(results["material"], (std::vector<std::string>{"shown", "kept"})) << output;
  EXPECT_EQ(One(results, "discard"), "asked") << output;
  EXPECT_GE(std::atoi(One(results, "material_pixels").c_str()), 300) << "a line across the image";
  EXPECT_EQ(One(results, "image_covered"), "0") << "no window's button face over the image";
  EXPECT_GE(std::atoi(One(results, "edge_overlay").c_str()), 100) << "the CAD overlay follows the edge";
}

}  // namespace
