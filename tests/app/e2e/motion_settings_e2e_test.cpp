// A station with the built-in stepper controller on COM2 and three axes X,
// Y, Z, the third one able to auto-focus, used as a new user would:
// Settings > Motion control settings..., running velocity 1.5 rev/s on
// axis 1 and OK send the new velocity to the controller; reopened on axis
// 3, "Set" and two clicks on the image draw its auto-focus region, which
// OK keeps; one movement condition set up and accepted is there when its
// dialog opens again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "motion/ids.h"
#include "stagestate/stage_model.h"
#include "platform/dialogs.h"
#include "support/briskctl_peer.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class MotionSettingsOnScreen : public qntest::ProgramOnScreen {};

// "x y w h" in pixels of a control of a template, for a crop.
std::string Box(const std::string& templateName, int id) {
  plat::DialogTemplate t;
  if (!plat::FindDialogTemplate(templateName, &t)) return "0 0 1 1";
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id)
      return std::to_string(item.x * bx / 4) + " " + std::to_string(item.y * by / 8) + " " +
             std::to_string(item.cx * bx / 4) + " " + std::to_string(item.cy * by / 8);
  return "0 0 1 1";
}

TEST_F(MotionSettingsOnScreen, VelocityRegionAndConditionsAsANewUserSetsThem) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XYZ"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary)
      << qntest::StepperStationFile(3, [] { app::MotionControl_AxisRecord(2).canAutoFocus = 1; });

  const std::string settings = app::kMotionSettingsDialog;
  const std::string conditions = app::kMovementConditionsDialog;
  auto at = [](const std::string& dialog, int id, int dx, int dy) { return qntest::DialogPoint(dialog, id, 0, 0, dx, dy); };
  const std::string transcript = peer.TranscriptPath();

  auto results = Run(
      // A click in window $1 at ($2, $3), then until the window looks other.
      // Settings (the sixth menu); Up from its first item wraps round to
      // its last one, Manage Machines..., and Up again gives Motion control
      // settings...
      "open_settings() {\n"
      "  wait_keys \"$main\"\n"
      "  bar_keys \"$main\" Right Right Right Right Right Down; wait_menu\n"
      "  xdotool key Up Up Return; wait_no_menu\n"
      "  d=$(find_dialog '^Motion Control Settings$')\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_settings; then\n"
      "  note opened yes\n"
      "  xdotool mousemove --window \"$d\" " + at(settings, app::kMsVelocity, 10, 6) + " click 1\n"
      "  xdotool key ctrl+a; xdotool type 1.5\n"
      "  xdotool mousemove --window \"$d\" " + at(settings, plat::kIdOk, 8, 8) + " click 1\n"
      "  wait_gone '^Motion Control Settings$' && note closed yes\n"
      "  wait_text XD6 '" + transcript + "'\n"
      "fi\n"
      // Axis 3, "Set", then upper right and lower left of the start-up
      // image (320 x 240 at the client's origin): the region in red.
      "if open_settings; then\n"
      "  click_changes \"$d\" " + at(settings, app::kMsAxisNumberSpin, 4, 3) + "\n"
      "  click_changes \"$d\" " + at(settings, app::kMsAxisNumberSpin, 4, 3) + "\n"
      "  click_changes \"$d\" " + at(settings, app::kMsRoiSet, 10, 7) + "\n"
      "  xdotool mousemove 250 60 click 1 mousemove 60 200 click 1 mousemove 700 100\n"
      "  wait_pixel 155 60 FF0000 && wait_pixel 155 200 FF0000 && note region_drawn yes\n"
      "  shot region; shot dialog \"$d\"\n"
      "  xdotool mousemove --window \"$d\" " + at(settings, plat::kIdOk, 8, 8) + " click 1\n"
      "  wait_gone '^Motion Control Settings$'; wait_pixel_not 155 60 FF0000\n"
      "fi\n"
      // Opened again on axis 3, the kept region is drawn again.
      "if open_settings; then\n"
      "  wait_pixel 155 60 FF0000 && wait_pixel 60 130 FF0000 && note region_kept yes\n"
      "  click_changes \"$d\" " + at(settings, app::kMsApplyConditions, 4, 4) + "\n"
      "  xdotool mousemove --window \"$d\" " + at(settings, app::kMsSetupConditions, 10, 7) + " click 1\n"
      "  if c=$(find_dialog '^Setup Axis Movement Conditions$'); then\n"
      "    note none_shown \"$(settled_region \"$c\" " + Box(conditions, app::kMcoCondition) + ")\"\n"
      "    click_changes \"$c\" " + at(conditions, app::kMcoCountSpin, 4, 3) + "\n"
      "    note one_shown \"$(settled_region \"$c\" " + Box(conditions, app::kMcoCondition) + ")\"\n"
      "    xdotool mousemove --window \"$c\" " + at(conditions, plat::kIdOk, 8, 8) + " click 1\n"
      "    wait_closed \"$c\"\n"
      "  fi\n"
      "  xdotool mousemove --window \"$d\" " + at(settings, app::kMsSetupConditions, 10, 7) + " click 1\n"
      "  if c=$(find_dialog '^Setup Axis Movement Conditions$'); then\n"
      "    note reopened_shown \"$(settled_region \"$c\" " + Box(conditions, app::kMcoCondition) + ")\"\n"
      "    xdotool mousemove --window \"$c\" " + at(conditions, plat::kIdCancel, 8, 8) + " click 1\n"
      "    wait_closed \"$c\"\n"
      "  fi\n"
      "  xdotool mousemove --window \"$d\" " + at(settings, plat::kIdOk, 8, 8) + " click 1\n"
      "  wait_gone '^Motion Control Settings$'\n"
      "fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "opened"), "yes") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Start-up sent 3 rev/s as 32 microsteps (XD5); OK sends 1.5 rev/s as 64
  // microsteps of the same velocity word.
  const std::string sent = peer.Transcript();
  EXPECT_NE(sent.find("XD6\nXV19200\n"), std::string::npos) << sent;

  EXPECT_EQ(One(results, "region_drawn"), "yes") << output;
  EXPECT_EQ(One(results, "region_kept"), "yes") << output;
  const std::string none = One(results, "none_shown"), one = One(results, "one_shown");
  EXPECT_NE(none, one) << "adding a condition changed nothing\n" << output;
  EXPECT_EQ(One(results, "reopened_shown"), one) << "the condition was not kept\n" << output;

  qntest::Image region;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "region.ppm", &region)) << output;
  // The region's frame: its top and bottom edges between the clicks.
  int red = 0;
  for (int x = 70; x < 240; ++x) red += (region.At(x, 60) == 0xFF0000u) + (region.At(x, 200) == 0xFF0000u);
  EXPECT_GE(red, 2 * 160) << "no frame between the clicked corners";

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the pictures are for people to look at
  fs::copy_file(out_ / "region.ppm", artefacts / "motion_settings_region.ppm", fs::copy_options::overwrite_existing,
                ignored);
  fs::copy_file(out_ / "dialog.ppm", artefacts / "motion_settings.ppm", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
