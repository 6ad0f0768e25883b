// Remote program communication: the settings, the transport thread (a TCP
// listener with one client at a time, or a COM port), the one locked
// sender, the run's replies and the command dispatch to the GUI thread.
#include "io/remote_comm.h"

#include <atomic>
#include <chrono>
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
#include "platform/serial.h"
#include "platform/socket.h"
#include "platform/threads.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kMsgRunCommand = plat::kWmUser + 1;  // to the dispatch window: lParam the line
constexpr char kDispatchClass[] = "RemoteProgramCommunicationCommands";
constexpr uint32_t kPollMs = 50;
constexpr char kDisabledLine[] = "Remote program communication disabled.";

struct PendingLine {
  std::string line;
  RemoteLogKind kind;
};

// The channel every reply goes through, and what a reply needs to know.
// Everything here is under `lock`. While a command runs on the GUI thread,
// lines of other threads (a run that ends meanwhile) wait in `deferred`,
// so that the command's reply follows the lines it caused.
struct Sender {
  std::mutex lock;
  plat::TcpSocket* client = nullptr;
  plat::SerialPort* port = nullptr;
  RemoteSettings settings;
  Clock::time_point lastSent = Clock::now();
  bool commandRunning = false;
  std::thread::id commandThread;
  std::vector<PendingLine> deferred;
};

struct Module {
  Sender sender;
  std::string path;  // the settings file
  std::atomic<int> enabled{0};
  // The transport thread and its stop request.
  plat::Thread thread;
  std::atomic<bool> stop{false};
  plat::Window* dispatch = nullptr;  // owned by the GUI thread
  RemoteProgramHooks hooks;          // read and written on the GUI thread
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

// Writes one whole reply line to the open channel and logs it.
void Send(const std::string& line, RemoteLogKind kind = RemoteLogKind::kSent) {
  Sender& s = M().sender;
  std::string failure;
  {
    std::lock_guard hold(s.lock);
    if (s.commandRunning && std::this_thread::get_id() != s.commandThread) {
      s.deferred.push_back({line, kind});
      return;
    }
    if (s.client) {
      if (const plat::Outcome sent = s.client->SendAll(line, 2000); !sent) failure = sent.error();
    } else if (s.port) {
      const plat::Result<size_t> written = s.port->Write(line);
      if (!written || written.value() != line.size()) failure = written ? "the port took only part of a line" : written.error();
    } else {
      return;
    }
    s.lastSent = Clock::now();
  }
  if (kind != RemoteLogKind::kNotice) RemoteLog_Append(kind, line);
  if (!failure.empty()) RemoteLog_Append(RemoteLogKind::kError, "Sending failed: " + failure);
}

void SendReply(const std::string& line) {
  const std::string errorKeyword = Settings().keywords[kKwError];
  const bool error = line.compare(0, errorKeyword.size() + 1, errorKeyword + " ") == 0;
  Send(line, error ? RemoteLogKind::kError : RemoteLogKind::kSent);
}

void SendHeartbeatWhenDue() {
  const RemoteSettings s = Settings();
  if (s.heartbeatSeconds <= 0) return;
  {
    std::lock_guard hold(M().sender.lock);
    if (Clock::now() - M().sender.lastSent < std::chrono::seconds(s.heartbeatSeconds)) return;
  }
  // Heartbeats stay out of the log, which would hold little else.
  Send(RemoteProtocol_Line(s.keywords[kKwHeartbeat]), RemoteLogKind::kNotice);
}

// ---- commands, on the GUI thread

void RunCommand(const std::string& line) {
  RemoteCommandSink sink;
  sink.send = &SendReply;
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
  RemoteProtocol_Execute(line, M().hooks, Settings().keywords, sink);
  std::vector<PendingLine> deferred;
  {
    std::lock_guard hold(s.lock);
    s.commandRunning = false;
    deferred.swap(s.deferred);
  }
  for (const PendingLine& p : deferred) Send(p.line, p.kind);
}

plat::LResult DispatchProc(plat::Window* w, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message != kMsgRunCommand) return plat::DefWindowProc(w, message, wParam, lParam);
  RunCommand(*reinterpret_cast<const std::string*>(lParam));
  return 1;
}

