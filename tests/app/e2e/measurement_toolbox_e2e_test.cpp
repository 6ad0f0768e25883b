// The Measurement Toolbox used as a new user would: Tools > Measurement
// Toolbox; Set > Buttton #1 with the caption "Gap" and, under Configure
// Label, the user-defined label "L1"; Exit. After a restart the toolbox
// shows "1: Gap" on its first button (button 2 stays blank); a click on it
// posts `New measurement tool: "Gap"` (read from the session log).
// "Setups/MeasurementToolbox.sav" holds "Gap" as block 1's caption and "L1"
// as its label text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "platform/gdi.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "toolwindows/ids.h"

namespace {
namespace fs = std::filesystem;

class MeasurementToolboxOnScreen : public qntest::ProgramOnScreen {};

// The label dialog's template and controls (the data groups' ids header
// clashes with the step dialogs' in this executable).
constexpr const char* kLabelDialog = "ConfigureMeasurementToolboxLabelForDataGroupDialogBox";
constexpr int kLabelCustomize = 14501, kLabelUser = 14502, kLabelUserText = 14503;

// Where the toolbox draws its tool buttons, in pixels of its X window (the
// client below the menu band), from the desktop font's metrics.
class ToolButtons {
 public:
  ToolButtons() {
    plat::InitWindowing();
    const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
    if (m.charWidth > 0 && m.height > 0) cw_ = m.charWidth, th_ = m.height;
    top_ = plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  // Button k (from 1), inset by `in` pixels on every side.
  int Left(int in) const { return static_cast<int>(cw_) + in; }
  int Top(int k, int in) const {
    return static_cast<int>(0.5 * th_) + k * static_cast<int>(1.5 * th_) + top_ + in;
  }
  int Width(int in) const { return static_cast<int>(27.8 * cw_) - 2 * in; }
  int Height(int in) const { return static_cast<int>(1.35 * th_) - 2 * in; }
  std::string Centre(int k) const {
    return std::to_string(Left(0) + Width(0) / 2) + " " + std::to_string(Top(k, 0) + Height(0) / 2);
  }

 private:
  double cw_ = 8, th_ = 16;
  int top_ = 0;
};

TEST_F(MeasurementToolboxOnScreen, AToolSetWithACaptionAndLabelComesBackAfterARestart) {
  // This executable becomes the program, with the session log on.
  MakeProgramFolder("/proc/self/exe");
  const ToolButtons buttons;
  const fs::path saved = program_ / "Setups" / "MeasurementToolbox.sav";
  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  const std::string getText = "'^Specify a label for this measurement tool$'";
  const std::string labelDialog = "'^Customize Label Sent to the Data Group$'";

  auto results = Run(
      qntest::ToolboxScript() +
      // Tools is the eighth menu of the main window; Measurement Toolbox its
      // second item.
      "tools_menu() { focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Return; }\n"
      // A click on the toolbox's second menu, Set (its File is 4 letters
      // wide), then its first item.
      "set_menu() {\n"
      "  local pos; pos=$(position \"$1\")\n"
      "  open_menu $(( ${pos% *} + 55 )) $(( ${pos#* } + 9 )) && xdotool key Down Return\n"
      "}\n"
      "logged() { grep -qs -- \"$1\" '" + (program_ / "LOG").string() + "'/logFile_*; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "tools_menu\n"
      "if t=$(find_dialog '^Measurement Toolbox$'); then\n"
      "  note toolbox open\n"
      "  xdotool windowmove --sync \"$t\" 800 100; wait_keys \"$t\"\n"
      // Set > Buttton #1.
      "  set_menu \"$t\"\n"
      "  if d=$(find_dialog " + getText + "); then\n"
      "    note caption_dialog open\n"
      "    xdotool key ctrl+a; xdotool type --delay 10 Gap\n"
      "    click \"$d\" \"" + in(app::kMeasurementToolboxGetTextDialog, app::kMtbxConfigureLabel, 20, 6) + "\"\n"
      "    if l=$(find_dialog " + labelDialog + "); then\n"
      "      note label_dialog open\n"
      "      click \"$l\" \"" + in(kLabelDialog, kLabelCustomize) + "\"\n"
      "      click \"$l\" \"" + in(kLabelDialog, kLabelUser) + "\"\n"
      "      set_field \"$l\" \"" + in(kLabelDialog, kLabelUserText, 20, 6) + "\" L1\n"
      "      focus \"$l\"; xdotool key Return; wait_closed \"$l\"\n"
      "    fi\n"
      "    focus \"$d\"; xdotool key Return; wait_closed \"$d\"\n"
      "  fi\n"
      "  wait_text Gap '" + saved.string() + "'\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "note first_exit \"$(sed -n 's/^exit=//p' \"$out/results\" | tail -n1)\"\n"
      // The restart.
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "tools_menu\n"
      "if t=$(find_dialog '^Measurement Toolbox$'); then\n"
      "  note reopened yes\n"
      "  xdotool windowmove --sync \"$t\" 800 100; wait_keys \"$t\"\n"
      "  shot restarted \"$t\"\n"
      "  xdotool mousemove --window \"$t\" " + buttons.Centre(1) + " click 1\n"
      "  await \"$event_wait\" 'the new tool in the session log' logged 'New measurement tool: \"Gap\"' && note recalled yes\n"
      "  shot recalled \"$t\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "caption_dialog"), "open") << output;
  EXPECT_EQ(One(results, "label_dialog"), "open") << output;
  EXPECT_EQ(One(results, "first_exit"), "0") << output;
  EXPECT_EQ(One(results, "reopened"), "yes") << output;
  EXPECT_EQ(One(results, "recalled"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Block 1's caption and label text; 20 blocks of 153 lines and the
  // trailer.
  const std::vector<std::string> lines = qntest::ReadLines(saved);
  ASSERT_EQ(lines.size(), 2u + 20 * 153 + 3) << qntest::ReadAll(saved);
  EXPECT_EQ(lines[2], "Gap");
  EXPECT_EQ(lines[2 + 75], "1") << "the label is composed from its parts";
  EXPECT_EQ(lines[2 + 77], "L1");
  EXPECT_EQ(lines[2 + 153], "") << "button 2 holds no tool";

  // After the restart button 1 shows its caption's ink, button 2 none.
  qntest::Image restarted;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "restarted.ppm", &restarted)) << output;
  auto ink = [&](int k) {
    return qntest::DarkInk(restarted, buttons.Left(4), buttons.Top(k, 4), buttons.Width(4), buttons.Height(4));
  };
  EXPECT_GT(ink(1), 10) << "button 1 shows no caption";
  EXPECT_EQ(ink(2), 0) << "button 2 shows ink without a tool";

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "recalled.ppm", artefacts / "measurement_toolbox.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
