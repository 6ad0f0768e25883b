// Entity checks as a new user meets them, on a virtual X server. The camera
// simulator shows a still scene: a dark rectangle, the part, on white. Its
// drawing is a DXF rectangle of the same size (millimetres, 5 micrometres a
// pixel from the carry-over setup), and beside it the drawing's ".EBA" file
// (tests/data/eba, from scripts/eba_fixtures.py) selects its four LINEs,
// 0.05 mm each way, normals out of the part, 10 percent of a side allowed
// out of spec (its end sections straddle the corners).
//
// Settings > Live image overlay... (Ctrl+G), "CAD Overlay", File > Read-in
// CAD file... the drawing, "Enable Auto Pass/Fail", OK; then "Add overlay
// when freezing image" and OK. Live video (Ctrl+L), then a click: the
// frozen frame shows the four bands in the PASS green and "PASS" in its
// top-right corner. The part's right side then moves 40 pixels (0.2 mm) out
// (a new file renamed over the scene's) and live video runs again: that
// side's band turns red, the others stay green, and the corner says "FAIL".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apf/settings.h"
#include "cad/ids.h"
#include "calibration/calibration.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "settings/units.h"
#include "support/carryover_on.h"
#include "support/dialog_points.h"
#include "support/image_fixtures.h"
#include "support/live_overlay_sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr int kFrameWidth = 640, kFrameHeight = 480;
// The part: 200 x 120 pixels about the frame's centre, as the drawing's
// 1.0 x 0.6 mm rectangle about its own centre maps at 5 micrometres a pixel.
constexpr int kPartWidth = 200, kPartHeight = 120, kOut = 40;
constexpr float kMetresPerPixel = 5e-6f;
// The PASS and FAIL pens' default colours.
constexpr const char* kPassGreen = "29CD32";
constexpr const char* kFailRed = "FF0000";

std::string OnOverlayPage(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kLiveOverlayOverlayPage, id, qntest::SheetPageLeft(), qntest::SheetPageTop(), dx, dy);
}
// The CAD Overlay dialog's client begins below its menu band.
std::string OnCadDialog(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kCadOverlayDialog, id, 0, plat::GetSystemMetrics(plat::kSmCyMenu), dx, dy);
}

// White, with the dark part about the centre, its right side `out` pixels
// further right.
bool WritePartFrame(const fs::path& path, int out) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kFrameWidth) * kFrameHeight * 3, 255);
  const int left = (kFrameWidth - kPartWidth) / 2, bottom = (kFrameHeight - kPartHeight) / 2;
  for (int y = bottom; y < bottom + kPartHeight; ++y)
    for (int x = left; x < left + kPartWidth + out; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kFrameWidth + x) * 3 + k] = 40;
  return qntest::WriteRgbBitmap(path.string(), rgb, kFrameWidth, kFrameHeight);
}

class ApfEntitiesOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(ApfEntitiesOnVirtualScreen, BandsPassOnThePartAndTheMovedSideFails) {
  // First, before anything measures text.
  plat::InitWindowing();
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  // Millimetres at 5 micrometres a pixel, and auto pass/fail not yet
  // switched on, from the carry-over setup the next start reads.
  app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
  app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
  app::APF_SetEnabled(0);
  qntest::SwitchCarryoverOn(program_);

  const fs::path frame = dir_ / "part.bmp", shifted = dir_ / "shifted.bmp";
  ASSERT_TRUE(WritePartFrame(frame, 0));
  ASSERT_TRUE(WritePartFrame(shifted, kOut));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf";
  const fs::path data = fs::path(QN_TEST_DATA_DIR) / "eba";
  fs::copy_file(data / "rectangle.dxf", drawing);
  fs::copy_file(data / "rectangle.EBA", dir_ / "drawings" / "part.EBA");