// ---- the transport thread

void Received(RemoteLineReader& reader, const char* bytes, size_t count) {
  std::vector<RemoteLineReader::Line> lines;
  reader.Feed(std::string_view(bytes, count), &lines);
  for (const RemoteLineReader::Line& line : lines) {
    if (line.tooLong) {
      RemoteLog_Append(RemoteLogKind::kReceived, "(a line longer than 1023 characters)");
      SendReply(RemoteProtocol_ErrorLine(Settings().keywords, "Line too long."));
      continue;
    }
    RemoteLog_Append(RemoteLogKind::kReceived, line.text);
    if (M().stop.load()) return;
    plat::SendMessage(M().dispatch, kMsgRunCommand, 0, reinterpret_cast<plat::LParam>(&line.text));
  }
}

void ServeTcp(plat::TcpListener& listener) {
  std::unique_ptr<plat::TcpSocket> client;
  RemoteLineReader reader;
  const auto drop = [&](const std::string& why) {
    RemoteLog_Append(RemoteLogKind::kNotice, why);
    {
      std::lock_guard hold(M().sender.lock);
      M().sender.client = nullptr;
    }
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
        RemoteLog_Append(RemoteLogKind::kNotice, "Connection from " + client->peer());
        std::lock_guard hold(M().sender.lock);
        M().sender.client = client.get();
        M().sender.lastSent = Clock::now();
      }
    }
    if (!client) continue;
    char buffer[512];
    const plat::Result<size_t> got = client->Receive(buffer, sizeof buffer, kPollMs);
    if (!got) {
      drop("Connection from " + client->peer() + " closed");
      continue;
    }
    Received(reader, buffer, got.value());
    SendHeartbeatWhenDue();
  }
  if (client) drop("Connection from " + client->peer() + " closed");
}

void ServeSerial(plat::SerialPort& port) {
  RemoteLineReader reader;
  port.SetTimeouts(kPollMs, 2000);
  while (!M().stop.load()) {
    char buffer[256];
    const plat::Result<size_t> got = port.Read(buffer, sizeof buffer);
    if (!got) {
      RemoteLog_Append(RemoteLogKind::kError, "Reading " + port.name() + " failed: " + got.error());
      break;
    }
    Received(reader, buffer, got.value());
    SendHeartbeatWhenDue();
  }
  std::lock_guard hold(M().sender.lock);
  M().sender.port = nullptr;
}

// The GUI thread waits for the transport thread, serving the commands it
// may be sending meanwhile.
void StopTransport() {
  Module& m = M();
  if (!m.thread.started()) return;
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

// Opens the channel of `s` and starts its thread; the reason on failure.
std::string StartTransport(const RemoteSettings& s) {
  Module& m = M();
  if (s.transport == kRemoteTcp) {
    auto listener = std::make_shared<plat::TcpListener>();
    if (const plat::Outcome listening = listener->ListenOn(static_cast<uint16_t>(s.tcpPort), s.bindAddress); !listening)
      return listening.error();
    RemoteLog_Append(RemoteLogKind::kNotice, "Listening on " + s.bindAddress + ":" + std::to_string(s.tcpPort));
    if (const plat::Outcome started = m.thread.Start([listener] { ServeTcp(*listener); }); !started)
      return started.error();
    return {};
  }
  auto port = std::make_shared<plat::SerialPort>();
  const std::string name = Serial_GetPortName(s.comPort);
  if (const plat::Outcome opened = port->Open(name, s.lineSettings); !opened) return opened.error();
  RemoteLog_Append(RemoteLogKind::kNotice, "Serving " + name + " (" + s.lineSettings + ")");
  {
    std::lock_guard hold(m.sender.lock);
    m.sender.port = port.get();
    m.sender.lastSent = Clock::now();
  }
  if (const plat::Outcome started = m.thread.Start([port] { ServeSerial(*port); }); !started) {
    std::lock_guard hold(m.sender.lock);
    m.sender.port = nullptr;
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
