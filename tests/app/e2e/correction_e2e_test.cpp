// Dead-pixel correction and the focus meter driven as a user would on a
// virtual X server, no camera configured, the session log on: Command >
// Dead Pixel Correction with the threshold 255 finds no dead pixel, says so
// in a box and in the log, and leaves a map of the 320 x 240 start-up image
// in qnZoZuza.dpc at exit; Tools > Focus meter opens its window and draws
// the start-up ROI's left and bottom sides on the image (the other two lie
// outside it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;
using qntest::ReadAll;

constexpr std::uint32_t kRed = 0xFF0000;

class CorrectionOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(CorrectionOnVirtualScreen, DeadPixelsFromADarkFrameAndTheFocusMeterOnTheImage) {
  // This executable becomes the program with the session log on (see
  // e2e_test.cpp).
  MakeProgramFolder("/proc/self/exe");
  // Command is the seventh menu: Grab single image, the distortion pop-up,
  // then Dead Pixel Correction (the greyed parcentrality item is skipped).
  // Tools is the eighth: Focus meter is its ninth item (the Motion Toolbox
  // is offered without motion control too).
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot start\n"
      "bar_keys \"$main\" Right Right Right Right Right Right Down Down Down Return\n"
      "if d=$(find_dialog '^Dead Pixel Correction Tool Calibration$'); then note dialog open;"
      " xdotool key ctrl+a type --delay 50 255; xdotool key Return; else note dialog none; fi\n"
      "if b=$(find_dialog 'Results Summary$'); then note summary open; xdotool key Return; wait_closed \"$b\";"
      " else note summary none; fi\n"
      "bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Down Down Down Down Down Down Return\n"
      "if f=$(find_window '^Focus Meter$'); then note meter open; else note meter none; fi\n"
      // The meter's ROI drawn on the image: red down its left column.
      "wait_pixel 0 120 FF0000; shot meter\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "dialog"), "open") << output;
  EXPECT_EQ(One(results, "summary"), "open") << output;
  EXPECT_EQ(One(results, "meter"), "open") << output;

  std::string log;
  if (fs::exists(program_ / "LOG"))
    for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
      if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += ReadAll(entry.path());
  EXPECT_NE(log.find("Number of dead pixels: = 0 (0.000 % of all pixels)"), std::string::npos) << log;

  // The map of the 320 x 240 image: the five header lines, 1, the length,
  // then one line per pixel.
  std::ifstream dpc(program_ / "qnZoZuza.dpc");
  std::vector<std::string> lines;
  for (std::string line; std::getline(dpc, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u + 76800u) << output;
  EXPECT_EQ(lines[6].substr(0, 5), "76800");

  Image start, meter;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "start.ppm", &start)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "meter.ppm", &meter)) << output;
  // The client begins below the menu band; the image's rows follow.
  const std::uint32_t band = start.At(qntest::kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && start.At(qntest::kScreenWidth - 20, top) == band) ++top;
  // Red along the image's left column and its bottom row, none along its
  // right column (the ROI's right side lies at x = 639, outside).
  int left = 0, bottom = 0, right = 0, bottomRow = -1;
  for (int y = top; y < top + 250; ++y) {
    int run = 0;
    for (int x = 0; x < 320; ++x) run += meter.At(x, y) == kRed;
    if (run > 300) bottomRow = y;
  }
  ASSERT_GE(bottomRow, 0) << "no red bottom side of the ROI";
  for (int x = 0; x < 320; ++x) bottom += meter.At(x, bottomRow) == kRed;
  for (int y = bottomRow - 230; y <= bottomRow; ++y) {
    left += meter.At(0, y) == kRed;
    right += meter.At(319, y) == kRed && meter.At(318, y) != kRed;
  }
  EXPECT_GE(bottom, 315);
  EXPECT_GE(left, 225);
  EXPECT_EQ(right, 0);
  EXPECT_NEAR(bottomRow, top + 239, 3);
}

}  // namespace
