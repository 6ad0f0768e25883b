// Remote program communication: the settings, the transport thread (a TCP
// listener with one client at a time, or a COM port), the sender thread
// that drains the bounded reply queue, the run's replies and the command
// dispatch to the GUI thread.
#include "io/remote_comm.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "carryover/carryover.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "io/remote_log.h"
#include "io/serial.h"
#include "io/settings_file.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/socket.h"
#include "platform/threads.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// To the dispatch window: run a command (wParam its channel's session,
// lParam the line); a run has wholly ended, so a waiting command goes on.
constexpr unsigned kMsgRunCommand = plat::kWmUser + 1;
constexpr unsigned kMsgResumeWaiting = plat::kWmUser + 2;
constexpr char kDispatchClass[] = "RemoteProgramCommunicationCommands";
constexpr uint32_t kPollMs = 50;
constexpr char kDisabledLine[] = "Remote program communication disabled.";
// Reply bytes that may wait for the channel. A controller that reads never
// comes near it; beyond it a TCP client is closed and a COM port's waiting
// replies are discarded, so nothing grows without end.
constexpr size_t kQueueLimit = size_t{1} << 20;

// A command that waits for a stopped run to end wholly: the command itself,
// not started yet, or the replies of the one that stopped the run.
struct WaitingCommand {
  bool waiting = false;
  uint64_t session = 0;
  std::string line;
  std::vector<std::string> replies;
};

// The channel, its reply queue and what a reply needs to know. Everything
// here is under `lock`. Any thread queues lines and only the sender thread
// writes them, so no thread that replies ever waits on a socket or a port.
// While a command runs on the GUI thread, lines of other threads (a run
// that ends meanwhile) wait in `deferred`, so that the command's reply
// follows the lines it caused.
struct Sender {
  std::mutex lock;
  // Lines queued, the writer idle again, a waiting command released, stop.
  std::condition_variable changed;
  plat::TcpSocket* client = nullptr;  // the transport thread's, lent while attached
  plat::SerialPort* port = nullptr;   // likewise
  // One per channel attached: a command's replies never reach another.
  uint64_t session = 0;
  std::deque<std::string> queue;
  size_t queued = 0;  // bytes in `queue` and `deferred`
  bool writing = false;  // the sender thread writes outside the lock
  std::string dropReason;  // why the transport thread must close the client
  bool stopSender = false;
  RemoteSettings settings;
  Clock::time_point lastSent = Clock::now();
  bool commandRunning = false;
  std::thread::id commandThread;
  std::vector<std::string> deferred;
  WaitingCommand waiting;
};

struct Module {
  Sender sender;
  std::string path;  // the settings file
  std::atomic<int> enabled{0};
  // The transport thread and its stop request; the sender thread.
  plat::Thread thread;
  std::atomic<bool> stop{false};
  plat::Thread senderThread;
  plat::Window* dispatch = nullptr;  // owned by the GUI thread
  RemoteProgramHooks hooks;          // read and written on the GUI thread
  // Until the program's start-up has asked all its questions (the homing
  // warning), commands find no hooks: a peer must not run a program beside
  // them.
  bool startupComplete = true;  // GUI thread
  // A remote RUN (or auto-launched LOAD) whose end the peer is told, and
  // why it ended.
  std::atomic<bool> pending{false};
  std::atomic<int> endCode{0};
};

Module& M() {
  static Module module;
  return module;
}

RemoteSettings Settings() {
  std::lock_guard hold(M().sender.lock);
  return M().sender.settings;
}

// Whether `bytes` more may be queued by a sender held locked. Past the
// limit a TCP client is marked for closing (false), while a COM port's
// waiting lines are discarded to make room, which `notice` tells the log.
bool MakeRoom(Sender& s, size_t bytes, std::string* notice) {
  if (s.queued + bytes <= kQueueLimit) return true;
  const std::string waiting = std::to_string(s.queued) + " bytes waiting";
  for (const std::string& line : s.queue) s.queued -= line.size();
  s.queue.clear();
  if (s.client) {
    s.dropReason = "it does not read its replies (" + waiting + ")";
    s.deferred.clear();
    s.queued = 0;
    return false;
  }
  *notice = "Discarded replies (" + waiting + "): " + s.port->name() + " does not take them";
  return s.queued + bytes <= kQueueLimit;
}

