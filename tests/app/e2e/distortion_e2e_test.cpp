// Distortion calibration driven as a user would on a virtual X server: a
// barrel-distorted dot target opened with Ctrl+O, Command > Distortion
// Correction > Universal Non-Uniform Distortion Correction answered Yes and
// saved to a file, then Command > Grab Single Image (no capture device: the
// frame is the image itself) shows it corrected.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "correction/distortion.h"
#include "nxr/distortion.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/files.h"
#include "support/program_on_screen.h"
#include "support/shown_picture.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;
using qntest::kScreenWidth;

constexpr int kW = 320, kH = 240;

// A light target whose 5 x 5 dark dots sit where a barrel distortion puts
// a square grid of 40-pixel pitch about the image centre; a faint ramp
// under them makes every shift of the picture show.
ImageBuffer* DistortedTarget() {
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kW + x) * 3 + k] = static_cast<unsigned char>(200 + (x + 2 * y) % 50);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) {
      const double dx = 40.0 * (i - 2), dy = 40.0 * (j - 2), s = 1.0 + 1e-5 * (dx * dx + dy * dy);
      const double cx = 160 + dx * s, cy = 120 + dy * s;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 30.0)
            std::fill_n(&rgb[(static_cast<size_t>(y) * kW + x) * 3], 3, 10);
    }
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  return image;
}

class DistortionOnVirtualScreen : public qntest::ProgramOnScreen {
 protected:
  void SetUp() override {
    ProgramOnScreen::SetUp();
    if (!IsSkipped()) MakeProgramFolder(bin_ / "qnZozuza");
  }
};

TEST_F(DistortionOnVirtualScreen, CalibrateFromADotTargetAndGrabTheCorrectedImage) {
  ASSERT_EQ(NXR_Initialize(), 0);
  ImageBuffer* target = DistortedTarget();
  const fs::path file = dir_ / "target.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(target, file.c_str()), 0);
  const fs::path saved = out_ / "target.dist";

  // Command is the seventh menu; its first item grabs, the second opens
  // Distortion Correction, whose third item is the universal calibration.
  // The corner dot at the top left of the target shows about (70, 49) on
  // the screen; the corrected image has moved it away from there.
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+o\n"
      "if find_dialog '^Open an image file$' > /dev/null; then\n"
      "  enter_file '^Open an image file$' '" + file.string() + "'\n"
      "else note open none; fi\n"
      "wait_pixel 70 49 0A0A0A; shot opened\n"
      "bar_keys \"$main\" Right Right Right Right Right Right Down Down Right Down Down Return\n"
      "if q=$(find_dialog '^Universal Non-Uniform Distortion Correction$'); then\n"
      "  note question found; xdotool key Return\n"
      "else note question none; note_visible; fi\n"
      "if s=$(find_dialog '^Save Distortion Correction file$'); then\n"
      "  note save found; enter_file '^Save Distortion Correction file$' \"$out/target.dist\"\n"
      "  wait_file \"$out/target.dist\"\n"
      "else note save none; note_visible; fi\n"
      "bar_keys \"$main\" Right Right Right Right Right Right Down Return\n"
      "wait_pixel_not 70 49 0A0A0A; shot corrected\n"
      "note_visible\n"
      "end_program\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "question"), "found") << output;
  EXPECT_EQ(One(results, "save"), "found") << output;

  // The data the program found and saved, applied here to the same
  // target, is what the screen must show.
  auto text = plat::ReadFile(saved.string());
  ASSERT_TRUE(text) << "no data file was saved\n" << output;
  app::DistortionData data;
  ASSERT_TRUE(app::DistortionCorrection_ParseData(*text, data)) << *text;
  ASSERT_EQ(data.kind, app::kDistortionUniversal);
  ASSERT_EQ(data.points.size(), 25u);
  int st = 0;
  ImageBuffer* expected = NXR_DuplicateImageBuffer(target, &st);
  ASSERT_NE(expected, nullptr);
  ASSERT_EQ(NXR_DistortionCorrectionCreateStructure(expected), 0);
  DistortionCalculationParams p{};
  p.interpolation = 1;
  p.method = NXR_DISTORTION_UNIVERSAL;
  p.pointCount = static_cast<int>(data.points.size());
  p.pointListPresent = 1;
  p.points = data.points.data();
  p.referencePointIndex = data.centrePoint;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(expected, &p), 0);
  ASSERT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(expected), 0);
  ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(expected), 0);

  Image opened, corrected;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "opened.ppm", &opened)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "corrected.ppm", &corrected)) << output;
  const std::uint32_t band = opened.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && opened.At(kScreenWidth - 20, top) == band) ++top;
  const qntest::ShownPicture before = qntest::Shown(target), after = qntest::Shown(expected);
  ASSERT_NE(before, after) << "the target is not distorted enough to show a correction";
  EXPECT_EQ(qntest::FewestDiffering(opened, before, top), 0) << "the target did not show at the client origin";
  EXPECT_EQ(qntest::FewestDiffering(corrected, after, top), 0)
      << "the grabbed image is not the corrected target\n" << output;
  NXR_DestroyImageBuffer(expected);
  NXR_DestroyImageBuffer(target);
}

}  // namespace
