// A station with stage hardware (two axes, no controller) whose root folder
// has no "qnZoZuza.tsc": the start-up asks for the toggle-switch panel
// before the main window opens; OK with the panel present writes the file,
// and the next start reads it and asks nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/product.h"
#include "motion/ids.h"
#include "stagestate/stage_model.h"
#include "platform/messages.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class ToggleSwitchOnScreen : public qntest::ProgramOnScreen {};

TEST_F(ToggleSwitchOnScreen, AMissingPanelFileIsAskedForAtStartUpAndWritten) {
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary)
      << qntest::StepperStationFile(2, [] { app::MotionControl_Config().controllerType = app::kControllerNone; });
  fs::remove(program_ / "qnZoZuza.tsc");
  auto at = [](int id) { return qntest::DialogPoint(app::kToggleSwitchDialog, id, 0, 0, 4, 4); };
  const std::string file = (program_ / "qnZoZuza.tsc").string();

  auto results = Run(
      // A click that the dialog answers: its look changes.
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if d=$(find_dialog '^Motion Control: Toggle Switch Controller$'); then\n"
      "  note asked yes\n"
      "  click_changes \"$d\" " + at(app::kTsPresent) + "\n"
      "  click_changes \"$d\" " + at(app::kTsPauseResume) + "\n"
      "  shot panel \"$d\"\n"
      "  xdotool mousemove --window \"$d\" " + at(plat::kIdOk) + " click 1\n"
      "  wait_gone '^Motion Control: Toggle Switch Controller$'\n"
      "else note asked no; fi\n"
      "main=$(find_main) || no_main\n"
      "if wait_file '" + file + "'; then note written yes; fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "if is_shown '^Motion Control: Toggle Switch Controller$'; then note asked_again yes; "
      "else note asked_again no; fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "asked"), "yes") << output;
  EXPECT_EQ(One(results, "written"), "yes") << output;
  EXPECT_EQ(One(results, "asked_again"), "no") << output;
  EXPECT_EQ(results["exit"], (std::vector<std::string>{"0", "0"})) << output;
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "panel.ppm", artefacts / "toggle_switch_panel.ppm", fs::copy_options::overwrite_existing,
                ignored);
  // Present, X on 0/1 and Y on 2/3 from base 0, the pause input next.
  EXPECT_EQ(qntest::ReadAll(program_ / "qnZoZuza.tsc"), app::App_FileHeader() + "1\r\n0\r\n1\r\n2\r\n3\r\n1\r\n4\r\n");
}

}  // namespace
