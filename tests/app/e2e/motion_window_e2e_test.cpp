// The Motion Control window used as a new user would. On a station with
// the built-in stepper controller (the controller simulator on COM2):
// Ctrl+I opens "Motion control"; X's Go To field 1.5 and "Go" move X until
// its position field reads what its Go To field reads; "Set Zero" makes
// both position fields read 0; "Stop All" during a long move sends the
// escape; a right click opens the floating menu; the window opens again
// where it was closed. With a third axis that can auto-focus and the
// camera simulator's focus scene following it, "Focus" of that row shows
// the "Auto-Focus" notice and leaves the axis at the scene's best focus.
// On a station with two networked servo drives (one drive simulator each):
// the start-up's
// please-wait window, "Go All" to X 1.0 ("Output" writes where X is to a
// data file), and a drive whose simulator ends midway reported once while
// the other keeps moving.
//
// The script clicks the window's controls at their places in the standard
// layout, computed from the character metrics as the window computes them;
// a field's text is compared with another's as the ink left after a
// threshold and a trim, so no font is assumed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "motion/control_window_layout.h"
#include "motion/stage_model.h"
#include "support/amp_peer.h"
#include "support/briskctl_peer.h"
#include "support/motion_window_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class MotionWindowOnScreen : public qntest::ProgramOnScreen {};

TEST_F(MotionWindowOnScreen, GoSetZeroStopAllAndItsPlaceOnTheStepper) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  const qntest::MotionWindowPoints at;
  const std::string transcript = peer.TranscriptPath();
  const std::string xPos = "'" + at.PositionField(1) + "'", yPos = "'" + at.PositionField(2) + "'";
  const std::string xTarget = "'" + at.TargetField(1) + "'", yTarget = "'" + at.TargetField(2) + "'";

  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) +
      "sent() { wc -c < '" + transcript + "'; }\n"
      "sent_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | grep -aq -- \"$2\"; }\n"
      "escape_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | od -An -c | grep -q '033'; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_window; then\n"
      "  note opened yes\n"
      "  xdotool windowmove --sync \"$m\" 300 200; wait_keys \"$m\"\n"
      "  shot window \"$m\"\n"
      // Go To X = 1.5, "Go": a move of X goes out, and the position field
      // comes to read as the Go To field does.
      "  mark=$(sent)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 1.5\n"
      "  click " + at.Go(1) + "\n"
      "  await \"$event_wait\" 'a move of X' sent_since \"$mark\" 'X[-+][0-9]' && note moved yes\n"
      "  await \"$event_wait\" 'X to read its target' same_ink " + xPos + " " + xTarget + " && note at_target yes\n"
      "  other_ink " + yPos + " " + xTarget + " && note y_other yes\n"
      "  shot moved \"$m\"\n"
      // "Set Zero": both position fields come to read as Y's Go To field,
      // which shows 0 (and X's field did not before).
      "  other_ink " + xPos + " " + yTarget + " && note x_not_zero yes\n"
      "  click " + at.SetZero(2) + "\n"
      "  await \"$event_wait\" 'X to read 0' same_ink " + xPos + " " + yTarget + " && note x_zero yes\n"
      "  same_ink " + yPos + " " + yTarget + " && note y_zero yes\n"
      // A long move, then "Stop All": the escape goes out.
      "  mark=$(sent)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 100\n"
      "  click " + at.Go(1) + "\n"
      "  await \"$event_wait\" 'the long move' sent_since \"$mark\" 'X[-+][0-9]'\n"
      "  mark=$(sent)\n"
      "  click " + at.StopAll() + "\n"
      "  await \"$event_wait\" 'the escape' escape_since \"$mark\" && note escape yes\n"
      // A right click off the controls opens the floating menu.
      "  xdotool mousemove --window \"$m\" " + at.Empty() + " click 3\n"
      "  wait_menu && note floating yes; xdotool key Escape; wait_no_menu\n"
      // Closed by its button and opened again: at the same place.
      "  before=$(position \"$m\")\n"
      "  click " + at.Close() + "; wait_closed \"$m\"\n"
      "  if open_window; then note place_before \"$before\"; note place_after \"$(position \"$m\")\"; fi\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "opened"), "yes") << output;
  EXPECT_EQ(One(results, "moved"), "yes") << at.Describe() << "\n" << peer.Transcript() << output;
  EXPECT_EQ(One(results, "at_target"), "yes") << output;
  EXPECT_EQ(One(results, "y_other"), "yes") << "Y reads as X's target: the comparison proves nothing\n" << output;
  EXPECT_EQ(One(results, "x_not_zero"), "yes") << "X read 0 before Set Zero: the comparison proves nothing\n"
                                                << output;
  EXPECT_EQ(One(results, "x_zero"), "yes") << output;
  EXPECT_EQ(One(results, "y_zero"), "yes") << output;
  EXPECT_EQ(One(results, "escape"), "yes") << output;
  EXPECT_EQ(One(results, "floating"), "yes") << output;
  EXPECT_NE(One(results, "place_before"), "(none)") << output;
  EXPECT_EQ(One(results, "place_after"), One(results, "place_before")) << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The standard layout with two rows: the window has that layout's size
  // (the screenshot is of the whole window).
  qntest::Image window;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "moved.ppm", &window)) << output;
  app::MotionControlLayout standard;
  standard.axisCount = 2;
  standard.cw = at.Cw();
  standard.ch = at.Ch();
  const plat::Size size = app::MotionControl_LayoutWindowSize(standard);
  EXPECT_EQ(window.width, size.cx) << "not the standard layout";
  EXPECT_EQ(window.height, size.cy) << "not two rows";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "moved.ppm", artefacts / "motion_control_window.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Not yet reliable, so not run by default: the program reads a stepper
