// Remote program communication: the protocol against program hooks kept in
// memory, the line reader, the settings file and its start-up dialog, and
// the transports (a loopback TCP peer, a socat pair for the COM port), the
// log and enable/disable.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

#include "carryover/carryover.h"
#include "common/placement.h"
#include "frame/dispatch.h"
#include "io/remote_comm.h"
#include "io/remote_log.h"
#include "io/remote_protocol.h"
#include "io/remote_settings.h"
#include "platform/socket.h"
#include "port_fixture.h"
#include "support/remote_peer.h"

namespace app {
namespace {

using test::kHeader;
using test::ReadAll;
namespace fs = std::filesystem;

// A program toolbox in memory: what the commands did and what they see.
struct FakeProgram {
  int state = 0;
  bool ending = false;     // a stopped run still winding down
  bool stopLeavesEnding = false;
  std::string file;
  std::string runRefusal;
  bool autoLaunch = false;
  int loads = 0;
  std::vector<std::string> calls;
  std::map<int, float> numbers;
  std::map<int, std::string> strings;
  std::map<int, int> verdicts;  // group index -> 1 pass, 0 fail; absent: empty (12)

  RemoteProgramHooks Hooks() {
    RemoteProgramHooks h;
    h.openWindow = [this] { calls.push_back("open"); };
    h.load = [this](const std::string& name, std::vector<std::string>* messages) {
      ++loads;
      if (name == "new.prg") {
        messages->push_back("The program file cannot be read.");
        return 0;
      }
      file = "/root/Programs/" + name;
      return 1;
    };
    h.autoLaunch = [this] { return autoLaunch; };
    h.run = [this] {
      if (!runRefusal.empty()) return runRefusal;
      state = 1;
      return std::string();
    };
    h.stop = [this] {
      state = 0;
      ending = stopLeavesEnding;
    };
    h.pause = [this] { state = state == 1 ? 2 : 1; };
    h.runState = [this] { return state; };
    h.runEnding = [this] { return ending; };
    h.programFile = [this] { return file; };
    h.lastPassFail = [this](int group, int* pass) {
      if (group >= 3) return 6;
      const auto v = verdicts.find(group);
      if (v == verdicts.end()) return 12;
      *pass = v->second;
      return 0;
    };
    h.getNumber = [this](int n) { return numbers[n]; };
    h.setNumber = [this](int n, float v) { numbers[n] = v; };
    h.getString = [this](int n) { return strings[n]; };
    h.setString = [this](int n, const std::string& t) { strings[n] = t; };
    return h;
  }
};

// Runs `line` and returns the replies, with whether a remote request began
// and what waits for a stopped run to end.
struct Exchange {
  std::vector<std::string> replies;
  std::vector<bool> requests;
  RemoteWait wait = RemoteWait::kNothing;
};
Exchange Execute(std::string_view line, const RemoteProgramHooks& hooks) {
  Exchange out;
  RemoteCommandSink sink;
  sink.send = [&](const std::string& l) { out.replies.push_back(l); };
  sink.log = [](const std::string&) {};
  sink.remoteRequest = [&](bool pending) { out.requests.push_back(pending); };
  out.wait = RemoteProtocol_Execute(line, hooks, RemoteProtocol_DefaultKeywords(), sink);
  return out;
}

using qntest::FreePort;
using qntest::Lines;
using qntest::Peer;

TEST(RemoteProtocol, CommandsAnswerWithOneLineEach) {
  FakeProgram p;
  p.verdicts[0] = 1;
  p.verdicts[1] = 0;
  const RemoteProgramHooks h = p.Hooks();
  const struct {
    const char* line;
    Lines replies;
  } cases[] = {
      {"status", {"QNOL_STATUS STOPPED\n"}},
      {"LOAD part.prg", {"QNOL_OK\n"}},
      {"Status", {"QNOL_STATUS STOPPED part.prg\n"}},
      {"LOAD new.prg", {"QNOL_ERROR | Unable to load program new.prg\n"}},
      {"stop", {"QNOL_ERROR | No program is currently running\n"}},
      {"PAUSE", {"QNOL_ERROR | No program is currently running\n"}},
      {"RESULT 1", {"QNOL_RESULT PASS\n"}},
      {"RESULT 2", {"QNOL_RESULT FAIL\n"}},
      {"RESULT 3", {"QNOL_ERROR | No pass/fail result.\n"}},
      {"RESULT 4", {"QNOL_ERROR | Invalid Parameter: 4\n"}},
      {"RESULT x", {"QNOL_ERROR | Invalid Parameter: x\n"}},
      {"SETNUM 21 1", {"QNOL_ERROR | Invalid Parameter: 21\n"}},
      {"SETNUM 0 1", {"QNOL_ERROR | Invalid Parameter: 0\n"}},
      {"GETSTR 1.5", {"QNOL_ERROR | Invalid Parameter: 1.5\n"}},
      {"SETNUM 3 2.5", {"QNOL_OK\n"}},
      {"GETNUM 3", {"QNOL_VALUE 2.5\n"}},
      {"setnum 4 0.1", {"QNOL_OK\n"}},
      {"GETNUM 4", {"QNOL_VALUE 0.100000001\n"}},
      {"SETNUM 5 abc", {"QNOL_ERROR | Invalid Parameter: abc\n"}},
      {"SETNUM 5 1e39", {"QNOL_ERROR | Invalid Parameter: 1e39\n"}},
      {"SETSTR 2 two  words", {"QNOL_OK\n"}},
      {"GETSTR 2", {"QNOL_VALUE two  words\n"}},
      {"FOO bar", {"QNOL_ERROR | Unknown command: FOO\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Execute(c.line, h).replies, c.replies) << c.line;
  EXPECT_EQ(p.loads, 2);  // the refused load too: the reader said why
}

TEST(RemoteProtocol, RunStopAndPauseFollowTheRunState) {
  FakeProgram p;
  const RemoteProgramHooks h = p.Hooks();
  Exchange run = Execute("RUN", h);
  EXPECT_EQ(run.replies, Lines{"QNOL_OK\n"});
  EXPECT_EQ(run.requests, std::vector<bool>{true});
  for (const char* refused : {"RUN", "LOAD part.prg"}) {
    const Lines expected{std::string("QNOL_ERROR | ") +
                         (refused[0] == 'R' ? "A program is already running."
                                            : "You must first stop the program to be able to carry out this operation.") +
                         "\n"};
    EXPECT_EQ(Execute(refused, h).replies, expected) << refused;
  }
  EXPECT_EQ(Execute("SETNUM 3 1", h).replies,
            Lines{"QNOL_ERROR | You must first stop the program to be able to carry out this operation.\n"});
  EXPECT_EQ(Execute("SETNUM 30 1", h).replies, Lines{"QNOL_ERROR | Invalid Parameter: 30\n"});  // the number first
  EXPECT_EQ(Execute("GETNUM 3", h).replies, Lines{"QNOL_VALUE 0\n"});  // reads go on
  EXPECT_EQ(Execute("PAUSE", h).replies, Lines{"QNOL_OK\n"});
  EXPECT_EQ(p.state, 2);
  EXPECT_EQ(Execute("RUN", h).replies, Lines{"QNOL_ERROR | A program is already running.\n"});
  EXPECT_EQ(Execute("STOP", h).replies, Lines{"QNOL_OK\n"});
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(p.loads, 0);

  p.runRefusal = "There is no program data.";
  run = Execute("run", h);
  EXPECT_EQ(run.replies, Lines{"QNOL_ERROR | There is no program data.\n"});
  EXPECT_EQ(run.requests, (std::vector<bool>{true, false}));
}

// A loaded program that starts itself runs as the peer's request, and the
// LOAD still has one reply: OK, or the run's refusal.
TEST(RemoteProtocol, AnAutoLaunchedLoadIsThePeersRunAndAnswersOnce) {
  FakeProgram p;
  p.autoLaunch = true;
  const RemoteProgramHooks h = p.Hooks();
  Exchange load = Execute("LOAD part.prg", h);
  EXPECT_EQ(load.replies, Lines{"QNOL_OK\n"});
  EXPECT_EQ(load.requests, std::vector<bool>{true});
  EXPECT_EQ(p.state, 1);

  p.state = 0;
  p.runRefusal = "The EMERGENCY STOP button is pressed.\nThe program cannot be run.";
  load = Execute("LOAD other.prg", h);
  EXPECT_EQ(load.replies, Lines{"QNOL_ERROR | The EMERGENCY STOP button is pressed. The program cannot be run.\n"});
  EXPECT_EQ(load.requests, (std::vector<bool>{true, false}));
  EXPECT_EQ(p.file, "/root/Programs/other.prg");  // loaded all the same
  EXPECT_EQ(p.state, 0);

  load = Execute("LOAD new.prg", h);
  EXPECT_EQ(load.replies, Lines{"QNOL_ERROR | Unable to load program new.prg\n"});
  EXPECT_TRUE(load.requests.empty()) << "a failed load launches nothing";
}

// While a stopped run winds down, the commands that need a stopped program
// are not started; the others answer. STOP's reply waits for the end it
// caused.
TEST(RemoteProtocol, CommandsThatNeedAStoppedProgramWaitForARunStillEnding) {
  FakeProgram p;
  p.ending = true;
  const RemoteProgramHooks h = p.Hooks();
  for (const char* line : {"RUN", "load part.prg", "SETNUM 1 2", "SETSTR 1 x"}) {
    const Exchange e = Execute(line, h);
    EXPECT_EQ(e.wait, RemoteWait::kCommand) << line;
    EXPECT_TRUE(e.replies.empty()) << line;
    EXPECT_TRUE(e.requests.empty()) << line;
  }
  EXPECT_EQ(p.loads, 0);
  EXPECT_EQ(p.strings[1], "");
  const struct {
    const char* line;
    Lines replies;
  } answered[] = {
      {"STATUS", {"QNOL_STATUS STOPPED\n"}},
      {"GETNUM 1", {"QNOL_VALUE 0\n"}},
      {"STOP", {"QNOL_ERROR | No program is currently running\n"}},
      {"RESULT 1", {"QNOL_ERROR | No pass/fail result.\n"}},
  };
  for (const auto& a : answered) {
    const Exchange e = Execute(a.line, h);
    EXPECT_EQ(e.wait, RemoteWait::kNothing) << a.line;
    EXPECT_EQ(e.replies, a.replies) << a.line;
  }

  p.ending = false;
  p.stopLeavesEnding = true;
  EXPECT_EQ(Execute("RUN", h).wait, RemoteWait::kNothing);
  const Exchange stop = Execute("STOP", h);
  EXPECT_EQ(stop.wait, RemoteWait::kReplies);
  EXPECT_EQ(stop.replies, Lines{"QNOL_OK\n"});
}

TEST(RemoteProtocol, WithoutHooksOnlyStatusAnswers) {
  const RemoteProgramHooks none;
  EXPECT_EQ(Execute("STATUS", none).replies, Lines{"QNOL_STATUS STOPPED\n"});
  for (const char* line : {"RUN", "LOAD a.prg", "GETNUM 1", "RESULT 1"})
    EXPECT_EQ(Execute(line, none).replies, Lines{"QNOL_ERROR | Not available.\n"}) << line;
  EXPECT_EQ(Execute("XYZ", none).replies, Lines{"QNOL_ERROR | Unknown command: XYZ\n"});
}

TEST(RemoteProtocol, SentTextsAreOneLineAndCut) {
  const RemoteKeywords k = RemoteProtocol_DefaultKeywords();
  EXPECT_EQ(RemoteProtocol_ErrorLine(k, "Step 2:\r\nno edge"), "QNOL_ERROR | Step 2:  no edge\n");
  EXPECT_EQ(RemoteProtocol_StatusLine(k, 2, "C:\\Programs\\a b.prg"), "QNOL_STATUS PAUSED a b.prg\n");
  EXPECT_EQ(RemoteProtocol_StatusLine(k, 1, "/p/Programs/sub/part.prg"), "QNOL_STATUS RUNNING part.prg\n");
  const std::string wide(5000, 'w');
  EXPECT_EQ(RemoteProtocol_ErrorLine(k, wide).size(), std::string("QNOL_ERROR | \n").size() + kRemoteTextLimit);
}

TEST(RemoteLineReaderTest, LinesEndInCrLfOrBothAndOverlongOnesAreReportedOnce) {
  RemoteLineReader reader;
  std::vector<RemoteLineReader::Line> lines;
  reader.Feed("STATUS\rRUN\r", &lines);
  reader.Feed("\nSTOP\n\r\n  \nLOAD a b", &lines);
  reader.Feed(".prg\r\n" + std::string(5000, 'x'), &lines);
  reader.Feed(std::string(5000, 'y') + "\r\nGETNUM 1\n", &lines);
  ASSERT_EQ(lines.size(), 6u);
  const Lines texts{"STATUS", "RUN", "STOP", "LOAD a b.prg"};
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_FALSE(lines[i].tooLong);
    EXPECT_EQ(lines[i].text, texts[i]);
  }
  EXPECT_TRUE(lines[4].tooLong);
  EXPECT_EQ(lines[5].text, "GETNUM 1");
  // 1023 characters are a line; 1024 are not.
  lines.clear();
  reader.Feed(std::string(1023, 'a') + "\n" + std::string(1024, 'b') + "\n", &lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].tooLong);
  EXPECT_TRUE(lines[1].tooLong);
}

TEST(RemoteSettingsFile, AbsentLinesTakeTheDefaultsAndBadValuesAreRefused) {
  RemoteSettings s;
  std::string error;
  ASSERT_TRUE(RemoteSettings_Parse(kHeader + "0\n", &s, &error)) << error;
  EXPECT_EQ(s.enabled, 0);
  EXPECT_EQ(s.transport, kRemoteTcp);
  EXPECT_EQ(s.tcpPort, 44965);
  EXPECT_EQ(s.bindAddress, "127.0.0.1");
  EXPECT_EQ(s.statusReplies, 1);
  EXPECT_EQ(s.heartbeatSeconds, 0);
  EXPECT_EQ(s.keywords, RemoteProtocol_DefaultKeywords());

  s.enabled = 1;
  s.transport = kRemoteSerial;
  s.comPort = 3;
  s.lineSettings = "19200,e,7,2";
  s.bindAddress = "0.0.0.0";
  s.heartbeatSeconds = 5;
  s.keywords[kKwOk] = "ACK";
  RemoteSettings back;
  ASSERT_TRUE(RemoteSettings_Parse(kHeader + RemoteSettings_Encode(s), &back, &error)) << error;
  EXPECT_EQ(RemoteSettings_Encode(back), RemoteSettings_Encode(s));

  const struct {
    const char* body;
    const char* reason;
  } bad[] = {
      {"2\n", "the enabled flag is not 0 or 1"},
      {"1\n1\n1\n9600,n,8,1\n70000\n", "the TCP port is not 1 to 65535"},
      {"1\n1\n1\n9600,n,8,1\n80\n127.0.0\n", "the bind address is not a dotted-decimal address"},
      {"1\n1\n1\n9600,q,8,1\n", "the line settings are not baud,parity,data bits,stop bits"},
      {"0\n1\n1\n9600,n,8,1\n80\n127.0.0.1\n1\n1\n0\nOK\nA B\n", "a reply keyword is not a word of 1 to 63 characters"},
      {"zero\n", "line 6 is not a whole number"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(RemoteSettings_Parse(kHeader + b.body, &s, &error)) << b.body;
    EXPECT_EQ(error, b.reason) << b.body;
  }
}

bool LogHas(const std::string& text) {
  for (const RemoteLogLine& l : RemoteLog_Lines())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

class RemoteComm : public test::PortsAndWindowsTest {
 protected:
  void SetUp() override {
    PortsAndWindowsTest::SetUp();
    program.file.clear();
    RemoteComm_SetProgramHooks(program.Hooks());
  }
  void TearDown() override {
    RemoteComm_Shutdown();
    RemoteComm_SetProgramHooks({});
    RemoteComm_SetStartupComplete(true);
    PortsAndWindowsTest::TearDown();
  }
  fs::path File() const { return root / "qnZoZuza.rpc"; }
  // An enabled settings file: TCP on `port` at `address`, or COM `com`.
  void WriteTcp(uint16_t port, const std::string& address = "127.0.0.1", int heartbeat = 0) {
    std::ofstream(File(), std::ios::binary)
        << kHeader << "1\n1\n1\n9600,n,8,1\n" << port << "\n" << address << "\n1\n1\n" << heartbeat << "\n";
  }
  int Start() { return RemoteComm_StartupFrom(main, File().string()); }

  FakeProgram program;
};

TEST_F(RemoteComm, WithoutTheFileStartUpAsksCancelEndsItAndOkWritesTheDefaults) {
  plat::test::OnDialog(kRemoteSettingsDialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  EXPECT_EQ(Start(), 0);
  EXPECT_FALSE(fs::exists(File()));

  plat::test::OnDialog(kRemoteSettingsDialog, [](plat::Window* dialog) {
    EXPECT_FALSE(plat::test::IsChecked(plat::test::Control(dialog, kRpcEnabled)));
    EXPECT_TRUE(plat::test::IsChecked(plat::test::Control(dialog, kRpcTcp)));
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kRpcTcpPort)), "44965");
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kRpcBindAddress)), "127.0.0.1");
    EXPECT_TRUE(plat::test::IsChecked(plat::test::Control(dialog, kRpcStatusReplies)));
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kRpcHeartbeat)), "0");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  EXPECT_EQ(Start(), 1);
  RemoteSettings written;
  std::string error;
  ASSERT_TRUE(RemoteSettings_Parse(ReadAll(File()), &written, &error)) << error;
  EXPECT_EQ(RemoteSettings_Encode(written), RemoteSettings_Encode(RemoteSettings{}));
  EXPECT_EQ(RemoteCommEnabledFlag(), 0);
}

