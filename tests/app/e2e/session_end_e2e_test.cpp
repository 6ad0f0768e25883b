// The ways the program ends without the user's Exit, on a virtual X server.
// The X server ending while a long move of the stepper's X axis runs: the
// stop goes out to the controller, the improper-shutdown marker is written
// and the program ends with the toolkit's exit code, not an abort. SIGTERM
// with the remote channel listening: the program ends within two seconds,
// and the next start has its remote channel on the same port. The X server
// ending while the program is idle: the marker too. A crash during a move
// (a fatal signal) stops the stage as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/briskctl_peer.h"
#include "support/motion_window_points.h"
#include "support/program_on_screen.h"
#include "support/remote_peer.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

// The program ends (`ending`, a line of the script) while the stepper's X
// axis runs a long move; the bytes the controller received after the move
// began must hold its stop (an escape).
class SessionEndOnScreen : public qntest::ProgramOnScreen {
 protected:
  std::map<std::string, std::vector<std::string>> EndDuringALongMove(const std::string& ending) {
    qntest::BriskctlPeer peer;
    EXPECT_EQ(peer.Start(2, {"--axes", "XY"}), "");
    MakeProgramFolder(bin_ / "qnZozuza");
    std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);
    const qntest::MotionWindowPoints at;
    const std::string transcript = peer.TranscriptPath();

    auto results = Run(
        std::string(qntest::kMotionWindowHelpers) +
        "sent() { wc -c < '" + transcript + "'; }\n"
        "sent_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | grep -aq -- \"$2\"; }\n"
        "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
        "main=$(find_main) || no_main\n"
        "wait_keys \"$main\"; wait_drawn\n"
        "if open_window; then\n"
        "  mark=$(sent)\n"
        "  click " + at.Target(1) + "; xdotool key ctrl+a; xdotool type 70\n"
        "  click " + at.Go(1) + "\n"
        "  await \"$event_wait\" 'the long move' sent_since \"$mark\" 'X[-+][0-9]' && note moving yes\n"
        "fi\n"
        "note sent_before \"$(sent)\"\n" +
        ending + "\n"
        "wait_end\n");
    ExpectMainWindow(results);
    EXPECT_EQ(One(results, "moving"), "yes") << peer.Transcript() << output;
    const std::string sent = peer.Transcript();
    const std::string before = One(results, "sent_before");
    const size_t at_move = before == "(none)" ? sent.size() : std::min<size_t>(std::stoul(before), sent.size());
    EXPECT_NE(sent.find('\x1b', at_move), std::string::npos) << "no stop after the move: " << sent.substr(at_move);
    return results;
  }
};

TEST_F(SessionEndOnScreen, LosingTheDisplayDuringAMoveStopsTheStageAndWritesTheMarker) {
  auto results = EndDuringALongMove("kill \"$QN_E2E_XSERVER\"");  // the X server goes
  EXPECT_EQ(One(results, "exit"), "1") << output;
  EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
  const std::string marker = qntest::ReadAll(program_ / "qnZoZuza.sde");
  EXPECT_TRUE(std::regex_match(marker, std::regex(R"(\d{2}/\d{2}/\d{4} \d{2}:\d{2}\n)"))) << "marker: " << marker
                                                                                           << output;
}

// A crash during a long move (a fatal signal): the handlers send the
// stepper's Escape before the process dies of its signal.
TEST_F(SessionEndOnScreen, ASegmentationFaultDuringAMoveStopsTheStage) {
  EXPECT_NE(One(EndDuringALongMove("kill -SEGV \"$pid\""), "exit"), "killed") << output;
}

TEST_F(SessionEndOnScreen, AnAbortDuringAMoveStopsTheStage) {
  EXPECT_NE(One(EndDuringALongMove("kill -ABRT \"$pid\""), "exit"), "killed") << output;
}

// Idle, with the remote channel listening (its end destroys windows on the
// broken connection): the same orderly end.
TEST_F(SessionEndOnScreen, LosingTheDisplayWhenIdleWritesTheMarker) {
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.rpc", std::ios::binary)
      << "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n1\r\n1\r\n1\r\n9600,n,8,1\r\n"
      << qntest::FreePort() << "\r\n127.0.0.1\r\n";
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "kill \"$QN_E2E_XSERVER\"\n"
      "wait_end\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "exit"), "1") << output;
  const std::string marker = qntest::ReadAll(program_ / "qnZoZuza.sde");
  EXPECT_TRUE(std::regex_match(marker, std::regex(R"(\d{2}/\d{2}/\d{4} \d{2}:\d{2}\n)"))) << "marker: " << marker
                                                                                           << output;
}

TEST_F(SessionEndOnScreen, SigtermWithTheRemoteChannelOnEndsAtOnceAndFreesItsPort) {
  if (qntest::FindOnPath("socat").empty()) GTEST_SKIP() << "socat is not installed";
  MakeProgramFolder(bin_ / "qnZozuza");
  const uint16_t port = qntest::FreePort();
  std::ofstream(program_ / "qnZoZuza.rpc", std::ios::binary)
      << "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n1\r\n1\r\n1\r\n9600,n,8,1\r\n" << port
      << "\r\n127.0.0.1\r\n";
  const std::string listening = "socat -u OPEN:/dev/null TCP:127.0.0.1:" + std::to_string(port) + " 2>/dev/null";

  auto results = Run(
      "listening() { " + listening + "; }\n"
      "now_ms() { echo $(( $(date +%s%N) / 1000000 )); }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "await \"$event_wait\" 'the remote channel' listening && note first yes\n"
      "start=$(now_ms); kill -TERM \"$pid\"\n"
      "if await \"$event_wait\" 'the program to end' ended; then\n"
      "  note end_ms $(( $(now_ms) - start )); wait \"$pid\"; note exit $?\n"
      "else kill -9 \"$pid\"; wait \"$pid\" 2>/dev/null; note exit killed; fi\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "await \"$event_wait\" 'the remote channel of the next start' listening && note second yes\n"
      "end_program\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "first"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  ASSERT_NE(One(results, "end_ms"), "(none)") << output;
  EXPECT_LE(std::stoi(One(results, "end_ms")), 2000 * qntest::DeadlineScale()) << output;
  EXPECT_EQ(One(results, "second"), "yes") << output;
  EXPECT_EQ(output.find("Address already in use"), std::string::npos) << output;
}

}  // namespace
