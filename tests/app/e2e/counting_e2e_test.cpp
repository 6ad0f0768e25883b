// A Counting & Sizing step made as a user makes it, on a virtual X server:
// Ctrl+O opens five dark discs on white; in the Program Toolbox a Data File
// step opens a new data file (a run puts the operator's aside), then a
// "Counting && Sizing" step: "Set" and two clicks around the discs,
// thresholds 0-100, "Number of objects" 4 to 6. While the dialog is open the
// main image shows the ROI and the five discs filled by the preview, and the
// count's "Current" field is written; OK and the selector's OK, Run: the
// step's line reads "Number of objects = 5   PASS".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generalsteps/ids.h"
#include "imagesteps/ids_counting.h"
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

constexpr int kDiscY = qntest::discs::kY;  // counted from the top
constexpr const int (&kDiscX)[5] = qntest::discs::kX;
constexpr unsigned char kDisc = qntest::discs::kGrey;

class CountingOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(CountingOnVirtualScreen, FiveDiscsAreCountedInAnRoiSetWithTheMouse) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  const fs::path discs = dir_ / "discs.bmp", results_file = dir_ / "results.txt";
  ASSERT_TRUE(qntest::discs::Write(discs.string()));
  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  auto radio = [](int kind) { return qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  const char* counting = app::kCountingDialog;
  // Where the count's current value is written, on the screen with the
  // dialog at the top left.
  const std::string current = in(counting, app::kCnsCountCurrent, 2, 2);
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::OpenImageFile(discs) +
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      "selector 1 \"" + radio(app::kStepCountingAndSizing) + "\" '^Counting & Sizing Settings$' && {\n"
      "  xdotool windowmove --sync \"$d\" 0 0\n"
      "  set_field \"$d\" \"" + in(counting, app::kCnsLower) + "\" 0\n"
      "  set_field \"$d\" \"" + in(counting, app::kCnsUpper) + "\" 100\n"
      "  set_field \"$d\" \"" + in(counting, 20922) + "\" 4\n"
      "  set_field \"$d\" \"" + in(counting, 20923) + "\" 6\n"
      "  click \"$d\" \"" + in(counting, app::kCnsSet, 20, 6) + "\"\n"
      "  aside; draw_roi 30 150 630 420\n"
      // The preview fills the discs: the first one's centre is no longer
      // its dark grey.
      "  wait_pixel_not " + std::to_string(kDiscX[0]) + " " + std::to_string(20 + kDiscY) + " 282828; shot preview\n"
      "  xdotool windowmove --sync \"$d\" 0 0\n"
      "  wait_dark " + current + " 30 12; shot dialog \"$d\"\n"
      "  note dialog \"$(geometry \"$d\")\"\n"
      "  click_away \"$d\" \"" + in(counting, 1, 20, 6) + "\" '^Counting & Sizing Settings$'\n"
      "  focus \"$s\"; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'\n"
      "}\n"
      "iterations 1\n"
      "run_start; wait_text 'Number of objects' '" + results_file.string() + "'; run_end\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const std::string data = qntest::ReadAll(results_file);
  EXPECT_NE(data.find(" - Number of objects = 5   PASS"), std::string::npos) << data << "\n" << output;

  // The preview: the five discs filled in the drawing colours instead of
  // their dark grey, the white between them untouched, and the ROI's
  // outline across the white above them.
  Image preview;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "preview.ppm", &preview)) << output;
  const std::uint32_t menuBand = preview.At(20, 2);
  int top = 0;
  while (top < 100 && preview.At(20, top) == menuBand) ++top;
  ASSERT_LT(top, 100);
  const std::uint32_t grey = kDisc * 0x010101u;
  for (int cx : kDiscX) {
    const std::uint32_t centre = preview.At(cx, top + 1 + kDiscY);
    EXPECT_NE(centre, grey) << "disc at " << cx << " not drawn by the preview";
    EXPECT_NE(centre, 0xFFFFFFu) << "disc at " << cx;
  }
  EXPECT_EQ(preview.At(160, top + 1 + kDiscY), 0xFFFFFFu) << "between the discs";
  int outline = 0;
  for (int x = 60; x < 600; ++x) outline += preview.At(x, 150) != 0xFFFFFFu;
  EXPECT_GT(outline, 400) << "no ROI edge along the first click's row";

  // The count's "Current" field holds text.
  Image dialog;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "dialog.ppm", &dialog)) << output;
  const int fx = std::stoi(current.substr(0, current.find(' '))), fy = std::stoi(current.substr(current.find(' ') + 1));
  int dark = 0;
  for (int y = fy; y < fy + 12; ++y)
    for (int x = fx; x < fx + 30; ++x) dark += (dialog.At(x, y) & 0xFF) < 100;
  EXPECT_GT(dark, 4) << "the count's Current field is empty";
}

}  // namespace
