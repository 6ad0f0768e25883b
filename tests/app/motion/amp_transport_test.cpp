// The servo drives' transports against the drive simulator (and, for the
// exact bytes of a request, a bare listener in a drive's place): the wire
// format, the late-reply rule of status and input queries, the missed-reply
// count, connections that are not accepted or that the drive closes, the
// trace file, the keep-alive and the session close, and the serial line
// with its addresses, its opening and its errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/amp_transport.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "support/amp_peer.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kDeadlineMs = 60000;
constexpr int kComPort = 8;
constexpr const char* kMissedText =
    "Exceeded allowed number of missed responses from drive. This drive will be disabled until the software is "
    "restarted.";

// Runs on the GUI thread when a box arrives, before it is shown (once).
std::function<void()> gOnBox;

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) {
    if (gOnBox) std::exchange(gOnBox, nullptr)();
    return App_ShowRequestedMessageBox(lp);
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AmpTransport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "AmpTransportMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    root = fs::temp_directory_path() / ("qn_amp_root_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    main = plat::CreateWindowEx(0, "AmpTransportMain", "Main", plat::kWsOverlappedWindow, 0, 0, 640, 480, nullptr, 0,
                                nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    MotionControl_SetDefaultStageModel();
  }
  void TearDown() override {
    MotionControl_AmpCloseNetwork();
    MotionControl_AmpCloseSerialLine(main);
    ::unsetenv("QN_AMP_KEEPALIVE_MS");
    gOnBox = nullptr;
    Session_SetMainWindow(nullptr, nullptr);
    plat::DestroyWindow(main);
    t::Pump();
    t::DisableResponder();
    MotionControl_SetDefaultStageModel();
    fs::remove_all(root);
  }

  // A networked stage with one axis per address.
  static void Stage(const std::vector<std::string>& addresses) {
    MotionControlConfig& c = MotionControl_Config();
    c.controllerType = kControllerAmpDrives;
    c.hardwarePresent = 1;
    c.ethernet = 1;
    c.axisCount = static_cast<int32_t>(addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) {
      StageAxisRecord& r = MotionControl_AxisRecord(static_cast<int>(i));
      std::snprintf(r.driveIpAddress, sizeof r.driveIpAddress, "%s", addresses[i].c_str());
    }
  }
  static void Stage(const qntest::AmpPeer& peer, int drives) {
    std::vector<std::string> addresses;
    for (int i = 0; i < drives; ++i) addresses.push_back(peer.Address(i));
    Stage(addresses);
  }

  static int Send(int axis, const char* command, char* reply) {
    return MotionControl_AmpSendCommand(nullptr, axis, command, reply, 0);
  }
  static int Connected(int axis) { return MotionControl_AmpNetworkDrive(axis).connected.load(); }

  // The boxes shown so far, "caption|text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r.caption + "|" + r.text);
    return out;
  }
  // Answers the next box and waits, serving the GUI thread's queue, until
  // this one has been shown.
  static bool WaitForBox(const std::string& caption, const std::string& text) {
    t::Answer("messagebox", 1);
    const std::string box = caption + "|" + text;
    return t::WaitFor(
        [&] {
          for (const std::string& b : Boxes())
            if (b == box) return true;
          return false;
        },
        kDeadlineMs, box.c_str());
  }

  fs::path TracePath() const { return root / "ED-DEBUG.txt"; }

  fs::path root;
  plat::Window* main = nullptr;
};

// ---- network --------------------------------------------------------------------

// A bare listener stands in for the drive, so the request's bytes are seen
// exactly: one send of 0x00 0x07 and the command. The reply waits in the
// connection before the request goes out; its first two bytes are dropped
// whatever they hold, and an overlong one is cut to fit the buffer.
TEST_F(AmpTransport, ARequestIsOneSendAndTheReplyLosesItsTwoByteHeader) {
  plat::TcpListener drive;
  std::string address;
  for (int i = 0; i < 20 && !drive.isOpen(); ++i) drive.ListenOn(7776, address = qntest::NextAmpAddress());
  ASSERT_TRUE(drive.isOpen());
  Stage({address});
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  EXPECT_EQ(MotionControl_AmpIsNetworkInitialized(), 1);
  EXPECT_EQ(MotionControl_AmpIsSessionActive(), 1);
  auto accepted = drive.Accept(kDeadlineMs);
  ASSERT_TRUE(accepted.ok()) << accepted.error();
  plat::TcpSocket& peer = accepted.value();

  ASSERT_TRUE(peer.SendAll(std::string("\x05\x06SC=0000\r")));
  char reply[kAmpReplySize];
  EXPECT_EQ(Send(0, "SC\r", reply), 1);
  EXPECT_STREQ(reply, "SC=0000\r");
  char request[64];
  auto got = peer.Receive(request, sizeof request, kDeadlineMs);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(std::string(request, got.value()), std::string("\x00\x07SC\r", 5));

  // 300 characters of text: the first 254 fill the buffer, terminated.
  ASSERT_TRUE(peer.SendAll("\x00\x07" + std::string(300, 'x')));
  EXPECT_EQ(Send(0, "IP\r", reply), 1);
  EXPECT_EQ(std::strlen(reply), kAmpReplySize - 2);
  EXPECT_EQ(MotionControl_AmpNetworkDrive(0).missedReplies, 0);
}

