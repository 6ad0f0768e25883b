// A tool shape traced as a new user traces it, on a virtual X server: the
// camera simulator shows a dark tool on a light ground (640 x 480, the
// reference image of the start-up), "New Toolset" with four tools, OK,
// "Get Tool Shape", three clicks down the tool's edge, "Accept" answered
// Yes: the window closes, live video shows the CAD overlay along the edge
// and the material band's line in its colour across the image. "Get Tool
// Shape" again, answered No: no window opens, and live video started again
// draws the kept shape's material line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "platform/window.h"
#include "support/cad_part_scene.h"

namespace {

namespace fs = std::filesystem;
using qntest::kScreenWidth;

constexpr int kW = 640, kH = 480;
constexpr int kEdgeX = 200;  // the tool fills the image left of it
constexpr float kMetresPerPixel = 5e-5f;  // the 2 mm Z-step is 40 pixels
constexpr int kTools = 4;
constexpr int kColumnX = kScreenWidth - 30, kFrom = 400, kTo = 800;

bool WriteToolFrame(const fs::path& path) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3, 225);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kEdgeX; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kW + x) * 3 + k] = 35;
  return qntest::WriteRgbBitmap(path.string(), rgb, kW, kH);
}

class ToolShapeOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(ToolShapeOnVirtualScreen, TracedShapeBecomesTheOverlayWithTheMaterialLine) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());
  app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
  qntest::SwitchCarryoverOn(program_);
  const fs::path frame = dir_ / "tool.bmp";
  ASSERT_TRUE(WriteToolFrame(frame));

  const app::DesktopFontMetrics font = app::App_MeasureDesktopFont();
  const int cw = font.charWidth, ch = font.height;
  const int W = 20 * cw, M = 3 * cw, F = static_cast<int>(0.9 * W), H = static_cast<int>(1.4 * ch);
  const int P = static_cast<int>(11.0 * ch);
  const auto n = [](int v) { return std::to_string(v); };
  // "Get Tool Shape" stands above the last metal tool's column (the
  // fourth); "Accept" of its window at 24 by 5.8 characters.
  const std::string shapeX = n(4 * W + M + F / 2), shapeY = n(P + H / 2);
  const std::string acceptX = n(24 * cw + 7 * cw), acceptY = n(static_cast<int>(5.8 * ch) + H / 2);
  const std::string material = "D37506";

  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot screen\n"
      "newtoolset=$(convert \"$out/screen.ppm\" -crop 1x" + n(kTo - kFrom) + "+" + n(kColumnX) + "+" + n(kFrom) +
      " +repage -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 { on = ($0 !~ /#C0C0C0/);"
      " if (on && !was) { start = $2 } if (!on && was) { print int(($2 + start) / 2); exit } was = on }')\n"
      "newtoolset=$(( " + n(kFrom) + " + ${newtoolset:-0} ))\n"
      "xdotool mousemove " + n(kColumnX) + " $newtoolset click 1\n"
      "if d=$(find_dialog '^New Toolset$'); then\n"
      "  xdotool key Tab Tab Tab Tab\n"
      "  xdotool type " + n(kTools) + "\n"
      "  xdotool key Return\n"
      "fi\n"
      // The client's top: the first row of button-face grey below the menu.
      "client_top() { shot \"$2\"; set -- $(position \"$1\") \"$2\"; bar=$(convert \"$out/$3.ppm\" -crop 1x80+$(($1 + 3))+$2"
      " +repage -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 && /#D4D0C8/ { print $2; exit }'); echo $1 $(($2 + ${bar:-0})); }\n"
      "w=$(find_window '^Check Toolset$') || exit 0\n"
      "wait_gone '^New Toolset$'; wait_gone '^Pre-Computing Coefficients$'; wait_keys \"$w\"\n"
      "set -- $(client_top \"$w\" check); cx=$1; cy=$2\n"
      "get_shape() { focus \"$w\"; xdotool mousemove $((cx + " + shapeX + ")) $((cy + " + shapeY + ")) click 1; }\n"
      "get_shape\n"
      "if g=$(find_window '^Get Tool Shape$'); then\n"
      "  note window open\n"
      "  for y in 90 230 370; do xdotool mousemove " + n(kEdgeX + 4) + " $y; xdotool mousemove " + n(kEdgeX + 3) +
      " $y click 1; done\n"
      "  shot traced\n"
      "  set -- $(client_top \"$g\" shape); gx=$1; gy=$2\n"
      "  xdotool mousemove $((gx + " + acceptX + ")) $((gy + " + acceptY + ")) click 1\n"
      "  if c=$(find_dialog '^Confirm$'); then note accept asked; xdotool key Return; fi\n"
      "  wait_gone '^Get Tool Shape$' && note window closed\n"
      "  await \"$event_wait\" 'the material line' has_colour root " + material + " 300 && note material shown\n"
      "  shot accepted\n"
      // Overlay pixels along the tool's edge: neither the tool, the ground
      // nor the material.
      "  note edge_overlay \"$(convert \"$out/accepted.ppm\" -crop 9x200+" + n(kEdgeX - 4) + "+150 +repage -depth 8 txt:- |"
      " awk 'NR > 1 && !/#232323|#E1E1E1|#" + material + "/ { c++ } END { print c + 0 }')\"\n"
      "  note material_pixels \"$(colour_count root " + material + " 640x500+0+0)\"\n"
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
  EXPECT_GE(std::atoi(One(results, "edge_overlay").c_str()), 100) << "the CAD overlay follows the edge";
}

}  // namespace
