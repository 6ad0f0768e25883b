// A program that moves the stage, run on a virtual X server. The station
// has two axes on the built-in stepper controller (the controller
// simulator on COM2), so a move really moves; Programs/motion.prg, written
// by the test, has two Motion Control steps: "Add offset" X 1.0 mm, then
// "Move" X 2.0 mm. Opened from the Program Toolbox's File menu and run
// once, it leaves X at 3 mm, which the Motion Control window's X position
// field then shows: its ink is compared with X's Go To field holding the
// same value as the window formats it (the program starts in inches).
//
// The toolbox's Run button is found as in the toolbox test: this
// executable, started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program
// and writes the buttons' screen positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "generalsteps/kinds.h"
#include "generalsteps/motion_step_run.h"
#include "motion/motion_control.h"
#include "settings/units.h"
#include "support/briskctl_peer.h"
#include "support/motion_window_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"
#include "support/toolbox_script.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {
namespace fs = std::filesystem;

class MotionStepOnScreen : public qntest::ProgramOnScreen {};

// Step 1 adds 1 mm to X's offset, step 2 moves X to 2 mm; run once.
void WriteMotionProgram(const fs::path& path) {
  app::GeneralSteps_RegisterKinds();
  app::ProgTbx_NewProgram();
  app::ProgTbx_SetDefaultOptions();
  app::ProgTbx_Options().runMode = 1;
  app::ProgTbx_Options().iterationCount = 1;
  app::ProgTbxProgram& p = app::ProgTbx_Program();
  p.stepCount = 2;
  for (int i = 0; i < 2; ++i) {
    app::ProgTbxStepRecord& step = p.steps[static_cast<size_t>(i)];
    step.kind = app::kStepMotionControl;
    step.settings.motion.pointAxisSelectionFlag.fill(0);
    step.settings.motion.pointAxisSelectionFlag[0] = 1;
  }
  p.steps[0].settings.motion.motionSetting3 = app::kMotionAddOffset;
  p.steps[0].settings.motion.pointOffset3[0] = 0.001f;
  p.steps[1].settings.motion.motionSetting3 = app::kMotionMove;
  p.steps[1].settings.motion.pointTargetPosition[0] = 0.002f;
  ASSERT_EQ(app::ProgTbx_WriteProgramFile(nullptr, path.string()), 1);
}

TEST_F(MotionStepOnScreen, AddOffsetThenMoveLeavesXAtTheSumInTheMotionControlWindow) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  fs::create_directories(program_ / "Programs");
  const fs::path programFile = program_ / "Programs" / "motion.prg";
  WriteMotionProgram(programFile);
  // 3 mm as the window writes X in the program's starting unit.
  app::Units_SetUnits(app::kUnitInch, app::kAngleDegrees);
  const std::string expected =
      app::MotionControl_FormatAxisValue(0, 0.003f * app::Units_GetLinearFactor(app::kUnitInch));
  const qntest::MotionWindowPoints at;
  const std::string xPos = "'" + at.PositionField(1) + "'", xTarget = "'" + at.TargetField(1) + "'";
  const std::string geometry = (out_ / "geometry").string();

  // The typed go-to value is compared once the Tab has taken the caret out
  // of its field: a caret is ink too, and on a loaded machine every capture
  // of a failing run, each some seconds apart, caught it drawn.
  auto results = Run(
      qntest::ToolboxScript() + std::string(qntest::kMotionWindowHelpers) +
          "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "open_toolbox\n"
          "xdotool windowraise \"$t\"; focus \"$t\"; bar_keys \"$t\" Down o\n"
          "if find_dialog '^Open a Program file$' > /dev/null; then note open yes\n"
          "  enter_file '^Open a Program file$' '" + programFile.string() + "'\n"
          "fi\n"
          "wait_title \"$t\" ' - motion.prg$' && note loaded yes\n"
          "run_program && note ran yes\n"
          "if open_window; then\n"
          "  note window yes\n"
          "  xdotool windowmove --sync \"$m\" 300 200; wait_keys \"$m\"\n"
          "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type '" + expected + "'; xdotool key Tab\n"
          "  await \"$event_wait\" 'X to read " + expected + "' same_ink " + xPos + " " + xTarget +
          " && note x_at_sum yes\n"
          "  shot window \"$m\"\n"
          "fi\n"
          "focus \"$main\"; xdotool key ctrl+q\n"
          "answer_yes_and_wait\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "open"), "yes") << output;
  EXPECT_EQ(One(results, "loaded"), "yes") << output;
  EXPECT_EQ(One(results, "ran"), "yes") << output;
  EXPECT_EQ(One(results, "window"), "yes") << output;
  EXPECT_EQ(One(results, "x_at_sum"), "yes") << "X should read " << expected << "\n" << peer.Transcript() << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "window.ppm", artefacts / "motion_step_window.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