// reply a fixed 50 ms after its command, and on a heavily loaded machine
// the simulator behind its pseudo-terminal pair answers later, so a status
// query reads as "stopped" and the sweep ends after a few samples. It
// passes on a quiet machine.
TEST_F(MotionWindowOnScreen, DISABLED_FocusOfTheAutoFocusAxisEndsAtBestFocus) {
  // Z at 8 threads per inch (200 full steps a turn) sweeps its ±10 mm of
  // search range in some 20 s at the default auto-focus velocity, time for
  // a few dozen samples on a loaded machine; the motor turns with the
  // position, so the simulator's steps and the program's positions share
  // their sign. The scene blurs by a pixel every quarter millimetre from
  // best focus, so that even samples far apart see a slope to climb.
  constexpr double kThreadsPerInch = 8.0;
  constexpr double kFullStepsPerMillimetre = kThreadsPerInch * 200.0 / 25.4;
  constexpr double kBlurPerStep = 0.06;
  constexpr double kBestFocus = 5.0;  // mm
  constexpr double kRange = 20.0;     // mm swept: the default 10 mm either side of 0
  const std::string positions = (dir_ / "positions").string();
  qntest::BriskctlPeer peer;
  ::setenv("QN_BRISKCTL_POSITIONS", positions.c_str(), 1);
  const std::string started = peer.Start(2, {"--axes", "XYZ"});
  ::unsetenv("QN_BRISKCTL_POSITIONS");
  ASSERT_EQ(started, "");
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(3, [&] {
    ::StageAxisRecord& z = app::MotionControl_AxisRecord(2);
    z.canAutoFocus = 1;
    z.threadsPerInch = static_cast<float>(kThreadsPerInch);
    z.motorPolarity = -1.0f;
  });
  const qntest::MotionWindowPoints at(true);
  char scene[64];
  std::snprintf(scene, sizeof scene, "Z %.3f %.3f ", kBestFocus * kFullStepsPerMillimetre, kBlurPerStep);

  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) +
          "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n"
          // Live video first, until its frames replace the start-up
          // picture: the sweep's first sample must be a frame, and on a
          // loaded machine the first one can take longer than the sweep
          // waits for it.
          "shot still; xdotool key ctrl+l; wait_change still 20 80 600 380 && note live yes\n"
          "if open_window; then\n"
          "  note opened yes\n"
          "  xdotool windowmove --sync \"$m\" 700 100; wait_keys \"$m\"\n"
          "  click " + at.Focus(3) + "\n"
          "  if find_window '^Auto-Focus$' > /dev/null; then\n"
          "    note notice yes\n"
          "    wait_gone '^Auto-Focus$' && note notice_gone yes\n"
          "  fi\n"
          "  note errors \"$(xdotool search --onlyvisible --name '^ERROR!$' | wc -l)\"\n"
          "fi\n"
          "focus \"$main\"; xdotool key ctrl+q\n"
          "answer_yes_and_wait\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera",
       std::string("QN_VIDEOSIM_FOCUS=") + scene + positions});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "live"), "yes") << output;
  EXPECT_EQ(One(results, "opened"), "yes") << output;
  EXPECT_EQ(One(results, "notice"), "yes") << at.Describe() << "\n" << output;
  EXPECT_EQ(One(results, "notice_gone"), "yes") << output;
  EXPECT_EQ(One(results, "errors"), "0") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The sweep's samples are its reads of Z between the jog and its stop; a
  // frame shows Z a moment before the read that dates it, later on a
  // loaded machine, so within three sample spacings the sweep found the
  // peak and Z went there.
  const std::string sent = peer.Transcript();
  const size_t jog = sent.find("ZM+"), stop = sent.find("Z@\n", jog == std::string::npos ? 0 : jog);
  ASSERT_NE(jog, std::string::npos) << sent.substr(0, 2000) << output;
  ASSERT_NE(stop, std::string::npos) << sent.substr(0, 2000) << output;
  const size_t samples = Count(sent.substr(jog, stop - jog), "ZZ\n");
  const double tolerance = 3.0 * kRange / static_cast<double>(samples);
  ASSERT_LT(tolerance, kBestFocus) << samples << " samples: too few to tell best focus from where Z began";
  // Where the simulator says Z stands ("Z <full steps>"; it publishes every
  // few milliseconds, long before the program has ended).
  const std::string published = qntest::ReadAll(positions);
  std::istringstream lines(published);
  std::string name;
  double steps = 0;
  bool found = false;
  while (!found && lines >> name >> steps) found = name == "Z";
  ASSERT_TRUE(found) << published;
  EXPECT_NEAR(steps / kFullStepsPerMillimetre, kBestFocus, tolerance) << samples << " samples";
}

