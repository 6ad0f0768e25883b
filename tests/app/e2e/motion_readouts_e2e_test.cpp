// What the Motion Control window's read-outs show on a station with the
// built-in stepper controller (the controller simulator on a COM port), as
// a user sees it:
// - a fresh station's first start: "Motion Control Settings" has no encoder
//   board ticked; with the stepper chosen, Go To X = 1.0 and "Go" send the
//   move once and the X read-out comes to 1.0;
// - a station whose stage file keeps an encoder board that reads nothing
//   (the board library of the program folder, its counters never turning):
//   the Go says so in a box naming X, sends the move once, and X reads 1.0;
// - a Go To field holding a target beyond the axis' travel or no number:
//   "Go" and "Go All" refuse it in a box naming the axis and send nothing;
// - a controller that never answers a status query: the start-up homing
//   says so and that the stage has not been homed, a Go says so, and the
//   read-out stays where the axis was.
// The boxes' texts are read from the session log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "motion/ids.h"
#include "platform/dialogs.h"
#include "stagestate/stage_model.h"
#include "support/briskctl_peer.h"
#include "support/dialog_points.h"
#include "support/motion_window_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class MotionReadoutsOnScreen : public qntest::ProgramOnScreen {
 protected:
  // Every session log the runs wrote, one after the other.
  std::string SessionLog() const {
    std::string log;
    if (fs::exists(program_ / "LOG"))
      for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
        if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += qntest::ReadAll(entry.path());
    return log;
  }
  void KeepPicture(const std::string& shot, const std::string& name) {
    const fs::path artefacts = qntest::ArtefactFolder(bin_);
    fs::create_directories(artefacts);
    std::error_code ignored;  // the picture is for people to look at
    fs::copy_file(out_ / (shot + ".ppm"), artefacts / name, fs::copy_options::overwrite_existing, ignored);
  }
};