TEST_F(RemoteComm, ASessionOnTheLoopbackPortKeepsGoingAfterBadInput) {
  const uint16_t port = FreePort();
  WriteTcp(port);
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(RemoteCommEnabledFlag(), 1);
  EXPECT_TRUE(LogHas("Listening on 127.0.0.1:" + std::to_string(port)));
  Peer peer;
  ASSERT_TRUE(peer.Connect(port));
  peer.Send("status\r\n");
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_STATUS STOPPED\n"});
  peer.Send(std::string(5000, 'A') + "\r\nFOO\rLOAD part.prg\nSTATUS\r\n");
  EXPECT_EQ(peer.Take(4), (Lines{"QNOL_ERROR | Line too long.\n", "QNOL_ERROR | Unknown command: FOO\n", "QNOL_OK\n",
                                 "QNOL_STATUS STOPPED part.prg\n"}));

  // One client at a time: a second is closed and logged.
  Peer second;
  ASSERT_TRUE(second.Connect(port));
  EXPECT_TRUE(second.Closed());
  plat::test::WaitFor([] { return LogHas("Refused a second connection from 127.0.0.1"); }, 3000, "the refusal");
  peer.Send("RUN\n");
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_OK\n"});

  // The run's own lines: status, end and errors, CR and LF made blanks.
  RemoteComm_SendProgramStatus();
  RemoteComm_SendError("Step 1:\nno edge");
  RemoteComm_SetProgramEndCode(2);
  program.state = 0;
  RemoteComm_ReportProgramEnd();
  RemoteComm_ReportProgramEnd();  // a second end is the status alone
  EXPECT_EQ(peer.Take(5), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_ERROR | Step 1: no edge\n", "QNOL_END 2\n",
                                 "QNOL_STATUS STOPPED part.prg\n", "QNOL_STATUS STOPPED part.prg\n"}));

  // The exchange in the log: received green, sent blue, errors red.
  std::map<RemoteLogKind, bool> seen;
  for (const RemoteLogLine& l : RemoteLog_Lines()) {
    if (l.text.find("< LOAD part.prg") != std::string::npos) seen[RemoteLogKind::kReceived] = l.kind == RemoteLogKind::kReceived;
    if (l.text.find("> QNOL_OK") != std::string::npos) seen[RemoteLogKind::kSent] = l.kind == RemoteLogKind::kSent;
    if (l.text.find("! QNOL_ERROR | Unknown command: FOO") != std::string::npos)
      seen[RemoteLogKind::kError] = l.kind == RemoteLogKind::kError;
  }
  EXPECT_EQ(seen, (std::map<RemoteLogKind, bool>{
                      {RemoteLogKind::kReceived, true}, {RemoteLogKind::kSent, true}, {RemoteLogKind::kError, true}}));
  EXPECT_EQ(RemoteLog_Colour(RemoteLogKind::kReceived), plat::Rgb(41, 205, 50));
  EXPECT_EQ(RemoteLog_Colour(RemoteLogKind::kSent), plat::Rgb(0, 0, 255));
  EXPECT_EQ(RemoteLog_Colour(RemoteLogKind::kError), plat::Rgb(255, 0, 0));
}