  // The frame shows at the main window's top-left, below its menu band;
  // the overall verdict's corner is the top-right of the 640 x 480 image,
  // which no band and no line of the drawing reaches.
  const std::string image = "640x500+0+0", corner = "120x60+520+0";
  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          "in_corner() { [ \"$(colour_count root \"$1\" " + corner + ")\" -ge \"$2\" ]; }\n"
          // Live video until the verdict shows in the corner, then the click
          // that freezes the frame; the sheet, opened after it, shows the
          // click handled, and the frame is taken with the sheet aside.
          "live_until() {\n"
          "  focus \"$main\"; xdotool key ctrl+l\n"
          "  await \"$event_wait\" \"colour $1 in the corner\" in_corner \"$1\" 40 && note live_$2 yes\n"
          "  xdotool mousemove 500 400 click 1\n"
          "  if sheet \"$2\"; then\n"
          "    shot \"$2\"\n"
          "    note green_$2 \"$(colour_count root " + kPassGreen + " " + image + ")\"\n"
          "    note red_$2 \"$(colour_count root " + kFailRed + " " + image + ")\"\n"
          "    note corner_green_$2 \"$(colour_count root " + kPassGreen + " " + corner + ")\"\n"
          "    note corner_red_$2 \"$(colour_count root " + kFailRed + " " + corner + ")\"\n"
          "    xdotool key Escape; wait_gone '^Live Image Overlay$'\n"
          "  fi\n"
          "}\n"
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n"
          "if sheet 1; then\n"
          "  click \"$d\" \"" + OnOverlayPage(app::kLoCadButton, 10, 5) + "\"\n"
          "  if c=$(find_dialog '^CAD Overlay$'); then\n"
          "    note cad open\n"
          "    bar_keys \"$c\" Down Return\n"
          "    if find_dialog '^Open a CAD file$' > /dev/null; then\n"
          "      enter_file '^Open a CAD file$' '" + drawing.string() + "'\n"
          "    else note open none; fi\n"
          "    focus \"$c\"\n"
          "    wait_colour \"$c\" FF0000 100; is_shown '^ERROR!$' && note box shown\n"
          "    click \"$c\" \"" + OnCadDialog(app::kCoAutoPassFail, 6, 5) + "\"\n"
          "    shot dialog \"$c\"\n"
          "    click \"$c\" \"" + OnCadDialog(app::kCoOk, 10, 5) + "\"; wait_gone '^CAD Overlay$'\n"
          "  else note cad none; fi\n"
          "  focus \"$d\"\n"
          "  click \"$d\" \"" + OnOverlayPage(app::kLoAddWhenFreezing, 6, 5) + "\"\n"
          "  xdotool key Return; wait_gone '^Live Image Overlay$'\n"
          "fi\n"
          "focus \"$main\"\n"
          "live_until " + kPassGreen + " 2\n"
          // The right side moves out: the simulator reads the new file whole.
          "cp '" + shifted.string() + "' '" + frame.string() + ".new' && mv '" + frame.string() + ".new' '" +
          frame.string() + "'\n"
          "live_until " + kFailRed + " 3\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  EXPECT_EQ(One(results, "open"), "(none)") << output;
  EXPECT_EQ(One(results, "box"), "(none)") << "a box came with the drawing's read\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  for (const char* name : {"2", "3"}) {
    std::error_code ignored;  // the pictures are for people to look at
    fs::copy_file(out_ / (std::string(name) + ".ppm"), artefacts / ("apf_entities_" + std::string(name) + ".ppm"),
                  fs::copy_options::overwrite_existing, ignored);
  }

  auto count = [&](const std::string& key) { return std::atoi(One(results, key).c_str()); };
  // On the part: four green bands, two lines of 200 or 120 pixels each,
  // and "PASS" (nothing red in the corner).
  EXPECT_EQ(One(results, "live_2"), "yes") << output;
  EXPECT_GE(count("green_2"), 2 * (2 * 180 + 2 * 100)) << output;
  EXPECT_GE(count("corner_green_2"), 40) << output;
  EXPECT_EQ(count("corner_red_2"), 0) << output;
  // The right side out: its band red, the other three still green, "FAIL".
  EXPECT_EQ(One(results, "live_3"), "yes") << output;
  EXPECT_GE(count("green_3"), 2 * (2 * 180 + 100)) << output;
  EXPECT_LE(count("green_3"), count("green_2") - 2 * 100) << output;
  EXPECT_GE(count("red_3"), count("red_2") + 2 * 100 + 40) << output;
  EXPECT_GE(count("corner_red_3"), 40) << output;
  EXPECT_EQ(count("corner_green_3"), 0) << output;
}

}  // namespace
