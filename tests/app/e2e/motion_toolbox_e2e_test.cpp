// The Motion Toolbox used as a new user would, on a station with the
// built-in stepper controller (the controller simulator on COM2, which
// publishes where its axes stand): X goes to 0.25 through the Motion Control
// window; Tools > Motion Toolbox..., Set > Button #1 with the label "Load"
// keeps that position; X goes back to 0; a click on "Load" sends the stage
// to the kept position again, in the simulator and in the window's
// read-out. "Setups/MotionToolbox.sav" holds the 423 lines with the label
// and X's 0.25; the program ends cleanly with the move long done.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "platform/gdi.h"
#include "support/briskctl_peer.h"
#include "support/motion_window_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class MotionToolboxOnScreen : public qntest::ProgramOnScreen {};

// Where the toolbox draws its buttons and the strip beside them, in pixels
// of its X window (the client below the menu band), from the desktop
// font's metrics as the window takes them.
class ToolboxPoints {
 public:
  ToolboxPoints() {
    plat::InitWindowing();
    const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
    if (m.charWidth > 0 && m.height > 0) cw_ = m.charWidth, ch_ = m.height;
    top_ = plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  // Button i (from 0), inset by `in` pixels on every side.
  int ButtonLeft(int in) const { return static_cast<int>(cw_) + in; }
  int ButtonTop(int i, int in) const { return static_cast<int>(0.5 * ch_ + 1.5 * i * ch_) + top_ + in; }
  int ButtonWidth(int in) const { return static_cast<int>(20.3 * cw_) - 2 * in; }
  int ButtonHeight(int in) const { return static_cast<int>(1.35 * ch_) - 2 * in; }
  std::string ButtonCentre(int i) const {
    return std::to_string(ButtonLeft(0) + ButtonWidth(0) / 2) + " " +
           std::to_string(ButtonTop(i, 0) + ButtonHeight(0) / 2);
  }
  // A point of the client below the last of ten buttons.
  std::string BelowButtons() const {
    return std::to_string(static_cast<int>(5 * cw_)) + " " + std::to_string(static_cast<int>(16.2 * ch_) + top_);
  }
  // The middle part of the strip beside button i, where the triangle's
  // white shows when it points at that button.
  int StripLeft() const { return static_cast<int>(std::trunc(21.3 * cw_) + 0.5 * cw_) + 3; }
  int StripWidth() const { return static_cast<int>(1.5 * cw_); }
  int StripTop(int i) const { return static_cast<int>(1.5 * i * ch_ + 1.18 * ch_ - 0.2 * ch_) + top_; }
  int StripHeight() const { return static_cast<int>(0.4 * ch_); }

 private:
  double cw_ = 8, ch_ = 16;
  int top_ = 0;
};

// Pixels of the box in the screenshot that `pick` takes.
template <class Pick>
int Count(const qntest::Image& image, int x, int y, int w, int h, Pick pick) {
  int n = 0;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
      if (image.At(col, row) != 0xFFFFFFFFu && pick(image.At(col, row))) ++n;
  return n;
}


// Shell helpers: sent (the bytes the simulator has received), move_since
// MARK (a move of X sent after MARK), tools_menu (Tools > Motion
// Toolbox... from the main window's menu bar: the eighth menu, its fourth
// item), load (a click on button 1 of the toolbox $t until a move of X
// goes out: a click the program took for one on a busy stage, a move just
// ending, sends nothing).
std::string ToolboxHelpers(const std::string& transcript, const ToolboxPoints& box) {
  return "sent() { wc -c < '" + transcript + "'; }\n"
         "move_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | grep -aq -- 'X[-+][0-9]'; }\n"
         "tools_menu() { focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Down Return; }\n"
         "load() {\n"
         "  local mark end=$(( $(date +%s) + event_wait ))\n"
         "  mark=$(sent)\n"
         "  while :; do\n"
         "    xdotool mousemove --window \"$t\" " + box.ButtonCentre(0) + " click 1\n"
         "    local until=$(( $(date +%s) + 3 ))\n"
         "    while [ \"$(date +%s)\" -lt \"$until\" ]; do move_since \"$mark\" && return 0; sleep 0.1; done\n"
         "    running || { missed 'a move after the click on button 1 (the program ended)'; return 1; }\n"
         "    [ \"$(date +%s)\" -lt \"$end\" ] || { missed 'a move after the click on button 1'; return 1; }\n"
         "  done\n"
         "}\n";
}

TEST_F(MotionToolboxOnScreen, AButtonKeepsAPositionAndAClickOnItSendsTheStageBack) {
  // The simulator publishes its axes' places (full steps) in this file.
  const fs::path positions = dir_ / "positions";
  ::setenv("QN_BRISKCTL_POSITIONS", positions.c_str(), 1);
  qntest::BriskctlPeer peer;
  const std::string started = peer.Start(2, {"--axes", "XY"});
  ::unsetenv("QN_BRISKCTL_POSITIONS");
  ASSERT_EQ(started, "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  const qntest::MotionWindowPoints at;
  const ToolboxPoints box;
  const std::string transcript = peer.TranscriptPath();
  const std::string xPos = "'" + at.PositionField(1) + "'", yPos = "'" + at.PositionField(2) + "'";
  const std::string xTarget = "'" + at.TargetField(1) + "'";
  const fs::path saved = program_ / "Setups" / "MotionToolbox.sav";

  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) + ToolboxHelpers(transcript, box) +
      "sim_x() { sed -n 's/^X //p' '" + positions.string() + "' 2>/dev/null; }\n"
      "reads_x() { [ -n \"$1\" ] && [ \"$(ink " + xPos + ")\" = \"$1\" ]; }\n"
      "sim_x_near() { awk -v x=\"$(sim_x)\" -v v=\"$1\" 'BEGIN { d = x - v; if (d < 0) d = -d; exit !(x != \"\" && d < 0.1) }'; }\n"
      // go_x V: X's Go To field V, "Go", until X's read-out is the field's.
      "go_x() {\n"
      "  local mark; mark=$(sent)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type \"$1\"\n"
      "  click " + at.Go(1) + "\n"
      "  await \"$event_wait\" \"a move of X to $1\" move_since \"$mark\" &&\n"
      "    await \"$event_wait\" \"X to read $1\" same_ink " + xPos + " " + xTarget + "\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_window; then\n"
      "  xdotool windowmove --sync \"$m\" 50 350; wait_keys \"$m\"\n"
      "  go_x 0.25 && note first_move yes\n"
      "  at_set=$(ink " + xPos + "); sim_set=$(sim_x); note sim_set \"$sim_set\"\n"
      "  tools_menu\n"
      "  if t=$(find_dialog '^Motion Toolbox$'); then\n"
      "    note toolbox open\n"
      "    xdotool windowmove --sync \"$t\" 800 100; wait_keys \"$t\"\n"
      "    shot unlabelled \"$t\"\n"
      // A right click below the buttons opens the floating menu: Set is
      // its second item, Button #1 the first of Set's.
      "    xdotool mousemove --window \"$t\" " + box.BelowButtons() + " click 3\n"
      "    wait_menu && xdotool key Down Down Right &&\n"
      "      await \"$event_wait\" 'the Set menu' menus_at_least 2 && xdotool key Return\n"
      "    if d=$(find_dialog '^Specify a label for this stage position$'); then\n"
      "      note label_dialog open\n"
      "      xdotool key ctrl+a; xdotool type Load; xdotool key Return; wait_closed \"$d\"\n"
      "    fi\n"
      "    wait_text Load '" + saved.string() + "'\n"
      "    shot labelled \"$t\"\n"
      "    focus \"$m\"\n"
      "    go_x 0 && same_ink " + xPos + " " + yPos + " && note away yes\n"
      "    note sim_away \"$(sim_x)\"\n"
      "    mark=$(sent)\n"
      "    if load; then\n"
      "      note load_sent yes\n"
      "      await \"$event_wait\" 'X to read 0.25 again' reads_x \"$at_set\" && note back yes\n"
      "      await \"$event_wait\" 'the simulated X at its kept place' sim_x_near \"$sim_set\"\n"
      "      note sim_back \"$(sim_x)\"\n"
      "      shot loaded \"$t\"\n"
      "    fi\n"
      "    note load_moves \"$(tail -c +$((mark + 1)) '" + transcript + "' | grep -ac 'X[-+][0-9]')\"\n"
      "  fi\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "first_move"), "yes") << at.Describe() << "\n" << peer.Transcript() << output;
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "label_dialog"), "open") << output;
  EXPECT_EQ(One(results, "away"), "yes") << output;
  EXPECT_EQ(One(results, "load_sent"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "back"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The simulator's X: somewhere at 0.25, at 0 after the move away, and
  // where it was at 0.25 after "Load".
  const double set = std::atof(One(results, "sim_set").c_str());
  EXPECT_GT(std::fabs(set), 1.0) << "X did not move to 0.25: " << One(results, "sim_set");
  EXPECT_NEAR(std::atof(One(results, "sim_away").c_str()), 0.0, 0.1) << One(results, "sim_away");
  EXPECT_NEAR(std::atof(One(results, "sim_back").c_str()), set, 0.1) << One(results, "sim_back");

  // The file: product and version lines, 20 entries of a label and 20
  // values, the button count. Button 1 keeps X at 0.25 and Y at 0.
  const std::vector<std::string> lines = qntest::ReadLines(saved);
  ASSERT_EQ(lines.size(), 423u) << qntest::ReadAll(saved);
  EXPECT_EQ(lines[2], "Load");
  EXPECT_DOUBLE_EQ(std::atof(lines[3].c_str()), 0.25) << lines[3];
  EXPECT_DOUBLE_EQ(std::atof(lines[4].c_str()), 0.0) << lines[4];
  EXPECT_EQ(lines[23], "") << "button 2 has no label";
  EXPECT_EQ(lines[422], "10");

  // The screenshots of the toolbox: button 1 shows its label's ink once set
  // (button 2, unlabelled, shows none); after "Load" the triangle's white
  // points at button 1.
  qntest::Image unlabelled, labelled, loaded;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "unlabelled.ppm", &unlabelled)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "labelled.ppm", &labelled)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "loaded.ppm", &loaded)) << output;
  auto dark = [](std::uint32_t c) { return qntest::Luma(c) < 80; };
  auto white = [](std::uint32_t c) { return c == 0xFFFFFFu; };
  const int in = 4;
  auto ink = [&](const qntest::Image& image, int button) {
    return Count(image, box.ButtonLeft(in), box.ButtonTop(button, in), box.ButtonWidth(in), box.ButtonHeight(in), dark);
  };
  auto triangle = [&](const qntest::Image& image) {
    return Count(image, box.StripLeft(), box.StripTop(0), box.StripWidth(), box.StripHeight(), white);
  };
  EXPECT_EQ(ink(unlabelled, 0), 0) << "button 1 shows ink before it has a label";
  EXPECT_GT(ink(labelled, 0), 10) << "button 1 shows no label";
  EXPECT_EQ(ink(labelled, 1), 0) << "button 2 shows ink without a label";
  EXPECT_EQ(triangle(labelled), 0) << "the triangle shows before a button was used";
  EXPECT_GT(triangle(loaded), 4) << "the triangle does not point at button 1";

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "loaded.ppm", artefacts / "motion_toolbox.ppm", fs::copy_options::overwrite_existing, ignored);
}

