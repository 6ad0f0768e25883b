// A cable's insulator thicknesses as a new user sets them up: unit pixel, a
// picture of a ring with seven notches (where the strands press) open, a
// Data File step, then a Measurement step whose Cable X-Section page takes
// "Insulator thicknesses" and whose ROI is set with two clicks round the
// ring. While the sheet is open the preview paints the ring inside the red
// ROI; the run writes the number of strands and seven thicknesses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "generalsteps/ids.h"
#include "measstep/ids.h"
#include "measstep/sheet.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/gdi.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

// The ring: 320 x 240, centre (160, 120), dark from radius 60 to 90 less
// seven notches of radius 8 into its inner edge. On screen the picture's
// top row is row 19.
bool RingPixel(int x, int y) {
  const double r = std::hypot(x - 160.0, y - 120.0);
  if (r < 60 || r > 90) return false;
  for (int k = 0; k < 7; ++k) {
    const double a = 2 * M_PI * k / 7;
    if (std::hypot(x - 160 - 60 * std::cos(a), y - 120 - 60 * std::sin(a)) <= 8) return false;
  }
  return true;
}
int ScreenY(int y) { return 19 + 239 - y; }

// "x y" in the sheet of the page's run-time tool button `index` (0 the
// first): 3 character widths in, 8 + 2 x index character heights down, in
// the system font's units as the page's device context measures them.
std::string CableTool(int index) {
  int cw = 8, ch = 16;
  plat::TextMetrics tm;
  if (plat::Dc* dc = plat::GetDc(nullptr)) {
    if (plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) cw = tm.aveCharWidth, ch = tm.height;
    plat::ReleaseDc(nullptr, dc);
  }
  return std::to_string(qntest::SheetPageLeft() + 3 * cw + 6) + " " +
         std::to_string(qntest::MeasurementSheetPageTop() + (8 + 2 * index) * ch + ch / 2);
}

class CableOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(CableOnVirtualScreen, ARingsThicknessesArePreviewedAndReported) {
  MakeProgramFolder("/proc/self/exe");
  ASSERT_EQ(NXR_Initialize(), 0);
  int st = 0;
  ImageBuffer* picture = NXR_CreateImageBuffer(320, 240, &st);
  std::vector<unsigned char> rgb;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) rgb.insert(rgb.end(), 3, RingPixel(x, y) ? 20 : 230);
  NXR_SetImageData(picture, rgb.data(), 320, 240);
  const fs::path ring = dir_ / "ring.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(picture, ring.c_str()), 0);
  NXR_DestroyImageBuffer(picture);

  const fs::path results_file = dir_ / "results.txt";
  auto results = Run(
      qntest::ToolboxScript() + qntest::StepSheetScript() +
      // seven: the step's seven thickness lines are in the data file.
      "seven() { [ \"$(grep -c 'Cable insulator thickness' '" + results_file.string() + "' 2>/dev/null)\" = 7 ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::SwitchUnitsToPixels() +
      qntest::OpenImageFile(ring) +
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      "step_sheet 1 && {\n"
      "  click \"$d\" \"" + qntest::SheetTab(app::kMeasPageCable) + "\"\n"
      "  click \"$d\" \"" + CableTool(3) + "\"\n"  // "Insulator thicknesses"
      "  click \"$d\" \"" + qntest::OnSheetPage(app::kMeasPageCable, app::kMeasRoiSet, 10, 5) + "\"\n"
      "  draw_roi 50 " + std::to_string(ScreenY(225)) + " 270 " + std::to_string(ScreenY(15)) + "\n"
      // The ROI's top side red, the ring (75 from its centre) painted.
      "  xdotool mousemove 380 500; wait_pixel 160 " + std::to_string(ScreenY(225)) + " FF0000\n"
      "  wait_pixel_not 235 " + std::to_string(ScreenY(120)) + " '\\(..\\)\\1\\1'; shot preview\n"
      "  sheet_ok\n"
      "}\n"
      "iterations 1\n"
      "run_start; await \"$event_wait\" 'seven thickness lines' seven; run_end\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The preview: every ring pixel painted in colour, the picture round it
  // left grey, the ROI's outline red.
  Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "preview.ppm", &shot)) << output;
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "preview.ppm", artefacts / "cable_preview.ppm", fs::copy_options::overwrite_existing, ignored);
  auto grey = [](std::uint32_t c) { return ((c >> 16) & 0xFF) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF); };
  int ringPixels = 0, painted = 0, background = 0, untouched = 0;
  for (int y = 30; y < 210; y += 3)
    for (int x = 70; x < 250; x += 3) {
      const std::uint32_t c = shot.At(x, ScreenY(y));
      if (RingPixel(x, y)) ringPixels++, painted += !grey(c);
      else if (std::hypot(x - 160.0, y - 120.0) > 95 || std::hypot(x - 160.0, y - 120.0) < 50)
        background++, untouched += grey(c);
    }
  EXPECT_GT(painted, ringPixels * 9 / 10) << "the ring is not painted by the preview\n" << output;
  EXPECT_GT(untouched, background * 9 / 10);
  int red = 0;
  for (int x = 60; x <= 260; ++x) red += shot.At(x, ScreenY(225)) == 0xFF0000u;
  EXPECT_GT(red, 150) << "no red ROI outline";

  const std::string data = qntest::ReadAll(results_file);
  EXPECT_NE(data.find("Step 2 - Number of outer strands = 7"), std::string::npos) << data << "\n" << output;
  size_t lines = 0;
  for (size_t at = data.find("Step 2 - Cable insulator thickness = "); at != std::string::npos;
       at = data.find("Step 2 - Cable insulator thickness = ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 7u) << data;
}

}  // namespace
