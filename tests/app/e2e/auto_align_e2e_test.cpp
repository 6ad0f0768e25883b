// Auto-align of the CAD overlay as a new user meets it, on a virtual X
// server. The camera simulator shows a dark rectangle, the part, on white;
// its drawing is a DXF rectangle of the same size (millimetres, 5
// micrometres a pixel from the carry-over setup), and beside it the
// drawing's ".APF" file holds four control sections, one across each side,
// pointing out of the part, +-0.15 mm, each "Use for Auto-Align operations"
// and "Align to CAD".
//
// The drawing is read in the Live Image Overlay sheet's CAD Overlay dialog
// with "Enable Auto Pass/Fail" on; live video (Ctrl+L) opens the Overlay
// Translation / Rotation window and shows the red drawing on the part's
// edges. "Medium" and the right arrow, held until it has moved 15 pixels
// (5 a step), move it off to the right; "Auto-Align" brings it back onto
// the edges, after which the button reads "Auto-Align" again
// (its pixels as before the run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/cad_part_scene.h"
#include "support/live_overlay_sheet.h"
#include "support/toolbox_script.h"
#include "support/translation_rotation_points.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;
using qntest::kPartHeight;
using qntest::kPartWidth;

bool Red(std::uint32_t c) { return c == 0xFF0000u; }
// The column (or row) from..to with the most red pixels across the given span.
int RedColumn(const Image& shot, int from, int to, int y0, int y1) {
  int best = -1, most = 0;
  for (int x = from; x <= to; ++x) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += Red(shot.At(x, y));
    if (n > most) most = n, best = x;
  }
  return best;
}
int RedRow(const Image& shot, int from, int to, int x0, int x1) {
  int best = -1, most = 0;
  for (int y = from; y <= to; ++y) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += Red(shot.At(x, y));
    if (n > most) most = n, best = y;
  }
  return best;
}

class AutoAlignOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(AutoAlignOnVirtualScreen, AutoAlignPullsTheShiftedOverlayBackOntoThePartsEdges) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());

  const fs::path frame = dir_ / "part.bmp";
  ASSERT_TRUE(qntest::WritePartFrame(frame));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf";
  qntest::WritePartDrawing(drawing);
  // +-0.15 mm: the search reaches 60 pixels each way, room for an arrow
  // held a moment too long.
  qntest::WritePartSections(dir_ / "drawings" / "part.APF", "0.15000", true);

  const std::string medium = qntest::TranslationRotationMedium();
  const std::string autoAlign = qntest::TranslationRotationAutoAlign();
  const std::string autoAlignArea = qntest::TranslationRotationAutoAlignArea();
  // Strips across the part's left and right sides (screen columns 218-222
  // and 418-422, rows 230-289: inside the part's rows wherever the frame's
  // top lands within 50 pixels of its usual place).
  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          "red_in() { [ \"$(colour_count root FF0000 \"$1\")\" -ge \"$2\" ]; }\n"
          "on_edges() { red_in 5x60+218+230 50 && red_in 5x60+418+230 50; }\n"
          "shifted_15() { ! red_in 17x60+218+230 20; }\n"
          "same_region() { local r=\"$1\"; shift; [ \"$(region \"$@\")\" = \"$r\" ]; }\n"
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n" +
          qntest::ReadDrawingScript(drawing.string(), false) +
          "focus \"$main\"; xdotool key ctrl+l\n"
          "if t=$(find_window '^Overlay Translation / Rotation$'); then\n"
          "  note window open\n"
          "  await \"$event_wait\" 'the drawing on the part' on_edges && note drawn yes\n"
          "  xdotool mousemove --window \"$t\" " + medium + " click 1\n"
          "  await \"$event_wait\" 'the Auto-Align button drawn' dark_in " + autoAlignArea + " \"$t\"\n"
          "  button=$(settled_region \"$t\" " + autoAlignArea + ")\n"
          // Held until the left line has moved at least 15 pixels: the
          // repeat can make more than one 5-pixel step in a hold.
          "  for i in 1 2 3 4 5 6; do\n"
          "    shifted_15 && break\n" + qntest::TranslationRotationHoldRight() +
          "  done\n"
          "  await \"$event_wait\" 'the drawing 15 pixels right' shifted_15 && shot shifted\n"
          "  xdotool mousemove --window \"$t\" " + autoAlign + " click 1\n"
          // How fast the run converges is the benchmark's to measure; a
          // loaded machine only stretches it.
          "  await \"$event_wait\" 'the drawing back on the part' on_edges && note aligned yes\n"
          "  shot aligned\n"
          // Away from the button, which kept the focus from the click: its
          // pixels are then those of an idle \"Auto-Align\" again.
          "  xdotool mousemove --window \"$t\" " + medium + " click 1\n"
          "  await \"$event_wait\" 'the button to read Auto-Align' same_region \"$button\" \"$t\" " + autoAlignArea +
          " && note button idle\n"
          "  focus \"$t\"; xdotool key alt+F4\n"
          "  wait_gone '^Overlay Translation / Rotation$'\n"
          "else note window none; fi\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  ASSERT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "drawn"), "yes") << output;
  EXPECT_EQ(One(results, "aligned"), "yes") << output;
  EXPECT_EQ(One(results, "button"), "idle") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  KeepShots("auto_align", {"shifted", "aligned"});

  Image shifted, aligned;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "shifted.ppm", &shifted)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "aligned.ppm", &aligned)) << output;
  // The part's box from the shifted shot, where no red line lies on its
  // border all round.
  const qntest::ScreenBox part = qntest::DarkBox(shifted);
  ASSERT_EQ(part.right - part.left + 1, kPartWidth) << output;
  ASSERT_EQ(part.bottom - part.top + 1, kPartHeight) << output;
  const int midY0 = part.top + 20, midY1 = part.bottom - 20, midX0 = part.left + 40, midX1 = part.right - 40;
  // Shifted: the left line lies 15 pixels or more inside the part (an arrow
  // held a moment too long makes steps more), within the search's reach.
  const int shiftedLeft = RedColumn(shifted, part.left - 30, part.left + 60, midY0, midY1);
  EXPECT_GE(shiftedLeft, part.left + 15);
  EXPECT_LT(shiftedLeft, part.left + 60);
  // Aligned: each line of the drawing on its side of the part, within a pixel.
  EXPECT_NEAR(RedColumn(aligned, part.left - 30, part.left + 30, midY0, midY1), part.left, 1);
  EXPECT_NEAR(RedColumn(aligned, part.right - 30, part.right + 30, midY0, midY1), part.right, 1);
  EXPECT_NEAR(RedRow(aligned, part.top - 30, part.top + 30, midX0, midX1), part.top, 1);
  EXPECT_NEAR(RedRow(aligned, part.bottom - 30, part.bottom + 30, midX0, midX1), part.bottom, 1);
}

}  // namespace