// A station whose toolbox file keeps a far position under button 1: a click
// on it starts a move of minutes, and the program is closed while the
// move's worker still polls the stage. The program ends at once and
// cleanly: no "Serial Communication Error" about the port the shut-down
// closed under the worker, nothing left behind.
TEST_F(MotionToolboxOnScreen, ClosingWhileAButtonsMoveStillRunsEndsCleanly) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  fs::create_directories(program_ / "Setups");
  {
    std::ofstream file(program_ / "Setups" / "MotionToolbox.sav", std::ios::binary);
    file << "Quarnel(r) ZoZuza\nVersion 17.06(r) 21/May./2025\n";
    for (int entry = 0; entry < 20; ++entry) {
      file << (entry == 0 ? "Far" : "") << "\n";
      // 70 inches: within the axis' travel, minutes away on the simulator.
      for (int axis = 0; axis < 20; ++axis) file << (entry == 0 && axis == 0 ? "70.0" : "0.0") << "\n";
    }
    file << "10\n";
  }
  const ToolboxPoints box;
  const std::string transcript = peer.TranscriptPath();

  auto results = Run(
      ToolboxHelpers(transcript, box) +
      "polls() { grep -ac 'X\\^' '" + transcript + "'; }\n"
      "more_polls() { [ \"$(polls)\" -gt \"$1\" ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "tools_menu\n"
      "if t=$(find_dialog '^Motion Toolbox$'); then\n"
      "  note toolbox open\n"
      "  if load; then\n"
      "    note moving yes\n"
      "    n=$(polls); await \"$event_wait\" 'the worker to poll the stage' more_polls \"$n\"\n"
      "  fi\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "moving"), "yes") << peer.Transcript() << output;
  // A box the worker asked for during the shut-down would hold the program
  // (the wait for its end runs out) or leak (the exit code is the leak
  // checker's).
  EXPECT_EQ(One(results, "exit"), "0") << output;
}

}  // namespace
