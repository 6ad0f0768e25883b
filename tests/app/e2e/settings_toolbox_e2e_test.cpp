// The Settings Toolbox used as a new user would: an image with two marks
// 200 pixels apart is calibrated at 0.002 inch; Tools > Settings Toolbox;
// Set > Button #3 stores the present settings as "Fine"; a second
// calibration at 0.004 inch, stored on button 4; a click on button 3 brings
// the first scale back, and the status box says so ("Scale: 0.0000100000 x
// 0.0000100000 inch/pixel", read from the session log). File > Exit closes
// the toolbox.
// After a restart button 3 still shows "Fine" (button 2 stays blank) and a
// click on it gives the same scale again.
// A toolbox file of a later release is refused at start ("Invalid File"),
// the toolbox opens empty, and an orderly exit leaves the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/gdi.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"
#include "toolwindows/settings_toolbox.h"

namespace {
namespace fs = std::filesystem;

constexpr int kMarkLeft = 100, kMarkRight = 300, kClickY = 120;
// The first calibration's scale as the status box shows it (1e-5 inch per
// pixel, six digits: 0.0000100000); the second one's reads 0.00002.
constexpr const char* kScale = "Scale: 0.00001[0-9]* x 0.00001[0-9]* inch/pixel";

class SettingsToolboxOnScreen : public qntest::ProgramOnScreen {};

// Where the toolbox draws its set-up buttons, in pixels of its X window
// (the client below the menu band), from the desktop font's metrics.
class SetupButtons {
 public:
  SetupButtons() {
    plat::InitWindowing();
    const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
    if (m.charWidth > 0 && m.height > 0) cw_ = m.charWidth, th_ = m.height;
    top_ = plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  // Button k (from 1), inset by `in` pixels on every side.
  int Left(int in) const { return static_cast<int>(3 * cw_) + in; }
  int Top(int k, int in) const {
    return top_ + static_cast<int>(0.5 * th_) + (k - 1) * static_cast<int>(1.5 * th_) + in;
  }
  int Width(int in) const { return static_cast<int>(32 * cw_) - static_cast<int>(3 * cw_) - 2 * in; }
  int Height(int in) const { return static_cast<int>(1.35 * th_) - 2 * in; }
  std::string Centre(int k) const {
    return std::to_string(Left(0) + Width(0) / 2) + " " + std::to_string(Top(k, 0) + Height(0) / 2);
  }

 private:
  double cw_ = 8, th_ = 16;
  int top_ = 0;
};

TEST_F(SettingsToolboxOnScreen, AStoredCalibrationComesBackWithAClickAndAfterARestart) {
  // This executable becomes the program, with the session log on.
  MakeProgramFolder("/proc/self/exe");
  ASSERT_EQ(NXR_Initialize(), 0);
  ImageBuffer* fixture = qntest::TwoMarks(kMarkLeft, kMarkRight);
  const fs::path image = dir_ / "marks.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(fixture, image.c_str()), 0);
  NXR_DestroyImageBuffer(fixture);
  const SetupButtons buttons;
  const fs::path saved = program_ / "Setups" / "SettingsToolbox.sav";
  const std::string y = std::to_string(kClickY);

  auto results = Run(
      "logged() { [ \"$(cat '" + (program_ / "LOG").string() + "'/logFile_* 2>/dev/null | grep -c -- \"$1\")\" -ge \"$2\" ]; }\n"
      // Command is the seventh menu, Optical Calibration its fourth enabled
      // item; a click on each mark, then the reference length.
      "calibrate() {\n"
      "  focus \"$main\"\n"
      "  bar_keys \"$main\" Right Right Right Right Right Right Down Down Down Down Return\n"
      "  if c=$(find_dialog '^Optical Calibration$'); then xdotool key Return; wait_gone '^Optical Calibration$'; fi\n"
      "  wait_keys \"$main\"\n"
      "  xdotool mousemove " + std::to_string(kMarkLeft) + " " + y + " click 1\n"
      "  xdotool mousemove " + std::to_string(kMarkRight) + " " + y + " click 1\n"
      "  if l=$(find_dialog '^Optical Calibration$'); then\n"
      "    xdotool key ctrl+a; xdotool type --delay 50 \"$1\"; xdotool key Return\n"
      "    wait_gone '^Optical Calibration$' && note calibrated \"$1\"\n"
      "  fi\n"
      "}\n"
      // Tools is the eighth menu of the main window, the Settings Toolbox its first item.
      "open_toolbox() {\n"
      "  focus \"$main\"; bar_keys \"$main\" Right Right Right Right Right Right Right Down Return\n"
      "  if t=$(find_dialog '^Settings Toolbox$'); then xdotool windowmove --sync \"$t\" 800 100; wait_keys \"$t\"; fi\n"
      "}\n"
      // File > Exit: its fourth line, after a separator.
      "close_toolbox() { focus \"$t\"; bar_keys \"$t\" Down Down Down Return; wait_closed \"$t\" && note toolbox closed; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; xdotool key ctrl+o\n"
      "enter_file '^Open an image file$' '" + image.string() + "'\n"
      "calibrate 0.002\n"
      "open_toolbox\n"
      "if [ -n \"$t\" ]; then\n"
      "  note toolbox open\n"
      // Set > Button #3.
      "  bar_keys \"$t\" Right Down Down Down Return\n"
      "  if d=$(find_dialog '^Store the present settings$'); then\n"
      "    note store open\n"
      "    xdotool key ctrl+a; xdotool type --delay 10 Fine; xdotool key Return; wait_closed \"$d\"\n"
      "  fi\n"
      "  wait_text 'Name: Fine' '" + saved.string() + "'\n"
      "  calibrate 0.004\n"
      // Set > Button #4 keeps the second calibration under the name proposed.
      "  focus \"$t\"; bar_keys \"$t\" Right Down Down Down Down Return\n"
      "  if d=$(find_dialog '^Store the present settings$'); then xdotool key Return; wait_closed \"$d\"; fi\n"
      "  wait_text 'Name: Set-up 4' '" + saved.string() + "'\n"
      "  focus \"$t\"\n"
      "  xdotool mousemove --window \"$t\" " + buttons.Centre(3) + " click 1\n"
      "  await \"$event_wait\" 'the stored scale in the status box' logged '" + kScale + "' 1 && note recalled yes\n"
      "  shot recalled\n"
      "  close_toolbox\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "note first_exit \"$(sed -n 's/^exit=//p' \"$out/results\" | tail -n1)\"\n"
      // The restart.
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "t=''; open_toolbox\n"
      "if [ -n \"$t\" ]; then\n"
      "  note reopened yes\n"
      "  shot restarted \"$t\"\n"
      "  xdotool mousemove --window \"$t\" " + buttons.Centre(3) + " click 1\n"
      "  await \"$event_wait\" 'the stored scale again' logged '" + kScale + "' 2 && note recalled_again yes\n"
      "  close_toolbox\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(results["calibrated"], (std::vector<std::string>{"0.002", "0.004"})) << output;
  EXPECT_EQ(results["toolbox"], (std::vector<std::string>{"open", "closed", "closed"})) << output;
  EXPECT_EQ(One(results, "store"), "open") << output;
  EXPECT_EQ(One(results, "recalled"), "yes") << output;
  EXPECT_EQ(One(results, "first_exit"), "0") << output;
  EXPECT_EQ(One(results, "reopened"), "yes") << output;
  EXPECT_EQ(One(results, "recalled_again"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Button 3 holds the first calibration: 0.002 inch over 200 pixels.
  const std::vector<std::string> lines = qntest::ReadLines(saved);
  ASSERT_EQ(lines.size(), 706u) << qntest::ReadAll(saved);
  const size_t button3 = 5 + 2 * 35;
  EXPECT_EQ(lines[button3], "Button: 3");
  EXPECT_EQ(lines[button3 + 2], "Name: Fine");
  const std::string calibration = lines[button3 + 11];
  ASSERT_EQ(calibration.rfind("Calibration: ", 0), 0u) << calibration;
  const double metresPerPixel = std::stod(calibration.substr(13));
  EXPECT_NEAR(metresPerPixel, 0.002 * 0.0254 / 200, 1e-12);
  EXPECT_EQ(lines[button3 - 35 + 1], "Holds a set-up: 0") << "button 2 holds none";
  // Button 4 holds the second, so the click on button 3 changed the scale back.
  ASSERT_EQ(lines[button3 + 35 + 11].rfind("Calibration: ", 0), 0u);
  EXPECT_NEAR(std::stod(lines[button3 + 35 + 11].substr(13)), 0.004 * 0.0254 / 200, 1e-12);

  // After the restart button 3 shows its name's ink, button 2 none.
  qntest::Image restarted;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "restarted.ppm", &restarted)) << output;
  auto ink = [&](int k) {
    return qntest::DarkInk(restarted, buttons.Left(4), buttons.Top(k, 4), buttons.Width(4), buttons.Height(4));
  };
  EXPECT_GT(ink(3), 10) << "button 3 shows no name";
  EXPECT_EQ(ink(2), 0) << "button 2 shows ink without a set-up";

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "recalled.ppm", artefacts / "settings_toolbox.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

TEST_F(SettingsToolboxOnScreen, ARefusedToolboxFileOutlivesAnOrderlyExit) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");
  app::SettingsToolboxContents contents;
  contents.buttons[2].holdsSetup = 1;
  contents.buttons[2].name = "Fine";
  std::string text = app::SettingsToolbox_WriteText(contents);
  const size_t version = text.find('\n') + 1;
  text.replace(version, text.find('\n', version) - version, "Version 99.00(r) 01/Jan./2099");
  const fs::path saved = program_ / "Setups" / "SettingsToolbox.sav";
  std::ofstream(saved, std::ios::binary) << text;
  const SetupButtons buttons;

  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if b=$(find_dialog '^Invalid File$'); then note refused shown; xdotool key Return; wait_gone '^Invalid File$'; fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // Tools is the eighth menu of the main window, the Settings Toolbox its first item.
      "focus \"$main\"; bar_keys \"$main\" Right Right Right Right Right Right Right Down Return\n"
      "if t=$(find_dialog '^Settings Toolbox$'); then\n"
      "  note toolbox open; xdotool windowmove --sync \"$t\" 800 100; wait_keys \"$t\"; shot empty \"$t\"\n"
      // File > Exit: its fourth line, after a separator.
      "  bar_keys \"$t\" Down Down Down Return; wait_closed \"$t\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "refused"), "shown") << output;
  ASSERT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  EXPECT_EQ(qntest::ReadAll(saved), text) << "the refused file was saved over";

  // The toolbox as start-up left it: button 3 shows no name.
  qntest::Image empty;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "empty.ppm", &empty)) << output;
  EXPECT_EQ(qntest::DarkInk(empty, buttons.Left(4), buttons.Top(3, 4), buttons.Width(4), buttons.Height(4)), 0);
}

}  // namespace
