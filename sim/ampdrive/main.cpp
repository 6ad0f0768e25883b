// ampdrive_sim (--drive ADDR ... | --serial PATH) --transcript FILE
//              [--control FILE] [--port N]
//
// Simulated servo drives. --drive ADDR (once per axis, in axis order)
// listens on ADDR (an IPv4 address, 127.0.0.x works on loopback) at port
// 7776 (or --port); a request is 0x00 0x07 and a command text ending in a
// carriage return, a reply 0x00 0x07 and the reply text. --serial PATH
// holds the far end of a pseudo-terminal pair shared by the drives at
// addresses 1 to 20: "12SC\r" asks drive 12, which answers "12SC=0001\r";
// a command without address goes to every drive and gets no reply. Every
// command gets a reply: queries their value ("SC=", "IS=", "AL=", "BS=",
// "IP=", "MC=", "PC="), other commands "%", unknown ones "?" (drive.h has
// the motion model).
//
// The transcript gets one line per request, "<drive> <command>" (the
// drive is its address, "all" for a serial command without one), and
// "<drive> connected" / "<drive> disconnected" / "<drive> malformed <hex>"
// / "script-error <why>". It is created once every drive listens (or the
// device is open), so its existence tells that the simulator is ready.
//
// The control file is read at start and then followed as it grows (a line
// appended before a request is sent applies to that request). A line is
// "<drive> <what>", the drive as in the transcript or "*" for all:
//   drop N          the next N requests get no reply
//   answer N        the next N requests are answered (to order the others)
//   late-is         the next request first gets an "IS=" reply, as one left
//                   over from an earlier command, and its own 150 ms later
//   close           the next request closes the connection instead
//   input 0|1       the emergency-stop input digit of "IS=" (the fourth
//                   digit on the network, the sixth on the serial line)
//   is TEXT         the whole text after "IS=" (any length)
//   alarm H         the second hexadecimal digit after "AL="
//   current TEXT    the text after "MC=" and "PC=" (default 6.00)
//   reply NAME TEXT command NAME (letters, e.g. MC) is answered TEXT
//   accept-after MS|never  (at start only) a connection is accepted only
//                   after MS milliseconds, or never; until then the drive's
//                   queue is kept full, so a connect does not complete
//   freeze PID      the next request stops process PID (SIGSTOP) and its
//                   reply is held, noted "<drive> frozen"; "thaw" (or 120 s)
//                   sends the reply, then continues PID ("<drive> thawed").
//                   A client held so at a known point of its work can be
//                   looked at from outside for as long as that takes, yet
//                   finds its reply at once when it goes on (network only)
//   thaw            ends the drive's freeze
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drive.h"
#include "platform/clock.h"

namespace {

constexpr int kMaxSerialAddress = 20;
constexpr uint64_t kLateReplyGapMs = 150;
constexpr size_t kRequestLimit = 1024;
// A frozen client goes on after this even without "thaw".
constexpr uint64_t kFreezeLimitMs = 120000;

struct Listener {
  int fd = -1;
  size_t drive = 0;
  bool accepting = true;
  uint64_t acceptAt = 0;       // when a late drive starts accepting (0: never)
  std::vector<int> fillers;    // our own connections that keep the queue full
};

struct Connection {
  int fd = -1;
  size_t drive = 0;
  std::string pending;
};

// A reply held back: the real one after a late "IS=".
struct Delayed {
  uint64_t due = 0;
  int fd = -1;
  std::string bytes;
};

// A reply held while its client is stopped.
struct Frozen {
  size_t drive = 0;
  int fd = -1;
  std::string bytes;
  pid_t pid = 0;
  uint64_t until = 0;
};

struct Sim {
  std::vector<std::string> names;
  std::vector<std::unique_ptr<ampsim::Drive>> drives;
  std::vector<Listener> listeners;
  std::vector<Connection> connections;
  std::vector<Delayed> delayed;
  std::vector<Frozen> frozen;
  int serialFd = -1;
  std::string serialPending;
  std::FILE* transcript = nullptr;
  std::string controlPath;
  std::streamoff controlRead = 0;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "ampdrive_sim: %s\nusage: ampdrive_sim (--drive ADDR ... | --serial PATH) --transcript FILE "
               "[--control FILE] [--port N]\n(the control file's lines are listed at the top of main.cpp)\n",
               why);
  return 2;
}

