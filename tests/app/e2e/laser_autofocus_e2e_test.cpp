// The LASER auto-focus of a Motion Control step, set up and run as a user
// does on a virtual X server. The camera simulator shows a still scene, a
// black frame with one white square spot; the station has two axes on the
// built-in stepper controller (the controller simulator on COM2: a stage of
// type "None" keeps the positions it is given but a go-to does not move
// it) and a calibration of 10 micrometres per pixel in millimetres, from
// the carry-over setup.
//
// A grab puts the spot in the main image. In the Program Toolbox a Motion
// Control step gets "LASER Auto-Focus"; its "Settings" open the LASER
// dialog, where "Set" and two clicks draw the ROI over the image (a new
// step's ROI is that of the image shown when the program was made, the
// start-up picture), and the preview paints the spot it found in the fill
// colour inside the line colour's outline, where the white spot was. OK
// takes that spot as the in-focus reference: the program saved then holds
// it. The scene's spot is then moved 12 pixels right (a new file renamed
// over the old one) and the program run: X moves by minus 12 pixels, -0.12
// mm, which the Motion Control window's X position shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "common/log.h"
#include "generalsteps/ids_motion.h"
#include "generalsteps/kinds.h"
#include "generalsteps/motion_step_laser.h"
#include "generalsteps/motion_step_run.h"
#include "motion/motion_control.h"
#include "nxr/lifecycle.h"
#include "platform/dialogs.h"
#include "settings/units.h"
#include "support/briskctl_peer.h"
#include "support/carryover_on.h"
#include "support/image_fixtures.h"
#include "support/motion_window_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"
#include "support/toolbox_script.h"
#include "runtime/kind_selector.h"
#include "runtime/program_file.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;

class LaserAutoFocusOnScreen : public qntest::ProgramOnScreen {};

constexpr int kFrameWidth = 640, kFrameHeight = 480;
// The spot: 16 x 16 pixels, its left column and bottom row (rows counted
// from the bottom, as the image library counts them).
constexpr int kSpotSide = 16, kSpotLeft = 140, kSpotBottom = 300, kShift = 12;
constexpr float kMetresPerPixel = 1e-5f;

// A black frame with the white spot, as a 24-bit bitmap file.
bool WriteSpotFrame(const fs::path& path, int left) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kFrameWidth) * kFrameHeight * 3, 0);
  for (int y = kSpotBottom; y < kSpotBottom + kSpotSide; ++y)
    for (int x = left; x < left + kSpotSide; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kFrameWidth + x) * 3 + k] = 255;
  return qntest::WriteRgbBitmap(path.string(), rgb, kFrameWidth, kFrameHeight);
}

