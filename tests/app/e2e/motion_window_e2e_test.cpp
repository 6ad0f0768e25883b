// The Motion Control window used as a new user would. On a station with
// the built-in stepper controller (the controller simulator on COM2):
// Ctrl+I opens "Motion control"; X's Go To field 1.5 and "Go" move X until
// its position field reads what its Go To field reads; "Set Zero" makes
// both position fields read 0; "Stop All" during a long move sends the
// escape; a right click opens the floating menu; the window opens again
// where it was closed, its groups reaching down to its bottom edge. With a third axis that can auto-focus and the
// camera simulator's focus scene following it, "Focus" of that row shows
// the "Auto-Focus" notice and leaves the axis at the scene's best focus.
// On a station with two networked servo drives (one drive simulator each):
// the start-up's please-wait window drawn while the start-up waits on a
// drive, "Go All" to X 1.0, and a drive whose simulator ends midway
// reported once while the other keeps moving.
//
// The script clicks the window's controls at their places in the standard
// layout, computed from the character metrics as the window computes them;
// a field's text is compared with another's as the ink left after a
// threshold and a trim, so no font is assumed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <set>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "motion/control_window_layout.h"
#include "stagestate/stage_model.h"
#include "platform/window.h"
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
      // A long move (70 inches, within the axis' travel), then "Stop All":
      // the escape goes out.
      "  mark=$(sent)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 70\n"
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
  // The groups reach down to the bottom edge: under them lie only a few
  // rows of plain background, not a band kept for a title bar.
  int plainRows = 0;
  for (int y = window.height - 3; y >= 0; --y, ++plainRows) {
    bool plain = true;
    for (int x = 3; x < window.width - 2 && plain; ++x) plain = window.At(x, y) == window.At(2, y);
    if (!plain) break;
  }
  EXPECT_LE(plainRows, plat::GetSystemMetrics(plat::kSmCyMenu)) << "an empty band under the groups";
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