// The program's own start-up holds the commands until it has asked all its
// questions (the homing warning shows meanwhile): only STATUS answers, and
// says STOPPED whatever the toolbox would say.
TEST_F(RemoteComm, UntilStartUpHasEndedOnlyStatusAnswers) {
  const uint16_t port = FreePort();
  WriteTcp(port);
  ASSERT_EQ(RemoteComm_Startup(nullptr, main), 1);
  program.state = 1;
  program.file = "/root/Programs/part.prg";
  Peer peer;
  ASSERT_TRUE(peer.Connect(port));
  peer.Send("RUN\r\nSTATUS\r\nLOAD part.prg\r\nGETNUM 1\r\n");
  EXPECT_EQ(peer.Take(4), (Lines{"QNOL_ERROR | Not available.\n", "QNOL_STATUS STOPPED\n",
                                 "QNOL_ERROR | Not available.\n", "QNOL_ERROR | Not available.\n"}));
  EXPECT_EQ(program.loads, 0);
  EXPECT_TRUE(program.calls.empty());

  RemoteComm_SetStartupComplete(true);
  peer.Send("STATUS\r\n");
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_STATUS RUNNING part.prg\n"});
}

// A command that waits for a stopped run to end holds the commands after
// it, but never STATUS: that is answered at once, whatever holds the end.
TEST_F(RemoteComm, StatusAnswersWhileACommandWaitsForARunToEnd) {
  const uint16_t port = FreePort();
  WriteTcp(port);
  ASSERT_EQ(Start(), 1);
  Peer peer;
  ASSERT_TRUE(peer.Connect(port));
  program.ending = true;
  peer.Send("RUN\r\nGETNUM 1\r\nSTATUS\r\n");
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_STATUS STOPPED\n"});
  EXPECT_EQ(peer.Rest(200), "") << "RUN and GETNUM wait";
  peer.Send("status\r\n");
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_STATUS STOPPED\n"});
  program.ending = false;
  RemoteComm_ReportProgramEnd();
  EXPECT_EQ(peer.Take(3), (Lines{"QNOL_STATUS STOPPED\n", "QNOL_OK\n", "QNOL_VALUE 0\n"}));
  EXPECT_EQ(program.state, 1);
}

