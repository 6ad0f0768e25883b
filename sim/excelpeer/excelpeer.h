// The Excel stand-in peer: listens on a Unix socket (mode 0600), records
// every poked cell and answers "OK\n" unless told to stay silent. Used by
// tests in-process and by the `excelpeer` program on stations without a
// spreadsheet. A handler (the workbook mode) takes each line first; a line
// it refuses is answered "ERR\n".
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace excelpeer {

struct Cell {
  std::string topic;  // "[workbook]sheet"
  std::string item;   // "R5C3"
  std::string text;   // unescaped
};

inline std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

inline std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Splits one received line "<topic>\t<item>\t<text>"; false when malformed.
inline bool ParseLine(const std::string& line, Cell* cell) {
  size_t a = line.find('\t');
  if (a == std::string::npos) return false;
  size_t b = line.find('\t', a + 1);
  if (b == std::string::npos) return false;
  *cell = {Unescape(line.substr(0, a)), line.substr(a + 1, b - a - 1), Unescape(line.substr(b + 1))};
  return true;
}

class Peer {
 public:
  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer() { Stop(); }

  // Listens on `path` (replacing a stale socket). `silent` never answers.
  bool Start(const std::string& path, bool silent = false) {
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    ::unlink(path.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
        ::listen(fd_, 16) != 0) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    path_ = path;
    silent_ = silent;
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
  }

  void Stop() {
    if (fd_ < 0) return;
    stop_ = true;
    thread_.join();
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
  }

  std::vector<Cell> Cells() const {
    std::lock_guard guard(lock_);
    return cells_;
  }
  void Clear() {
    std::lock_guard guard(lock_);
    cells_.clear();
  }
  // Called for each cell as it arrives (the program prints them).
  void SetListener(void (*listener)(const Cell&)) { listener_ = listener; }
  // Takes each line before it is answered; false answers "ERR\n". Set
  // before Start.
  void SetHandler(std::function<bool(const Cell&)> handler) { handler_ = std::move(handler); }
  // Off: Cells() stays empty (a long-running peer keeps nothing in memory).
  void SetRecording(bool on) { record_ = on; }

 private:
  // Connections already waiting when the peer is stopped are still
  // served (at most 1000), so asynchronous pokes sent before are kept.
  void Serve() {
    int drained = 0;
    for (;;) {
      const bool stopping = stop_;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, stopping ? 0 : 50) <= 0) {
        if (stopping) return;
        continue;
      }
      if (stopping && ++drained > 1000) return;
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ServeClient(client, stopping);
      ::close(client);
    }
  }

  // One connection carries lines until the client closes; each line is
  // answered at once. Reads are bounded by a 2 s idle limit.
  void ServeClient(int client, bool draining) {
    std::string pending;
    for (;;) {
      if (stop_ && !draining) return;
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, draining ? 200 : 2000) <= 0) return;
      char buffer[4096];
      ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) return;
      pending.append(buffer, static_cast<size_t>(n));
      if (pending.size() > (1u << 20)) return;
      size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        Cell cell;
        bool taken = true;
        if (ParseLine(pending.substr(0, end), &cell)) {
          if (handler_) taken = handler_(cell);
          if (record_) {
            std::lock_guard guard(lock_);
            cells_.push_back(cell);
          }
          if (listener_) listener_(cell);
        }
        pending.erase(0, end + 1);
        if (!silent_) ::send(client, taken ? "OK\n" : "ERR\n", taken ? 3 : 4, MSG_NOSIGNAL);
      }
    }
  }

  int fd_ = -1;
  std::string path_;
  bool silent_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex lock_;
  std::vector<Cell> cells_;
  void (*listener_)(const Cell&) = nullptr;
  std::function<bool(const Cell&)> handler_;
  bool record_ = true;
};

}  // namespace excelpeer