// The moves the controller received ("X-2000", "Y+0").
std::vector<std::string> Moves(const std::string& transcript) {
  static const std::regex move("^[XYZ][-+][0-9]+$");
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = transcript.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = transcript.substr(at, end - at);
    if (std::regex_match(line, move)) out.push_back(line);
  }
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(MotionReadoutsOnScreen, AFreshStationTicksNoEncoderBoardAndAGoToIsSentOnce) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(1, {"--axes", "XYZ"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::remove(program_ / "qnZoZuza.mc");
  const std::string dialog = app::kMotionConfigDialog;
  auto in = [&](int id, int dx, int dy) { return qntest::DialogPoint(dialog, id, 0, 0, dx, dy); };
  const qntest::MotionWindowPoints at;
  const std::string transcript = peer.TranscriptPath();
  const std::string xPos = "'" + at.PositionField(1) + "'", xTarget = "'" + at.TargetField(1) + "'";

  // As the README's steps go, the board box left as it comes: hardware,
  // the stepper on COM1, and Y (axis 2) homing nowhere.
  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) +
      "sent() { wc -c < '" + transcript + "'; }\n"
      "sent_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | grep -aq -- \"$2\"; }\n"
      // The encoder board's box has the caption "Motion Control", one case
      // away from the window's.
      "board_box() {\n"
      "  for w in $(xdotool search --onlyvisible --name 'Motion Control'); do\n"
      "    [ \"$(xdotool getwindowname \"$w\")\" = 'Motion Control' ] && return 0\n"
      "  done\n"
      "  return 1\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if d=$(find_dialog '^Motion Control Settings$'); then\n"
      "  note asked yes\n"
      "  click_changes \"$d\" " + in(app::kMcHardwarePresent, 4, 4) + "\n"
      "  click_changes \"$d\" " + in(app::kMcBrisk, 4, 4) + "\n"
      "  click_changes \"$d\" " + in(app::kMcAxisNumberSpin, 4, 3) + "\n"
      "  click_changes \"$d\" " + in(app::kMcHomeNotApplicable, 4, 4) + "\n"
      "  shot settings \"$d\"\n"
      "  xdotool mousemove --window \"$d\" " + in(plat::kIdOk, 8, 8) + " click 1\n"
      "  wait_gone '^Motion Control Settings$'\n"
      "fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_window; then\n"
      "  mark=$(sent); note mark \"$mark\"\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 1.0\n"
      "  click " + at.Go(1) + "\n"
      "  await \"$event_wait\" 'a move of X' sent_since \"$mark\" 'X[-+][0-9]' && note moved yes\n"
      // The go-to ends by reading X's counter.
      "  await \"$event_wait\" 'the read of X' sent_since \"$mark\" 'XZ' && note read yes\n"
      "  await \"$event_wait\" 'X to read its target' same_ink " + xPos + " " + xTarget + " && note at_target yes\n"
      "  if board_box || is_shown '^ERROR!$'; then note box yes; fi\n"
      "  shot moved \"$m\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "asked"), "yes") << output;
  EXPECT_EQ(One(results, "moved"), "yes") << at.Describe() << "\n" << peer.Transcript() << output;
  EXPECT_EQ(One(results, "read"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "at_target"), "yes") << output;
  EXPECT_EQ(One(results, "box"), "(none)") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The stage file: hardware, motor controller, COM1, no encoder board.
  const std::string file = qntest::ReadAll(program_ / "qnZoZuza.mc");
  EXPECT_EQ(file.substr(0, 8), "1\n1\n1\n0\n") << file.substr(0, 40);
  const std::string all = peer.Transcript();
  ASSERT_NE(One(results, "mark"), "(none)") << output;
  const size_t mark = static_cast<size_t>(std::stoul(One(results, "mark")));
  std::vector<std::string> xMoves;
  const std::string since = mark < all.size() ? all.substr(mark) : "";
  for (const std::string& m : Moves(since))
    if (m[0] == 'X') xMoves.push_back(m);
  // 1 inch at 10 threads per inch is 64000 microsteps at divisor 32.
  EXPECT_EQ(xMoves, std::vector<std::string>{"X-64000"}) << "sent again: " << since;
  KeepPicture("settings", "motion_settings_first_start.ppm");
}

TEST_F(MotionReadoutsOnScreen, ABoardThatReadsNothingIsNamedAndTheMoveIsSentOnce) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary)
      << qntest::StepperStationFile(2, [] { app::MotionControl_Config().encoderBoardPresent = 1; });
  const qntest::MotionWindowPoints at;
  const std::string transcript = peer.TranscriptPath();
  const std::string xPos = "'" + at.PositionField(1) + "'", xTarget = "'" + at.TargetField(1) + "'";

  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) +
      "sent() { wc -c < '" + transcript + "'; }\n"
      // The board's box has the caption "Motion Control", one case away
      // from the window's.
      "board_box_now() {\n"
      "  for w in $(xdotool search --onlyvisible --name 'Motion Control'); do\n"
      "    [ \"$(xdotool getwindowname \"$w\")\" = 'Motion Control' ] && found=$w && return 0\n"
      "  done\n"
      "  return 1\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_window; then\n"
      "  mark=$(sent); note mark \"$mark\"\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 1.0\n"
      "  click " + at.Go(1) + "\n"
      "  if await \"$event_wait\" 'the board box' board_box_now; then\n"
      "    b=$found; note board_box yes; wait_keys \"$b\"; shot board \"$b\"; xdotool key Return; wait_closed \"$b\"\n"
      "  fi\n"
      "  focus \"$m\"\n"
      "  await \"$event_wait\" 'X to read its target' same_ink " + xPos + " " + xTarget + " && note at_target yes\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "board_box"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "at_target"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  ASSERT_NE(One(results, "mark"), "(none)") << output;
  const std::string all = peer.Transcript();
  const size_t mark = static_cast<size_t>(std::stoul(One(results, "mark")));
  const std::string since = mark < all.size() ? all.substr(mark) : "";
  EXPECT_EQ(Moves(since), std::vector<std::string>{"X-64000"}) << "sent again: " << since;
  EXPECT_NE(SessionLog().find("The encoder board reads nothing for axis X:"), std::string::npos) << SessionLog();
  KeepPicture("board", "motion_board_reads_nothing.ppm");
}