TEST_F(AmpTransport, DriveIndexesOutside0To19AreRefused) {
  for (int axis : {-1, 20, 99}) {
    char reply[kAmpReplySize] = "left over";
    EXPECT_EQ(MotionControl_AmpSendCommand(nullptr, axis, "SC\r", reply, 1), 0) << axis;
    EXPECT_STREQ(reply, "") << axis;
    EXPECT_EQ(MotionControl_AmpKeepAliveAxis(nullptr, axis), 0) << axis;
    EXPECT_EQ(MotionControl_AmpConnectDrive(axis), 0) << axis;
    MotionControl_AmpDisconnectDrive(axis);
    // Any such index gets the one spare entry, never a drive's.
    EXPECT_EQ(&MotionControl_AmpNetworkDrive(axis), &MotionControl_AmpNetworkDrive(-1)) << axis;
    EXPECT_NE(&MotionControl_AmpNetworkDrive(axis), &MotionControl_AmpNetworkDrive(19)) << axis;
  }
  EXPECT_THAT(Boxes(), IsEmpty());
}

// The drive's late "IS=" reply to an earlier command arrives first: the
// status query drops it and returns its own reply, sent 150 ms later.
TEST_F(AmpTransport, AStatusQueryReadsPastALateInputReply) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(1), "");
  Stage(peer, 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  peer.Script(0, "late-is");
  char reply[kAmpReplySize];
  EXPECT_EQ(Send(0, "SC\r", reply), 1);
  EXPECT_STREQ(reply, "SC=0001\r");
  EXPECT_EQ(MotionControl_AmpNetworkDrive(0).missedReplies, 0);
  EXPECT_EQ(Connected(0), 1);
  // The drive decoded one framed request.
  EXPECT_THAT(peer.Requests(0), ElementsAre("connected", "SC"));
}

// Eight requests in a row without a reply fail; one reply starts the count
// again; the ninth in a row disables the drive with its box and trace line,
// and a disabled drive is sent nothing more.
TEST_F(AmpTransport, TheNinthMissedReplyInARowDisablesTheDrive) {
  std::ofstream(TracePath()).flush();
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(1), "");
  Stage(peer, 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  peer.Script(0, "drop 8");
  peer.Script(0, "answer 1");
  peer.Script(0, "drop 9");
  char reply[kAmpReplySize];
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(Send(0, "SC\r", reply), 0) << i;
    EXPECT_EQ(MotionControl_AmpNetworkDrive(0).missedReplies, i);
  }
  EXPECT_EQ(Send(0, "SC\r", reply), 1);
  EXPECT_EQ(MotionControl_AmpNetworkDrive(0).missedReplies, 0);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(Send(0, "SC\r", reply), 0) << i;
  EXPECT_EQ(Connected(0), 1);
  t::Pump();
  EXPECT_THAT(Boxes(), IsEmpty());

  EXPECT_EQ(Send(0, "SC\r", reply), 0);
  EXPECT_EQ(Connected(0), 0);
  EXPECT_TRUE(WaitForBox("ERROR!", std::string("Axis 0: ") + kMissedText));
  EXPECT_TRUE(peer.WaitForLine(0, "disconnected"));
  EXPECT_EQ(Send(0, "SC\r", reply), 0);
  t::Pump();
  EXPECT_EQ(Boxes().size(), 1u);

  const std::string trace = ReadAll(TracePath());
  const std::string stamp = peer.Address(0) + R"(: \d\d:\d\d:\d\d:\d{4} )";
  EXPECT_TRUE(std::regex_search(trace, std::regex("^" + stamp + "SC\r\nNo reply\n" + stamp + "SC\r")))
      << trace;
  EXPECT_TRUE(std::regex_search(trace, std::regex(stamp + "SC\r SC=0001\r" + stamp + "SC\r\nNo reply\n"))) << trace;
  EXPECT_TRUE(std::regex_search(
      trace, std::regex(stamp + "SC\r\nNo reply\n" + stamp + "SC\r\nExceeded missed responses in a row - shutting "
                                                             "down axis\n$")))
      << trace;
}