// The pixels of one colour where the image shows (below the menu band,
// left of where the dialogs are moved; the status box under it is white),
// their count and box.
struct Found {
  int count = 0, left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Found Pixels(const Image& shot, std::uint32_t colour) {
  Found f;
  for (int y = 0; y < std::min(shot.height, kFrameHeight + 30); ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      if (shot.At(x, y) == colour) {
        ++f.count;
        f.left = std::min(f.left, x), f.right = std::max(f.right, x);
        f.top = std::min(f.top, y), f.bottom = std::max(f.bottom, y);
      }
  return f;
}

TEST_F(LaserAutoFocusOnScreen, ThePreviewFindsTheSpotAndTheRunMovesXByItsShift) {
  // First: the windowing layer must create the application object before
  // anything here measures text.
  const qntest::MotionWindowPoints at;
  ASSERT_EQ(NXR_Initialize(), 0);
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  // This executable becomes the program (it notes the toolbox's buttons);
  // the camera is the simulator's.
  MakeProgramFolder("/proc/self/exe",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  // Millimetres at 10 micrometres per pixel, which the next start reads.
  app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
  app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
  // The session log stays on after the setup is read: the toolbox script
  // counts the runs' starts there.
  app::Log_SetLoggingOn(1);
  qntest::SwitchCarryoverOn(program_);
  app::Log_SetLoggingOn(0);
  fs::create_directories(program_ / "Programs");
  const fs::path saved = program_ / "Programs" / "laser.prg";

  const fs::path frame = dir_ / "spot.bmp", shifted = dir_ / "shifted.bmp";
  ASSERT_TRUE(WriteSpotFrame(frame, kSpotLeft));
  ASSERT_TRUE(WriteSpotFrame(shifted, kSpotLeft + kShift));
  // "Forward": the axis moves by the reference's x minus the spot's.
  const float moved = -static_cast<float>(kShift) * kMetresPerPixel * app::Units_GetLinearFactor(app::kUnitMillimeter);
  const std::string expected = app::MotionControl_FormatAxisValue(0, moved);

  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  const std::string radio = in(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepMotionControl));
  const std::string settings = "'^Select Axes and Target Coordinates$'", laser = "'^LASER Auto-Focus: Settings$'";
  const std::string xPos = "'" + at.PositionField(1) + "'", xTarget = "'" + at.TargetField(1) + "'";
  // Command > Grab Single Image (its first item), the menu opened with the
  // mouse: opened from the keyboard, the main window's menu bar keeps the
  // keyboard afterwards and the toolbox's never gets it.
  // The frame is black where the menu was: the window repainted there once
  // the grab let the program draw again (a settled screen alone can still
  // be the menu's last picture).
  const std::string grab = "open_menu 360 8 && xdotool key Down Return; wait_no_menu; wait_pixel 400 300 000000\n";
  auto results = Run(
      qntest::ToolboxScript() + std::string(qntest::kMotionWindowHelpers) +
          // The toolbox's click (WINDOW "X Y") again, for the Motion Control
          // window too.
          "click() { xdotool mousemove --window \"$1\" $2 click 1; }\n"
          // The toolbox made active by a click on its menu band's empty
          // end, as a user would: the closed dialogs leave the keyboard
          // with the main window, whatever the focus says.
          "activate_toolbox() { local w; w=$(geometry \"$t\"); click \"$t\" \"$((${w%%x*} - 12)) 8\"; }\n"
          "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          // The presetter's reference image at start-up is already this
          // camera's frame, so the grab changes no pixel: the screen
          // settling after it is what the shot waits for.
          "wait_keys \"$main\"; wait_drawn\n" + grab +
          "shot grabbed\n"
          "open_toolbox\n"
          "selector 0 \"" + radio + "\" " + settings + " && {\n"
          // The dialogs go right of the image, so that none covers the spot.
          "  xdotool windowmove --sync \"$s\" 700 0; xdotool windowmove --sync \"$d\" 700 300; wait_keys \"$d\"\n"
          "  click \"$d\" \"" + in(app::kMotionStepDialog, app::kMcOperation + app::kMotionLaserAutoFocus) + "\"\n"
          "  click \"$d\" \"" + in(app::kMotionStepDialog, app::kMcLaserSettings, 20, 6) + "\"\n"
          "  if l=$(find_dialog " + laser + "); then note laser open\n"
          "    xdotool windowmove --sync \"$l\" 700 500; wait_keys \"$l\"\n"
          // "Set", then two clicks span the ROI over most of the image
          // (its first row is the screen's 20th).
          "    click \"$l\" \"" + in(app::kLaserAutoFocusDialog, app::kLafSet, 20, 6) + "\"\n"
          "    draw_roi 10 30 630 490\n"
          "    wait_colour \"$main\" 00FF00 100 && note painted yes\n"
          "    shot preview\n"
          "    click_away \"$l\" \"" + in(app::kLaserAutoFocusDialog, plat::kIdOk, 20, 6) + "\" " + laser + "\n"
          "  else note laser none; fi\n"
          "  click_away \"$d\" \"" + in(app::kMotionStepDialog, plat::kIdOk, 20, 6) + "\" " + settings + "\n"
          "  click_away \"$s\" \"" + in(app::kSelectorDialog, plat::kIdOk, 20, 6) + "\" '^Program Toolbox: Select Tool$'\n"
          "}\n"
          "activate_toolbox; iterations 1\n"
          // File > Save as...
          "activate_toolbox; bar_keys \"$t\" Down a\n"
          "enter_file '^Save the Program Toolbox file$' '" + saved.string() + "'\n"
          "wait_file '" + saved.string() + "' && note saved yes\n"
          // The spot moves: the simulator reads the new file whole.
          "cp '" + shifted.string() + "' '" + frame.string() + ".new' && mv '" + frame.string() + ".new' '" +
          frame.string() + "'\n"
          "wait_keys \"$main\"; shot before_shift\n" + grab +
          "wait_change before_shift 100 100 140 200 && note shifted yes\n"
          "run_program && note ran yes\n"
          "if open_window; then\n"
          "  note window yes\n"
          "  xdotool windowmove --sync \"$m\" 300 200; wait_keys \"$m\"\n"
          // The Tab takes the caret out of the typed field: a caret is ink
          // too, and on a loaded machine it can stay drawn for a whole wait.
          "  click \"$m\" '" + at.Target(1) + "'; xdotool key ctrl+a; xdotool type -- '" + expected + "'; xdotool key Tab\n"
          "  await \"$event_wait\" 'X to read " + expected + "' same_ink " + xPos + " " + xTarget +
          " && note x_moved yes\n"
          "  shot window \"$m\"\n"
          "fi\n"
          "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string(), "QN_VIDEO_BACKEND=sim",
       "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(One(results, "laser"), "open") << output;
  EXPECT_EQ(One(results, "painted"), "yes") << output;
  EXPECT_EQ(One(results, "saved"), "yes") << output;
  EXPECT_EQ(One(results, "shifted"), "yes") << output;
  EXPECT_EQ(One(results, "ran"), "yes") << output;
  EXPECT_EQ(One(results, "window"), "yes") << output;
  EXPECT_EQ(One(results, "x_moved"), "yes") << "X should read " << expected << "\n" << peer.Transcript() << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The grabbed frame shows the white spot; the preview paints it over in
  // the fill colour inside a red outline, and no white of it is left.
  Image grabbed, preview;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "grabbed.ppm", &grabbed)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "preview.ppm", &preview)) << output;
  const Found spot = Pixels(grabbed, 0xFFFFFFu);
  ASSERT_EQ(spot.count, kSpotSide * kSpotSide) << "the grabbed frame does not show the spot alone in white";
  ASSERT_EQ(spot.right - spot.left + 1, kSpotSide);
  const Found fill = Pixels(preview, 0x00FF00u);
  EXPECT_GE(fill.count, (kSpotSide - 2) * (kSpotSide - 2)) << "the preview did not paint the spot";
  EXPECT_GE(fill.left, spot.left);
  EXPECT_LE(fill.right, spot.right);
  EXPECT_GE(fill.top, spot.top);
  EXPECT_LE(fill.bottom, spot.bottom);
  EXPECT_EQ(preview.At(spot.left, spot.top), 0xFF0000u) << "the spot's outline is not in the line colour";
  EXPECT_EQ(Pixels(preview, 0xFFFFFFu).count, 0) << "white of the spot is left beside the preview's paint";

