// The image commands driven as a user would on a virtual X server: an image
// opened with Ctrl+O shows at the client origin, Edit > Rotate clockwise
// turns it, Ctrl+Z brings it back, and Tools > Pixel viewer follows the
// mouse over it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/transforms.h"
#include "support/program_on_screen.h"
#include "support/shown_picture.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;

using qntest::kScreenHeight;
using qntest::kScreenWidth;

// Every pixel of the fixture differs from its neighbours: red runs with x,
// green with y, blue against x.
unsigned char Channel(int x, int y, int k) {
  return static_cast<unsigned char>(k == 0 ? x : k == 1 ? 2 * y : 255 - x);
}

class ImageCommandsOnVirtualScreen : public qntest::ProgramOnScreen {
 protected:
  void SetUp() override {
    ProgramOnScreen::SetUp();
    if (!IsSkipped()) MakeProgramFolder(bin_ / "qnZozuza");
  }
};

TEST_F(ImageCommandsOnVirtualScreen, OpenRotateUndoAndThePixelViewer) {
  ASSERT_EQ(NXR_Initialize(), 0);
  int st = 0;
  ImageBuffer* fixture = NXR_CreateImageBuffer(200, 100, &st);
  std::vector<unsigned char> rgb(200 * 100 * 3);
  for (int y = 0; y < 100; ++y)  // packed rows start at the bottom
    for (int x = 0; x < 200; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(99 - y) * 200 + x) * 3 + k] = Channel(x, y, k);
  NXR_SetImageData(fixture, rgb.data(), 200, 100);
  const fs::path file = dir_ / "fixture.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(fixture, file.c_str()), 0);

  // Menus from the keyboard: F10 puts it on File; Edit is the next menu,
  // Rotate clockwise its sixth item; Tools is the eighth menu, Pixel viewer
  // its eighth item, eight steps down (the Motion Toolbox is offered without
  // motion control too).
  // Each state is told by a pixel: at (150, 70) the opened picture's red
  // and blue are 150 and 105 whatever the row; the turned picture's green
  // at screen column 50 is 98, and at (50, 170) only it reaches; under the
  // mouse at (50, 60) red is 50 and blue 205, the swatch's colour.
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+o\n"
      "if d=$(find_dialog '^Open an image file$'); then note dialog open;"
      " enter_file '^Open an image file$' '" + file.string() + "';"
      " else note dialog none; fi\n"
      "wait_pixel 150 70 '96..69'; shot opened\n"
      "bar_keys \"$main\" Right Down Down Down Down Down Down Return\n"
      "wait_pixel 50 170 '..62..'; shot rotated\n"
      "wait_keys \"$main\"; xdotool key ctrl+z\n"
      "wait_pixel 150 70 '96..69'; shot undone\n"
      "bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Down Down Down Down Down Return\n"
      "if v=$(find_window '^Pixel viewer$'); then note viewer open; else note viewer none; fi\n"
      "xdotool mousemove 40 70 mousemove 50 60\n"
      "[ -n \"$v\" ] && wait_colour \"$v\" '32..CD' 100\n"
      "shot viewer\n"
      "[ -n \"$v\" ] && shot viewer_window \"$v\"\n"
      "end_program\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "dialog"), "open") << output;
  EXPECT_EQ(One(results, "viewer"), "open") << output;

  Image opened, rotated, undone, viewer;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "opened.ppm", &opened)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "rotated.ppm", &rotated)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "undone.ppm", &undone)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "viewer.ppm", &viewer)) << output;
  // The client begins below the menu band.
  const std::uint32_t band = opened.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && opened.At(kScreenWidth - 20, top) == band) ++top;

  const qntest::ShownPicture picture = qntest::Shown(fixture);
  EXPECT_EQ(qntest::FewestDiffering(opened, picture, top), 0) << "the opened image is not at the client origin";
  ImageBuffer* turned = NXR_RotateImageClockwise(fixture, &st);
  ASSERT_NE(turned, nullptr);
  const qntest::ShownPicture turnedPicture = qntest::Shown(turned);
  EXPECT_EQ(turnedPicture.width, 100);
  EXPECT_EQ(turnedPicture.height, 200);
  EXPECT_EQ(qntest::FewestDiffering(rotated, turnedPicture, top), 0) << "Rotate clockwise did not show the turned image";
  EXPECT_EQ(qntest::FewestDiffering(undone, picture, top), 0) << "Ctrl+Z did not bring the image back";

  // The viewer's swatch has the colour of the pixel under the mouse at
  // (50, 60) on the screen: image column 50, row 60 - top from the top.
  Image window;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "viewer_window.ppm", &window)) << output;
  int best = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    const int row = 60 - top + dy;
    const std::uint32_t colour = (std::uint32_t{Channel(50, row, 0)} << 16) | (std::uint32_t{Channel(50, row, 1)} << 8) |
                                 Channel(50, row, 2);
    int count = 0;
    for (int y = 0; y < window.height; ++y)
      for (int x = 0; x < window.width; ++x) count += window.At(x, y) == colour;
    best = std::max(best, count);
  }
  EXPECT_GE(best, 100) << "no swatch of the pixel's colour in the pixel viewer";
  // The viewer shows beside the main window: the screenshot differs from
  // the image alone there.
  int changed = 0;
  for (int y = 0; y < kScreenHeight; y += 4)
    for (int x = 0; x < kScreenWidth; x += 4) changed += viewer.At(x, y) != undone.At(x, y);
  EXPECT_GT(changed, 100);
  NXR_DestroyImageBuffer(turned);
  NXR_DestroyImageBuffer(fixture);
}

}  // namespace