// Axis 1's drive never accepts within the 2 s wait: its box carries 0 in
// place of an error number, and the session starts with axis 0.
TEST_F(AmpTransport, ADriveThatAcceptsTooLateIsReportedAndTheSessionStartsWithTheOther) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(2, {{1, {"accept-after 60000"}}}), "");
  Stage(peer, 2);
  const uint64_t start = plat::GetTickCount64();
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  EXPECT_GE(plat::GetTickCount64() - start, 1900u);
  EXPECT_TRUE(WaitForBox("ERROR!", "Axis 1: Connect socket failed with error: 0 attempting to connect to " +
                                        peer.Address(1)));
  EXPECT_EQ(MotionControl_AmpIsSessionActive(), 1);
  EXPECT_EQ(Connected(0), 1);
  EXPECT_EQ(Connected(1), 0);
  char reply[kAmpReplySize];
  EXPECT_EQ(Send(0, "SC\r", reply), 1);
  EXPECT_EQ(Send(1, "SC\r", reply), 0);
  EXPECT_THAT(peer.Requests(0), ElementsAre("connected", "SC"));
  EXPECT_THAT(peer.Requests(1), IsEmpty());
}

// A drive closes its connection: one box, the drive is out of service.
TEST_F(AmpTransport, ADriveThatClosesItsConnectionIsTakenOutOfService) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(1), "");
  Stage(peer, 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  peer.Script(0, "close");
  char reply[kAmpReplySize];
  EXPECT_EQ(Send(0, "SC\r", reply), 0);
  EXPECT_EQ(Connected(0), 0);
  EXPECT_TRUE(WaitForBox("ERROR!", "Axis 0: Error receiving response from drive.: 0"));
  EXPECT_EQ(Send(0, "SC\r", reply), 0);
  t::Pump();
  EXPECT_EQ(Boxes().size(), 1u);
}

// Tracing is decided at start-up: a trace file made later stays empty.
TEST_F(AmpTransport, WithoutTheTraceFileAtStartUpNothingIsTraced) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(1), "");
  Stage(peer, 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  std::ofstream(TracePath()).flush();
  peer.Script(0, "drop 1");
  char reply[kAmpReplySize];
  EXPECT_EQ(Send(0, "SC\r", reply), 0);
  EXPECT_EQ(Send(0, "SC\r", reply), 1);
  EXPECT_EQ(ReadAll(TracePath()), "");
}

// The keep-alive sends "BS" to every connected drive once a period. The
// close wakes it from its sleep: it returns well within one 2 s sleep of
// the default period, and the drives' connections are closed.
TEST_F(AmpTransport, TheKeepAliveRunsUntilTheSessionClosesWithoutWaitingOutItsSleep) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(2), "");
  Stage(peer, 2);
  ::setenv("QN_AMP_KEEPALIVE_MS", "200", 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  EXPECT_TRUE(peer.WaitForLine(0, "BS"));
  EXPECT_TRUE(peer.WaitForLine(1, "BS"));
  MotionControl_AmpCloseNetwork();
  EXPECT_EQ(MotionControl_AmpIsSessionActive(), 0);
  EXPECT_EQ(Connected(0), 0);
  EXPECT_EQ(Connected(1), 0);
  EXPECT_TRUE(peer.WaitForLine(0, "disconnected"));
  EXPECT_TRUE(peer.WaitForLine(1, "disconnected"));

  ::unsetenv("QN_AMP_KEEPALIVE_MS");
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  const uint64_t start = plat::GetTickCount64();
  MotionControl_AmpCloseSession();
  EXPECT_LT(plat::GetTickCount64() - start, 2000u);
  EXPECT_EQ(MotionControl_AmpIsSessionActive(), 0);
  char reply[kAmpReplySize];
  EXPECT_EQ(Send(0, "SC\r", reply), 0);
  EXPECT_THAT(Boxes(), IsEmpty());
}

// A worker transacts with a drive back to back while the keep-alive runs
// and another thread closes the session: the close waits for the running
// transaction, later ones find the drive closed, and nothing is reported.
TEST_F(AmpTransport, TheSessionClosesWhileAWorkerAndTheKeepAliveTransact) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(1), "");
  Stage(peer, 1);
  ::setenv("QN_AMP_KEEPALIVE_MS", "50", 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  std::atomic<int> answered{0};
  std::atomic<bool> workerDone{false}, closed{false};
  std::thread worker([&] {
    char reply[kAmpReplySize];
    while (Send(0, "SC\r", reply) == 1) answered.fetch_add(1);
    workerDone.store(true);
  });
  EXPECT_TRUE(peer.WaitForLine(0, "BS"));
  EXPECT_TRUE(t::WaitFor([&] { return answered.load() >= 5; }, kDeadlineMs, "the worker's replies"));
  std::thread closer([&] {
    MotionControl_AmpCloseSession();
    closed.store(true);
  });
  EXPECT_TRUE(t::WaitFor([&] { return closed.load() && workerDone.load(); }, kDeadlineMs, "the close"));
  closer.join();
  worker.join();
  EXPECT_EQ(MotionControl_AmpIsSessionActive(), 0);
  EXPECT_EQ(Connected(0), 0);
  t::Pump();
  EXPECT_THAT(Boxes(), IsEmpty());
}

