// A tool checked as a new user checks it, on a virtual X server: the camera
// simulator shows a dark tool on a light ground (640 x 480, the reference
// image of the start-up), "New Toolset" with four tools, OK, "Get Tool
// Shape" traced down the tool's edge and accepted, the current tool's
// Maximum Profile Variation typed as 0.3 mm (a band of 3 pixels each side),
// and 44 frames in the program's debug folder, of which frames 10 to 20
// show the edge 2 pixels further out: a tool that wobbles. The station is
// fresh ("Add overlay when freezing image" off). "Check": the scanning
// notice comes and goes, the tool's column shows its eccentricity and
// "FAIL", and "Get Tool Shape" is greyed.
//
// The texts are read off the screen: each result field is compared pixel
// by pixel with an editable field into which the script typed the expected
// text (the first tool's Maximum Stock Removal, which nothing reads back),
// at the window's start, to which its bar scrolls back from the columns'
// end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.h"
#include "support/cad_part_scene.h"
#include "support/presetter_scene.h"

namespace {

namespace fs = std::filesystem;


class ToolCheckOnVirtualScreen : public qntest::CadPartOnScreen {};

// The wobbling tool's eccentricity: radii of 200 and 202 pixels at 0.05 mm
// plus the radial offset. Texts that differ by one digit differ by some ten
// pixels, the same text by none.
constexpr const char* kWobbleEccentricity = "0.1000";

TEST_F(ToolCheckOnVirtualScreen, AWobblingToolFailsOnAFreshStationAndTheShapeIsLocked) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());
  qntest::SetUpToolCheckStation(program_);
  const fs::path frame = dir_ / "tool.bmp";
  ASSERT_TRUE(qntest::WriteToolFrame(frame));
  fs::create_directories(program_ / "PresetterDebug");
  for (int i = 0; i < 44; ++i) {
    const fs::path debug = program_ / "PresetterDebug" / (std::to_string(i) + ".bmp");
    if (i >= 10 && i <= 20) ASSERT_TRUE(qntest::WriteToolFrame(debug, qntest::kToolEdgeX + 2));
    else fs::copy_file(frame, debug);
  }

  const qntest::CheckToolsetLayout l;
  const auto n = [](int v) { return std::to_string(v); };
  const auto at = [&](int x, int y) { return "$((cx + " + n(x) + ")) $((cy + " + n(y) + "))"; };
  const auto middle = [&](int x, float row) { return at(x + l.F / 2, l.ToolRowY(row) + l.H / 2); };
  // A field's text area as a crop of the screenshot "checked".
  const auto area = [&](int x, int y) {
    return n(l.W / 2) + "x" + n(l.H - 6) + "+$((cx + " + n(x + 2) + "))+$((cy + " + n(y + 3) + "))";
  };
  const int shapeButtonX = l.ToolX(qntest::kTracedTool), shapeButtonY = l.ToolRowY(0);

  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n" +
      qntest::TracedToolsetScript(l) +
      "  type_into() { focus \"$w\"; xdotool mousemove $1 $2 click 1; xdotool key ctrl+a; xdotool type \"$3\"; }\n"
      "  type_into " + middle(l.ToolX(qntest::kTracedTool), 7.5f) + " 0.3\n"
      // The first column lies at the window's start: each expected text is
      // typed there and kept as a shot to compare with.
      "  off=$(scrolled \"$w\" " + n(l.Width(qntest::kStationTools)) + "); scroll_home \"$w\"; cx=$((cx + off))\n"
      // Tab takes the caret out of the field compared with.
      "  type_into " + middle(l.ToolX(0), 6.1f) + " " + kWobbleEccentricity + "\n"
      "  xdotool key Tab; shot typed_eccentricity\n"
      "  type_into " + middle(l.ToolX(0), 6.1f) + " FAIL\n"
      "  xdotool key Tab; shot typed_verdict\n"
      "  typed_at() { echo \"$1+$((cx + $2))+$((cy + $3))\"; }\n"
      "  typed_field=$(typed_at " + n(l.W / 2) + "x" + n(l.H - 6) + " " + n(l.ToolX(0) + 2) + " " +
      n(l.ToolRowY(6.1f) + 3) + ")\n"
      "  scroll_end \"$w\"; cx=$((cx - off))\n"
      "  dark() { convert \"$out/$1.ppm\" -crop $2 +repage -threshold 40% -negate -format '%[fx:int(mean*w*h+0.5)]' info:; }\n"
      "  button=" + n(l.F - 8) + "x" + n(l.H - 8) + "+$((cx + " + n(shapeButtonX + 4) + "))+$((cy + " +
      n(shapeButtonY + 4) + "))\n"
      // Shots are taken once what they look at is drawn: a loaded machine
      // paints after the script has moved on.
      "  button_drawn() { shot unchecked; [ \"$(dark unchecked $button)\" -ge 20 ]; }\n"
      "  await \"$event_wait\" 'the shape button drawn' button_drawn\n"
      "  note shape_button_ink_before \"$(dark unchecked $button)\"\n"
      "  focus \"$w\"; xdotool mousemove " + middle(l.ToolX(qntest::kTracedTool), 8.6f) + " click 1\n"
      "  find_window '^The Tool is Being Scanned$' > /dev/null && note scanning shown\n"
      "  wait_gone '^The Tool is Being Scanned$' && note scanning gone\n"
      "  results_drawn() { shot checked; [ \"$(dark checked $button)\" = 0 ] && [ \"$(dark checked " +
          area(l.ToolX(qntest::kTracedTool), l.ToolRowY(13.7f)) + ")\" -ge 20 ]; }\n"
      "  await \"$event_wait\" 'the results drawn' results_drawn\n"
      "  note shape_button_ink_after \"$(dark checked $button)\"\n"
      "  same() { compare -metric AE \\( \"$out/checked.ppm\" -crop $1 +repage \\) \\( \"$out/$2.ppm\" -crop $typed_field"
      " +repage \\) null: 2>&1 | cut -d' ' -f1; }\n"
      "  note eccentricity_ink \"$(dark checked " + area(l.ToolX(qntest::kTracedTool), l.ToolRowY(10.7f)) + ")\"\n"
      "  note eccentricity_differs \"$(same " + area(l.ToolX(qntest::kTracedTool), l.ToolRowY(10.7f)) +
      " typed_eccentricity)\"\n"
      "  note pass_ink \"$(dark checked " + area(l.ToolX(qntest::kTracedTool), l.ToolRowY(13.7f)) + ")\"\n"
      "  note pass_differs \"$(same " + area(l.ToolX(qntest::kTracedTool), l.ToolRowY(13.7f)) +
      " typed_verdict)\"\n"
      "fi\n"
      "kill \"$pid\"\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  KeepShots("tool_check", {"typed_eccentricity", "typed_verdict", "unchecked", "checked"});
  EXPECT_EQ(results["window"], (std::vector<std::string>{"open", "closed"})) << output;
  EXPECT_EQ(results["scanning"], (std::vector<std::string>{"shown", "gone"})) << output;
  EXPECT_GE(std::atoi(One(results, "eccentricity_ink").c_str()), 20) << "the field shows a text\n" << output;
  EXPECT_LE(std::atoi(One(results, "eccentricity_differs").c_str()), 3)
      << "it reads " << kWobbleEccentricity << "\n" << output;
  EXPECT_GE(std::atoi(One(results, "pass_ink").c_str()), 20) << output;
  EXPECT_LE(std::atoi(One(results, "pass_differs").c_str()), 3) << "it reads \"FAIL\"\n" << output;
  EXPECT_GE(std::atoi(One(results, "shape_button_ink_before").c_str()), 20) << output;
  EXPECT_EQ(One(results, "shape_button_ink_after"), "0") << "\"Get Tool Shape\" greyed\n" << output;
}

}  // namespace