TEST_F(MotionReadoutsOnScreen, AGoToTargetBeyondTheTravelOrNoNumberIsRefusedNamingTheAxis) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  const qntest::MotionWindowPoints at;
  const std::string transcript = peer.TranscriptPath();

  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) +
      "sent() { wc -c < '" + transcript + "'; }\n"
      "refused() {\n"
      "  if e=$(find_dialog '^ERROR!$'); then note \"$1\" yes; shot \"$1\" \"$e\"; closes '^ERROR!$' xdotool key Return;"
      " fi\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_window; then\n"
      "  mark=$(sent); note mark \"$mark\"\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 9999999999\n"
      "  click " + at.Go(1) + "\n"
      "  refused go\n"
      "  focus \"$m\"\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 0.5\n"
      "  click " + at.Target(2) + "; xdotool key ctrl+a; xdotool type nan\n"
      "  click " + at.GoAll(2) + "\n"
      "  refused go_all\n"
      "  focus \"$m\"\n"
      "  note after \"$(sent)\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "go"), "yes") << output;
  EXPECT_EQ(One(results, "go_all"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  EXPECT_EQ(One(results, "after"), One(results, "mark")) << "sent: " << peer.Transcript();

  const std::string log = SessionLog();
  EXPECT_NE(log.find("Axis X: \"9999999999\" is not a target within the axis' travel; nothing is sent."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Axis Y: \"nan\" is not a target within the axis' travel; nothing is sent."), std::string::npos)
      << log;
  KeepPicture("go", "motion_target_refused.ppm");
}

TEST_F(MotionReadoutsOnScreen, AControllerThatNeverAnswersIsSaidSoAndTheReadOutKeepsItsPlace) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY", "--silent", "^"}), "");
  MakeProgramFolder("/proc/self/exe");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  const qntest::MotionWindowPoints at;
  const std::string transcript = peer.TranscriptPath();
  const std::string xPos = "'" + at.PositionField(1) + "'", xTarget = "'" + at.TargetField(1) + "'";

  // The homing at every start waits for the stage first: it ends with the
  // controller's silence, and the stage is not homed.
  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) +
      "sent_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | grep -aq -- \"$2\"; }\n"
      "silence() {\n"
      "  if e=$(find_dialog '^Serial Communication Error$'); then note \"$1\" yes; shot \"$1\" \"$e\";"
      " closes '^Serial Communication Error$' xdotool key Return; fi\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if w=$(find_window '^Quarnel\\(r\\) Stage Homing Procedure$' \"$start_wait\") && wait_keys \"$w\"; then\n"
      "  closes '^Quarnel\\(r\\) Stage Homing Procedure$' xdotool key Return\n"
      "fi\n"
      "homing=own\n"
      "silence homing_silence\n"
      "if b=$(find_dialog '^Stage Homing$'); then note not_homed yes; closes '^Stage Homing$' xdotool key Return; fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_window; then\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 1.0\n"
      "  click " + at.Go(1) + "\n"
      "  silence go_silence\n"
      "  focus \"$m\"\n"
      "  other_ink " + xPos + " " + xTarget + " && note x_kept yes\n"
      "  shot window \"$m\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "homing_silence"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "not_homed"), "yes") << output;
  EXPECT_EQ(One(results, "go_silence"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "x_kept"), "yes") << "the X read-out shows the target of a move nobody confirmed\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const std::string log = SessionLog();
  EXPECT_EQ(Count(log, "The stage controller on COM2 does not answer."), 2u) << log;
  EXPECT_NE(log.find("The stage controller did not answer."), std::string::npos) << log;
  KeepPicture("go_silence", "motion_controller_silent.ppm");
}

}  // namespace
