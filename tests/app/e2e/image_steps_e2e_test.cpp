// A new user's first image program on a virtual X server: with the kind
// selector of the Program Toolbox, an Image Capture step reading the finite
// sequence IMG0001-IMG0003 (numbers four digits long), an Image
// Manipulation step turning the image a quarter clockwise and a Save Image
// to Disk step writing part_<counter>.BMP; two iterations, then Run. The
// second pass shows fixture 2 turned, and the folder holds two turned
// bitmaps.
//
// The toolbox's buttons are found as in the toolbox test: this executable,
// started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program and writes
// their screen positions. Dialog controls are clicked where their templates
// put them.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "generalsteps/ids.h"
#include "imagesteps/capture_ids.h"
#include "imagesteps/manipulation.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr int kWidth = 640, kHeight = 480;
// Each fixture is grey with a coloured block in its top-left corner as
// shown: fixture 1 blue, 2 red, 3 green.
constexpr std::array<std::uint32_t, 3> kBlockColour{0x0000FFu, 0xFF0000u, 0x00FF00u};
constexpr int kBlock = 80;

void WriteFixture(const fs::path& path, std::uint32_t colour) {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kWidth) * kHeight, 128);
  // Rows are stored bottom row first: the top-left block is in the last rows.
  for (int y = kHeight - kBlock; y < kHeight; ++y)
    for (int x = 0; x < kBlock; ++x) {
      unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * kWidth + x)];
      p[0] = static_cast<unsigned char>(colour >> 16), p[1] = static_cast<unsigned char>(colour >> 8),
      p[2] = static_cast<unsigned char>(colour);
    }
  ASSERT_TRUE(qntest::WriteRgbBitmap(path.string(), rgb, kWidth, kHeight));
}

class ImageStepsOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(ImageStepsOnVirtualScreen, ASequenceIsCapturedTurnedAndSavedTwice) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  const fs::path sequence = dir_ / "sequence", saved = dir_ / "saved";
  fs::create_directories(sequence);
  fs::create_directories(saved);
  for (int i = 0; i < 3; ++i) WriteFixture(sequence / ("IMG000" + std::to_string(i + 1) + ".BMP"), kBlockColour[i]);

  auto in = [](const char* dialog, int id) { return qntest::In(dialog, id); };
  auto radio = [](int kind) { return qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  const std::string geometry = (out_ / "geometry").string();
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      // Step 1: Image Capture from the sequence.
      "selector 0 \"" + radio(app::kStepImageCapture) + "\" '^Image Capture Settings$' && {\n"
      "  click \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapFromFile) + "\"\n"
      "  click \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapFromSequence) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapSequencePath) + "\" '" +
      (sequence / "IMG").string() + "'\n"
      "  click \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapFiniteSequence) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapLastNumber) + "\" 3\n"
      "  click \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapForceLength) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapLength) + "\" 4\n"
      "  ok_both '^Image Capture Settings$'; }\n"
      // Step 2: a quarter turn clockwise.
      "selector 1 \"" + radio(app::kStepImageManipulation) + "\" '^Image Manipulation Settings$' && {\n"
      "  click \"$d\" \"" + in(app::kImageManipulationDialog, app::kImOperationFirst + 2) + "\"\n"
      "  ok_both '^Image Manipulation Settings$'; }\n"
      // Step 3: part_<counter>.BMP in the test's folder.
      "selector 2 \"" + radio(app::kStepSaveImage) + "\" '^Save Image To Disk - Settings$' && {\n"
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveFolder) + "\" '" + saved.string() + "'\n"
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveFileName) + "\" part\n"
      "  click \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveAddCounter) + "\"\n"
      "  ok_both '^Save Image To Disk - Settings$'; }\n"
      "iterations 2\n"
      "run_program; xdotool mousemove 1200 1000\n"
      // The second pass's image shown: the red block turned to the top right.
      "wait_pixel " + std::to_string(480 - kBlock / 2) + " " + std::to_string(20 + kBlock / 2) + " FF0000; shot ran\n"
      "for f in part_0 part_1; do [ -f '" + saved.string() + "'/$f.BMP ] &&"
      " note $f \"$(identify -format '%wx%h' '" + saved.string() + "'/$f.BMP 2>/dev/null)\"; done\n"
      "note files \"$(ls '" + saved.string() + "' | tr '\\n' ' ')\"\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1", "settings2"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "options"), "(none)") << output;
  EXPECT_EQ(One(results, "part_0"), "480x640") << output;
  EXPECT_EQ(One(results, "part_1"), "480x640") << output;
  EXPECT_EQ(One(results, "files"), "part_0.BMP part_1.BMP ") << output;
  EXPECT_EQ(One(results, "boxes"), "2") << "no question about the unsaved program\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The shown image is fixture 2 turned a quarter clockwise: 480 wide and
  // 640 tall at the client origin (below the menu band), its red block now
  // in the top-right corner, grey where the block was before the turn.
  Image ran;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "ran.ppm", &ran)) << output;
  const std::uint32_t menuBand = ran.At(qntest::kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && ran.At(qntest::kScreenWidth - 20, top) == menuBand) ++top;
  ASSERT_LT(top, 100);
  const int y0 = top + 1;
  EXPECT_EQ(ran.At(480 - kBlock / 2, y0 + kBlock / 2), kBlockColour[1]) << "no red block at the top right";
  EXPECT_EQ(ran.At(kBlock / 2, y0 + kBlock / 2), 0x808080u) << "the block did not leave the top left";
  EXPECT_EQ(ran.At(240, y0 + 600), 0x808080u) << "the turned image is not 640 tall";
}

}  // namespace
