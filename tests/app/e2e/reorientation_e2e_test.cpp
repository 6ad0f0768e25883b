// A Part Reorientation program on a five-axis stage ("None": positions kept
// by the program), run on a virtual X server with the correction-
// coefficients window open. Programs/reorient.prg, written by the test, has
// one Part Reorientation step that adds offsets of 1.5 mm to Dx and Dy and
// nothing to Dz. Before the run the three rows show the same zeros; after
// it Dx and Dy show the same new value and Dz still its zero. The rows are
// compared as the ink of their fields, so no font is assumed.
//
// The window is opened from the Motion Control window's "Settings" menu
// (Part Reorientation, Corrrection Coefficients), clicked open with the
// window at the screen's corner; the toolbox's Run button is found as in
// the toolbox test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "generalsteps/kinds.h"
#include "generalsteps/reorientation_step.h"
#include "platform/gdi.h"
#include "platform/window.h"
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

class ReorientationOnScreen : public qntest::ProgramOnScreen {};

void WriteReorientationProgram(const fs::path& path) {
  app::GeneralSteps_RegisterKinds();
  app::ProgTbx_NewProgram();
  app::ProgTbx_SetDefaultOptions();
  app::ProgTbx_Options().runMode = 1;
  app::ProgTbx_Options().iterationCount = 1;
  app::ProgTbxProgram& p = app::ProgTbx_Program();
  p.stepCount = 1;
  app::ProgTbxStepRecord& step = p.steps[0];
  step.kind = app::kStepPartReorientation;
  step.settings.reorientation.partReorientationSetting = app::kReoAddOffsets;
  step.settings.reorientation.reorientationValue1 = 0.0015f;
  step.settings.reorientation.reorientationValue2 = 0.0015f;
  ASSERT_EQ(app::ProgTbx_WriteProgramFile(nullptr, path.string()), 1);
}

// "x y w h" of the value field of row k (0 Dx ... 5 Rz) inside the
// window's X window, inset by the border, as the window lays it out from
// the desktop font's metrics below its menu band.
std::string RowField(int k) {
  plat::InitWindowing();
  double cw = 8, ch = 16;
  plat::TextMetrics tm;
  if (plat::Dc* dc = plat::GetDc(nullptr)) {
    if (plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) cw = tm.aveCharWidth, ch = tm.height;
    plat::ReleaseDc(nullptr, dc);
  }
  const int top = plat::GetSystemMetrics(plat::kSmCyMenu);
  const double y = (0.5 + 3.5 + 1.5 * k) * ch;
  return std::to_string(static_cast<int>(25 * cw) + 3) + " " + std::to_string(static_cast<int>(y) + top + 3) + " " +
         std::to_string(static_cast<int>(12 * cw) - 6) + " " + std::to_string(static_cast<int>(1.25 * ch) - 6);
}

TEST_F(ReorientationOnScreen, TheWindowShowsTheCoefficientsTheProgramComputed) {
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary)
      << qntest::StepperStationFile(5, [] { app::MotionControl_Config().controllerType = app::kControllerNone; });
  fs::create_directories(program_ / "Programs");
  const fs::path programFile = program_ / "Programs" / "reorient.prg";
  WriteReorientationProgram(programFile);
  const std::string dx = "'" + RowField(0) + "'", dy = "'" + RowField(1) + "'", dz = "'" + RowField(2) + "'";
  const std::string geometry = (out_ / "geometry").string();

  auto results = Run(
      qntest::ToolboxScript() + std::string(qntest::kMotionWindowHelpers) +
          "rink() {\n"
          "  import -window \"$r\" -depth 8 ppm:- 2>/dev/null |\n"
          "    convert - -crop \"${3}x${4}+${1}+${2}\" +repage -colorspace gray -threshold 50% -trim +repage pbm:- \\\n"
          "    > \"$out/.rink\" 2>/dev/null && [ -s \"$out/.rink\" ] && cksum < \"$out/.rink\"\n"
          "}\n"
          "rows_same() { local a b; a=$(rink $1) && b=$(rink $2) && [ \"$a\" = \"$b\" ]; }\n"
          "rows_other() { local a b; a=$(rink $1) && b=$(rink $2) && [ \"$a\" != \"$b\" ]; }\n"
          "computed() { rows_same " + dx + " " + dy + " && rows_other " + dx + " " + dz + "; }\n"
          "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "focus \"$main\"\n"
          "open_toolbox\n"
          "xdotool windowraise \"$t\"; focus \"$t\"; bar_keys \"$t\" Down o\n"
          "if find_dialog '^Open a Program file$' > /dev/null; then note open yes\n"
          "  enter_file '^Open a Program file$' '" + programFile.string() + "'\n"
          "fi\n"
          "wait_title \"$t\" ' - reorient.prg$' && note loaded yes\n"
          "r=\n"
          "if open_window; then\n"
          "  note motion yes\n"
          "  xdotool windowmove --sync \"$m\" 0 0; xdotool windowraise \"$m\"; wait_keys \"$m\"\n"
          "  open_menu 20 8 && xdotool key p c\n"
          "  if r=$(find_window '^Part Reorientation: Correction Coefficients$'); then\n"
          "    note window yes\n"
          "    xdotool windowmove --sync \"$r\" 20 600\n"
          "    await \"$event_wait\" 'the zero rows' rows_same " + dx + " " + dz + " && note zeros yes\n"
          "  fi\n"
          "fi\n"
          "xdotool windowraise \"$t\"; focus \"$t\"\n"
          "run_program && note ran yes\n"
          "if [ -n \"$r\" ]; then\n"
          "  xdotool windowraise \"$r\"\n"
          "  await \"$event_wait\" 'Dx and Dy to show the offsets, Dz its zero' computed && note computed yes\n"
          "  shot window \"$r\"\n"
          "fi\n"
          "focus \"$main\"; xdotool key ctrl+q\n"
          "answer_yes_and_wait\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "motion"), "yes") << output;
  EXPECT_EQ(One(results, "window"), "yes") << output;
  EXPECT_EQ(One(results, "zeros"), "yes") << output;
  EXPECT_EQ(One(results, "open"), "yes") << output;
  EXPECT_EQ(One(results, "loaded"), "yes") << output;
  EXPECT_EQ(One(results, "ran"), "yes") << output;
  EXPECT_EQ(One(results, "computed"), "yes") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "window.ppm", artefacts / "reorientation_window.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