// ---- serial -------------------------------------------------------------------

TEST_F(AmpTransport, SerialRepliesBeginWithTheAddressAsItWasSent) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartSerial(kComPort), "");
  MotionControl_Config().comPort = kComPort;
  ASSERT_EQ(MotionControl_AmpOpenSerialLine(main), 1);
  EXPECT_EQ(MotionControl_AmpIsSerialLineOpen(), 1);
  struct Case {
    const char* command;
    const char* address;
    const char* text;  // after the address
  };
  const Case cases[] = {{"12SC\r", "12", "SC=0001\r"}, {"3SC\r", "3", "SC=0001\r"}, {"20IS\r", "20", "IS=00000000\r"}};
  for (const Case& c : cases) {
    char reply[kAmpReplySize];
    ASSERT_EQ(MotionControl_AmpSerialTransact(nullptr, c.command, reply), 1) << c.command;
    EXPECT_EQ(std::string(reply), std::string(c.address) + c.text) << c.command;
    EXPECT_STREQ(reply + std::strlen(c.address), c.text) << c.command;
  }
  char reply[kAmpReplySize];
  EXPECT_EQ(MotionControl_AmpSerialTransact(nullptr, "RE\r", reply), 1);
  EXPECT_TRUE(peer.WaitForLine(12, "SC"));
  EXPECT_TRUE(peer.WaitForLine(3, "SC"));
  EXPECT_TRUE(peer.WaitForLineToAll("RE"));

  MotionControl_AmpCloseSerialLine(main);
  EXPECT_EQ(MotionControl_AmpIsSerialLineOpen(), 0);
  EXPECT_EQ(MotionControl_AmpSerialTransact(nullptr, "1SC\r", reply), 0);
  EXPECT_STREQ(reply, "");
  EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(AmpTransport, ALineThatCannotBeOpenedSaysSoAndStaysClosed) {
  ::setenv(("QN_COM" + std::to_string(kComPort)).c_str(), "/nonexistent/qn-amp-tty", 1);
  MotionControl_Config().comPort = kComPort;
  t::Answer("messagebox", 1);
  EXPECT_EQ(MotionControl_AmpOpenSerialLine(main), 0);
  ::unsetenv(("QN_COM" + std::to_string(kComPort)).c_str());
  EXPECT_THAT(Boxes(), ElementsAre("Serial Communication Error|Error initializing COM8"));
  EXPECT_EQ(MotionControl_AmpIsSerialLineOpen(), 0);
  char reply[kAmpReplySize];
  EXPECT_EQ(MotionControl_AmpSerialTransact(nullptr, "1SC\r", reply), 0);
}

// A worker's failed transaction shows its error once it has let go of the
// line: while that box is up, another thread's transaction gets the line.
TEST_F(AmpTransport, ASerialErrorIsShownAfterTheLineIsReleased) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartSerial(kComPort), "");
  MotionControl_Config().comPort = kComPort;
  ASSERT_EQ(MotionControl_AmpOpenSerialLine(main), 1);
  peer.CutLink();

  std::atomic<bool> otherDone{false}, workerDone{false};
  std::thread other;
  gOnBox = [&] {
    other = std::thread([&] {
      char reply[kAmpReplySize];
      MotionControl_AmpSerialTransact(nullptr, "2SC\r", reply);
      otherDone.store(true);
    });
    EXPECT_TRUE(t::WaitFor([&] { return otherDone.load(); }, kDeadlineMs, "the other thread's transaction"));
  };
  t::Answer("messagebox", 1);
  t::Answer("messagebox", 1);
  std::thread worker([&] {
    char reply[kAmpReplySize];
    EXPECT_EQ(MotionControl_AmpSerialTransact(nullptr, "1SC\r", reply), 0);
    workerDone.store(true);
  });
  EXPECT_TRUE(t::WaitFor([&] { return workerDone.load(); }, kDeadlineMs, "the worker's transaction"));
  worker.join();
  if (other.joinable()) other.join();
  EXPECT_TRUE(otherDone.load());
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& b : boxes)
    EXPECT_TRUE(b == "Serial Communication Error|Error writing to COM8" ||
                b == "Serial Communication Error|Error reading from COM8")
        << b;

  t::Answer("messagebox", 1);  // the close's "RE" fails on the cut line too
  MotionControl_AmpCloseSerialLine(main);
  EXPECT_EQ(MotionControl_AmpIsSerialLineOpen(), 0);
}

}  // namespace
}  // namespace app
