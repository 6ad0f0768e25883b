// The Overlay Translation / Rotation window as a new user meets it, on a
// virtual X server with the simulated camera: "Crosshair" chosen in the Live
// Image Overlay sheet, live video (Ctrl+L) opens the window; "Fast" and the
// right arrow held down move the red crosshair right in whole 20-pixel
// steps; "Reset" puts it back at the centre; closing the window stops live
// video, after which nothing is drawn over the frame that stays.
#include <gtest/gtest.h>

#include <string>

#include "cad/ids.h"
#include "platform/window.h"
#include "support/dialog_points.h"
#include "support/live_overlay_sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/translation_rotation_points.h"
#include "support/toolbox_script.h"

namespace {

using qntest::Image;

std::string OnOverlayPage(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kLiveOverlayOverlayPage, id, qntest::SheetPageLeft(), qntest::SheetPageTop(), dx, dy);
}

bool Red(std::uint32_t c) { return c == 0xFF0000u; }

// The screen column of the crosshair's vertical line: the column with the
// most red between the frame's top and its horizontal line.
int CrossColumn(const Image& shot, int top) {
  int best = -1, most = 0;
  for (int x = 0; x < 640; ++x) {
    int n = 0;
    for (int y = top + 20; y < top + 200; ++y) n += Red(shot.At(x, y));
    if (n > most) most = n, best = x;
  }
  return most > 150 ? best : -1;
}

// The frame's top on the screen, from the row of the crosshair's horizontal
// line (the row with the most red, the frame's row 239); -1 without a
// crosshair.
int FrameTop(const Image& shot) {
  int crossRow = -1, most = 0;
  for (int y = 0; y < 700; ++y) {
    int n = 0;
    for (int x = 0; x < 640; ++x) n += Red(shot.At(x, y));
    if (n > most) most = n, crossRow = y;
  }
  return most > 500 ? crossRow - 239 : -1;
}

// The start both cases share: "Crosshair" chosen in the sheet, live video
// on, the window open and the crosshair drawn at the centre. Screen column
// 319, rows 120-219: inside the frame, above the crosshair's horizontal line
// (the frame starts at the screen's left). The caller's script goes on
// inside the "if" that found the window as "$t".
std::string CrosshairOnLiveVideoScript() {
  return qntest::ToolboxScript() +
      "centre_red() { [ \"$(colour_count root FF0000 1x100+319+120)\" -ge 90 ]; }\n"
      "centre_clear() { [ \"$(colour_count root FF0000 1x100+319+120)\" -lt 10 ]; }\n"
      "no_red() { [ \"$(colour_count root FF0000 640x100+0+120)\" -lt 10 ]; }\n" +
      qntest::LiveOverlaySheetScript() +
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if sheet 1; then\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoCrosshair, 6, 5) + "\"\n"
      "  closes '^Live Image Overlay$' xdotool key Return\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+l\n"
      "if t=$(find_window '^Overlay Translation / Rotation$'); then\n"
      "  note window open\n"
      "  await \"$event_wait\" 'the crosshair at the centre' centre_red && capture \"$out/before.ppm\"\n";
}

class TranslationRotationOnScreen : public qntest::ProgramOnScreen {};

TEST_F(TranslationRotationOnScreen, ArrowsMoveTheCrosshairResetBringsItBackAndClosingStopsLiveVideo) {
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  const std::string fast = qntest::TranslationRotationFast();
  const std::string resetButton = qntest::TranslationRotationReset();
  auto results = Run(
      CrosshairOnLiveVideoScript() +
      "  xdotool mousemove --window \"$t\" " + fast + " click 1\n"
      + qntest::TranslationRotationHoldRight() +
      "  await \"$event_wait\" 'the crosshair off the centre' centre_clear && capture \"$out/held.ppm\"\n"
      "  xdotool mousemove --window \"$t\" " + resetButton + " click 1\n"
      "  await \"$event_wait\" 'the crosshair back at the centre' centre_red && capture \"$out/reset.ppm\"\n"
      // Alt+F4 asks the window to close, as its close box does.
      "  focus \"$t\"; xdotool key alt+F4\n"
      "  wait_gone '^Overlay Translation / Rotation$' && note closed yes\n"
      "  await \"$event_wait\" 'live video stopped, no overlay drawn' no_red && note stopped yes\n"
      "else note window none; fi\n"
      "note_visible\n"
      "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  ASSERT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "stopped"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  Image before, held, reset;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "held.ppm", &held)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "reset.ppm", &reset)) << output;
  const int top = FrameTop(before);
  ASSERT_GE(top, 0) << "no crosshair on live video\n" << output;
  EXPECT_EQ(CrossColumn(before, top), 319);
  const int moved = CrossColumn(held, top);
  ASSERT_GT(moved, 319) << output;
  EXPECT_EQ((moved - 319) % 20, 0) << "moved by " << moved - 319;
  EXPECT_EQ(CrossColumn(reset, top), 319);
}

// A new user's first start: no speed chosen and no setup restored. A plain
// click on the right arrow moves the crosshair one medium step (5 pixels),
// and a click on the turning arrow turns the overlay: the angle readout
// changes.
TEST_F(TranslationRotationOnScreen, PlainClicksOnTheArrowsAndTheTurningButtonMoveAndTurnTheOverlay) {
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  const std::string readAngle = qntest::TranslationRotationReadAngle();
  auto results = Run(
      CrosshairOnLiveVideoScript() +
      "  xdotool mousemove --window \"$t\" " + qntest::TranslationRotationRight() + " click 1\n"
      "  await \"$event_wait\" 'the crosshair off the centre' centre_clear && capture \"$out/clicked.ppm\"\n"
      "  await \"$event_wait\" 'the angle readout drawn' dark_in " + readAngle + " \"$t\"\n"
      "  ra=$(settled_region \"$t\" " + readAngle + ")\n"
      "  xdotool mousemove --window \"$t\" " + qntest::TranslationRotationTurnPlus() + " click 1\n"
      "  await \"$event_wait\" 'the angle readout to show the turn' region_differs \"$ra\" \"$t\" " + readAngle +
      " && note turned yes\n"
      "  capture \"$out/turned.ppm\"\n"
      "  focus \"$t\"; xdotool key alt+F4\n"
      "  wait_gone '^Overlay Translation / Rotation$' && note closed yes\n"
      "  await \"$event_wait\" 'live video stopped, no overlay drawn' no_red && note stopped yes\n"
      "else note window none; fi\n"
      "note_visible\n"
      "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "turned"), "yes") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "stopped"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  Image before, clicked;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "clicked.ppm", &clicked)) << output;
  const int top = FrameTop(before);
  ASSERT_GE(top, 0) << "no crosshair on live video\n" << output;
  EXPECT_EQ(CrossColumn(before, top), 319);
  EXPECT_EQ(CrossColumn(clicked, top), 324) << "one medium step of 5 pixels";
}

}  // namespace
