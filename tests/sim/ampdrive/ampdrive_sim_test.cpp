// The servo drive simulator as the transports reach it: framed requests on
// a drive's own loopback address and addressed lines on a shared serial
// line; its motion model (a relative move at its velocity, a jog, the
// position counter), the values its control script sets, and a client
// held stopped at a request.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "platform/socket.h"
#include "support/amp_peer.h"

namespace {

constexpr uint32_t kDeadlineMs = 30000;
constexpr int kPort = 5;

// One request and its reply text, on the network.
std::string Ask(plat::TcpSocket& drive, const std::string& command) {
  if (!drive.SendAll(std::string("\x00\x07", 2) + command + "\r", kDeadlineMs)) return "send failed";
  char reply[256];
  auto got = drive.Receive(reply, sizeof reply, kDeadlineMs);
  if (!got || got.value() < 2) return "no reply";
  if (reply[0] != '\x00' || reply[1] != '\x07') return "bad header";
  return std::string(reply + 2, got.value() - 2);
}

template <class Done>
bool WaitUntil(Done done) {
  const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
  while (!done()) {
    if (plat::GetTickCount64() >= deadline) return false;
    plat::Sleep(5);
  }
  return true;
}

TEST(AmpdriveSim, ANetworkDriveMovesJogsAndCounts) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(1), "");
  auto connected = plat::TcpSocket::Connect(peer.Address(0), 7776, kDeadlineMs);
  ASSERT_TRUE(connected.ok()) << connected.error();
  plat::TcpSocket& drive = connected.value();

  EXPECT_EQ(Ask(drive, "SC"), "SC=0001\r");
  EXPECT_EQ(Ask(drive, "VE5"), "%\r");
  EXPECT_EQ(Ask(drive, "DI25600"), "%\r");  // half a revolution: 100 ms at 5 rev/s
  EXPECT_EQ(Ask(drive, "FL"), "%\r");
  EXPECT_TRUE(WaitUntil([&] { return Ask(drive, "SC") == "SC=0001\r"; }));
  EXPECT_EQ(Ask(drive, "IP"), "IP=25600\r");
  EXPECT_EQ(Ask(drive, "SP0"), "%\r");
  EXPECT_EQ(Ask(drive, "IP"), "IP=0\r");

  EXPECT_EQ(Ask(drive, "DI-1"), "%\r");
  EXPECT_EQ(Ask(drive, "JS1"), "%\r");
  EXPECT_EQ(Ask(drive, "CJ"), "%\r");
  EXPECT_EQ(Ask(drive, "SC"), "SC=0011\r");
  EXPECT_TRUE(WaitUntil([&] { return Ask(drive, "IP") != "IP=0\r"; }));
  EXPECT_EQ(Ask(drive, "SJ"), "%\r");
  EXPECT_EQ(Ask(drive, "SC"), "SC=0001\r");
  EXPECT_EQ(Ask(drive, "IP").rfind("IP=-", 0), 0u);
  EXPECT_EQ(Ask(drive, "XY"), "?\r");

  peer.Script(0, "input 1");
  peer.Script(0, "alarm 3");
  peer.Script(0, "current 4.50");
  EXPECT_EQ(Ask(drive, "IS"), "IS=00010000\r");
  EXPECT_EQ(Ask(drive, "AL"), "AL=030\r");
  EXPECT_EQ(Ask(drive, "MC"), "MC=4.50\r");
  peer.Script(0, "reply MC none");
  EXPECT_EQ(Ask(drive, "MC"), "none\r");
  EXPECT_EQ(peer.Requests(0).front(), "connected");
  EXPECT_EQ(peer.Requests(0).back(), "MC");
}

// The state letter of /proc/<pid>/stat ('T' while stopped).
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// "freeze" stops the named process at the next request and holds its
// reply; "thaw" sends the reply first, then lets the process go on.
TEST(AmpdriveSim, AFrozenClientFindsItsHeldReplyWhenItGoesOn) {
  auto started = plat::Process::Start({"/bin/sleep", "600"});
  ASSERT_TRUE(started.ok()) << started.error();
  plat::Process client = std::move(started.value());
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(1), "");
  auto connected = plat::TcpSocket::Connect(peer.Address(0), 7776, kDeadlineMs);
  ASSERT_TRUE(connected.ok()) << connected.error();
  plat::TcpSocket& drive = connected.value();

  peer.Script(0, "freeze " + std::to_string(client.pid()));
  ASSERT_TRUE(drive.SendAll(std::string("\x00\x07SC\r", 5), kDeadlineMs));
  ASSERT_TRUE(peer.WaitForLine(0, "frozen"));
  // The stop takes effect once the process is next scheduled.
  EXPECT_TRUE(WaitUntil([&] { return ProcessState(client.pid()) == 'T'; }));
  char reply[256];
  auto early = drive.Receive(reply, sizeof reply, 0);
  ASSERT_TRUE(early.ok()) << early.error();
  EXPECT_EQ(early.value(), 0u) << "the reply went out while the client was stopped";

  peer.Script(0, "thaw");
  auto got = drive.Receive(reply, sizeof reply, kDeadlineMs);
  ASSERT_TRUE(got.ok() && got.value() > 2);
  EXPECT_EQ(std::string(reply + 2, got.value() - 2), "SC=0001\r");
  ASSERT_TRUE(peer.WaitForLine(0, "thawed"));
  EXPECT_TRUE(WaitUntil([&] { return ProcessState(client.pid()) != 'T'; }));
  // Later requests are answered as usual.
  EXPECT_EQ(Ask(drive, "SC"), "SC=0001\r");
  client.Kill();
  client.Wait(kDeadlineMs);
}

TEST(AmpdriveSim, SerialDrivesAnswerBehindTheirAddress) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartSerial(kPort), "");
  plat::SerialPort line;
  ASSERT_TRUE(line.Open("COM" + std::to_string(kPort), "9600,n,8,1"));
  peer.Script(12, "input 1");
  auto ask = [&](const std::string& command, size_t length) {
    line.Write(command);
    std::string reply;
    line.SetTimeouts(50, 0);
    WaitUntil([&] {
      char c[64];
      auto got = line.Read(c, sizeof c);
      if (got) reply.append(c, got.value());
      return !got || reply.size() >= length;
    });
    return reply;
  };
  EXPECT_EQ(ask("12IS\r", 14), "12IS=00000100\r");
  EXPECT_EQ(ask("3SC\r", 9), "3SC=0001\r");
  EXPECT_EQ(ask("2FL5120000\r", 3), "2%\r");  // 100 revolutions at 1 rev/s
  EXPECT_EQ(ask("2SC\r", 9), "2SC=0011\r");
  line.Write("SK\r");  // every drive, no reply
  EXPECT_EQ(ask("2SC\r", 9), "2SC=0001\r");
  EXPECT_EQ(peer.Lines().back(), "2 SC");
  EXPECT_EQ(peer.Lines().end()[-2], "all SK");
}

}  // namespace