// How long the GUI thread went without coming back to its wait, measured
// by the predicate it checks between the messages it serves.
class GuiGaps {
 public:
  uint64_t Note() {
    const uint64_t now = plat::GetTickCount64();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
    return longest_;
  }
  uint64_t longest() const { return longest_; }

 private:
  uint64_t last_ = plat::GetTickCount64();
  uint64_t longest_ = 0;
};

// A client that sends commands with long replies and never reads: its
// replies pile up until the program drops it and says why, the GUI thread
// never waits on it meanwhile, and the next client starts clean.
TEST_F(RemoteComm, AClientThatNeverReadsIsDroppedWithoutHoldingTheGuiThread) {
  const uint16_t port = FreePort();
  WriteTcp(port);
  ASSERT_EQ(Start(), 1);
  auto client = plat::TcpSocket::Connect("127.0.0.1", port, 2000);
  ASSERT_TRUE(client.ok()) << client.error();
  std::string batch;  // each line answered "Unknown command: " and its thousand letters
  for (int i = 0; i < 16; ++i) batch += std::string(1000, 'W') + "\r\n";
  std::atomic<bool> stop{false}, refused{false};
  std::thread writer([&] {
    size_t at = 0;
    while (!stop) {
      const plat::Result<size_t> n = client->Send(std::string_view(batch).substr(at), 50);
      if (!n) {
        refused = true;
        return;
      }
      at = (at + n.value()) % batch.size();
    }
  });
  GuiGaps gaps;
  const bool dropped = plat::test::WaitFor(
      [&] {
        gaps.Note();
        return refused.load();
      },
      120000, "the program to drop the client");
  stop = true;
  writer.join();
  ASSERT_TRUE(dropped);
  // A loaded machine may hold any thread a second or two; a GUI thread
  // waiting on a peer that never reads would be held far longer.
  EXPECT_LT(gaps.longest(), 5000u) << "the GUI thread waited on the socket";
  EXPECT_TRUE(LogHas("closed: it does not read its replies"));

  Peer next;
  ASSERT_TRUE(next.Connect(port));
  next.Send("STATUS\r\n");
  EXPECT_EQ(next.Take(1, 10000), Lines{"QNOL_STATUS STOPPED\n"});
}

