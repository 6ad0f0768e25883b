// Optical calibration driven as a user would on a virtual X server: an image
// with two marks 200 pixels apart is opened, Command > Optical Calibration
// takes a click on each mark while the overlay follows the mouse, and the
// length typed becomes the scale the next calibration's length dialog uses
// for its decimals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;
using qntest::Luma;

constexpr int kMarkLeft = 100, kMarkRight = 300, kClickY = 120;

int Count(const Image& img, int x0, int x1, int y0, int y1, std::uint32_t colour) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += img.At(x, y) == colour;
  return n;
}

int DarkPixels(const Image& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += Luma(img.At(x, y)) < 80;
  return n;
}

class CalibrationOnVirtualScreen : public qntest::ProgramOnScreen {
 protected:
  void SetUp() override {
    ProgramOnScreen::SetUp();
    if (!IsSkipped()) MakeProgramFolder(bin_ / "qnZozuza");
  }
};

TEST_F(CalibrationOnVirtualScreen, TwoClicksOnMarksOfKnownSpacingSetTheScaleTheNextCalibrationShows) {
  ASSERT_EQ(NXR_Initialize(), 0);
  ImageBuffer* fixture = qntest::TwoMarks(kMarkLeft, kMarkRight);
  const fs::path file = dir_ / "marks.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(fixture, file.c_str()), 0);
  NXR_DestroyImageBuffer(fixture);

  // Command is the seventh menu; Optical Calibration its fourth enabled
  // item (the greyed parcentrality correction is skipped by the arrows).
  const std::string y = std::to_string(kClickY);
  const std::string left = std::to_string(kMarkLeft), right = std::to_string(kMarkRight);
  // While armed the overlay's line runs from the first point to the mouse:
  // at 3/4 of the way it shows only once the mouse is on the second mark.
  const std::string onLine = std::to_string((kMarkLeft + 3 * kMarkRight) / 4) + " " + y;
  auto results = Run(
      "open_calibration() {\n"
      "  bar_keys \"$main\" Right Right Right Right Right Right Down Down Down Down Return\n"
      "  if t=$(find_dialog '^Optical Calibration$'); then note tool open; xdotool key Return;"
      " wait_gone '^Optical Calibration$'; else note tool none; fi\n"
      "  wait_keys \"$main\"\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+o\n"
      "if find_dialog '^Open an image file$' > /dev/null; then\n"
      "  enter_file '^Open an image file$' '" + file.string() + "'\n"
      "fi\n"
      "open_calibration\n"
      "xdotool mousemove " + left + " " + y + " click 1\n"
      "xdotool mousemove 200 " + std::to_string(kClickY + 5) + " mousemove " + right + " " + y + "\n"
      "wait_pixel " + onLine + " 00FFFF; shot armed\n"
      "xdotool click 1\n"
      "if l=$(find_dialog '^Optical Calibration$'); then note length open; else note length none; fi\n"
      "shot first_length \"$l\"\n"
      "xdotool key ctrl+a; xdotool type --delay 50 '0.002'; xdotool key Return\n"
      "wait_gone '^Optical Calibration$'; wait_pixel_not " + onLine + " 00FFFF; shot calibrated\n"
      "open_calibration\n"
      "xdotool mousemove " + left + " " + y + " click 1\n"
      "xdotool mousemove " + right + " " + y + " click 1\n"
      "if l=$(find_dialog '^Optical Calibration$'); then note again open; else note again none; fi\n"
      "shot second_length \"$l\"\n"
      "xdotool key Escape; wait_gone '^Optical Calibration$'\n"
      "end_program\n");
  ExpectMainWindow(results);
  ASSERT_EQ(results["tool"], (std::vector<std::string>{"open", "open"})) << output;
  ASSERT_EQ(One(results, "length"), "open") << output;
  ASSERT_EQ(One(results, "again"), "open") << output;

  Image armed, calibrated, first, second;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "armed.ppm", &armed)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "calibrated.ppm", &calibrated)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "first_length.ppm", &first)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "second_length.ppm", &second)) << output;

  // While armed: the secondary (cyan) line from the fixed point to the
  // mouse, a primary (red) plus marker on the first mark.
  const int between = Count(armed, kMarkLeft + 10, kMarkRight - 10, kClickY - 1, kClickY + 1, 0x00FFFFu);
  EXPECT_GT(between, kMarkRight - kMarkLeft - 40) << "no line between the picked points";
  EXPECT_GT(Count(armed, kMarkLeft - 8, kMarkLeft + 8, kClickY - 8, kClickY + 8, 0xFF0000u), 6)
      << "no marker at the first point";
  // Once computed the mode has ended and the overlay is gone.
  EXPECT_EQ(Count(calibrated, 0, 399, kClickY - 8, kClickY + 8, 0x00FFFFu), 0);
  EXPECT_EQ(Count(calibrated, 0, 399, kClickY - 8, kClickY + 8, 0xFF0000u), 0);

  // The length dialogs differ only in the edit: "1.0" at the start scale
  // (one metre per pixel: one decimal), "0.002000" at 0.002 over 200
  // pixels (six decimals). Had the new scale not been used, the second
  // would read "0.0".
  ASSERT_EQ(first.width, second.width);
  ASSERT_EQ(first.height, second.height);
  const int extra = DarkPixels(second) - DarkPixels(first);
  EXPECT_GT(extra, 40) << "the second length dialog does not show the decimals of the new scale";
}

}  // namespace