void Note(Sim& sim, const std::string& line) {
  if (!sim.transcript) return;
  std::fprintf(sim.transcript, "%s\n", line.c_str());
  std::fflush(sim.transcript);
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

void SendBytes(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = fd == -1 ? -1 : ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void WriteSerial(Sim& sim, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(sim.serialFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string Frame(const std::string& text) { return std::string("\x00\x07", 2) + text; }

// ---- control file -------------------------------------------------------------

void ApplyControlLine(Sim& sim, const std::string& line) {
  const size_t space = line.find(' ');
  if (line.empty() || line[0] == '#') return;
  const std::string who = line.substr(0, space), what = space == std::string::npos ? "" : line.substr(space + 1);
  bool found = false;
  for (size_t i = 0; i < sim.drives.size(); ++i) {
    if (who != "*" && who != sim.names[i]) continue;
    found = true;
    std::string why;
    if (!sim.drives[i]->Apply(what, why)) {
      Note(sim, "script-error " + why);
      return;
    }
  }
  if (!found) Note(sim, "script-error no drive " + who);
}

// Applies the lines appended since the last look; a line without its end
// waits for it.
void FollowControl(Sim& sim) {
  if (sim.controlPath.empty()) return;
  std::ifstream in(sim.controlPath, std::ios::binary);
  if (!in) return;
  in.seekg(sim.controlRead);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind('\n');
  if (end == std::string::npos) return;
  sim.controlRead += static_cast<std::streamoff>(end + 1);
  size_t from = 0;
  while (from <= end) {
    size_t to = text.find('\n', from);
    std::string line = text.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ApplyControlLine(sim, line);
    from = to + 1;
  }
}

// ---- network -------------------------------------------------------------------

bool Address(const std::string& text, uint16_t port, sockaddr_in& out) {
  out = sockaddr_in{};
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  return ::inet_pton(AF_INET, text.c_str(), &out.sin_addr) == 1;
}

// Connects our own sockets to a late drive's listener until one does not
// complete: the kernel then drops further connection requests, so a
// client's connect waits until the queue is emptied.
void FillQueue(Listener& l, const sockaddr_in& address) {
  for (int i = 0; i < 8; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
      ::close(fd);
      return;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (::poll(&p, 1, 200) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      ::close(fd);
      return;
    }
    l.fillers.push_back(fd);
  }
}

bool Listen(Sim& sim, size_t drive, uint16_t port, uint64_t startMs) {
  sockaddr_in address{};
  if (!Address(sim.names[drive], port, address)) {
    std::fprintf(stderr, "ampdrive_sim: %s is not an IPv4 address\n", sim.names[drive].c_str());
    return false;
  }
  Listener l;
  l.drive = drive;
  l.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(l.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const int64_t after = sim.drives[drive]->acceptAfterMs();
  if (l.fd < 0 || ::bind(l.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(l.fd, after == -1 ? 16 : 1) != 0) {
    std::fprintf(stderr, "ampdrive_sim: cannot listen on %s:%u: %s\n", sim.names[drive].c_str(), port,
                 std::strerror(errno));
    return false;
  }
  if (after != -1) {
    l.accepting = false;
    l.acceptAt = after == -2 ? 0 : startMs + static_cast<uint64_t>(after);
    FillQueue(l, address);
  }
  sim.listeners.push_back(std::move(l));
  return true;
}

// A late drive's time has come: our own connections leave the queue. A
// client that got in meanwhile is kept.
void StartAccepting(Sim& sim, Listener& l) {
  std::vector<uint16_t> ours;
  for (int fd : l.fillers) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) ours.push_back(local.sin_port);
  }
  for (size_t found = 0; found < ours.size();) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(l.fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    bool filler = false;
    for (uint16_t p : ours) filler = filler || p == peer.sin_port;
    if (filler) {
      ::close(fd);
      ++found;
      continue;
    }
    sim.connections.push_back(Connection{fd, l.drive, {}});
    Note(sim, sim.names[l.drive] + " connected");
  }
  for (int fd : l.fillers) ::close(fd);
  l.fillers.clear();
  l.accepting = true;
}

void AcceptAll(Sim& sim, Listener& l) {
  for (;;) {
    const int fd = ::accept4(l.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sim.connections.push_back(Connection{fd, l.drive, {}});
    Note(sim, sim.names[l.drive] + " connected");
  }
}

void CloseConnection(Sim& sim, size_t index, const char* why) {
  Connection& c = sim.connections[index];
  Note(sim, sim.names[c.drive] + " " + why);
  for (Delayed& d : sim.delayed)
    if (d.fd == c.fd) d.fd = -1;
  for (Frozen& f : sim.frozen)
    if (f.fd == c.fd) f.fd = -1;
  ::close(c.fd);
  sim.connections.erase(sim.connections.begin() + static_cast<std::ptrdiff_t>(index));
}

// Answers one request of a connection; false when the script closed it.
bool Request(Sim& sim, size_t index, const std::string& command, uint64_t now) {
  const Connection& c = sim.connections[index];
  ampsim::Drive& drive = *sim.drives[c.drive];
  Note(sim, sim.names[c.drive] + " " + command);
  switch (drive.NextAction()) {
    case ampsim::Action::kDrop: drive.Answer(command, now); return true;
    case ampsim::Action::kClose: CloseConnection(sim, index, "disconnected"); return false;
    case ampsim::Action::kLateInput:
      SendBytes(c.fd, Frame(drive.InputReply()));
      sim.delayed.push_back(Delayed{now + kLateReplyGapMs, c.fd, Frame(drive.Answer(command, now))});
      return true;
    case ampsim::Action::kFreeze: {
      const pid_t pid = static_cast<pid_t>(drive.freezePid());
      if (::kill(pid, SIGSTOP) != 0) {
        Note(sim, "script-error cannot stop process " + std::to_string(pid) + ": " + std::strerror(errno));
        SendBytes(c.fd, Frame(drive.Answer(command, now)));
        return true;
      }
      sim.frozen.push_back(Frozen{c.drive, c.fd, Frame(drive.Answer(command, now)), pid, now + kFreezeLimitMs});
      Note(sim, sim.names[c.drive] + " frozen");
      return true;
    }
    case ampsim::Action::kAnswer: SendBytes(c.fd, Frame(drive.Answer(command, now))); return true;
  }
  return true;
}

// The held replies go out before their clients go on, so that a client's
// wait for the reply finds it at once. `all` thaws every one (at the end).
void Thaw(Sim& sim, uint64_t now, bool all) {
  std::vector<bool> thawed(sim.drives.size());
  for (size_t i = 0; i < sim.drives.size(); ++i) thawed[i] = sim.drives[i]->TakeThaw();
  for (size_t i = 0; i < sim.frozen.size();) {
    const Frozen& f = sim.frozen[i];
    if (!all && !thawed[f.drive] && now < f.until) {
      ++i;
      continue;
    }
    SendBytes(f.fd, f.bytes);
    ::kill(f.pid, SIGCONT);
    Note(sim, sim.names[f.drive] + " thawed");
    sim.frozen.erase(sim.frozen.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Reads what a connection sent and answers its complete requests; false
// when it ended.
bool Serve(Sim& sim, size_t index, uint64_t now) {
  char buffer[512];
  const ssize_t n = ::recv(sim.connections[index].fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) {
    CloseConnection(sim, index, "disconnected");
    return false;
  }
  std::string& pending = sim.connections[index].pending;
  pending.append(buffer, static_cast<size_t>(n));
  while (pending.size() >= 2) {
    if (pending[0] != '\x00' || pending[1] != '\x07') {
      Note(sim, sim.names[sim.connections[index].drive] + " malformed " + Hex(pending));
      pending.clear();
      break;
    }
    const size_t end = pending.find('\r', 2);
    if (end == std::string::npos) {
      if (pending.size() > kRequestLimit) {
        Note(sim, sim.names[sim.connections[index].drive] + " malformed " + Hex(pending));
        pending.clear();
      }
      break;
    }
    const std::string command = pending.substr(2, end - 2);
    pending.erase(0, end + 1);
    if (!Request(sim, index, command, now)) return false;
  }
  return true;
}

// ---- serial line ----------------------------------------------------------------

void SerialRequest(Sim& sim, const std::string& line, uint64_t now) {
  size_t digits = 0;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  const std::string command = line.substr(digits);
  if (digits == 0) {
    Note(sim, "all " + command);
    for (auto& drive : sim.drives) drive->Answer(command, now);
    return;
  }
  const int address = std::atoi(line.substr(0, digits).c_str());
  Note(sim, line.substr(0, digits) + " " + command);
  if (digits > 2 || address < 1 || address > kMaxSerialAddress) return;
  ampsim::Drive& drive = *sim.drives[static_cast<size_t>(address - 1)];
  const std::string prefix = std::to_string(address);
  switch (drive.NextAction()) {
    case ampsim::Action::kDrop:
    case ampsim::Action::kClose: drive.Answer(command, now); return;
    case ampsim::Action::kLateInput:
      WriteSerial(sim, prefix + drive.InputReply());
      sim.delayed.push_back(Delayed{now + kLateReplyGapMs, -2, prefix + drive.Answer(command, now)});
      return;
    case ampsim::Action::kFreeze:  // refused on the serial line
    case ampsim::Action::kAnswer: WriteSerial(sim, prefix + drive.Answer(command, now)); return;
  }
}

bool ServeSerial(Sim& sim, uint64_t now) {
  char buffer[512];
  const ssize_t n = ::read(sim.serialFd, buffer, sizeof buffer);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) return false;
  sim.serialPending.append(buffer, static_cast<size_t>(n));
  for (size_t end; (end = sim.serialPending.find('\r')) != std::string::npos;) {
    std::string line = sim.serialPending.substr(0, end);
    sim.serialPending.erase(0, end + 1);
    while (!line.empty() && line.front() == '\n') line.erase(0, 1);
    if (!line.empty()) SerialRequest(sim, line, now);
  }
  if (sim.serialPending.size() > kRequestLimit) {
    Note(sim, "all malformed " + Hex(sim.serialPending));
    sim.serialPending.clear();
  }
  return true;
}

bool OpenSerial(Sim& sim, const std::string& path) {
  sim.serialFd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (sim.serialFd < 0) {
    std::fprintf(stderr, "ampdrive_sim: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  termios t{};
  if (::tcgetattr(sim.serialFd, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(sim.serialFd, TCSANOW, &t);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Sim sim;
  std::string serialPath, transcriptPath;
  long port = 7776;
  if (argc % 2 == 0) return Usage("every option takes a value");
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--drive") sim.names.push_back(value);
    else if (key == "--serial") serialPath = value;
    else if (key == "--transcript") transcriptPath = value;
    else if (key == "--control") sim.controlPath = value;
    else if (key == "--port") {
      char* end = nullptr;
      port = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || port < 1 || port > 65535) return Usage("--port takes 1 to 65535");
    } else {
      return Usage(("unknown option " + key).c_str());
    }
  }
  if (transcriptPath.empty()) return Usage("--transcript is needed");
  if (sim.names.empty() == serialPath.empty()) return Usage("either --drive (one or more) or --serial");
  if (sim.names.size() > static_cast<size_t>(kMaxSerialAddress)) return Usage("at most 20 drives");
  const bool serial = !serialPath.empty();
  if (serial)
    for (int a = 1; a <= kMaxSerialAddress; ++a) sim.names.push_back(std::to_string(a));
  for (size_t i = 0; i < sim.names.size(); ++i) sim.drives.push_back(std::make_unique<ampsim::Drive>(serial));

  const uint64_t start = plat::GetTickCount64();
  FollowControl(sim);
  if (serial) {
    if (!OpenSerial(sim, serialPath)) return 1;
  } else {
    for (size_t i = 0; i < sim.drives.size(); ++i)
      if (!Listen(sim, i, static_cast<uint16_t>(port), start)) return 3;
  }
  // Created last: the simulator is ready once it exists.
  sim.transcript = std::fopen(transcriptPath.c_str(), "wb");
  if (!sim.transcript) return 1;
  std::fflush(sim.transcript);

  // A test that dies leaves us orphaned: end with it.
  const pid_t parent = getppid();
  for (;;) {
    std::vector<pollfd> polled;
    std::vector<size_t> listenerOf;
    for (size_t i = 0; i < sim.listeners.size(); ++i)
      if (sim.listeners[i].accepting) {
        polled.push_back(pollfd{sim.listeners[i].fd, POLLIN, 0});
        listenerOf.push_back(i);
      }
    const size_t firstConnection = polled.size();
    for (const Connection& c : sim.connections) polled.push_back(pollfd{c.fd, POLLIN, 0});
    if (sim.serialFd >= 0) polled.push_back(pollfd{sim.serialFd, POLLIN, 0});
    ::poll(polled.data(), polled.size(), 10);
    const uint64_t now = plat::GetTickCount64();
    if (getppid() != parent) {
      Thaw(sim, now, true);
      return 0;
    }

    // Script lines written before a request was sent apply to it.
    FollowControl(sim);
    Thaw(sim, now, false);
    for (Listener& l : sim.listeners)
      if (!l.accepting && l.acceptAt != 0 && now >= l.acceptAt) StartAccepting(sim, l);
    for (size_t i = 0; i < sim.delayed.size();) {
      if (sim.delayed[i].due > now) {
        ++i;
        continue;
      }
      if (sim.delayed[i].fd == -2) WriteSerial(sim, sim.delayed[i].bytes);
      else SendBytes(sim.delayed[i].fd, sim.delayed[i].bytes);
      sim.delayed.erase(sim.delayed.begin() + static_cast<std::ptrdiff_t>(i));
    }

    for (size_t k = 0; k < listenerOf.size(); ++k)
      if (polled[k].revents & POLLIN) AcceptAll(sim, sim.listeners[listenerOf[k]]);
    // Connections in reverse, so that one closing does not move the others.
    const size_t served = polled.size() - firstConnection - (sim.serialFd >= 0 ? 1 : 0);
    for (size_t k = served; k-- > 0;)
      if (polled[firstConnection + k].revents & (POLLIN | POLLHUP | POLLERR)) Serve(sim, k, now);
    if (sim.serialFd >= 0 && (polled.back().revents & (POLLIN | POLLHUP | POLLERR)) && !ServeSerial(sim, now))
      return 0;
  }
}