// A client that writes 20,001 commands at once and reads as it can gets
// every reply, in order.
TEST_F(RemoteComm, AClientThatReadsGetsEveryReplyInOrder) {
  const uint16_t port = FreePort();
  WriteTcp(port);
  ASSERT_EQ(Start(), 1);
  auto client = plat::TcpSocket::Connect("127.0.0.1", port, 2000);
  ASSERT_TRUE(client.ok()) << client.error();
  constexpr int kCommands = 20001;
  std::string commands;
  for (int i = 0; i < kCommands; ++i) commands += "C" + std::to_string(i) + "\r\n";
  std::thread writer([&] { EXPECT_TRUE(client->SendAll(commands, 240000)); });
  std::string replies;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    const uint64_t deadline = plat::GetTickCount64() + 240000;
    size_t lines = 0;
    char buffer[65536];
    while (lines < static_cast<size_t>(kCommands) && plat::GetTickCount64() < deadline) {
      const plat::Result<size_t> n = client->Receive(buffer, sizeof buffer, 100);
      if (!n) break;
      lines += static_cast<size_t>(std::count(buffer, buffer + n.value(), '\n'));
      replies.append(buffer, n.value());
    }
    done = true;
  });
  plat::test::WaitFor([&] { return done.load(); }, 300000, "every reply");
  reader.join();
  writer.join();
  size_t at = 0;
  int i = 0;
  for (; i < kCommands && at < replies.size(); ++i) {
    const std::string expected = "QNOL_ERROR | Unknown command: C" + std::to_string(i) + "\n";
    if (replies.compare(at, expected.size(), expected) != 0) break;
    at += expected.size();
  }
  EXPECT_EQ(i, kCommands) << "reply " << i << " reads: " << replies.substr(at, 80);
  EXPECT_EQ(at, replies.size());
}