// Queues one whole reply line for the channel and logs it; session 0 sends
// to whichever channel is attached, any other only to that one.
void Send(const std::string& line, RemoteLogKind kind = RemoteLogKind::kSent, uint64_t session = 0) {
  Sender& s = M().sender;
  std::string notice;
  {
    std::lock_guard hold(s.lock);
    if ((!s.client && !s.port) || (session != 0 && session != s.session) || !s.dropReason.empty()) return;
    if (!MakeRoom(s, line.size(), &notice)) {
      s.changed.notify_all();
      return;
    }
    s.queued += line.size();
    s.lastSent = Clock::now();
    if (s.commandRunning && std::this_thread::get_id() != s.commandThread) {
      s.deferred.push_back(line);
    } else {
      s.queue.push_back(line);
      if (s.queue.size() == 1) s.changed.notify_all();  // the sender waits only on an empty queue
    }
  }
  if (!notice.empty()) RemoteLog_Append(RemoteLogKind::kError, notice);
  if (kind != RemoteLogKind::kNotice) RemoteLog_Append(kind, line);
}

void SendReply(const std::string& line, uint64_t session) {
  const std::string errorKeyword = Settings().keywords[kKwError];
  const bool error = line.compare(0, errorKeyword.size() + 1, errorKeyword + " ") == 0;
  Send(line, error ? RemoteLogKind::kError : RemoteLogKind::kSent, session);
}

uint64_t CurrentSession() {
  std::lock_guard hold(M().sender.lock);
  return M().sender.session;
}

// ---- the sender thread

// A heartbeat when the period passed with nothing else queued; heartbeats
// stay out of the log, which would hold little else.
void QueueHeartbeatWhenDue(Sender& s) {
  const int period = s.settings.heartbeatSeconds;
  if (period <= 0 || (!s.client && !s.port) || Clock::now() - s.lastSent < std::chrono::seconds(period)) return;
  s.queue.push_back(RemoteProtocol_Line(s.settings.keywords[kKwHeartbeat]));
  s.queued += s.queue.back().size();
  s.lastSent = Clock::now();
}

// Writes the queued lines in order, as many at a time as kWriteBatch
// holds, waiting at most kPollMs at a time so that a channel taken back is
// let go at once. Lines whose channel went meanwhile are dropped.
constexpr size_t kWriteBatch = 64 * 1024;

void SenderBody() {
  Sender& s = M().sender;
  std::unique_lock hold(s.lock);
  std::string batch;
  size_t at = 0;
  uint64_t batchSession = 0;
  while (!s.stopSender) {
    if (!batch.empty() && batchSession != s.session) batch.clear();
    if (batch.empty()) {
      if (s.queue.empty()) QueueHeartbeatWhenDue(s);
      if (s.queue.empty()) {
        s.changed.wait_for(hold, std::chrono::milliseconds(kPollMs));
        continue;
      }
      while (!s.queue.empty() && (batch.empty() || batch.size() + s.queue.front().size() <= kWriteBatch)) {
        batch += s.queue.front();
        s.queued -= s.queue.front().size();
        s.queue.pop_front();
      }
      at = 0;
      batchSession = s.session;
    }
    plat::TcpSocket* client = s.client;
    plat::SerialPort* port = s.port;
    if (!client && !port) {
      batch.clear();
      continue;
    }
    s.writing = true;
    hold.unlock();
    const std::string_view rest = std::string_view(batch).substr(at);
    const plat::Result<size_t> wrote = client ? client->Send(rest, kPollMs) : port->Write(rest);
    hold.lock();
    s.writing = false;
    if (!s.client && !s.port) s.changed.notify_all();  // the channel is being taken back
    if (wrote) {
      at += wrote.value();
      if (at == batch.size()) batch.clear();
      continue;
    }
    batch.clear();
    if (batchSession != s.session) continue;
    if (client) {
      if (s.dropReason.empty()) s.dropReason = "sending failed: " + wrote.error();
      s.changed.notify_all();
      continue;
    }
    hold.unlock();
    RemoteLog_Append(RemoteLogKind::kError, "Sending failed: " + wrote.error());
    hold.lock();
  }
}

