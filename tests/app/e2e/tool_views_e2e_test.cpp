// The current tool's two views as a new user opens them, on a virtual X
// server: a toolset of four tools, its shape traced down the tool's edge on
// the camera's frame, the current tool's Maximum Profile Variation typed as
// 0.3 mm, and a check of 44 debug frames of the tool off its axis (the edge
// 3 px x cos(i x 360 / 44) away from the traced one). "Eccentricity View"
// shows the black circle and a red curve round it; "Unfolded View" shows
// the colour bar's ends and coloured cells. Each Close closes its window;
// both opened again (and moved down out of the way), Cancel in the Check
// Toolset window takes them along.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/window.h"
#include "support/cad_part_scene.h"
#include "support/presetter_scene.h"

namespace {

namespace fs = std::filesystem;


class ToolViewsOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(ToolViewsOnVirtualScreen, EccentricityAndUnfoldedViewsOfACheckedTool) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());
  qntest::SetUpToolCheckStation(program_);
  const fs::path frame = dir_ / "tool.bmp";
  ASSERT_TRUE(qntest::WriteToolFrame(frame));
  fs::create_directories(program_ / "PresetterDebug");
  for (int i = 0; i < 44; ++i) {
    const int shift = static_cast<int>(std::lround(3 * std::cos(i * 2 * M_PI / 44)));
    ASSERT_TRUE(qntest::WriteToolFrame(program_ / "PresetterDebug" / (std::to_string(i) + ".bmp"),
                                       qntest::kToolEdgeX + shift));
  }

  const qntest::CheckToolsetLayout l;
  const auto n = [](int v) { return std::to_string(v); };
  const auto at = [&](int x, int y) { return "$((cx + " + n(x) + ")) $((cy + " + n(y) + "))"; };
  const auto middle = [&](int x, float row) { return at(x + l.F / 2, l.ToolRowY(row) + l.H / 2); };
  // The view buttons at the window's right, and Cancel at its foot.
  const int width = (qntest::kStationTools + 1) * l.W + 2 * l.M + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = static_cast<int>(47.7 * l.ch);
  const int viewsX = width - static_cast<int>(1.2 * l.F) + l.F / 2;
  const auto viewButton = [&](float row) { return at(viewsX, l.ToolsetRowY(row) + l.H / 2); };
  const std::string cancel = at(width / 2 + l.F + l.F / 2, height - 5 * l.ch + l.H / 2);
  // A view's Close button: centred under the view image, which leaves
  // frame, caption, menu bar and three characters below it in the client.
  const int below = 2 * plat::GetSystemMetrics(plat::kSmCyFrame) + plat::GetSystemMetrics(plat::kSmCyCaption) +
                    plat::GetSystemMetrics(plat::kSmCyMenu) + 3 * l.cw;
  const std::string closeView =
      "close_view() { set -- $(position \"$1\") $(geometry \"$1\" | tr x ' '); "
      "xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 - " + n(below) + " + " + n(l.ch + static_cast<int>(0.8 * l.ch)) +
      ")) click 1; }\n";

  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n" +
      qntest::TracedToolsetScript(l) + closeView +
      "  focus \"$w\"; xdotool mousemove " + middle(l.ToolX(qntest::kTracedTool), 7.5f) + " click 1\n"
      "  xdotool key ctrl+a; xdotool type 0.3\n"
      "  focus \"$w\"; xdotool mousemove " + middle(l.ToolX(qntest::kTracedTool), 8.6f) + " click 1\n"
      "  find_window '^The Tool is Being Scanned$' > /dev/null && note scanning shown\n"
      "  wait_gone '^The Tool is Being Scanned$' && note scanning gone\n"
      "  to_check() { focus \"$w\"; }\n"
      "  open_eccentricity() { to_check; xdotool mousemove " + viewButton(0.5f) + " click 1;"
      " e=$(find_window '^Eccentricity View - Tool #4 $') && note eccentricity open; }\n"
      "  open_unfolded() { to_check; xdotool mousemove " + viewButton(1.5f) + " click 1;"
      " u=$(find_window '^Unfolded View - Tool #4 $') && note unfolded open; }\n"
      "  open_eccentricity\n"
      "  if [ -n \"$e\" ]; then\n"
      "    wait_colour \"$e\" FF0000 400 && note curve red\n"
      "    shot eccentricity\n"
      "    note curve_red \"$(colour_count \"$e\" FF0000)\"\n"
      "    note circle_black \"$(colour_count \"$e\" 000000)\"\n"
      "    close_view \"$e\"; wait_gone '^Eccentricity View' && note eccentricity closed\n"
      "  fi\n"
      "  open_unfolded\n"
      "  if [ -n \"$u\" ]; then\n"
      "    wait_colour \"$u\" D503FF 200 && note bar violet\n"
      "    shot unfolded\n"
      "    note bar_red \"$(colour_count \"$u\" FF0000)\"\n"
      "    note bar_violet \"$(colour_count \"$u\" D503FF)\"\n"
      "    set -- $(geometry \"$u\" | tr x ' ')\n"
      "    map=$(( $1 * 6 / 10 ))x$(( $2 / 2 ))+$(( $1 * 25 / 100 ))+$(( $2 / 5 ))\n"
      "    note map_white \"$(colour_count \"$u\" FFFFFF \"$map\") $(( $1 * 6 / 10 * ($2 / 2) ))\"\n"
      "    close_view \"$u\"; wait_gone '^Unfolded View' && note unfolded closed\n"
      "  fi\n"
      "  open_eccentricity; open_unfolded\n"
      // The views stand above the Check Toolset window: moved down out of
      // the way of its Cancel.
      "  xdotool windowmove \"$e\" 0 990; xdotool windowmove \"$u\" 0 990\n"
      "  to_check; xdotool mousemove " + cancel + " click 1\n"
      "  if c=$(find_dialog '^Confirm$'); then xdotool key Return; fi\n"
      "  wait_gone '^Check Toolset$' && note check closed\n"
      "  wait_gone '^Eccentricity View' && wait_gone '^Unfolded View' && note views closed\n"
      "fi\n"
      "kill \"$pid\"\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  KeepShots("tool_views", {"eccentricity", "unfolded"});
  EXPECT_EQ(results["scanning"], (std::vector<std::string>{"shown", "gone"})) << output;
  EXPECT_EQ(results["eccentricity"], (std::vector<std::string>{"open", "closed", "open"})) << output;
  EXPECT_EQ(results["unfolded"], (std::vector<std::string>{"open", "closed", "open"})) << output;
  EXPECT_EQ(One(results, "curve"), "red") << output;
  // 360 half-degree dashes round a circle of some 350 pixels' radius.
  EXPECT_GE(std::atoi(One(results, "curve_red").c_str()), 600) << output;
  EXPECT_GE(std::atoi(One(results, "circle_black").c_str()), 1000) << output;
  EXPECT_EQ(One(results, "bar"), "violet") << output;
  EXPECT_GE(std::atoi(One(results, "bar_red").c_str()), 1000) << "the bar's upper end" << output;
  EXPECT_GE(std::atoi(One(results, "bar_violet").c_str()), 1000) << "the bar's lower end" << output;
  const std::vector<std::string> map = results["map_white"];
  ASSERT_EQ(map.size(), 1u) << output;
  const std::size_t blank = map[0].find(' ');
  ASSERT_NE(blank, std::string::npos) << output;
  EXPECT_LT(std::atol(map[0].c_str()), std::atol(map[0].c_str() + blank + 1) * 9 / 10) << "coloured cells" << output;
  EXPECT_EQ(One(results, "check"), "closed") << output;
  EXPECT_EQ(One(results, "views"), "closed") << output;
}

}  // namespace