size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// One client: connects, sends `text` and reads `count` lines while the GUI
// thread serves its commands. False when the program refused it (closed at
// once, as while it has not yet seen the previous client go).
bool Exchange(uint16_t port, const std::string& text, size_t count, Lines* got,
              plat::TcpSocket* keep = nullptr) {
  auto client = plat::TcpSocket::Connect("127.0.0.1", port, 2000);
  if (!client || !client->SendAll(text, 2000)) return false;
  std::string pending;
  bool closed = false;
  const auto lines = [&] { return static_cast<size_t>(std::count(pending.begin(), pending.end(), '\n')); };
  if (count > 0)
    plat::test::WaitFor(
        [&] {
          char buffer[4096];
          const plat::Result<size_t> n = client->Receive(buffer, sizeof buffer, 1);
          if (!n) closed = true;
          else pending.append(buffer, n.value());
          return closed || lines() >= count;
        },
        10000, "the replies");
  if (lines() < count) return false;
  got->clear();
  for (size_t at = 0; at < pending.size();) {
    const size_t end = pending.find('\n', at) + 1;
    got->push_back(pending.substr(at, end - at));
    at = end;
  }
  if (keep) *keep = std::move(*client);
  return true;
}

// Two thousand clients come and go, each with bytes no controller sends
// and a few commands, half of them gone without reading the replies: each
// is served from a clean start, and no descriptor stays behind.
TEST_F(RemoteComm, ClientsThatComeAndGoLeaveNothingBehind) {
  const uint16_t port = FreePort();
  WriteTcp(port);
  ASSERT_EQ(Start(), 1);
  const size_t before = OpenDescriptors();
  const std::string hostile = std::string("\0\xff\x1b[2J", 7) + std::string(3000, 'Z') + "\r\n";
  for (int cycle = 0; cycle < 2000; ++cycle) {
    const bool reads = cycle % 2 == 0;
    Lines got;
    const uint64_t deadline = plat::GetTickCount64() + 10000;
    while (!Exchange(port, hostile + "STATUS\r\nGETSTR 1\r\n", reads ? 3 : 0, &got))
      ASSERT_LT(plat::GetTickCount64(), deadline) << "cycle " << cycle << " was never served";
    if (reads) {
      ASSERT_EQ(got, (Lines{"QNOL_ERROR | Line too long.\n", "QNOL_STATUS STOPPED\n", "QNOL_VALUE\n"}))
          << "cycle " << cycle;
    }
  }
  plat::TcpSocket last;
  Lines got;
  const uint64_t deadline = plat::GetTickCount64() + 10000;
  while (!Exchange(port, "STATUS\r\n", 1, &got, &last)) ASSERT_LT(plat::GetTickCount64(), deadline);
  EXPECT_EQ(got, Lines{"QNOL_STATUS STOPPED\n"});
  // The last client's two ends; descriptors that an earlier test of this
  // process was still closing may have gone meanwhile.
  EXPECT_LE(OpenDescriptors(), before + 2);
}

