// TCP stream sockets over IPv4, with time-outs on every wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/threads.h"

namespace plat {

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket() { Close(); }
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Connects to a dotted-decimal address or a host name, giving up after
  // the time-out (kInfinite: the system's own limit). After a failure
  // `code` (when given) holds the system's error number, or 0 when the
  // other end gave no answer within the time-out, for callers that word
  // their own message.
  static Result<TcpSocket> Connect(const std::string& host, uint16_t port, uint32_t timeoutMs,
                                   int* code = nullptr);

  // Sends every byte (any bytes, not only text), waiting at most the
  // time-out in all.
  Outcome SendAll(std::string_view bytes, uint32_t timeoutMs = kInfinite);
  // Sends what the connection takes within the time-out: the count of
  // bytes sent, 0 when none could go in time. For a writer that must stay
  // free to give up between parts of a text.
  Result<size_t> Send(std::string_view bytes, uint32_t timeoutMs, int* code = nullptr);
  // Waits up to the time-out for data and returns what is there (at most
  // `size` bytes); 0 bytes when nothing came in time. The other end closing
  // the connection is an error.
  Result<size_t> Receive(void* buffer, size_t size, uint32_t timeoutMs, int* code = nullptr);
  // (Send, Receive: after a failure `code`, when given, holds the system's
  // error number; 0 for a socket that is not connected or a connection the
  // other end closed.)

  // The bytes that stop the controller at the other end, sent if the
  // process crashes while the connection is open (platform/crash_stop.h).
  Outcome SetStopOnCrash(std::string_view bytes);

  void Close();
  bool isOpen() const { return fd_ >= 0; }
  // "address:port" of the other end.
  const std::string& peer() const { return peer_; }

 private:
  friend class TcpListener;
  TcpSocket(int fd, std::string peer) : fd_(fd), peer_(std::move(peer)) {}
  int fd_ = -1;
  std::string peer_;
};

class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener() { Close(); }
  TcpListener(TcpListener&& other) noexcept;
  TcpListener& operator=(TcpListener&& other) noexcept;
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Listens on the loopback address only, or on every address. Port 0
  // takes a free port; port() tells which.
  Outcome Listen(uint16_t port, bool loopbackOnly = true);
  // Listens on one IPv4 address of this machine, given dotted-decimal
  // ("0.0.0.0": every address).
  Outcome ListenOn(uint16_t port, const std::string& address);
  // Waits up to the time-out for a connection.
  Result<TcpSocket> Accept(uint32_t timeoutMs);
  void Close();
  bool isOpen() const { return fd_ >= 0; }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace plat
