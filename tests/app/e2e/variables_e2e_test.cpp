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
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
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

  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) {
    return qntest::DialogPoint(dialog, id, 0, 0, dx, dy);
  };
  auto radio = [&](int kind) { return in(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  const std::string geometry = (out_ / "geometry").string();
  const std::string title = "'^Numerical And String Variables$'";
  auto results = Run(
      "at() { i=0; while [ ! -f \"$out/geometry\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done;"
      " sed -n \"s/^$1 \\([0-9-]*\\) \\([0-9-]*\\) .*/\\1 \\2/p\" \"$out/geometry\"; }\n"
      "click() { xdotool mousemove --window \"$1\" $2 click 1; sleep 0.3; }\n"
      "set_field() { click \"$1\" \"$2\"; xdotool key ctrl+a; xdotool type --delay 10 \"$3\"; sleep 0.2; }\n"
      "selector() { xdotool mousemove $(at qb$1) click 1\n"
      "  s=$(find_window '^Program Toolbox: Select Tool$') || { note selector$1 none; return 1; }\n"
      "  sleep 0.7; click \"$s\" \"$2\"; click \"$s\" \"" + in(app::kSelectorDialog, app::kSelSettings, 20, 6) + "\"\n"
      "  d=$(find_window \"$3\") || { note settings$1 none; return 1; }\n"
      "  note settings$1 open; sleep 0.7\n"
      "}\n"
      "ok_both() { xdotool key Return; wait_gone \"$1\"; sleep 0.5; xdotool windowfocus \"$s\"; sleep 0.3;"
      " xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'; sleep 0.5; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1; xdotool key ctrl+x\n"
      "t=$(find_window '^Program Toolbox') || { note toolbox none; kill $pid; exit 90; }\n"
      "xdotool windowmove \"$t\" 760 60; rm -f \"$out/geometry\"; sleep 1.5\n"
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
      "xdotool windowfocus \"$t\"; sleep 0.3\n"
      "xdotool key F10; sleep 0.5; xdotool key Right Right; sleep 0.3; xdotool key Down; sleep 0.5; xdotool key Return\n"
      "if o=$(find_window '^Program Toolbox Options$'); then sleep 0.7\n"
      "  click \"$o\" \"" + in(app::kOptionsDialog, app::kOptPredetermined) + "\"\n"
      "  set_field \"$o\" \"" + in(app::kOptionsDialog, app::kOptIterations) + "\" 1\n"
      "  xdotool key Return; wait_gone '^Program Toolbox Options$'\n"
      "else note options none; fi\n"
      "sleep 0.5; xdotool mousemove $(at run) click 1\n"
      "i=0; while [ ! -f '" + (saved / "lot42.BMP").string() + "' ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n"
      "sleep 1\n"
      "note files \"$(ls '" + saved.string() + "' | tr '\\n' ' ')\"\n"
      "xdotool key ctrl+q\n"
      "if c=$(find_window '^Confirm$'); then xdotool key Return; fi\n"
      "sleep 1; xdotool key Return; wait \"$pid\"; note exit $?\n",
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
