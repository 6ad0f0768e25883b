// An annotation drawn as a user would on a virtual X server: an image opened
// with Ctrl+O, Tools > Annotation > Rectangle from the keyboard, two clicks
// on the picture (a red plus, then the red rubber band), File > Image >
// Save as... a BMP that holds the rectangle in its pixels, and Ctrl+Z
// (Edit > Undo/Redo) bringing the picture back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nxr/drawing.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/pixels.h"
#include "support/program_on_screen.h"
#include "support/shown_picture.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;
using qntest::kScreenWidth;

constexpr int kW = 300, kH = 200;

// No pixel of the fixture is red: red stays below 80, green runs with y.
unsigned char Channel(int x, int y, int k) {
  return static_cast<unsigned char>(k == 0 ? x / 4 : k == 1 ? 40 + y : 50);
}

// Destroys the test's images however it ends.
struct Images {
  std::vector<ImageBuffer*> held;
  ImageBuffer* Keep(ImageBuffer* image) {
    if (image) held.push_back(image);
    return image;
  }
  ~Images() {
    for (ImageBuffer* image : held) NXR_DestroyImageBuffer(image);
  }
};

class AnnotationOnVirtualScreen : public qntest::ProgramOnScreen {
 protected:
  void SetUp() override {
    ProgramOnScreen::SetUp();
    if (!IsSkipped()) MakeProgramFolder(bin_ / "qnZozuza");
  }
};

TEST_F(AnnotationOnVirtualScreen, ARectangleDrawnSavedAndUndone) {
  ASSERT_EQ(NXR_Initialize(), 0);
  int st = 0;
  Images images;
  ImageBuffer* fixture = images.Keep(NXR_CreateImageBuffer(kW, kH, &st));
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)  // packed rows start at the bottom; y counts up
    for (int x = 0; x < kW; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kW + x) * 3 + k] = Channel(x, y, k);
  NXR_SetImageData(fixture, rgb.data(), kW, kH);
  const fs::path file = dir_ / "fixture.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(fixture, file.c_str()), 0);
  const fs::path saved = out_ / "annotated.BMP";

  // The picture's top row is screen row 19 (checked below), so image pixel
  // (x, y) is at screen (x, 19 + 199 - y). Corners (40, 30) and (250, 170);
  // the left edge passes screen (40, 118).
  // Tools is the eighth menu, Annotation its fifth item; in it Rectangle is
  // the tenth. File > Image is the second item, Save as... its second,
  // reached with the mouse.
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+o\n"
      "if d=$(find_dialog '^Open an image file$'); then note dialog open;"
      " enter_file '^Open an image file$' '" + file.string() + "';"
      " else note dialog none; fi\n"
      "wait_pixel 150 70 '25..32'; xdotool mousemove 600 600; shot opened\n"
      "bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Down Down Right"
      " Down Down Down Down Down Down Down Down Down Return\n"
      "wait_no_menu; xdotool mousemove 35 185 mousemove 40 188\n"
      "wait_pixel 40 188 FF0000; shot marker\n"
      "xdotool click 1 mousemove 150 120 mousemove 250 48\n"
      "wait_pixel 40 118 FF0000; shot band\n"
      "xdotool click 1 mousemove 600 600\n"
      "shot drawn\n"
      "open_menu 20 8 && hover 50 52 && xdotool mousemove 170 52 mousemove 170 75 click 1\n"
      "if s=$(find_dialog '^Save File As$'); then note save open;"
      " enter_file '^Save File As$' '" + saved.string() + "'; wait_file '" + saved.string() + "';"
      " else note save none; fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+z\n"
      "wait_pixel_not 40 118 FF0000; shot undone\n"
      "end_program\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "dialog"), "open") << output;
  EXPECT_EQ(One(results, "save"), "open") << output;

  Image opened, band, drawn, undone;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "opened.ppm", &opened)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "band.ppm", &band)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "drawn.ppm", &drawn)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "undone.ppm", &undone)) << output;
  const std::uint32_t menuBand = opened.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && opened.At(kScreenWidth - 20, top) == menuBand) ++top;
  ASSERT_EQ(top + 1, 19) << "the script's clicks assume the picture starts at row 19";

  const qntest::ShownPicture picture = qntest::Shown(fixture);
  EXPECT_EQ(qntest::FewestDiffering(opened, picture, top + 1), 0) << "the opened image is not at the client origin";

  // What the image library draws for the two corners with the annotation
  // pen (red, one pixel wide).
  ImageBuffer* expected = images.Keep(NXR_DuplicateImageBuffer(fixture, &st));
  const LineParameters pen{1, 0, {255, 0, 0}};
  NXR_DrawingSetLineParameters(expected, &pen);
  NXR_DrawRectangle(expected, {40, 30}, {250, 170});
  EXPECT_EQ(qntest::FewestDiffering(drawn, qntest::Shown(expected), top + 1), 0)
      << "the screen does not show the rectangle alone";

  // The saved file: red along the edges, the rest as it was.
  ImageBuffer* file_image = images.Keep(NXR_ReadWindowsBitmapFile(saved.c_str(), &st));
  ASSERT_NE(file_image, nullptr) << output;
  EXPECT_TRUE(qntest::Shown(file_image) == qntest::Shown(expected))
      << "the saved pixels are not the image with the rectangle";
  // The outline is red and whole around the box; inside and outside the
  // pixels are the fixture's.
  int red = 0, changed = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const RgbColor c = NXR_GetPixelColor(file_image, {x, y}, &st);
      if (c.R == 255 && c.G == 0 && c.B == 0) ++red;
      else changed += c.R != Channel(x, y, 0) || c.G != Channel(x, y, 1) || c.B != Channel(x, y, 2);
    }
  EXPECT_GE(red, 2 * (209 + 139)) << "the outline is not whole";
  EXPECT_LE(red, 2 * (211 + 141));
  EXPECT_EQ(changed, 0) << "pixels off the outline changed";

  // Undo brings the picture back as it was shown before the tool.
  EXPECT_EQ(qntest::FewestDiffering(undone, picture, top + 1), 0) << "Ctrl+Z did not bring the image back";
}

}  // namespace
