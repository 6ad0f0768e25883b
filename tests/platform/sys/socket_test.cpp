/*
 * Checks TCP sockets over loopback, with both ends in one process. Connect builds a listener, a
 * client and a server socket for each test, which then exchanges data, lets calls time out, fills
 * the buffers or closes one end. Throughout, Receive and Send give 0 bytes for a time-out and an
 * error for a lost connection.
 */
#include "platform/socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"

namespace {

struct Pair {
  plat::TcpListener listener;
  plat::TcpSocket client;
  plat::TcpSocket server;
};

// A fatal ASSERT in here only leaves this function, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void Connect(Pair& p) {
  // Port 0 lets the system pick a free port, which is then read back from the listener; a fixed
  // number could clash with another program.
  ASSERT_TRUE(p.listener.Listen(0, true));
  ASSERT_NE(p.listener.port(), 0);
  // The system completes the connection in the listener's queue, so one thread can connect first
  // and accept afterwards.
  auto client = plat::TcpSocket::Connect("127.0.0.1", p.listener.port(), 5000);
  ASSERT_TRUE(client.ok()) << client.error();
  auto server = p.listener.Accept(5000);
  ASSERT_TRUE(server.ok()) << server.error();
  p.client = std::move(client.value());
  p.server = std::move(server.value());
}

TEST(Tcp, ExchangeOnLoopback) {
  Pair p;
  ASSERT_NO_FATAL_FAILURE(Connect(p));
  ASSERT_TRUE(p.client.SendAll("RP1\r", 5000));
  char buffer[64];
  std::string got;
  // TCP keeps no message bounds: the four bytes may come in several pieces, so they are gathered
  // until all are there.
  while (got.size() < 4) {
    auto n = p.server.Receive(buffer, sizeof buffer, 5000);
    ASSERT_TRUE(n.ok()) << n.error();
    ASSERT_GT(n.value(), 0u) << "timed out";
    got.append(buffer, n.value());
  }
  EXPECT_EQ(got, "RP1\r");

  // A large block goes out whole even when the peer reads in pieces.
  const std::string block(1 << 20, 'q');
  plat::Thread sender;
  // One MiB can be more than the buffers hold, so SendAll needs someone reading meanwhile; on a
  // single thread it could wait for a reader that never comes.
  ASSERT_TRUE(sender.Start([&] { EXPECT_TRUE(p.server.SendAll(block, 10000)); }));
  size_t total = 0;
  while (total < block.size()) {
    auto n = p.client.Receive(buffer, sizeof buffer, 5000);
    ASSERT_TRUE(n.ok() && n.value() > 0) << n.error();
    total += n.value();
  }
  EXPECT_TRUE(sender.Join(10000));
}

TEST(Tcp, TimeoutsReturnInTime) {
  Pair p;
  ASSERT_NO_FATAL_FAILURE(Connect(p));
  char buffer[8];
  uint64_t t0 = plat::GetTickCount64();
  auto n = p.client.Receive(buffer, sizeof buffer, 50);
  ASSERT_TRUE(n.ok()) << n.error();
  EXPECT_EQ(n.value(), 0u);
  EXPECT_GE(plat::GetTickCount64() - t0, 49u);
  EXPECT_LT(plat::GetTickCount64() - t0, 3000u);

  auto none = p.listener.Accept(30);
  EXPECT_FALSE(none.ok());
  EXPECT_NE(none.error().find("no connection"), std::string::npos) << none.error();
}

// A peer that does not read: Send takes what fits and then 0 within its
// time-out, and the bytes it counted are exactly the bytes that arrive.
TEST(Tcp, SendCountsWhatTheConnectionTook) {
  Pair p;
  ASSERT_NO_FATAL_FAILURE(Connect(p));
  const std::string block(64 * 1024, 's');
  size_t sent = 0;
  const uint64_t deadline = plat::GetTickCount64() + 60000;
  for (;;) {
    auto n = p.client.Send(block, 20);
    ASSERT_TRUE(n.ok()) << n.error();
    // 0 means that nothing fitted within 20 ms: the buffers on both sides are full.
    if (n.value() == 0) break;
    sent += n.value();
    ASSERT_LT(plat::GetTickCount64(), deadline) << "the buffers never filled";
  }
  EXPECT_GT(sent, 0u);
  char buffer[65536];
  size_t got = 0;
  // Stops at the counted total; the Receive after the loop then shows that no uncounted byte
  // follows.
  while (got < sent) {
    auto n = p.server.Receive(buffer, sizeof buffer, 5000);
    ASSERT_TRUE(n.ok() && n.value() > 0) << n.error();
    got += n.value();
  }
  EXPECT_EQ(got, sent);
  auto none = p.server.Receive(buffer, sizeof buffer, 50);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value(), 0u);

  p.server.Close();
  // Starts as a success so that the loop runs. The first sends after the peer's close may still be
  // taken, as the reset comes back later, so sending repeats until one fails or the deadline
  // passes.
  plat::Result<size_t> failed = size_t{0};
  while (failed.ok() && plat::GetTickCount64() < deadline) failed = p.client.Send(block, 1000);
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(plat::TcpSocket().Send("x", 10).ok());
}

TEST(Tcp, ClosedAndRefusedConnectionsAreErrors) {
  Pair p;
  ASSERT_NO_FATAL_FAILURE(Connect(p));
  p.server.Close();
  char buffer[8];
  // Set to -1 so that the 0 expected below must have been stored by Receive.
  int code = -1;
  auto n = p.client.Receive(buffer, sizeof buffer, 5000, &code);
  EXPECT_FALSE(n.ok());
  EXPECT_NE(n.error().find("closed"), std::string::npos) << n.error();
  EXPECT_EQ(code, 0) << "a close is no system error";

  // Read before the close, so that the next connect aims at a port where nobody listens any more.
  uint16_t port = p.listener.port();
  p.listener.Close();
  auto refused = plat::TcpSocket::Connect("127.0.0.1", port, 5000, &code);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("127.0.0.1:" + std::to_string(port)), std::string::npos) << refused.error();
  EXPECT_EQ(code, ECONNREFUSED);

  EXPECT_FALSE(plat::TcpSocket().SendAll("x").ok());
}

}  // namespace
