// A Color Verification step made as a user makes it, on a virtual X server:
// Ctrl+O opens a frame of one colour (red 128); in the Program Toolbox a
// Data File step opens a new data file (a run puts the operator's aside),
// then a "Color Verification" step: "Set" and two clicks give the ROI, the
// channel is Red, only the average is tested, 120 to 130. While the dialog
// is open the main image shows the ROI and the average's current value is
// written; OK and the selector's OK, Run: the step's line reads
// "Average = 128.000 - PASS".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "generalsteps/ids.h"
#include "imagesteps/color.h"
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
constexpr std::uint32_t kColour = 0x803CC8;  // red 128, green 60, blue 200

void WriteFrame(const fs::path& path) {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 128, rgb[i + 1] = 60, rgb[i + 2] = 200;
  ASSERT_TRUE(qntest::WriteRgbBitmap(path.string(), rgb, kWidth, kHeight));
}

class ColorOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(ColorOnVirtualScreen, TheRedAverageOfAnRoiSetWithTheMouseIsJudged) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  const fs::path frame = dir_ / "frame.bmp", results_file = dir_ / "results.txt";
  WriteFrame(frame);
  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  auto radio = [](int kind) { return qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  const char* color = app::kColorDialog;
  // Where the average's current value is written, on the screen with the
  // dialog at the top left.
  const std::string current = in(color, app::kCvAverage + app::kCvCurrent, 2, 2);
  auto hex = [](std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb));
    return std::string(text);
  };
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::OpenImageFile(frame) +
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      "selector 1 \"" + radio(app::kStepColorVerification) + "\" '^Color Verification Settings$' && {\n"
      "  xdotool windowmove --sync \"$d\" 0 0\n"
      "  click \"$d\" \"" + in(color, app::kCvChannelFirst + 1) + "\"\n"
      "  click \"$d\" \"" + in(color, app::kCvMinimum) + "\"\n"
      "  click \"$d\" \"" + in(color, app::kCvMaximum) + "\"\n"
      "  set_field \"$d\" \"" + in(color, app::kCvAverage + app::kCvLow) + "\" 120\n"
      "  set_field \"$d\" \"" + in(color, app::kCvAverage + app::kCvHigh) + "\" 130\n"
      "  click \"$d\" \"" + in(color, app::kCvSet, 20, 6) + "\"\n"
      "  aside; draw_roi 30 150 630 420\n"
      // The ROI's edge along the first click's row.
      "  wait_pixel_not 300 150 " + hex(kColour) + "; shot preview\n"
      "  xdotool windowmove --sync \"$d\" 0 0\n"
      "  wait_dark " + current + " 20 10; shot dialog \"$d\"\n"
      "  click_away \"$d\" \"" + in(color, 1, 20, 6) + "\" '^Color Verification Settings$'\n"
      "  focus \"$s\"; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'\n"
      "}\n"
      "iterations 1\n"
      "run_start; wait_text 'Color Matching' '" + results_file.string() + "'; run_end\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const std::string data = qntest::ReadAll(results_file);
  EXPECT_NE(data.find(" - Color Matching Result: Average = 128.000 - PASS"), std::string::npos) << data << "\n" << output;
  EXPECT_EQ(data.find("Minimum"), std::string::npos) << data;

  // The preview: the ROI's outline across the frame along the first click's
  // row, the colour elsewhere untouched.
  Image preview;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "preview.ppm", &preview)) << output;
  int outline = 0;
  for (int x = 60; x < 600; ++x) outline += preview.At(x, 150) != kColour;
  EXPECT_GT(outline, 400) << "no ROI edge along the first click's row";
  EXPECT_EQ(preview.At(300, 300), kColour) << "inside the ROI";

  // The average's current value is written (dark text in its field).
  Image dialog;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "dialog.ppm", &dialog)) << output;
  const int fx = std::stoi(current.substr(0, current.find(' '))), fy = std::stoi(current.substr(current.find(' ') + 1));
  int dark = 0;
  for (int y = fy; y < fy + 10; ++y)
    for (int x = fx; x < fx + 20; ++x) dark += (dialog.At(x, y) & 0xFF) < 100;
  EXPECT_GT(dark, 4) << "the average's current value is empty";
}

}  // namespace