// The transport thread lends its channel to the sender.
void AttachChannel(plat::TcpSocket* client, plat::SerialPort* port) {
  Sender& s = M().sender;
  std::lock_guard hold(s.lock);
  s.client = client;
  s.port = port;
  ++s.session;
  s.lastSent = Clock::now();
  s.dropReason.clear();
}

// ... and takes it back: once this returns nothing is written to it, and
// the lines and the command that waited for it are dropped.
void DetachChannel() {
  Sender& s = M().sender;
  std::unique_lock hold(s.lock);
  s.client = nullptr;
  s.port = nullptr;
  ++s.session;
  s.queue.clear();
  s.deferred.clear();
  s.queued = 0;
  s.dropReason.clear();
  s.waiting = {};
  s.changed.notify_all();
  s.changed.wait(hold, [&] { return !s.writing; });
}

// ---- commands, on the GUI thread

void SendReplies(const std::vector<std::string>& replies, uint64_t session) {
  for (const std::string& line : replies) SendReply(line, session);
}

// Runs one command of channel `session`. False when it waits for a stopped
// run to end wholly (kept in Sender::waiting): the transport thread then
// hands over nothing more until ResumeWaitingCommand has finished it.
bool RunCommand(const std::string& line, uint64_t session) {
  std::vector<std::string> replies;
  RemoteCommandSink sink;
  sink.send = [&replies](const std::string& reply) { replies.push_back(reply); };
  sink.log = [](const std::string& text) { RemoteLog_Append(RemoteLogKind::kError, text); };
  sink.remoteRequest = [](bool pending) {
    M().endCode.store(0);
    M().pending.store(pending);
  };
  Sender& s = M().sender;
  {
    std::lock_guard hold(s.lock);
    s.commandRunning = true;
    s.commandThread = std::this_thread::get_id();
  }
  const RemoteWait wait =
      RemoteProtocol_Execute(line, M().startupComplete ? M().hooks : RemoteProgramHooks{}, Settings().keywords, sink);
  if (wait == RemoteWait::kNothing) SendReplies(replies, session);
  std::vector<std::string> deferred;
  {
    std::lock_guard hold(s.lock);
    s.commandRunning = false;
    deferred.swap(s.deferred);
    for (std::string& l : deferred) s.queue.push_back(std::move(l));
    if (!deferred.empty()) s.changed.notify_all();
    if (wait != RemoteWait::kNothing) {
      s.waiting = {true, session, wait == RemoteWait::kCommand ? line : std::string(), std::move(replies)};
      return false;
    }
  }
  return true;
}

// After a run's end: the waiting command goes on, unless another stopped
// run is still ending (its end resumes it) or its channel has gone.
void ResumeWaitingCommand() {
  const RemoteProgramHooks& hooks = M().hooks;
  if (hooks.complete() && hooks.runEnding()) return;
  Sender& s = M().sender;
  WaitingCommand w;
  {
    std::lock_guard hold(s.lock);
    if (!s.waiting.waiting) return;
    w = s.waiting;
    if (w.session != s.session) {
      s.waiting = {};
      s.changed.notify_all();
      return;
    }
  }
  bool done = true;
  if (!w.line.empty()) done = RunCommand(w.line, w.session);
  else SendReplies(w.replies, w.session);
  if (!done) return;
  std::lock_guard hold(s.lock);
  s.waiting = {};
  s.changed.notify_all();
}

plat::LResult DispatchProc(plat::Window* w, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case kMsgRunCommand:
      return RunCommand(*reinterpret_cast<const std::string*>(lParam), static_cast<uint64_t>(wParam)) ? 1 : 0;
    case kMsgResumeWaiting: ResumeWaitingCommand(); return 0;
    default: return plat::DefWindowProc(w, message, wParam, lParam);
  }
}

// ---- the transport thread

std::string DropReason() {
  std::lock_guard hold(M().sender.lock);
  return M().sender.dropReason;
}

// The lines received and not yet handed over, in order. While a command
// waits for a stopped run to end, the lines after it wait here, except
// STATUS, which is answered at once: whatever holds the run's end, the
// peer can always ask where the program stands.
struct Backlog {
  std::deque<RemoteLineReader::Line> lines;
  size_t bytes = 0;
  void Clear() {
    lines.clear();
    bytes = 0;
  }
};
// Beyond this much waiting text the transport stops reading, so a peer
// that floods a waiting channel is held back by its own connection.
constexpr size_t kBacklogLimit = size_t{1} << 20;

