// The servo drives' two transports: one TCP connection per drive (port
// 7776) with its keep-alive thread and trace file, or one serial line that
// every drive shares.
//
// Threads: the GUI thread, the motion workers and the keep-alive thread
// transact; the start-up and shut-down run on the GUI thread. Each
// transport has one lock, held by a transaction from its send until its
// reply is handled, and taken by every change of a connection. Waiters are
// served in arrival order, so a go-to polling its drive cannot starve a
// stop of another thread. No transaction waits for the user while holding
// a lock: network messages are posted, and a serial error is shown once
// the line's lock is released.
#include "motion/amp_transport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/msgbox.h"
#include "io/serial.h"
#include "motion/multi_mag.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/serial.h"
#include "platform/socket.h"
#include "platform/threads.h"
#include "stage/fair_lock.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

constexpr uint16_t kDrivePort = 7776;
constexpr uint32_t kConnectWaitMs = 2000;
// The stop commands as they go out: unaddressed on the serial line (every
// drive), in a request frame on a drive's connection.
constexpr std::string_view kSerialStopAll = "SK\r";
constexpr std::string_view kNetworkStop{"\x00\x07SK\r", 5};
constexpr uint32_t kReplyWaitMs = 200;
// A request is a few bytes; a connection that cannot take them in this
// time is as good as gone.
constexpr uint32_t kSendWaitMs = 2000;
constexpr int kMissedRepliesAllowed = 8;
constexpr uint32_t kKeepAlivePeriodMs = 20000;
constexpr size_t kKeepAliveStack = 4096;
constexpr const char* kTraceFileName = "ED-DEBUG.txt";
constexpr const char* kErrorCaption = "ERROR!";

constexpr const char* kSerialCaption = "Serial Communication Error";
constexpr const char* kLineSettings = "9600,n,8,1";
constexpr int kSerialReplyDelayMs = 50;
// A drive answers every command addressed to it with one line ended by a
// carriage return, and commands to every drive with nothing. The 50 ms is
// the protocol's wait; an addressed command's reply that has not ended by
// then (a busy host, a slow drive) is awaited up to this long after the
// write, so that it is not taken for no reply. A drive that is not there
// costs this much per command.
constexpr int kSerialReplyLimitMs = 500;
constexpr char kSerialReplyEnd = '\r';

enum class Received { kReply, kSocketError, kNoReply };

struct NetworkSession {
  std::atomic<int> initialised{0};
  std::atomic<int> sessionActive{0};
  // The network drive lock: every transaction of every drive, and every
  // change of a connection.
  qnstage::FairLock lock;
  // Under the lock: each drive's connection and the trace file.
  std::array<plat::TcpSocket, kAmpDriveCount> sockets;
  int traceOn = 0;
  std::string tracePath;
  // The last entry is the spare of an index outside 0-19.
  std::array<AmpDriveState, kAmpDriveCount + 1> drives;

  // Start-up and shut-down, one at a time.
  std::mutex lifecycle;
  std::atomic<int> keepAliveRun{0};
  std::atomic<int> keepAliveEnded{1};
  // Set to end the keep-alive's sleep at once.
  plat::Event wake{true, false};
  // Declared last: destroyed (joined) first, while what it uses still
  // exists.
  plat::Thread keepAlive;

  ~NetworkSession() {
    keepAliveRun.store(0);
    wake.Set();
  }
};

struct SerialLine {
  std::atomic<int> open{0};
  qnstage::FairLock lock;
  // Under the lock.
  plat::SerialPort port;
  std::string name = "COM1";
  std::array<AmpDriveState, kAmpDriveCount + 1> drives;
};

NetworkSession& N() {
  static NetworkSession session;
  return session;
}

SerialLine& S() {
  static SerialLine line;
  return line;
}

bool InRange(int axis) { return axis >= 0 && axis < kAmpDriveCount; }

