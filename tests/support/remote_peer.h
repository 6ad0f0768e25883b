// A remote-communication peer on a loopback TCP port: what it sends, and
// the reply lines it gets, read while the test's thread (the GUI thread)
// serves the commands the program runs there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/socket.h"
#include "platform/clock.h"
#include "platform/testdriver.h"

namespace qntest {

using Lines = std::vector<std::string>;

class Peer {
 public:
  bool Connect(uint16_t port, const std::string& host = "127.0.0.1") {
    auto s = plat::TcpSocket::Connect(host, port, 2000);
    if (!s) return false;
    socket_ = std::move(*s);
    return true;
  }
  void Send(const std::string& text) { EXPECT_TRUE(socket_.SendAll(text, 2000)); }
  // The next `count` lines, each with its "\n" (waiting at most `ms`).
  Lines Take(size_t count, int ms = 5000) {
    plat::test::WaitFor(
        [&] {
          Read(10);
          return Complete() >= count;
        },
        ms, "the replies");
    Lines out;
    while (out.size() < count && Complete() > 0) {
      const size_t end = pending_.find('\n');
      out.push_back(pending_.substr(0, end + 1));
      pending_.erase(0, end + 1);
    }
    return out;
  }
  // What came meanwhile, after serving the GUI thread for `ms`.
  std::string Rest(int ms) {
    const uint64_t until = plat::GetTickCount64() + static_cast<uint64_t>(ms);
    while (plat::GetTickCount64() < until) {
      plat::test::Pump();
      Read(10);
    }
    return std::exchange(pending_, std::string());
  }
  // True when the program closed the connection.
  bool Closed() {
    char b[64];
    const auto got = socket_.Receive(b, sizeof b, 2000);
    if (got) pending_.append(b, got.value());
    return !got;
  }

 private:
  void Read(uint32_t ms) {
    char b[4096];
    const auto got = socket_.Receive(b, sizeof b, ms);
    if (got) pending_.append(b, got.value());
  }
  size_t Complete() const { return static_cast<size_t>(std::count(pending_.begin(), pending_.end(), '\n')); }
  plat::TcpSocket socket_;
  std::string pending_;
};

// A port nobody listens on just now.
inline uint16_t FreePort() {
  plat::TcpListener probe;
  EXPECT_TRUE(probe.Listen(0, true));
  return probe.port();
}

}  // namespace qntest