bool CommandWaiting() {
  std::lock_guard hold(M().sender.lock);
  return M().sender.waiting.waiting;
}

// Hands one line to the GUI thread; false when it waits for a run's end.
bool HandOver(const RemoteLineReader::Line& line) {
  const uint64_t session = CurrentSession();
  if (line.tooLong) {
    SendReply(RemoteProtocol_ErrorLine(Settings().keywords, "Line too long."), session);
    return true;
  }
  return plat::SendMessage(M().dispatch, kMsgRunCommand, static_cast<plat::WParam>(session),
                           reinterpret_cast<plat::LParam>(&line.text)) != 0;
}

// Hands the backlog over one command at a time, as far as no command waits.
void Serve(Backlog& backlog) {
  while (!backlog.lines.empty() && !M().stop.load() && DropReason().empty()) {
    if (CommandWaiting()) {
      for (auto it = backlog.lines.begin(); it != backlog.lines.end();) {
        if (it->tooLong || !RemoteProtocol_IsStatus(it->text)) {
          ++it;
          continue;
        }
        const RemoteLineReader::Line line = std::move(*it);
        backlog.bytes -= line.text.size();
        it = backlog.lines.erase(it);
        HandOver(line);
      }
      return;
    }
    const RemoteLineReader::Line line = std::move(backlog.lines.front());
    backlog.lines.pop_front();
    backlog.bytes -= line.text.size();
    HandOver(line);
  }
}

// Adds the complete lines of what arrived to the backlog (each logged as it
// arrives) and serves it.
void Received(RemoteLineReader& reader, Backlog& backlog, const char* bytes, size_t count) {
  std::vector<RemoteLineReader::Line> lines;
  reader.Feed(std::string_view(bytes, count), &lines);
  for (RemoteLineReader::Line& line : lines) {
    RemoteLog_Append(RemoteLogKind::kReceived, line.tooLong ? "(a line longer than 1023 characters)" : line.text);
    backlog.bytes += line.text.size();
    backlog.lines.push_back(std::move(line));
  }
  Serve(backlog);
}

void ServeTcp(plat::TcpListener& listener) {
  std::unique_ptr<plat::TcpSocket> client;
  RemoteLineReader reader;
  Backlog backlog;
  const auto drop = [&](const std::string& why) {
    DetachChannel();
    backlog.Clear();
    RemoteLog_Append(RemoteLogKind::kNotice, "Connection from " + client->peer() + " closed" + why);
    client.reset();
  };
  while (!M().stop.load()) {
    plat::Result<plat::TcpSocket> accepted = listener.Accept(client ? 0 : kPollMs);
    if (accepted && accepted->isOpen()) {
      if (client) {
        // One peer at a time: it can run programs that move the stage.
        RemoteLog_Append(RemoteLogKind::kNotice, "Refused a second connection from " + accepted->peer());
        accepted->Close();
      } else {
        client = std::make_unique<plat::TcpSocket>(std::move(*accepted));
        reader.Reset();
        backlog.Clear();
        RemoteLog_Append(RemoteLogKind::kNotice, "Connection from " + client->peer());
        AttachChannel(client.get(), nullptr);
      }
    }
    if (!client) continue;
    if (const std::string why = DropReason(); !why.empty()) {
      drop(": " + why);
      continue;
    }
    if (backlog.bytes >= kBacklogLimit) {
      plat::Sleep(kPollMs);
      Serve(backlog);
      continue;
    }
    char buffer[512];
    const plat::Result<size_t> got = client->Receive(buffer, sizeof buffer, kPollMs);
    if (!got) {
      drop("");
      continue;
    }
    Received(reader, backlog, buffer, got.value());
  }
  if (client) drop("");
}

void ServeSerial(plat::SerialPort& port) {
  RemoteLineReader reader;
  Backlog backlog;
  while (!M().stop.load()) {
    if (backlog.bytes >= kBacklogLimit) {
      plat::Sleep(kPollMs);
      Serve(backlog);
      continue;
    }
    char buffer[256];
    const plat::Result<size_t> got = port.Read(buffer, sizeof buffer);
    if (!got) {
      RemoteLog_Append(RemoteLogKind::kError, "Reading " + port.name() + " failed: " + got.error());
      break;
    }
    Received(reader, backlog, buffer, got.value());
  }
  DetachChannel();
}