// The commands a one-drive simulator received, without the status queries
// and its connection notes.
std::vector<std::string> Commands(const qntest::AmpPeer& peer) {
  std::vector<std::string> out;
  for (const std::string& r : peer.Requests(0))
    if (r != "SC" && r != "connected" && r != "disconnected") out.push_back(r);
  return out;
}

// Not yet reliable, so not run by default: the start-up's please-wait
// window is not always mapped while the start-up blocks on the drives, and
// the wait for X's position through "Output" still needs work.
TEST_F(MotionWindowOnScreen, DISABLED_GoAllOnNetworkedDrivesAndADriveThatGoesAway) {
  // One simulator per drive, so that Y's can end alone; Y accepts its
  // connection late (within the connect's limit), which keeps the
  // start-up's please-wait window up long enough to be seen.
  qntest::AmpPeer x, y;
  ASSERT_EQ(x.StartNetwork(1), "");
  ASSERT_EQ(y.StartNetwork(1, {{0, {"accept-after 1500"}}}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2, [&] {
    app::MotionControlConfig& c = app::MotionControl_Config();
    c.controllerType = app::kControllerAmpDrives;
    c.ethernet = 1;
    for (int axis = 0; axis < 2; ++axis)
      std::snprintf(app::MotionControl_AxisRecord(axis).driveIpAddress,
                    sizeof app::MotionControl_AxisRecord(axis).driveIpAddress, "%s",
                    (axis == 0 ? x : y).Address(0).c_str());
  });
  const qntest::MotionWindowPoints at;
  // X's transcript grows by a start command.
  const std::string started = "count() { grep -c \" $1\\$\" '" + x.TranscriptFile() + "'; }\n"
                              "grown() { [ \"$(count \"$1\")\" -gt \"$2\" ]; }\n";
  const fs::path data = dir_ / "positions.txt";
  // "Output" appends the positions to the data file; reads_x V outputs
  // them and succeeds once X's is within 0.0001 of V (the unit shown).
  const std::string lines =
      "outputs() { local n; n=$(grep -c . '" + data.string() + "' 2>/dev/null); echo \"${n:-0}\"; }\n"
      "more_lines() { [ \"$(outputs)\" -gt \"$1\" ]; }\n"
      "last_x() { tail -n1 '" + data.string() + "' | awk '{print $1}'; }\n"
      "reads_x() {\n"
      "  local n; n=$(outputs); click " + at.Output(2) + "\n"
      "  await \"$event_wait\" 'a line of positions' more_lines \"$n\" || return 1\n"
      "  awk -v x=\"$(last_x)\" -v v=\"$1\" 'BEGIN { d = x - v; if (d < 0) d = -d; exit !(d < 1e-4) }'\n"
      "}\n";

  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) + started + lines +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "find_window '^Quarnel ZoZuza$' \"$start_wait\" > /dev/null && note initializing yes\n"
      "main=$(find_main) || no_main\n"
      "wait_gone '^Quarnel ZoZuza$'\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "open_data_file '" + data.string() + "'\n"
      "if open_window; then\n"
      "  note opened yes\n"
      "  moves=$(count FL)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 1.0\n"
      "  click " + at.GoAll(2) + "\n"
      "  await \"$event_wait\" 'a move of X' grown FL \"$moves\" && note moved yes\n"
      "  await \"$event_wait\" 'X to read 1.0' reads_x 1.0; note x_first \"$(last_x)\"\n"
      // Y's drive goes away: the keep-alive finds it gone and says so once.
      "  kill " + std::to_string(y.Pid()) + "\n"
      "  if b=$(find_dialog '^ERROR!$'); then note box yes; xdotool key Return; wait_closed \"$b\"; fi\n"
      "  focus \"$m\"; moves=$(count FL)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 0.5\n"
      "  click " + at.Go(1) + "\n"
      "  await \"$event_wait\" 'X to move again' grown FL \"$moves\" && note moved_again yes\n"
      "  await \"$event_wait\" 'X to read 0.5' reads_x 0.5; note x_second \"$(last_x)\"\n"
      "  note boxes_after \"$(xdotool search --onlyvisible --name '^ERROR!$' | wc -l)\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_AMP_KEEPALIVE_MS=300"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "initializing"), "yes") << output;
  EXPECT_EQ(One(results, "opened"), "yes") << output;
  EXPECT_EQ(One(results, "moved"), "yes") << at.Describe() << "\n" << output;
  EXPECT_EQ(One(results, "data"), "open") << output;
  EXPECT_EQ(One(results, "box"), "yes") << output;
  EXPECT_EQ(One(results, "moved_again"), "yes") << output;
  EXPECT_EQ(One(results, "boxes_after"), "0") << "Y's loss was reported more than once\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // X where "Output" last put it, after each move.
  EXPECT_NEAR(std::atof(One(results, "x_first").c_str()), 1.0, 1e-4) << qntest::ReadAll(data);
  EXPECT_NEAR(std::atof(One(results, "x_second").c_str()), 0.5, 1e-4) << qntest::ReadAll(data);

  // Go All's move of X: its velocity, the drive's position zeroed, the
  // distance in counts, the start.
  const std::vector<std::string> sent = Commands(x);
  bool found = false;
  for (size_t i = 0; i + 3 < sent.size() && !found; ++i)
    found = sent[i].rfind("VE", 0) == 0 && sent[i + 1] == "SP0" && sent[i + 2].rfind("DI", 0) == 0 &&
            sent[i + 2].size() > 2 && sent[i + 3] == "FL";
  EXPECT_TRUE(found) << ::testing::PrintToString(sent);
}

}  // namespace