TEST_F(RemoteComm, TheListenerBindsTheSetAddressOnly) {
  const uint16_t port = FreePort();
  WriteTcp(port, "127.0.0.2");
  ASSERT_EQ(Start(), 1);
  Peer elsewhere;
  EXPECT_FALSE(elsewhere.Connect(port, "127.0.0.1"));
  Peer peer;
  ASSERT_TRUE(peer.Connect(port, "127.0.0.2"));
  peer.Send("STATUS\n");
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_STATUS STOPPED\n"});
}

TEST_F(RemoteComm, DisablingClosesTheListenerAndIsKeptInTheFile) {
  const uint16_t port = FreePort();
  WriteTcp(port);
  ASSERT_EQ(Start(), 1);
  RemoteComm_RegisterLogWindowClass();
  plat::AppendMenu(menu, 0, kCmdRemoteCommLog, "log");
  RemoteComm_ToggleLogWindow();
  plat::Window* log = RemoteLog_Window();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(MenuChecked(kCmdRemoteCommLog));
  const auto checked = [&](unsigned id) {
    return (plat::GetMenuState(plat::GetMenu(log), id, plat::kMfByCommand) & plat::kMfChecked) != 0;
  };
  EXPECT_TRUE(checked(kCmdRemoteEnable));

  plat::SendMessage(log, plat::kWmCommand, kCmdRemoteDisable, 0);
  EXPECT_EQ(RemoteCommEnabledFlag(), 0);
  EXPECT_TRUE(checked(kCmdRemoteDisable));
  EXPECT_FALSE(checked(kCmdRemoteEnable));
  EXPECT_TRUE(LogHas("Remote program communication disabled."));
  Peer refused;
  EXPECT_FALSE(refused.Connect(port));
  RemoteSettings s;
  std::string error;
  ASSERT_TRUE(RemoteSettings_Parse(ReadAll(File()), &s, &error)) << error;
  EXPECT_EQ(s.enabled, 0);
  EXPECT_EQ(s.tcpPort, port);

  // A restart stays disabled; enabling undoes it all.
  RemoteComm_Shutdown();
  EXPECT_EQ(RemoteLog_Window(), nullptr);
  EXPECT_FALSE(MenuChecked(kCmdRemoteCommLog));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(RemoteCommEnabledFlag(), 0);
  RemoteComm_SetEnabled(main, 1);
  EXPECT_EQ(RemoteCommEnabledFlag(), 1);
  ASSERT_TRUE(RemoteSettings_Parse(ReadAll(File()), &s, &error)) << error;
  EXPECT_EQ(s.enabled, 1);
  Peer peer;
  ASSERT_TRUE(peer.Connect(port));
  peer.Send("STATUS\n");
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_STATUS STOPPED\n"});
}

TEST_F(RemoteComm, TheLogWindowIsRefusedWhileAProgramRuns) {
  RemoteComm_RegisterLogWindowClass();
  Session_SetRunState(kRunRunning);
  plat::test::Answer("messagebox", plat::kIdOk);
  App_RunCommand(main, kCmdRemoteCommLog);
  const auto requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().text, "You must first stop the program to be\nable to carry out this operation.");
  EXPECT_EQ(RemoteLog_Window(), nullptr);
  Session_SetRunState(kRunStopped);
  App_RunCommand(main, kCmdRemoteCommLog);
  EXPECT_NE(RemoteLog_Window(), nullptr);
}

