// A station with the built-in stepper controller on COM2 and three axes,
// used as a new user would: Settings > Motion control settings..., running
// velocity 1.5 rev/s on axis 2 and OK; File > Setup > Save as... "m" writes
// it as axis 2's first line of the per-axis block. That file with 2.5 there
// becomes Setups/Startup.set; after a restart the settings dialog opened on
// axis 2 shows 2.5, which its OK keeps and the next save writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "motion/ids.h"
#include "platform/dialogs.h"
#include "support/briskctl_peer.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/setup_file_script.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class MotionSetupOnScreen : public qntest::ProgramOnScreen {};

// Axis 2's first line: after the fast jog line, its empty line and axis 1's
// 13 lines.
std::string Axis2Velocity(const fs::path& setup) {
  const std::vector<std::string> lines = qntest::ReadLines(setup);
  for (size_t i = 0; i + 15 < lines.size(); ++i)
    if (lines[i].rfind("Motion control settings fast jog velocity (rev/s): ", 0) == 0) return lines[i + 15];
  return "(no per-axis block)";
}

TEST_F(MotionSetupOnScreen, Axis2VelocityIsSavedAndReadAtTheNextStart) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XYZ"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(3);

  const std::string settings = app::kMotionSettingsDialog;
  auto at = [&](int id, int dx, int dy) { return qntest::DialogPoint(settings, id, 0, 0, dx, dy); };

  auto results = Run(
      qntest::SetupFileScript() +
      // Settings (the sixth menu): Up from its first item wraps round to
      // Manage Machines..., Up again to Motion control settings...; then the
      // axis number's upper arrow once.
      "open_axis2() {\n"
      "  wait_keys \"$main\"\n"
      "  bar_keys \"$main\" Right Right Right Right Right Down; wait_menu\n"
      "  xdotool key Up Up Return; wait_no_menu\n"
      "  d=$(find_dialog '^Motion Control Settings$') || return 1\n"
      "  click_changes \"$d\" " + at(app::kMsAxisNumberSpin, 4, 3) + "\n"
      "}\n"
      "ok_settings() {\n"
      "  xdotool mousemove --window \"$d\" " + at(plat::kIdOk, 8, 8) + " click 1\n"
      "  wait_gone '^Motion Control Settings$'\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_axis2; then\n"
      "  note first_dialog yes\n"
      "  xdotool mousemove --window \"$d\" " + at(app::kMsVelocity, 10, 6) + " click 1\n"
      "  xdotool key ctrl+a; xdotool type 1.5\n"
      "  ok_settings\n"
      "fi\n"
      "saved_setup m\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      // Axis 2's first line is 15 below the fast jog line: its empty line,
      // then axis 1's 13 lines.
      "n=$(grep -n '^Motion control settings fast jog velocity' \"$setups/m.Set\" | head -n 1 | cut -d: -f1)\n"
      "sed \"$((n + 15))s/.*/2.5000000000\\r/\" \"$setups/m.Set\" > \"$setups/Startup.set\"\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_axis2; then\n"
      "  note second_dialog yes\n"
      "  shot dialog \"$d\"\n"
      "  ok_settings\n"
      "fi\n"
      "saved_setup again\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "first_dialog"), "yes") << output;
  ASSERT_EQ(One(results, "m"), "open") << output;
  ASSERT_EQ(One(results, "second_dialog"), "yes") << output;
  ASSERT_EQ(One(results, "again"), "open") << output;

  EXPECT_EQ(Axis2Velocity(program_ / "Setups" / "m.Set"), "1.5000000000\r");
  EXPECT_EQ(Axis2Velocity(program_ / "Setups" / "Startup.set"), "2.5000000000\r");
  // The dialog's OK takes what its field shows: 2.5 read at start-up.
  EXPECT_EQ(Axis2Velocity(program_ / "Setups" / "again.Set"), "2.5000000000\r") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "dialog.ppm", artefacts / "motion_setup_axis2.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