// The GUI thread waits for the transport thread, serving the commands it
// may be sending meanwhile; then the sender thread ends.
void StopTransport() {
  Module& m = M();
  if (m.thread.started()) {
    m.stop.store(true);
    while (m.thread.running()) {
      plat::Msg msg;
      while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmRemove)) {
        plat::TranslateMessage(&msg);
        plat::DispatchMessage(&msg);
      }
      m.thread.Join(1);
    }
    m.thread.Join();
    m.stop.store(false);
  }
  if (!m.senderThread.started()) return;
  {
    std::lock_guard hold(m.sender.lock);
    m.sender.stopSender = true;
    m.sender.changed.notify_all();
  }
  m.senderThread.Join();
  std::lock_guard hold(m.sender.lock);
  m.sender.stopSender = false;
}

// Opens the channel of `s` and starts its threads; the reason on failure.
std::string StartTransport(const RemoteSettings& s) {
  Module& m = M();
  std::function<void()> serve;
  if (s.transport == kRemoteTcp) {
    auto listener = std::make_shared<plat::TcpListener>();
    if (const plat::Outcome listening = listener->ListenOn(static_cast<uint16_t>(s.tcpPort), s.bindAddress); !listening)
      return listening.error();
    RemoteLog_Append(RemoteLogKind::kNotice, "Listening on " + s.bindAddress + ":" + std::to_string(s.tcpPort));
    serve = [listener] { ServeTcp(*listener); };
  } else {
    auto port = std::make_shared<plat::SerialPort>();
    const std::string name = Serial_GetPortName(s.comPort);
    if (const plat::Outcome opened = port->Open(name, s.lineSettings); !opened) return opened.error();
    RemoteLog_Append(RemoteLogKind::kNotice, "Serving " + name + " (" + s.lineSettings + ")");
    // Writes are timed too: a port that takes nothing holds only the sender.
    port->SetTimeouts(kPollMs, kPollMs);
    AttachChannel(nullptr, port.get());
    serve = [port] { ServeSerial(*port); };
  }
  if (const plat::Outcome started = m.senderThread.Start(&SenderBody); !started) {
    DetachChannel();
    return started.error();
  }
  if (const plat::Outcome started = m.thread.Start(serve); !started) {
    DetachChannel();
    StopTransport();
    return started.error();
  }
  return {};
}

void SaveSettings(plat::Window* owner) {
  if (!M().path.empty()) IoSettings_Write(owner, M().path, RemoteSettings_Encode(Settings()));
}

// Starts or stops the channel for the settings in use; a failure to start
// is logged and shown, and leaves the channel disabled.
void Apply(plat::Window* owner, int enable) {
  StopTransport();
  int on = 0;
  if (enable) {
    const std::string failure = StartTransport(Settings());
    if (failure.empty()) {
      on = 1;
      RemoteLog_Append(RemoteLogKind::kNotice, "Remote program communication enabled.");
    } else {
      RemoteLog_Append(RemoteLogKind::kError, "Remote program communication could not start: " + failure);
      App_MessageBox(owner, ("Remote program communication could not start: " + failure).c_str(), "ERROR!", 0);
    }
  }
  if (!on && M().enabled.load()) RemoteLog_Append(RemoteLogKind::kNotice, kDisabledLine);
  M().enabled.store(on);
  RemoteComm_UpdateEnableMenuChecks(on);
}

void CreateDispatchWindow() {
  Module& m = M();
  if (m.dispatch && plat::IsWindow(m.dispatch)) return;
  plat::WindowClass cls;
  cls.name = kDispatchClass;
  cls.proc = &DispatchProc;
  plat::RegisterClass(cls);
  m.dispatch = plat::CreateWindowEx(0, kDispatchClass, "", 0, 0, 0, 0, 0, nullptr, 0, App_Instance(), nullptr);
}

}  // namespace

int RemoteCommEnabledFlag() { return M().enabled.load(); }
RemoteSettings RemoteComm_Settings() { return Settings(); }

int RemoteComm_Startup(plat::Instance, plat::Window* mainWindow) {
  M().startupComplete = false;
  return RemoteComm_StartupFrom(mainWindow, IoSettings_Path(kRemoteSettingsFile));
}

