// A station with the built-in stepper controller (the controller simulator
// on a pseudo-terminal pair) and a joystick: the joystick simulator on a
// FIFO that QN_JOY1 names, calibrated by the "qnZoZuza.joy" beside the
// program. Pushing X to its plus extreme jogs axis X; letting go stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/briskctl_peer.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

// Drives the program between two simulators and judges it by what the controller peer's transcript
// records. The test writes the station, calibration and joystick script files first, since both
// processes start from them. Two empty marker files, push and release, then pace the stick: the
// shell script creates each one when it is ready for the next movement.
class JoystickOnScreen : public qntest::ProgramOnScreen {};

TEST_F(JoystickOnScreen, PushingXToItsPlusExtremeJogsXAndLettingGoStopsIt) {
  qntest::BriskctlPeer peer;
  // The two axes X and Y match StepperStationFile(2) below; having a Y axis gives the later search
  // for YM something to rule out.
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
  std::ofstream(program_ / "qnZoZuza.joy") << "         0         65534\n"
                                              "         0         65534\n"
                                              "         0         65534\n"
                                              "     32767         32767         32767\n"
                                              "         0             0\n"
                                              "         0             0\n"
                                              "         0             0\n"
                                              "         0             0             0\n";
  const fs::path fifo = out_ / "js0";
  const fs::path push = out_ / "push", release = out_ / "release";
  // Only the first value changes, from the calibrated centre 32767 to 65535 and back; each wait
  // line holds the stick still until its marker exists.
  std::ofstream(out_ / "joystick.script") << "0 32767 32767 32767 0\n"
                                             "wait " << push.string() << "\n"
                                             "0 65535 32767 32767 0\n"
                                             "wait " << release.string() << "\n"
                                             "0 32767 32767 32767 0\n";
  const std::string transcript = peer.TranscriptPath();

  // The simulator comes first so that its FIFO exists when the program starts. XM is counted
  // before push is created, and release waits for XM, as otherwise the stick could return before
  // the program had seen it move. QN_JOY2 names a path the test never creates.
  auto results = Run(
      "\"" + (bin_ / "joystick_sim").string() + "\" \"$out/joystick.script\" > \"$out/joystick.log\" 2>&1 & sim=$!\n"
      "await \"$event_wait\" 'the joystick FIFO' test -p '" + fifo.string() + "'\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "note before \"$(grep -c 'XM' '" + transcript + "')\"\n"
      ": > '" + push.string() + "'\n"
      "wait_text 'XM' '" + transcript + "'\n"
      "shot main\n"
      ": > '" + release.string() + "'\n"
      "wait_text 'X@' '" + transcript + "'\n"
      "xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "kill $sim 2>/dev/null; wait $sim\n",
      {"QN_JOY1=" + fifo.string(), "QN_JOY2=" + (out_ / "no-second-joystick").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "before"), "0") << "nothing jogged before the push";
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const std::string sent = peer.Transcript();
  // Searching for X@ from this position keeps a stop sent before the jog from counting.
  const size_t jog = sent.find("XM");
  ASSERT_NE(jog, std::string::npos) << sent;
  EXPECT_EQ(sent.find("YM"), std::string::npos) << "only X jogs: " << sent;
  EXPECT_NE(sent.find("X@", jog), std::string::npos) << "the stop follows the jog: " << sent;

  qntest::Image main;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "main.ppm", &main)) << output;
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  // With an error code passed, a failed copy does not throw and the test result stands.
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "main.ppm", artefacts / "joystick_station.ppm", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
