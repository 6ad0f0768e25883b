// TCP sockets: non-blocking descriptors driven by poll() with deadlines.
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/crash_stop.h"
#include "sys_error.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
using detail::ErrnoText;

// poll() time-out for what is left of a wait; -1 waits without a deadline.
int PollTimeout(bool timed, Clock::time_point deadline) {
  if (!timed) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A time-out of 0 still lets poll() look once, so something already ready is seen after the
  // deadline.
  if (left <= 0) return 0;
  // poll() takes an int, so longer waits are cut to its largest value.
  return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

// Waits for `events` on fd: 1 ready, 0 time-out, -1 error (errno set).
int WaitFor(int fd, short events, bool timed, Clock::time_point deadline) {
  // The time left is worked out anew in each round, so signals cannot stretch the wait past the
  // deadline.
  for (;;) {
    pollfd p{fd, events, 0};
    int ready = ::poll(&p, 1, PollTimeout(timed, deadline));
    if (ready < 0 && errno == EINTR) continue;
    // Ready can also mean an error or a hang-up on fd; callers learn which from their next socket
    // call.
    return ready;
  }
}

std::string AddressText(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

// Non-blocking from the start, so that connect, send and receive return at once and the waiting is
// left to WaitFor with its deadline.
int NewSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

}  // namespace

TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), peer_(std::move(other.peer_)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    // Closes the connection held so far, which would otherwise stay open once fd_ is overwritten.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    peer_ = std::move(other.peer_);
  }
  return *this;
}

// Connects over IPv4. On failure *code gets an errno value, or 0 when the time ran out; on success
// it is not written.
Result<TcpSocket> TcpSocket::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs, int* code) {
  const std::string target = host + ":" + std::to_string(port);
  auto fail = [&](int error, const std::string& why) {
    if (code) *code = error;
    return Result<TcpSocket>::Fail("cannot connect to " + target + ": " + why);
  };
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // A dotted-decimal address skips the name lookup.
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int lookup = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (lookup != 0 || !found)
      return fail(EHOSTUNREACH, std::string("unknown host (") + ::gai_strerror(lookup) + ")");
    // Takes the first address found; the port set above stays.
    address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
  }
  int fd = NewSocket();
  if (fd < 0) {
    // Kept at once, since building the message may change errno.
    const int error = errno;
    if (code) *code = error;
    return Result<TcpSocket>::Fail("cannot create a socket: " + ErrnoText(error));
  }
  // From here the descriptor belongs to `socket`, which is why the failure returns below have no
  // close() of their own.
  TcpSocket socket(fd, AddressText(address));
  const bool timed = timeoutMs != kInfinite;
  // The clock starts after the name lookup, so timeoutMs covers the connect alone.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timed ? timeoutMs : 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int started = errno;
    // EINPROGRESS is the normal answer of a non-blocking connect; any other error is final.
    if (started != EINPROGRESS) return fail(started, ErrnoText(started));
    int ready = WaitFor(fd, POLLOUT, timed, deadline);
    if (ready < 0) {
      const int error = errno;
      return fail(error, ErrnoText(error));
    }
    if (ready == 0) return fail(0, "no answer within " + std::to_string(timeoutMs) + " ms");
    // A socket turns writable when the connect fails too, so the real outcome has to be read from
    // SO_ERROR.
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) return fail(error, ErrnoText(error));
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // short command lines go out at once
  return socket;
}

// Sends all the bytes or fails, under one deadline for the whole call. After a failure part of the
// data may already be on its way, so sending it all again could repeat bytes.
Outcome TcpSocket::SendAll(std::string_view bytes, uint32_t timeoutMs) {
  if (fd_ < 0) return Outcome::Fail("cannot send: the socket is not connected");
  const char* p = bytes.data();
  const size_t size = bytes.size();
  const bool timed = timeoutMs != kInfinite;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timed ? timeoutMs : 0);
  size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL makes a connection closed by the other end show up as an EPIPE error instead of
    // a SIGPIPE, which by default ends the program.
    ssize_t n = ::send(fd_, p + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      return Outcome::Fail("cannot send to " + peer_ + ": " + ErrnoText(errno));
    int ready = WaitFor(fd_, POLLOUT, timed, deadline);
    if (ready < 0) return Outcome::Fail("cannot send to " + peer_ + ": " + ErrnoText(errno));
    if (ready == 0)
      return Outcome::Fail("cannot send to " + peer_ + ": timed out after " + std::to_string(sent) + " of " +
                           std::to_string(size) + " bytes");
  }
  return {};
}

// Hands over what the system takes in one go, which may be less than given: if it accepts 4000 of
// 10000 bytes, 4000 is returned and the caller sends the rest. A time-out is a success with 0
// bytes, not a failure.
Result<size_t> TcpSocket::Send(std::string_view bytes, uint32_t timeoutMs, int* code) {
  auto fail = [&](int error, const std::string& why) {
    if (code) *code = error;
    return Result<size_t>::Fail(why);
  };
  if (fd_ < 0) return fail(0, "cannot send: the socket is not connected");
  // send() would return 0 for empty data, and the loop below would take that as a reason to wait
  // and try again.
  if (bytes.empty()) return size_t{0};
  const bool timed = timeoutMs != kInfinite;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timed ? timeoutMs : 0);
  for (;;) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) return static_cast<size_t>(n);
    // Copied before anything else can change errno.
    const int sent = errno;
    if (n < 0 && sent == EINTR) continue;
    if (n < 0 && sent != EAGAIN && sent != EWOULDBLOCK)
      return fail(sent, "cannot send to " + peer_ + ": " + ErrnoText(sent));
    int ready = WaitFor(fd_, POLLOUT, timed, deadline);
    if (ready < 0) {
      const int error = errno;
      return fail(error, "cannot send to " + peer_ + ": " + ErrnoText(error));
    }
    if (ready == 0) return size_t{0};
  }
}

