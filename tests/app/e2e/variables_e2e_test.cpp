// Programs that work with variables and the data file, on a virtual X
// server.
//
// A program that names its saved image by a string variable: a Set Numerical & String Variables step, made with the kind
// selector, sets string variable 1 to "lot42"; a Save Image to Disk step
// names its file by that variable. After Run the folder holds lot42.BMP,
// and the settings dialog showed the string variable's choice as clicked.
//
// The toolbox's buttons are found as in the toolbox test: this executable,
// started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program and writes
// their screen positions. Dialog controls are clicked where their templates
// put them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "generalsteps/ids.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;

class VariablesOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(VariablesOnVirtualScreen, AStringVariableSetByAStepNamesTheSavedImage) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path saved = dir_ / "saved";
  fs::create_directories(saved);

  auto in = [](const char* dialog, int id) { return qntest::In(dialog, id); };
  auto radio = [](int kind) { return qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  const std::string geometry = (out_ / "geometry").string();
  const std::string title = "'^Numerical And String Variables$'";
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      // Step 1: string variable 1 set directly to lot42.
      "selector 0 \"" + radio(app::kStepVariables) + "\" " + title + " && {\n"
      "  shot numerical \"$d\"\n"
      "  click \"$d\" \"" + in(app::kSetVariablesDialog, app::kVarString) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kSetVariablesDialog, app::kVarValueText) + "\" lot42\n"
      "  wait_dark " + in(app::kSetVariablesDialog, app::kVarValueText) + " 30 8 \"$d\"; shot string \"$d\"\n"
      "  ok_both " + title + "; }\n"
      // Step 2: the image saved under the variable's text.
      "selector 1 \"" + radio(app::kStepSaveImage) + "\" '^Save Image To Disk - Settings$' && {\n"
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveFolder) + "\" '" + saved.string() + "'\n"
      "  click \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveUseVariable) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveVariableNumber) + "\" 1\n"
      "  ok_both '^Save Image To Disk - Settings$'; }\n"
      "iterations 1\n"
      "run_program\n"
      "note files \"$(ls '" + saved.string() + "' | tr '\\n' ' ')\"\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "options"), "(none)") << output;
  EXPECT_EQ(One(results, "files"), "lot42.BMP ") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Choosing a string variable changed what the dialog shows (the radios
  // and the groups it enables, the typed text).
  qntest::Image numerical, string;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "numerical.ppm", &numerical)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "string.ppm", &string)) << output;
  ASSERT_EQ(numerical.rgb.size(), string.rgb.size());
  size_t differing = 0;
  for (size_t i = 0; i < numerical.rgb.size(); i += 3)
    if (numerical.rgb[i] != string.rgb[i] || numerical.rgb[i + 1] != string.rgb[i + 1]) ++differing;
  EXPECT_GT(differing, 50u) << "the dialog did not change when the string variable was chosen";
}

// The operator's data file and a program's own: File > Data > Open starts
// op.txt; a program opens run.txt (Overwrite) with a Data File step, saves
// an image (whose line goes into the data file) and closes it with another. The run leaves run.txt behind and gives the
// operator's file back: File > Data's Close is enabled again afterwards.
TEST_F(VariablesOnVirtualScreen, AProgramsDataFileStepsLeaveTheOperatorsFileOpenAfterTheRun) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path operatorFile = dir_ / "op.txt";
  const fs::path runFile = dir_ / "run.txt";
  auto in = [](const char* dialog, int id) { return qntest::In(dialog, id); };
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepDataFile));
  const std::string saveRadio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepSaveImage));
  const fs::path saved = dir_ / "saved";
  fs::create_directories(saved);
  const std::string title = "'^Data File$'";
  const std::string geometry = (out_ / "geometry").string();
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // Before anything is open: Close is grey.
      "wait_keys \"$main\"; data_item 75; shot closed; xdotool key Escape Escape; wait_no_menu\n"
      "xdotool mousemove 600 700 click 1\n"
      "open_data_file '" + operatorFile.string() + "'\n"
      "[ -f '" + operatorFile.string() + "' ] && note operator opened\n"
      "open_toolbox\n"
      "selector 0 \"" + radio + "\" " + title + " && {\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfOpen) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kDataFileDialog, app::kDfFile) + "\" '" + runFile.string() + "'\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfOverwrite) + "\"\n"
      "  ok_both " + title + "; }\n"
      // A saved image, a step's line of the data file.
      "selector 1 \"" + saveRadio + "\" '^Save Image To Disk - Settings$' && {\n"
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveFolder) + "\" '" + saved.string() + "'\n"
      // OK refuses a file that its extension alone would name.
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveFileName) + "\" part\n"
      "  ok_both '^Save Image To Disk - Settings$'; }\n"
      "selector 2 \"" + radio + "\" " + title + " && {\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfClose) + "\"\n"
      "  ok_both " + title + "; }\n"
      "iterations 1\n"
      "run_program\n"
      "[ -f '" + runFile.string() + "' ] && note run written\n"
      // After the run: the operator's file is open again, so Close is enabled.
      "focus \"$main\"; data_item 75; shot reopened; xdotool key Escape Escape; wait_no_menu\n"
      // Out of the menu bar with a click on the empty client area.
      "xdotool mousemove 600 700 click 1\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "operator"), "opened") << output;
  for (const char* step : {"settings0", "settings1", "settings2"})
    EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "options"), "(none)") << output;
  EXPECT_EQ(One(results, "run"), "written") << output;
  // The step's line went to the program's file, none to the operator's.
  EXPECT_NE(qntest::ReadAll(runFile).find("Saved image: " + saved.string()), std::string::npos) << qntest::ReadAll(runFile);
  EXPECT_EQ(qntest::ReadAll(operatorFile), "");
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Close's row of the pop-up: grey text before op.txt was opened, dark
  // text after the run gave op.txt back.
  qntest::Image closed, reopened;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "closed.ppm", &closed)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "reopened.ppm", &reopened)) << output;
  auto darkInCloseRow = [](const qntest::Image& shot) {
    int dark = 0;
    for (int y = 90; y <= 106; ++y)
      for (int x = 150; x < 250; ++x) dark += qntest::Luma(shot.At(x, y)) < 70;
    return dark;
  };
  EXPECT_LT(darkInCloseRow(closed), 5) << "Close was not grey before a data file was open";
  EXPECT_GT(darkInCloseRow(reopened), 20) << "Close is not enabled after the run: the operator's file stayed closed";
}

}  // namespace