  // The saved step holds the spot as its reference: found, at its centre.
  app::GeneralSteps_RegisterKinds();
  app::ProgTbx_NewProgram();
  ASSERT_EQ(app::ProgTbx_ReadProgramFile(nullptr, saved.string(), 0), 1) << qntest::ReadAll(saved);
  const app::ProgTbxStepRecord& step = app::ProgTbx_Program().steps[0];
  EXPECT_EQ(step.kind, app::kStepMotionControl);
  EXPECT_EQ(step.settings.motion.motionSetting3, app::kMotionLaserAutoFocus);
  const app::LaserAutoFocusSettings stored = app::ProgTbxStep_LaserSettings(step.settings.motion);
  EXPECT_EQ(stored.referenceFound, 1);
  EXPECT_NEAR(stored.referenceCentroid.x, kSpotLeft + (kSpotSide - 1) / 2.0, 1e-3);
  EXPECT_NEAR(stored.referenceCentroid.y, kSpotBottom + (kSpotSide - 1) / 2.0, 1e-3);

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the pictures are for people to look at
  fs::copy_file(out_ / "preview.ppm", artefacts / "laser_autofocus_preview.ppm", fs::copy_options::overwrite_existing,
                ignored);
  fs::copy_file(out_ / "window.ppm", artefacts / "laser_autofocus_window.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