bool StartsWith(const char* text, std::string_view prefix) {
  return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// The axis' drive address, as configured (the record's text need not be
// terminated within its 20 characters).
std::string DriveAddress(int axis) {
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  return std::string(r.driveIpAddress, strnlen(r.driveIpAddress, sizeof r.driveIpAddress));
}

void Post(plat::Window* owner, const std::string& text) {
  App_MessageBoxPosted(owner, text.c_str(), kErrorCaption, 0);
}

// ---- trace ----------------------------------------------------------------

std::string TraceStamp(int axis) {
  const plat::LocalTime t = plat::GetLocalTime();
  return plat::FormatC("%s: %02d:%02d:%02d:%04d", DriveAddress(axis).c_str(), t.hour, t.minute, t.second,
                       t.milliseconds);
}

// One line appended to "ED-DEBUG.txt" when tracing is on; the file is
// opened and closed for every line, and a line that cannot be written is
// skipped. Only a regular file is written, and the open never waits (a
// pipe put in its place would hold the drives' lock). Under the lock.
void Trace(const std::string& line) {
  NetworkSession& s = N();
  if (s.traceOn != 1 || s.tracePath.empty()) return;
  const int fd = ::open(plat::NativePath(s.tracePath).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC,
                        0644);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;  // a short or failed write only loses this line
  }
  ::close(fd);
}

// ---- network transactions ----------------------------------------------------

// The "No response" warning of the session log. A log that cannot be
// written says so in a posted box: the drives' lock is held here.
void LogMissingReply(plat::Window* owner, const std::string& text) {
  plat::Result<int> written = Log_Append(text, "Warning!");
  if (!written) Post(owner, written.error());
}

// One reply of the drive: its text without the 2-byte header, always
// terminated within kAmpReplySize characters. Under the lock.
Received ReceiveReply(plat::Window* owner, char* reply, const char* command, int axis, int* code) {
  NetworkSession& s = N();
  char received[kAmpReplySize];
  auto got = s.sockets[static_cast<size_t>(axis)].Receive(received, sizeof received, kReplyWaitMs, code);
  if (got && got.value() > 0) {
    const size_t length = got.value() > 2 ? got.value() - 2 : 0;
    std::memcpy(reply, received + 2, length);
    reply[length] = '\0';
    Trace(plat::FormatC("%s %s %s", TraceStamp(axis).c_str(), command, reply));
    return Received::kReply;
  }
  if (!got) {
    Trace(plat::FormatC("%s %s Socket Error:%d", TraceStamp(axis).c_str(), command, -1));
    return Received::kSocketError;
  }
  LogMissingReply(owner, plat::FormatC("select ret:%d No response from command %s on axis %d: drive %s", 0, command,
                                       axis, DriveAddress(axis).c_str()));
  Trace(plat::FormatC("%s %s\n%s", TraceStamp(axis).c_str(), command, "No reply\n"));
  return Received::kNoReply;
}

// Takes the drive out of service: not connected, its connection closed.
// Under the lock.
void Drop(int axis) {
  NetworkSession& s = N();
  s.drives[static_cast<size_t>(axis)].connected.store(0);
  s.sockets[static_cast<size_t>(axis)].Close();
}

// One transaction, under the lock.
int Transact(plat::Window* owner, const char* command, char* reply, int axis, int ignoreSession) {
  NetworkSession& s = N();
  AmpDriveState& d = s.drives[static_cast<size_t>(axis)];
  if (d.connected.load() != 1 || (s.sessionActive.load() != 1 && ignoreSession == 0)) return 0;

  std::string request("\x00\x07", 2);
  request += command;
  int code = 0;
  auto sent = s.sockets[static_cast<size_t>(axis)].Send(request, kSendWaitMs, &code);
  const long count = sent ? static_cast<long>(sent.value()) : -1;
  if (count != static_cast<long>(request.size())) {
    Post(owner, plat::FormatC("%s %d. Command %s failed with error %d. Send returned %ld\n%s",
                              "Error sending command to axis", axis, command, code, count,
                              "TCP Connection Terminated"));
    Drop(axis);
    return 0;
  }

  reply[0] = '\0';
  Received got = ReceiveReply(owner, reply, command, axis, &code);
  if (got == Received::kReply) {
    d.missedReplies = 0;
    // A status or input query may first find the late reply of an earlier
    // command; that one is dropped and the next reply read.
    const char* expected = StartsWith(command, "IS") ? "IS=" : (StartsWith(command, "SC") ? "SC=" : nullptr);
    if (expected == nullptr) return 1;
    if (std::strlen(reply) > 3 && StartsWith(reply, expected)) return 1;
    reply[0] = '\0';
    got = ReceiveReply(owner, reply, command, axis, &code);
    if (got == Received::kReply) return 1;
    if (got == Received::kNoReply) {
      // The caller finds the empty reply.
      if (d.missedReplies < kMissedRepliesAllowed) ++d.missedReplies;
      return 1;
    }
  }
  if (got == Received::kSocketError) {
    Post(owner, plat::FormatC("Axis %d: %s: %d", axis, "Error receiving response from drive.", code));
    Drop(axis);
    return 0;
  }
  if (d.missedReplies < kMissedRepliesAllowed) {
    ++d.missedReplies;
    return 0;
  }
  Post(owner, plat::FormatC("Axis %d: %s", axis,
                            "Exceeded allowed number of missed responses from drive. This drive will be disabled "
                            "until the software is restarted."));
  Trace(plat::FormatC("%s %s\n%s", TraceStamp(axis).c_str(), command,
                      "Exceeded missed responses in a row - shutting down axis\n"));
  Drop(axis);
  return 0;
}

