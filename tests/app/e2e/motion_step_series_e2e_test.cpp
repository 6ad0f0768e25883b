// A Motion Control step's series of points read from a coordinate data file
// as a user does, on a virtual X server, with two axes on controller
// "None": step 1's settings, "Step through series of points", "Read in
// coordinate data" with a file of three points in the current units. The
// dialog then shows the count 3 and point 1: the count's text and the
// point number's are compared, as the ink left after thresholding, with the
// result variable number typed as 3 and as 1; the X target shows what it
// shows again after going to point 2 and back, and not what it showed
// before the file was read. The dialog showing the series is kept as a
// screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "generalsteps/ids_motion.h"
#include "stagestate/stage_model.h"
#include "platform/dialogs.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;

class MotionStepSeriesOnVirtualScreen : public qntest::ProgramOnScreen {};

// "X Y W H" of the text inside an edit of the settings dialog (its border
// left out), from the template.
std::string TextBox(int id) {
  plat::DialogTemplate t;
  if (!plat::FindDialogTemplate(app::kMotionStepDialog, &t)) return "0 0 1 1";
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id)
      return std::to_string(item.x * bx / 4 + 3) + " " + std::to_string(item.y * by / 8 + 3) + " " +
             std::to_string(item.cx * bx / 4 - 6) + " " + std::to_string(item.cy * by / 8 - 6);
  return "0 0 1 1";
}

TEST_F(MotionStepSeriesOnVirtualScreen, ReadInCoordinateDataShowsTheCountAndPointOne) {
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary)
      << qntest::StepperStationFile(2, [] { app::MotionControl_Config().controllerType = app::kControllerNone; });
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  const fs::path points = dir_ / "points.txt";
  std::ofstream(points, std::ios::binary) << "1.5 2.5\n3 4\n5 6\n";

  auto in = [](int id) { return qntest::In(app::kMotionStepDialog, id); };
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepMotionControl));
  const std::string settings = "'^Select Axes and Target Coordinates$'";
  const std::string count = TextBox(app::kMcPointCount), number = TextBox(app::kMcPointNumber),
                    variable = TextBox(app::kMcVariable), x = TextBox(app::kMcTarget);
  // Each click waits for the dialog to show its effect, so that the X
  // target's ink before the file is read is taken after the series
  // operation showed its point. A number typed into the variable field is
  // compared once the Tab has taken the caret away: a caret is ink too, and
  // on a loaded machine every capture of a failing run, each some seconds
  // apart, caught it drawn.
  auto results = Run(
      qntest::ToolboxScript() +
      "ink() {\n"
      "  import -window \"$d\" -depth 8 ppm:- 2>/dev/null |\n"
      "    convert - -crop \"${3}x${4}+${1}+${2}\" +repage -colorspace gray -threshold 50% -trim +repage pbm:- \\\n"
      "    > \"$out/.ink\" 2>/dev/null && [ -s \"$out/.ink\" ] && cksum < \"$out/.ink\"\n"
      "}\n"
      "same_ink() { local a b; a=$(ink $1) && b=$(ink $2) && [ \"$a\" = \"$b\" ]; }\n"
      "ink_is() { [ \"$(ink $1)\" = \"$2\" ]; }\n"
      "ink_is_not() { local a; a=$(ink $1) && [ \"$a\" != \"$2\" ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      "selector 0 \"" + radio + "\" " + settings + " && {\n"
      "  click_changes \"$d\" " + in(app::kMcOperation + 4) + "\n"
      "  click_changes \"$d\" " + in(app::kMcSetResultVariable) + "\n"
      "  before=$(ink " + x + ")\n"
      "  click \"$d\" \"" + in(app::kMcReadCoordinates) + "\"\n"
      "  enter_file '^Open a file with the coordinate data$' '" + points.string() + "'\n"
      "  f=$(find_dialog '^Specify the Format of the Coordinate Data File$') && {\n"
      "    xdotool key Return; wait_gone '^Specify the Format of the Coordinate Data File$'; }\n"
      "  focus \"$d\"\n"
      "  await \"$event_wait\" 'X to show point 1' ink_is_not \"" + x + "\" \"$before\" && note x_changed yes\n"
      "  first=$(ink " + x + ")\n"
      "  set_field \"$d\" \"" + in(app::kMcVariable) + "\" 3; xdotool key Tab\n"
      "  await \"$event_wait\" 'the count to read 3' same_ink \"" + count + "\" \"" + variable + "\" && note count_three yes\n"
      "  set_field \"$d\" \"" + in(app::kMcVariable) + "\" 1; xdotool key Tab\n"
      "  await \"$event_wait\" 'the point number to read 1' same_ink \"" + number + "\" \"" + variable + "\" && note point_one yes\n"
      "  shot series \"$d\"\n"
      "  convert \"$out/series.ppm\" 'png:" + (artefacts / "motion_step_series.png").string() + "'\n"
      "  click \"$d\" \"" + qntest::In(app::kMotionStepDialog, app::kMcPointSpin, 5, 4) + "\"\n"
      "  await \"$event_wait\" 'X to show point 2' ink_is_not \"" + x + "\" \"$first\" && note x_second yes\n"
      "  click \"$d\" \"" + qntest::In(app::kMotionStepDialog, app::kMcPointSpin, 5, 16) + "\"\n"
      "  await \"$event_wait\" 'X to show point 1 again' ink_is \"" + x + "\" \"$first\" && note x_first_again yes\n"
      "  focus \"$d\"; xdotool key Escape; wait_gone " + settings + "\n"
      "  focus \"$s\"; xdotool key Escape; wait_gone '^Program Toolbox: Select Tool$'; }\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(One(results, "x_changed"), "yes") << output;
  EXPECT_EQ(One(results, "count_three"), "yes") << output;
  EXPECT_EQ(One(results, "point_one"), "yes") << output;
  EXPECT_EQ(One(results, "x_second"), "yes") << output;
  EXPECT_EQ(One(results, "x_first_again"), "yes") << output;
}

}  // namespace
