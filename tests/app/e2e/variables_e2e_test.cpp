// A program that names its saved image by a string variable, on a virtual X
// server: a Set Numerical & String Variables step, made with the kind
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
#include "toolbox/ids.h"
#include "toolbox/kind_selector.h"
#include "toolbox/step_record.h"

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
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1; open_toolbox\n"
      // Step 1: string variable 1 set directly to lot42.
      "selector 0 \"" + radio(app::kStepVariables) + "\" " + title + " && {\n"
      "  shot numerical\n"
      "  click \"$d\" \"" + in(app::kSetVariablesDialog, app::kVarString) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kSetVariablesDialog, app::kVarValueText) + "\" lot42\n"
      "  shot string\n"
      "  ok_both " + title + "; }\n"
      // Step 2: the image saved under the variable's text.
      "selector 1 \"" + radio(app::kStepSaveImage) + "\" '^Save Image To Disk - Settings$' && {\n"
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveFolder) + "\" '" + saved.string() + "'\n"
      "  click \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveUseVariable) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kSaveImageDialog, app::kSaveVariableNumber) + "\" 1\n"
      "  ok_both '^Save Image To Disk - Settings$'; }\n"
      "iterations 1\n"
      "sleep 0.5; xdotool mousemove $(at run) click 1\n"
      "i=0; while [ ! -f '" + (saved / "lot42.BMP").string() + "' ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n"
      "sleep 1\n"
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

}  // namespace