// ---- keep-alive ------------------------------------------------------------------

// 20 s, or the shorter period QN_AMP_KEEPALIVE_MS gives (tests).
uint32_t KeepAlivePeriod() {
  const char* text = std::getenv("QN_AMP_KEEPALIVE_MS");
  if (text == nullptr) return kKeepAlivePeriodMs;
  uint32_t period = 0;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, period);
  if (error != std::errc() || stop != end || period < 10 || period > kKeepAlivePeriodMs) return kKeepAlivePeriodMs;
  return period;
}

// Sends "BS" to every connected drive once a period and looks at its run
// flag ten times a period; the close wakes it at once.
void KeepAliveLoop(uint32_t period) {
  NetworkSession& s = N();
  const uint32_t check = period / 10;
  int64_t countdown = period;
  while (s.keepAliveRun.load() == 1) {
    if (countdown <= 0) {
      const int count = MotionControl_ConfiguredAxisCount();
      for (int axis = 0; axis < count; ++axis)
        if (s.drives[static_cast<size_t>(axis)].connected.load() == 1) MotionControl_AmpKeepAliveAxis(nullptr, axis);
      if (MultiMag_IsLensControlEnabled() == 1) MotionControl_AmpKeepAliveAxis(nullptr, MultiMag_LensAxisIndex());
      countdown = period;
    }
    s.wake.Wait(check);
    countdown -= check;
  }
  s.keepAliveEnded.store(1);
}

// Under the lifecycle lock.
void StartKeepAlive() {
  NetworkSession& s = N();
  if (s.keepAliveRun.load() == 1) return;
  s.wake.Reset();
  s.keepAliveEnded.store(0);
  s.keepAliveRun.store(1);
  const uint32_t period = KeepAlivePeriod();
  plat::Outcome started = s.keepAlive.Start([period] { KeepAliveLoop(period); }, kKeepAliveStack);
  if (!started) {
    s.keepAliveRun.store(0);
    s.keepAliveEnded.store(1);
    Post(nullptr, started.error());
  }
}

// Under the lifecycle lock. Wakes the thread and waits for its end,
// serving what is sent to this thread meanwhile.
void StopKeepAlive() {
  NetworkSession& s = N();
  if (s.keepAliveRun.exchange(0) != 1) return;
  s.wake.Set();
  while (!s.keepAlive.Join(10)) {
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  }
}

// Under the lifecycle lock.
void CloseSession() {
  NetworkSession& s = N();
  if (s.sessionActive.load() != 1) return;
  StopKeepAlive();
  std::lock_guard<qnstage::FairLock> hold(s.lock);
  // Releasing the network closes every drive's connection, the lens
  // drive's included.
  for (int axis = 0; axis < kAmpDriveCount; ++axis) Drop(axis);
  s.sessionActive.store(0);
}

// ---- serial line -------------------------------------------------------------

void ShowSerialError(plat::Window* owner, const char* what, const std::string& name) {
  const std::string text = std::string(what) + " " + name;
  App_MessageBox(owner, text.c_str(), kSerialCaption, 0);
}