// Returns as soon as some bytes are there, up to `size`. A time-out is a success with 0 bytes; an
// end of the connection is a failure with code 0, so callers can tell the two apart.
Result<size_t> TcpSocket::Receive(void* buffer, size_t size, uint32_t timeoutMs, int* code) {
  auto fail = [&](int error, const std::string& why) {
    if (code) *code = error;
    return Result<size_t>::Fail(why);
  };
  if (fd_ < 0) return fail(0, "cannot receive: the socket is not connected");
  // recv() with no room returns 0 as well, which would be mistaken for a closed connection.
  if (size == 0) return size_t{0};
  const bool timed = timeoutMs != kInfinite;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timed ? timeoutMs : 0);
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n > 0) return static_cast<size_t>(n);
    if (n == 0) return fail(0, "the connection to " + peer_ + " was closed by the other end");
    const int received = errno;
    if (received == EINTR) continue;
    if (received != EAGAIN && received != EWOULDBLOCK)
      return fail(received, "cannot receive from " + peer_ + ": " + ErrnoText(received));
    int ready = WaitFor(fd_, POLLIN, timed, deadline);
    if (ready < 0) {
      const int error = errno;
      return fail(error, "cannot receive from " + peer_ + ": " + ErrnoText(error));
    }
    if (ready == 0) return size_t{0};
  }
}

// The bytes are tied to the present descriptor; Close drops them, so a new connection needs its
// own call.
Outcome TcpSocket::SetStopOnCrash(std::string_view bytes) {
  if (fd_ < 0) return Outcome::Fail("the connection is not open");
  if (!detail::SetCrashStop(fd_, bytes)) return Outcome::Fail("no room for the stop of connection " + peer_);
  return {};
}

void TcpSocket::Close() {
  if (fd_ >= 0) {
    // Has to happen while the number is still ours: after close() a new file or socket may get it.
    detail::ClearCrashStop(fd_);
    ::close(fd_);
  }
  fd_ = -1;
}

// `other` is left as after Close, with -1 and port 0.
TcpListener::TcpListener(TcpListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(std::exchange(other.port_, 0)) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    port_ = std::exchange(other.port_, 0);
  }
  return *this;
}

Outcome TcpListener::Listen(uint16_t port, bool loopbackOnly) {
  return ListenOn(port, loopbackOnly ? "127.0.0.1" : "0.0.0.0");
}

// Drops an earlier listener first, so after a failure nothing is listening. With port 0 the system
// picks a free one, and port_ then holds the number it chose.
Outcome TcpListener::ListenOn(uint16_t port, const std::string& address) {
  Close();
  const std::string where = address + ":" + std::to_string(port);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(port);
  // Host names are not looked up here, so "localhost" is refused.
  if (::inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1)
    return Outcome::Fail("cannot listen on " + where + ": not a dotted-decimal address");
  int fd = NewSocket();
  if (fd < 0) return Outcome::Fail("cannot create a socket: " + ErrnoText(errno));
  // Lets a restarted program bind the port again while old connections on it are still in
  // TIME_WAIT.
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // listen() runs only if bind() worked, and one error path serves both.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 || ::listen(fd, 16) != 0) {
    int code = errno;
    ::close(fd);
    return Outcome::Fail("cannot listen on " + where + ": " + ErrnoText(code));
  }
  socklen_t length = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  fd_ = fd;
  // Read back from the socket, because the requested port may have been 0.
  port_ = ntohs(bound.sin_port);
  return {};
}

// Here a time-out is a failure, unlike in Receive, since there is no socket to return.
Result<TcpSocket> TcpListener::Accept(uint32_t timeoutMs) {
  if (fd_ < 0) return Result<TcpSocket>::Fail("cannot accept: not listening");
  const bool timed = timeoutMs != kInfinite;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timed ? timeoutMs : 0);
  for (;;) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Accepted sockets do not take over the listener's non-blocking mode on Linux, so it is asked
    // for here; TcpSocket relies on it for its time limits.
    int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return TcpSocket(fd, AddressText(address));
    }
    // ECONNABORTED means the client left before it was accepted; the listener itself is fine and
    // tries the next one.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return Result<TcpSocket>::Fail("cannot accept on port " + std::to_string(port_) + ": " + ErrnoText(errno));
    // If the client is gone by the time accept4 runs, the loop comes back here with the time that
    // is left.
    int ready = WaitFor(fd_, POLLIN, timed, deadline);
    if (ready < 0)
      return Result<TcpSocket>::Fail("cannot accept on port " + std::to_string(port_) + ": " + ErrnoText(errno));
    if (ready == 0)
      return Result<TcpSocket>::Fail("no connection on port " + std::to_string(port_) + " within " +
                                     std::to_string(timeoutMs) + " ms");
  }
}

void TcpListener::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Zero means not listening, so an old port number is not reported after closing.
  port_ = 0;
}

}  // namespace plat