TEST_F(MotionWindowOnScreen, FocusOfTheAutoFocusAxisEndsAtBestFocus) {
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
          // Live video first: outside it the sweep's samples are all the
          // start-up picture, and Z would end where it began. The picture
          // is a frame of the same scene, so the status box's "Live video
          // ON" shows that it runs.
          "shot idle; focus \"$main\"; xdotool key ctrl+l\n"
          "wait_change idle 0 940 800 50 && note live yes\n"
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

// The commands a one-drive simulator received, without its notes and the
// queries that other threads slip in between a move's commands (the
// keep-alive's "BS", the watchdog's "IS", the waits' "SC").
std::vector<std::string> Commands(const qntest::AmpPeer& peer) {
  static const std::set<std::string> kLeftOut = {"SC", "BS", "IS", "connected", "disconnected", "frozen", "thawed"};
  std::vector<std::string> out;
  for (const std::string& r : peer.Requests(0))
    if (!kLeftOut.count(r)) out.push_back(r);
  return out;
}

TEST_F(MotionWindowOnScreen, GoAllOnNetworkedDrivesAndADriveThatGoesAway) {
  // One simulator per drive, so that Y's can end alone. The emergency stop
  // is read from X's drive, its input normally closed: released, it reads
  // 1 (at 0 the watchdog would end every move at its first status query).
  qntest::AmpPeer x, y;
  ASSERT_EQ(x.StartNetwork(1, {{0, {"input 1"}}}), "");
  ASSERT_EQ(y.StartNetwork(1), "");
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
  const std::string xPos = "'" + at.PositionField(1) + "'", xTarget = "'" + at.TargetField(1) + "'";
  const std::string xControl = "'" + x.ControlFile() + "'", xTranscript = "'" + x.TranscriptFile() + "'";
  const std::string xName = x.Address(0);
  // X's transcript: how many times a command went out, and whether it went
  // out more often than before.
  const std::string counts = "count() { grep -c \" $1\\$\" " + xTranscript + "; }\n"
                             "grown() { [ \"$(count \"$1\")\" -gt \"$2\" ]; }\n"
                             "frozen() { grep -qx '" + xName + " frozen' " + xTranscript + "; }\n"
                             // text_in X Y W H WINDOW: dark ink on a light
                             // ground there (a window never drawn is all
                             // one colour)
                             "text_in() {\n"
                             "  import -window \"$5\" -crop \"${3}x${4}+${1}+${2}\" +repage -colorspace gray \\\n"
                             "    -format '%[fx:minima.intensity < 0.3 && maxima.intensity > 0.6]' info: 2>/dev/null | grep -qx 1\n"
                             "}\n";

  auto results = Run(
      std::string(qntest::kMotionWindowHelpers) + counts +
      // The program's first request to X stops it with the reply held, so
      // the start-up stays behind its please-wait window while the window
      // is looked at; the freeze names the program's own process id, written
      // before it starts.
      "sh -c 'printf \"%s freeze %s\\n\" \"$1\" \"$$\" >> \"$2\"; exec \"$0\"' \"$1\" '" + xName + "' " + xControl +
      " > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if await \"$start_wait\" 'the start-up to ask drive X' frozen; then\n"
      "  if w=$(find_window '^Quarnel ZoZuza$'); then\n"
      "    note initializing yes\n"
      "    shot initializing \"$w\"\n"
      "    g=$(geometry \"$w\"); ww=${g%x*}; wh=${g#*x}\n"
      // The first line sits a third of the way down, centred.
      "    text_in $((ww / 4)) $((wh / 5)) $((ww / 2)) $((wh / 4)) \"$w\" && note initializing_drawn yes\n"
      "  fi\n"
      "fi\n"
      "printf '%s thaw\\n' '" + xName + "' >> " + xControl + "\n"
      "main=$(find_main) || no_main\n"
      "wait_gone '^Quarnel ZoZuza$'\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_window; then\n"
      "  note opened yes\n"
      "  shot window \"$m\"\n"
      "  moves=$(count FL)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 1.0\n"
      "  click " + at.GoAll(2) + "\n"
      "  await \"$event_wait\" 'a move of X' grown FL \"$moves\" && note moved yes\n"
      "  await \"$event_wait\" 'X to read its target' same_ink " + xPos + " " + xTarget + " && note at_target yes\n"
      "  shot moved \"$m\"\n"
      // Y's drive goes away: the keep-alive finds it gone and says so once.
      "  kill " + std::to_string(y.Pid()) + "\n"
      "  if b=$(find_dialog '^ERROR!$'); then\n"
      "    note box yes; shot box \"$b\"; xdotool key Return; wait_closed \"$b\"\n"
      "  fi\n"
      "  focus \"$m\"; moves=$(count FL)\n"
      "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 0.5\n"
      "  click " + at.Go(1) + "\n"
      "  await \"$event_wait\" 'X to move again' grown FL \"$moves\" && note moved_again yes\n"
      "  await \"$event_wait\" 'X to read its new target' same_ink " + xPos + " " + xTarget +
      " && note at_new_target yes\n"
      "  note boxes_after \"$(xdotool search --onlyvisible --name '^ERROR!$' | wc -l)\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_AMP_KEEPALIVE_MS=300"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "initializing"), "yes") << x.Transcript() << output;
  EXPECT_EQ(One(results, "initializing_drawn"), "yes") << "the please-wait window is blank\n" << output;
  EXPECT_EQ(One(results, "opened"), "yes") << output;
  EXPECT_EQ(One(results, "moved"), "yes") << at.Describe() << "\n" << output;
  EXPECT_EQ(One(results, "at_target"), "yes") << qntest::ReadAll(x.TranscriptFile()) << output;
  EXPECT_EQ(One(results, "box"), "yes") << output;
  EXPECT_EQ(One(results, "moved_again"), "yes") << output;
  EXPECT_EQ(One(results, "at_new_target"), "yes") << output;
  EXPECT_EQ(One(results, "boxes_after"), "0") << "Y's loss was reported more than once\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Go All's move of X: its velocity, the drive's position zeroed, the
  // distance in counts, the start.
  const std::vector<std::string> sent = Commands(x);
  bool found = false;
  for (size_t i = 0; i + 3 < sent.size() && !found; ++i)
    found = sent[i].rfind("VE", 0) == 0 && sent[i + 1] == "SP0" && sent[i + 2].rfind("DI", 0) == 0 &&
            sent[i + 2].size() > 2 && sent[i + 3] == "FL";
  EXPECT_TRUE(found) << ::testing::PrintToString(sent);
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "initializing.ppm", artefacts / "motion_initializing.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