// Opens the port with the drives' line settings and reads that return at
// once with what has arrived. Buffer sizes have no counterpart here.
bool OpenConfigured(plat::Window* owner, plat::SerialPort& port, const std::string& name) {
  if (!port.Open(name, kLineSettings)) {
    ShowSerialError(owner, "Error initializing", name);
    return false;
  }
  if (!port.Configure(kLineSettings)) {
    ShowSerialError(owner, "Error while configuring", name);
    port.Close();
    return false;
  }
  port.SetTimeouts(0, 0);
  return true;
}

}  // namespace

AmpDriveState& MotionControl_AmpNetworkDrive(int axis) {
  return N().drives[static_cast<size_t>(InRange(axis) ? axis : kAmpDriveCount)];
}
AmpDriveState& MotionControl_AmpSerialDrive(int axis) {
  return S().drives[static_cast<size_t>(InRange(axis) ? axis : kAmpDriveCount)];
}

// ---- network ---------------------------------------------------------------------

int MotionControl_AmpOpenNetwork() {
  NetworkSession& s = N();
  std::lock_guard<std::mutex> life(s.lifecycle);
  const std::string trace = App_PathInRoot(kTraceFileName);
  {
    std::lock_guard<qnstage::FairLock> hold(s.lock);
    s.tracePath = trace;
    s.traceOn = !trace.empty() && App_FileExists(trace) == 1 ? 1 : 0;
  }
  StartKeepAlive();
  if (MotionControl_AmpStartSession() != 1) return 0;
  s.initialised.store(1);
  return 1;
}

void MotionControl_AmpCloseNetwork() {
  NetworkSession& s = N();
  std::lock_guard<std::mutex> life(s.lifecycle);
  if (s.initialised.load() == 1 && s.sessionActive.load() == 1) CloseSession();
  // After a failed session start the keep-alive still runs; it ends here
  // too, so the program does not wait for it at exit.
  StopKeepAlive();
}

int MotionControl_AmpIsNetworkInitialized() { return N().initialised.load(); }
int MotionControl_AmpIsSessionActive() { return N().sessionActive.load(); }

int MotionControl_AmpConnectAll() {
  int any = 0;
  const int count = MotionControl_ConfiguredAxisCount();
  for (int axis = 0; axis < count; ++axis)
    if (MotionControl_AmpConnectDrive(axis) == 1) any = 1;
  return any;
}

int MotionControl_AmpConnectDrive(int axis) {
  if (!InRange(axis)) return 0;
  NetworkSession& s = N();
  const std::string address = DriveAddress(axis);
  // The unconfigured address would reach this machine itself here; it
  // names no drive.
  int code = EADDRNOTAVAIL;
  plat::Result<plat::TcpSocket> made = address == "0.0.0.0"
                                           ? plat::Result<plat::TcpSocket>::Fail("no drive address")
                                           : plat::TcpSocket::Connect(address, kDrivePort, kConnectWaitMs, &code);
  if (!made) {
    // code is 0 when the drive did not accept within the wait.
    Post(nullptr, plat::FormatC("Axis %d: %s: %d %s %s", axis, "Connect socket failed with error", code,
                                "attempting to connect to", address.c_str()));
    return 0;
  }
  // Should the program crash, the drive is told to stop, as Stop All does.
  made.value().SetStopOnCrash(kNetworkStop);
  std::lock_guard<qnstage::FairLock> hold(s.lock);
  s.sockets[static_cast<size_t>(axis)] = std::move(made.value());
  AmpDriveState& d = s.drives[static_cast<size_t>(axis)];
  d.missedReplies = 0;
  d.connected.store(1);
  return 1;
}

int MotionControl_AmpStartSession() {
  NetworkSession& s = N();
  if (s.sessionActive.load() == 1) {
    StatusBox_PostMessage("A TCP session is already active/listening. The string buffer has been cleared.");
    StatusBox_Paint();
    return 1;
  }
  if (MotionControl_AmpConnectAll() != 1) return 0;
  s.sessionActive.store(1);
  return 1;
}

void MotionControl_AmpCloseSession() {
  std::lock_guard<std::mutex> life(N().lifecycle);
  CloseSession();
}

