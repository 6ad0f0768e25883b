// A program that asks the operator on a virtual X server: with the kind
// selector of the Program Toolbox, a Data File step opening run.txt
// (overwrite), a Wait step asking "Serial?", a Display Message step saying
// "Done" and a Units step switching to millimetres; then one run. The operator
// types ab12 into "User input:" and confirms "Message:"; the status strip
// then shows the units lines, and run.txt holds the answer.
//
// The toolbox's buttons are found as in the toolbox test: this executable,
// started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program and writes
// their screen positions. Dialog controls are clicked where their templates
// put them.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "generalsteps/ids.h"
#include "generalsteps/ids_flow.h"
#include "settings/ids.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

int Luma(std::uint32_t rgb) { return (((rgb >> 16) & 255) * 3 + ((rgb >> 8) & 255) * 6 + (rgb & 255)) / 10; }

class FlowStepsOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(FlowStepsOnVirtualScreen, TheOperatorAnswersAndTheUnitsSwitch) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path runFile = dir_ / "run.txt";
  auto in = [](const char* dialog, int id) { return qntest::In(dialog, id); };
  auto radio = [](int kind) { return qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  const std::string geometry = (out_ / "geometry").string();
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      // Step 1: open run.txt, overwriting it.
      "selector 0 \"" + radio(app::kStepDataFile) + "\" '^Data File$' && {\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfOpen) + "\"\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfGeneric) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kDataFileDialog, app::kDfFile) + "\" '" + runFile.string() + "'\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfOverwrite) + "\"\n"
      "  ok_both '^Data File$'; }\n"
      // Step 2: ask for the serial number.
      "selector 1 \"" + radio(app::kStepWait) + "\" '^Wait / Operator Input Settings$' && {\n"
      "  click \"$d\" \"" + in(app::kWaitDialog, app::kWaitUserInput) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kWaitDialog, app::kWaitMessage) + "\" 'Serial?'\n"
      "  ok_both '^Wait / Operator Input Settings$'; }\n"
      // Step 3: say it is done.
      "selector 2 \"" + radio(app::kStepDisplayMessage) + "\" '^Display Message Settings$' && {\n"
      "  set_field \"$d\" \"" + in(app::kMessageDialog, app::kMessageText) + "\" Done\n"
      "  ok_both '^Display Message Settings$'; }\n"
      // Step 4: millimetres.
      "selector 3 \"" + radio(app::kStepUnits) + "\" '^Settings : Units$' && {\n"
      "  click \"$d\" \"" + in(app::kUnitsStepDialog, app::kUnitsMillimeter) + "\"\n"
      "  ok_both '^Settings : Units$'; }\n"
      // One pass, so the run's end is there to wait for.
      "iterations 1\n"
      "run_start\n"
      "if u=$(find_dialog '^User input:$'); then note ask open\n"
      "  set_field \"$u\" \"" + in(app::kWaitForUserDialog, app::kWaitAnswer) + "\" ab12\n"
      "  xdotool key Return; wait_gone '^User input:$'\n"
      "else note ask none; fi\n"
      "if m=$(find_dialog '^Message:$'); then note message open; shot message; xdotool key Return;"
      " wait_gone '^Message:$'\n"
      "else note message none; fi\n"
      // The Units step after the message: its lines in the status strip.
      "run_end; xdotool mousemove 1200 1000\n"
      "wait_change message 5 850 595 170; shot ran\n"
      "note run \"$(tr -d '\\r' < '" + runFile.string() + "' 2>/dev/null | tr '\\n' '|')\"\n"
      // Leaving with an unsaved program is the toolbox tests' concern (a
      // terminate signal asks about it too): the program is killed here.
      "kill -9 \"$pid\"; wait \"$pid\" 2>/dev/null\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1", "settings2", "settings3"})
    EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "ask"), "open") << output;
  EXPECT_EQ(One(results, "message"), "open") << output;
  EXPECT_EQ(One(results, "run"), "ab12|") << "run.txt, lines joined by |\n" << output;

  // The status strip changed after the message: the Units step's two lines
  // ("Linear dimensions: millimeter", "Angular dimensions: Degrees") are
  // the newest.
  Image message, ran;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "message.ppm", &message)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "ran.ppm", &ran)) << output;
  int stripTop = qntest::kScreenHeight - 1;
  while (stripTop > qntest::kScreenHeight - 200 && ran.At(qntest::kScreenWidth / 2, stripTop) != 0xFFFFFFu) --stripTop;
  ASSERT_GT(stripTop, qntest::kScreenHeight - 200) << "no white strip at the bottom";
  int differs = 0, dark = 0;
  for (int y = stripTop - 50; y <= stripTop; ++y)
    for (int x = 5; x < 600; ++x) {
      differs += message.At(x, y) != ran.At(x, y);
      dark += Luma(ran.At(x, y)) < 100;
    }
  EXPECT_GT(differs, 100) << "the status lines did not change after the Units step";
  EXPECT_GT(dark, 100) << "no text in the status strip";
}

// A one-step program of Pause Program, as the dialog makes it (asking
// first): Run, Yes. The run waits paused with "Resume" offered (its caption
// drawn dark, not greyed); a click on it ends the run and the button greys;
// Run is taken again and asks again.
TEST_F(FlowStepsOnVirtualScreen, APauseStepAtTheEndOffersResumeUntilItIsClicked) {
  MakeProgramFolder("/proc/self/exe");
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepPauseProgram));
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      "selector 0 \"" + radio + "\" '^Pause Settings$' && ok_both '^Pause Settings$'\n"
      "iterations 1\n"
      // yes TAG: answers the question with Return (Yes is its default).
      "yes() { if find_dialog '^Confirm$' > /dev/null; then note asked \"$1\"; xdotool key Return;"
      " wait_gone '^Confirm$'; fi; }\n"
      // The Pause button's caption, inside its frame, on the screen.
      "set -- $(at_rect pause); px=$1; py=$2; pw=$3; ph=$4\n"
      "note pause \"$px $py $((px + pw)) $((py + ph))\"\n"
      "caption() { echo $((px + 3)) $((py + 3)) $((pw - 6)) $((ph - 6)); }\n"
      "grey() { ! dark_in $(caption); }\n"
      "run_start; yes first; xdotool mousemove 1200 1000\n"
      "wait_dark $(caption); shot paused\n"
      "xdotool mousemove $(at pause) click 1; run_end\n"
      "xdotool mousemove 1200 1000; await \"$event_wait\" 'the Pause button to grey' grey; shot resumed\n"
      "run_start; yes again; xdotool mousemove 1200 1000\n"
      "wait_dark $(caption); shot again\n"
      "kill -9 \"$pid\"; wait \"$pid\" 2>/dev/null\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(results["asked"], (std::vector<std::string>{"first", "again"})) << output;
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(One(results, "pause").c_str(), "%d %d %d %d", &left, &top, &right, &bottom), 4) << output;
  Image paused, resumed, again;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "paused.ppm", &paused)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "resumed.ppm", &resumed)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "again.ppm", &again)) << output;
  auto ink = [&](const Image& shot) {
    int dark = 0;
    for (int y = top + 3; y < bottom - 3; ++y)
      for (int x = left + 3; x < right - 3; ++x) dark += Luma(shot.At(x, y)) < 100;
    return dark;
  };
  EXPECT_GT(ink(paused), 20) << "\"Resume\" is not offered while the run waits";
  EXPECT_LT(ink(resumed), ink(paused) / 4) << "the button did not grey when the run ended";
  EXPECT_GT(ink(again), 20) << "the next Run was not taken";
}

}  // namespace