int RemoteComm_StartupFrom(plat::Window* owner, const std::string& path) {
  RemoteSettings settings;
  const IoSettingsStart start =
      IoSettings_ReadOrAsk(owner, path, &settings, &RemoteSettings_Parse, &RemoteSettings_Encode,
                           &RemoteSettings_ShowDialog,
                           {.newer = "remote communication settings file",
                            .newerCaption = "Invalid Remote Communication Settings File"});
  if (start == IoSettingsStart::kCancelled) return 0;
  CreateDispatchWindow();
  M().path = path;
  if (start == IoSettingsStart::kFailed) settings = RemoteSettings{};
  {
    std::lock_guard hold(M().sender.lock);
    M().sender.settings = settings;
  }
  if (settings.enabled == 1) Apply(owner, 1);
  return 1;
}

void RemoteComm_Shutdown() {
  Module& m = M();
  StopTransport();
  if (m.enabled.exchange(0)) RemoteLog_Append(RemoteLogKind::kNotice, kDisabledLine);
  RemoteLog_DestroyWindow();
  RemoteLog_UnregisterWindowClass();
  if (m.dispatch) plat::DestroyWindow(m.dispatch);
  m.dispatch = nullptr;
  plat::UnregisterClass(kDispatchClass);
  RemoteLog_Clear();
}

void RemoteComm_SetEnabled(plat::Window* owner, int enable) {
  {
    std::lock_guard hold(M().sender.lock);
    M().sender.settings.enabled = enable ? 1 : 0;
  }
  Apply(owner, enable ? 1 : 0);
  SaveSettings(owner);
}

void RemoteComm_UpdateEnableMenuChecks(int enabled) { RemoteLog_UpdateEnableChecks(enabled); }

void RemoteComm_ChangeSettings(plat::Window* owner) {
  RemoteSettings settings = Settings();
  if (!RemoteSettings_ShowDialog(owner, &settings)) return;
  {
    std::lock_guard hold(M().sender.lock);
    M().sender.settings = settings;
  }
  SaveSettings(owner);
  Apply(owner, settings.enabled);
}

void RemoteComm_ToggleLogWindow() { RemoteLog_ToggleWindow(); }
void RemoteComm_RegisterLogWindowClass() { RemoteLog_RegisterWindowClass(); }

void RemoteComm_SetStartupComplete(bool complete) { M().startupComplete = complete; }

void RemoteComm_SetProgramHooks(const RemoteProgramHooks& hooks) {
  App_NoteRegistration("RemoteComm_SetProgramHooks", hooks.complete());
  M().hooks = hooks;
}

void RemoteComm_RegisterCarryoverWindow() {
  Carryover_RegisterWindow(kCarryRemoteLog, {&RemoteLog_Window, [](plat::Window*) { RemoteLog_ToggleWindow(); },
                                             [] { return RemoteCommEnabledFlag() == 1; }});
}

void RemoteComm_SendProgramStatus() {
  const RemoteSettings s = Settings();
  const RemoteProgramHooks& hooks = M().hooks;
  if (s.statusReplies != 1 || !hooks.complete()) return;
  Send(RemoteProtocol_StatusLine(s.keywords, hooks.runState(), hooks.programFile()));
}

void RemoteComm_ReportProgramEnd() {
  if (M().pending.exchange(false))
    Send(RemoteProtocol_Line(Settings().keywords[kKwEnd], std::to_string(M().endCode.exchange(0))));
  RemoteComm_SendProgramStatus();
  // A command that waited for the run to end wholly goes on after these
  // lines, on the GUI thread.
  bool waiting = false;
  {
    std::lock_guard hold(M().sender.lock);
    waiting = M().sender.waiting.waiting;
  }
  if (waiting && M().dispatch) plat::PostMessage(M().dispatch, kMsgResumeWaiting, 0, 0);
}

void RemoteComm_SetProgramEndCode(int code) {
  if (M().pending.load()) M().endCode.store(code);
}

void RemoteComm_SendError(const char* text) {
  const RemoteSettings s = Settings();
  if (s.errorReplies != 1) return;
  Send(RemoteProtocol_ErrorLine(s.keywords, text ? text : ""), RemoteLogKind::kError);
}

}  // namespace app