int MotionControl_AmpSendCommand(plat::Window* owner, int axis, const char* command, char* reply,
                                 int ignoreSession) {
  char scratch[kAmpReplySize];
  char* out = reply != nullptr ? reply : scratch;
  out[0] = '\0';
  if (!InRange(axis) || command == nullptr) return 0;
  NetworkSession& s = N();
  if (s.drives[static_cast<size_t>(axis)].connected.load() != 1) return 0;
  if (ignoreSession == 0 && (s.initialised.load() != 1 || s.sessionActive.load() != 1)) return 0;
  std::lock_guard<qnstage::FairLock> hold(s.lock);
  return Transact(owner, command, out, axis, ignoreSession);
}

int MotionControl_AmpKeepAliveAxis(plat::Window* owner, int axis) {
  if (!InRange(axis) || N().drives[static_cast<size_t>(axis)].connected.load() != 1) return 0;
  char reply[kAmpReplySize];
  if (MotionControl_AmpSendCommand(owner, axis, "BS\r", reply, 1) != 1) return 0;
  return std::strlen(reply) == 8 && StartsWith(reply, "BS=") ? 1 : 0;
}

void MotionControl_AmpDisconnectDrive(int axis) {
  if (!InRange(axis)) return;
  std::lock_guard<qnstage::FairLock> hold(N().lock);
  Drop(axis);
}

// ---- serial ----------------------------------------------------------------------

int MotionControl_AmpOpenSerialLine(plat::Window* owner) {
  SerialLine& s = S();
  if (s.open.load() == 1) return 1;
  const std::string name = Serial_GetPortName(MotionControl_Config().comPort);
  {
    // The first opening leaves the settings on the line and pulses DTR;
    // a pseudo-terminal has no modem lines, so the pulse is best effort.
    plat::SerialPort first;
    if (!OpenConfigured(owner, first, name)) return 0;
    first.SetDtr(true);
    first.SetDtr(false);
  }
  plat::SerialPort kept;
  if (!OpenConfigured(owner, kept, name)) return 0;
  kept.SetDtr(true);
  // Should the program crash, the drives' Stop All goes out on the line.
  kept.SetStopOnCrash(kSerialStopAll);
  std::lock_guard<qnstage::FairLock> hold(s.lock);
  s.port = std::move(kept);
  s.name = name;
  s.open.store(1);
  return 1;
}

void MotionControl_AmpCloseSerialLine(plat::Window* owner) {
  SerialLine& s = S();
  if (s.open.load() != 1) return;
  std::vector<std::string> failures;
  {
    MessageBoxCapture capture;
    std::lock_guard<qnstage::FairLock> hold(s.lock);
    char reply[kAmpReplySize];
    Serial_Transaction(owner, &s.port, "RE\r", reply, sizeof reply, kSerialReplyDelayMs, s.name.c_str(), 1);
    s.port.SetDtr(false);
    s.port.Close();
    s.open.store(0);
    failures = capture.texts();
  }
  for (const std::string& text : failures) App_MessageBox(owner, text.c_str(), kSerialCaption, 0);
}

int MotionControl_AmpIsSerialLineOpen() { return S().open.load(); }

int MotionControl_AmpSerialTransact(plat::Window* owner, const char* command, char* reply) {
  char scratch[kAmpReplySize];
  char* out = reply != nullptr ? reply : scratch;
  out[0] = '\0';
  SerialLine& s = S();
  if (command == nullptr || s.open.load() != 1) return 0;
  int ok = 0;
  std::vector<std::string> failures;
  {
    // The transaction's error box is collected under the lock and shown
    // after it, so no thread waits for the user while holding the line.
    MessageBoxCapture capture;
    std::lock_guard<qnstage::FairLock> hold(s.lock);
    if (s.open.load() == 1) {
      const bool addressed = std::isdigit(static_cast<unsigned char>(command[0])) != 0;
      ok = addressed ? Serial_TransactionUntil(owner, &s.port, command, out, kAmpReplySize, kSerialReplyDelayMs,
                                               kSerialReplyEnd, kSerialReplyLimitMs, s.name.c_str(), 1)
                     : Serial_Transaction(owner, &s.port, command, out, kAmpReplySize, kSerialReplyDelayMs,
                                          s.name.c_str(), 1);
    }
    failures = capture.texts();
  }
  for (const std::string& text : failures) App_MessageBox(owner, text.c_str(), kSerialCaption, 0);
  return ok == 1 ? 1 : 0;
}

}  // namespace app