// Carry-over record 19: the log window open at shut-down comes back where
// it was after the next start, with its menu checks, while the channel is
// enabled; a station started disabled leaves it closed.
TEST_F(RemoteComm, TheLogWindowReopensAfterARestartWhileEnabled) {
  LoadDesktopGeometry();  // windows are kept on it
  Carryover_ClearRegistrations();
  RemoteComm_RegisterCarryoverWindow();
  plat::AppendMenu(menu, 0, kCmdRemoteCommLog, "log");
  const auto restart = [&] {
    RemoteComm_Shutdown();
    EXPECT_EQ(RemoteLog_Window(), nullptr);
    EXPECT_FALSE(MenuChecked(kCmdRemoteCommLog));
    RemoteComm_RegisterLogWindowClass();
    ASSERT_EQ(Start(), 1);
    Carryover_RestoreWindows(main);
    plat::test::Pump();
  };
  WriteTcp(FreePort());
  RemoteComm_RegisterLogWindowClass();
  ASSERT_EQ(Start(), 1);
  RemoteComm_ToggleLogWindow();
  ASSERT_NE(RemoteLog_Window(), nullptr);
  plat::SetWindowPos(RemoteLog_Window(), nullptr, 100, 80, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  plat::test::Pump();
  Carryover_Save(main, 1);
  // Moved after the save: the window remembers this place, the file the other.
  plat::SetWindowPos(RemoteLog_Window(), nullptr, 30, 20, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  plat::test::Pump();
  restart();

  plat::Window* log = RemoteLog_Window();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(log));
  plat::Rect where{};
  plat::GetWindowRect(log, &where);
  EXPECT_EQ(where.left, 100);
  EXPECT_EQ(where.top, 80);
  EXPECT_TRUE(MenuChecked(kCmdRemoteCommLog));
  EXPECT_TRUE(plat::GetMenuState(plat::GetMenu(log), kCmdRemoteEnable, plat::kMfByCommand) & plat::kMfChecked);
  // Closed and opened again by hand, it keeps the carried-over place.
  RemoteComm_ToggleLogWindow();
  RemoteComm_ToggleLogWindow();
  ASSERT_NE(RemoteLog_Window(), nullptr);
  plat::GetWindowRect(RemoteLog_Window(), &where);
  EXPECT_EQ(where.left, 100);
  EXPECT_EQ(where.top, 80);

  RemoteComm_SetEnabled(main, 0);
  Carryover_Save(main, 1);
  restart();
  EXPECT_EQ(RemoteCommEnabledFlag(), 0);
  EXPECT_EQ(RemoteLog_Window(), nullptr);
  Carryover_ClearRegistrations();
}

TEST_F(RemoteComm, TheLogKeepsTheLastTenThousandLines) {
  RemoteLog_Clear();
  for (int i = 0; i <= 10000; ++i) RemoteLog_Append(RemoteLogKind::kNotice, "line " + std::to_string(i));
  const std::vector<RemoteLogLine> lines = RemoteLog_Lines();
  ASSERT_EQ(lines.size(), kRemoteLogLimit);
  EXPECT_NE(lines.front().text.find(" line 1"), std::string::npos);
  EXPECT_NE(lines.back().text.find(" line 10000"), std::string::npos);
}

TEST_F(RemoteComm, StatusOnTheComPortAnswersAsOnTcpAndHeartbeatsKeepTheirPeriod) {
  if (!HasSocat()) GTEST_SKIP() << "socat is not installed";
  test::PtyPort com2(root, 2);
  ASSERT_TRUE(com2.ok());
  std::ofstream(File(), std::ios::binary) << kHeader << "1\n0\n2\n9600,n,8,1\n44965\n127.0.0.1\n1\n1\n1\n";
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(RemoteCommEnabledFlag(), 1);
  ASSERT_TRUE(com2.Write("STATUS\r\n"));
  std::string got;
  plat::test::WaitFor(
      [&] {
        got += com2.ReadUntil([](const std::string& g) { return g.find('\n') != std::string::npos; });
        return got.find("QNOL_STATUS") != std::string::npos;
      },
      5000, "the status");
  EXPECT_NE(got.find("QNOL_STATUS STOPPED\n"), std::string::npos) << got;
  // Idle for 2.5 s: heartbeats each second.
  got.clear();
  const uint64_t until = plat::GetTickCount64() + 2500;
  while (plat::GetTickCount64() < until) got += com2.Read();
  const auto beats = static_cast<int>(std::count(got.begin(), got.end(), '\n'));
  EXPECT_GE(beats, 1) << got;
  EXPECT_LE(beats, 3) << got;
  EXPECT_EQ(got.find_first_not_of("QNOL_HEARTBEAT\n"), std::string::npos) << got;
}

// The far end of the COM port stops reading: the replies that cannot go
// are discarded and logged while the GUI thread goes on serving commands;
// once the far end reads again, STATUS is answered.
TEST_F(RemoteComm, AComPortThatTakesNothingNeverHoldsTheGuiThread) {
  test::PtyPort com2(root, 2, /*direct=*/true);
  ASSERT_TRUE(com2.ok());
  std::ofstream(File(), std::ios::binary) << kHeader << "1\n0\n2\n9600,n,8,1\n";
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(RemoteCommEnabledFlag(), 1);
  const std::string command = std::string(1000, 'W') + "\r\n";
  GuiGaps gaps;
  int passes = 0;
  const bool discarded = plat::test::WaitFor(
      [&] {
        gaps.Note();
        for (int i = 0; i < 16 && com2.Write(command); ++i) {
        }
        return ++passes % 20 == 0 && LogHas("COM2 does not take them");
      },
      300000, "replies to be discarded");
  ASSERT_TRUE(discarded);
  EXPECT_LT(gaps.longest(), 5000u) << "the GUI thread waited on the port";

  // The program is still reading what was written: a write goes once there is room.
  ASSERT_TRUE(plat::test::WaitFor([&] { return com2.Write("\r\nSTATUS\r\n"); }, 60000, "room for STATUS"));
  std::string got;
  plat::test::WaitFor(
      [&] {
        got += com2.ReadUntil([](const std::string& g) { return g.find("QNOL_STATUS") != std::string::npos; });
        return got.find("QNOL_STATUS STOPPED\n") != std::string::npos;
      },
      60000, "the status");
}

TEST_F(RemoteComm, WithoutAHeartbeatAnIdlePortStaysQuiet) {
  if (!HasSocat()) GTEST_SKIP() << "socat is not installed";
  test::PtyPort com2(root, 2);
  ASSERT_TRUE(com2.ok());
  std::ofstream(File(), std::ios::binary) << kHeader << "1\n0\n2\n9600,n,8,1\n";
  ASSERT_EQ(Start(), 1);
  const uint64_t until = plat::GetTickCount64() + 1500;
  std::string got;
  while (plat::GetTickCount64() < until) got += com2.Read();
  EXPECT_EQ(got, "");
}

}  // namespace
}  // namespace app
