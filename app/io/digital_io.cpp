// Digital I/O boards: the device, channel ranges, inputs, outputs, pulse
// workers, the reserved table and the channel names.
#include "io/digital_io.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "io/board_library.h"
#include "io/device_dialogs.h"
#include "io/ids.h"
#include "io/io_monitoring.h"
#include "io/multi_function_board.h"
#include "io/settings_file.h"

namespace app {

namespace {

struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

struct Device {
  std::mutex lock;  // the configuration, the workers, the names, the seams
  DigitalIOConfig config;
  std::array<std::atomic<int>, kDigitalChannels> reserved{};
  std::array<std::atomic<int>, kDigitalChannels> busy{};
  std::vector<Worker> workers;
  std::array<std::string, kDigitalChannels> names;
  std::map<int, int> testInputs;
  int testInputReads = 0;
  // The newest requests, for tests to read; bounded, since a station that
  // pulses outputs for days makes them without end.
  std::vector<DigitalOutputRecord> testOutputs;
  // Wakes waiting workers early when the device shuts down.
  std::mutex waitLock;
  std::condition_variable wake;
  bool stopping = false;

  // A worker still waiting when the program ends is woken and joined.
  ~Device() {
    {
      std::lock_guard hold(waitLock);
      stopping = true;
    }
    wake.notify_all();
    for (Worker& w : workers)
      if (w.thread.joinable()) w.thread.join();
  }
};

Device& D() {
  static Device device;
  return device;
}

DigitalIOConfig Config() {
  std::lock_guard hold(D().lock);
  return D().config;
}

struct Range {
  int first, last;
};

// Input and output channels per device type; {0, -1} is no channel.
Range InputRange(int type) {
  switch (type) {
    case kDioTwoPciDio24: return {0, 23};
    case kDioPciDda08: return {0, 15};
    case kDioUsbErb08: return {0, -1};
    default: return {0, 7};
  }
}
Range OutputRange(int type) {
  switch (type) {
    case kDioTwoPciDio24: return {24, 47};
    case kDioPciDda08: return {16, 47};
    case kDioUsbErb08: return {0, 7};
    case kDioUsb1208LS: return {8, 15};
    default: return {8, 23};
  }
}

bool Within(int channel, Range r) { return channel >= r.first && channel <= r.last; }

// The board and bit of a channel.
std::pair<int, int> BoardBit(const DigitalIOConfig& c, int channel) {
  if (c.type == kDioTwoPciDio24 && channel >= 24) return {c.board + 1, channel - 24};
  return {c.board, channel};
}

int32_t WriteBit(const DigitalIOConfig& c, int channel, int level) {
  if (c.type == kDioNone) return kNoLibrary;
  const std::pair<int, int> at = BoardBit(c, channel);  // board, bit
  return Board_Call([&](const BoardProcs& p) { return p.bitOut(at.first, at.second, level ? 1 : 0); });
}

// Waits ms, or less when the device shuts down.
void Wait(int ms) {
  Device& d = D();
  std::unique_lock hold(d.waitLock);
  d.wake.wait_for(hold, std::chrono::milliseconds(std::max(ms, 0)), [&] { return d.stopping; });
}

void JoinWorkers(bool all) {
  std::vector<Worker> finished;
  {
    std::lock_guard hold(D().lock);
    auto& w = D().workers;
    auto split = std::stable_partition(w.begin(), w.end(), [&](const Worker& x) { return !all && !x.done->load(); });
    std::move(split, w.end(), std::back_inserter(finished));
    w.erase(split, w.end());
  }
  for (Worker& w : finished) w.thread.join();
}

void StartWorker(std::function<void()> body) {
  JoinWorkers(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([body = std::move(body), done] {
    body();
    done->store(true);
  });
  std::lock_guard hold(D().lock);
  D().workers.push_back({std::move(thread), done});
}

bool PauseDuringTriggers() {
  const IOProgramHooks hooks = IOMonitoring_GetProgramHooks();
  return hooks.pauseDuringOutputTriggers && hooks.pauseDuringOutputTriggers();
}

// The checks shared by pulses and holds; false when nothing is to be done.
bool AcceptOutputRequest(int channel, int level, int ms, bool hold) {
  const DigitalIOConfig c = Config();
  if (!Within(channel, OutputRange(c.type))) return false;
  if (D().reserved[static_cast<size_t>(channel)].load()) {
    DigitalIO_RefuseReservedChannel(channel);
    return false;
  }
  std::lock_guard guard(D().lock);
  constexpr std::size_t kKeptOutputRequests = 1024;
  if (D().testOutputs.size() >= kKeptOutputRequests) D().testOutputs.erase(D().testOutputs.begin());
  D().testOutputs.push_back({channel, level, ms, hold});
  return true;
}

void ConfigurePorts(const DigitalIOConfig& c) {
  // Per board, the direction of ports 0-5 (bits 0-47): 0 in, 1 out, -1 unused.
  std::vector<std::pair<int, std::array<int, 6>>> boards;
  switch (c.type) {
    case kDioPciDio24:
    case kDioMultiFunctionBoard: boards = {{c.board, {0, 1, 1, -1, -1, -1}}}; break;
    case kDioTwoPciDio24: boards = {{c.board, {0, 0, 0, -1, -1, -1}}, {c.board + 1, {1, 1, 1, -1, -1, -1}}}; break;
    case kDioPciDda08: boards = {{c.board, {0, 0, 1, 1, 1, 1}}}; break;
    case kDioUsb1208LS: boards = {{c.board, {0, 1, -1, -1, -1, -1}}}; break;
    case kDioUsbErb08: boards = {{c.board, {1, -1, -1, -1, -1, -1}}}; break;
    default: return;
  }
  for (const auto& entry : boards)
    for (int port = 0; port < 6; ++port) {
      const int board = entry.first;
      const int direction = entry.second[static_cast<size_t>(port)];
      if (direction < 0) continue;
      const int32_t status = Board_Call([&](const BoardProcs& p) { return p.configPort(board, port, direction); });
      if (status != 0 && status != kNoLibrary) {
        char text[128];
        std::snprintf(text, sizeof text, "Error configuring port %d of digital I/O board %d (error %d).", port, board,
                      static_cast<int>(status));
        App_MessageBox(App_MainWindow(), text, "Digital I/O Error", 0);
      }
    }
}

}  // namespace

// ---- configuration ------------------------------------------------------------------

bool DigitalIO_ParseConfig(const std::vector<std::string>& values, DigitalIOConfig* config, std::string* error) {
  *config = DigitalIOConfig{};
  if (values.empty() || !IoSettings_ReadInt(values[0], kDioNone, kDioUsbErb08, &config->type)) {
    *error = "the device type is not 0 to 5";
    return false;
  }
  if (config->type == kDioNone) return true;
  if (values.size() < 2 || !IoSettings_ReadInt(values[1], 0, 14, &config->board)) {
    *error = "the board number is not 0 to 14";
    return false;
  }
  return true;
}

namespace {

std::string EncodeFile(const DigitalIOConfig& config) {
  std::string body = std::to_string(config.type) + "\r\n";
  if (config.type != kDioNone) body += std::to_string(config.board) + "\r\n";
  return body;
}

}  // namespace

int DigitalIO_ReadConfig() { return DigitalIO_ReadConfigFrom(IoSettings_Path("qnZoZuza.dio")); }

int DigitalIO_ReadConfigFrom(const std::string& path) {
  if (MultiFunctionBoard_IsPresent()) {
    DigitalIO_SetConfig({kDioMultiFunctionBoard, MultiFunctionBoard_GetBoardNumber()});
    return 1;
  }
  DigitalIOConfig config;
  if (IoSettings_ReadOrAsk(App_MainWindow(), path, &config,
                           &IoSettings_ParseValues<DigitalIOConfig, 2, &DigitalIO_ParseConfig>,
                           &EncodeFile, &DigitalIO_ShowHardwareDialog,
                           {.unusable = "digital I/O configuration file", .unusableCaption = "Digital I/O Error"}) ==
      IoSettingsStart::kCancelled)
    return 0;
  DigitalIO_SetConfig(config);
  return 1;
}

DigitalIOConfig DigitalIO_GetConfig() { return Config(); }

void DigitalIO_SetConfig(const DigitalIOConfig& config) {
  std::lock_guard hold(D().lock);
  D().config = config;
}

int DigitalIO_IsDevicePresent() { return Config().type != kDioNone ? 1 : 0; }
int DigitalIO_HasInputs() {
  const int type = Config().type;
  return type != kDioNone && type != kDioUsbErb08 ? 1 : 0;
}

void DigitalIO_InitializeDevice() {
  const DigitalIOConfig c = Config();
  if (c.type == kDioNone) return;
  if (!Board_Load()) {
    App_MessageBox(App_MainWindow(), "Unable to load the digital I/O board library CBW64.DLL.", "Digital I/O Error", 0);
    return;
  }
  ConfigurePorts(c);
  DigitalIO_SetInitialOutputs(0);
}

void DigitalIO_ShutdownDevice() {
  {
    std::lock_guard hold(D().waitLock);
    D().stopping = true;
  }
  D().wake.notify_all();
  JoinWorkers(true);
  {
    std::lock_guard hold(D().waitLock);
    D().stopping = false;
  }
  const int type = Config().type;
  if (type >= kDioPciDio24 && type <= kDioUsb1208LS) Board_Free();
}

void DigitalIO_InitializeInputsMenu() { App_EnableMenuCommand(kCmdTestInputs, DigitalIO_HasInputs() == 1); }
void DigitalIO_InitializeOutputsMenu() { App_EnableMenuCommand(kCmdSetOutputs, DigitalIO_IsDevicePresent() == 1); }

// ---- channels ----------------------------------------------------------------------

int DigitalIO_GetFirstInputChannel() { return InputRange(Config().type).first; }
int DigitalIO_GetLastInputChannel() { return std::max(0, InputRange(Config().type).last); }
void DigitalIO_ClampInputChannel(int* channel) {
  *channel = std::clamp(*channel, DigitalIO_GetFirstInputChannel(), DigitalIO_GetLastInputChannel());
}
int DigitalIO_GetFirstOutputChannel() { return OutputRange(Config().type).first; }
int DigitalIO_GetLastOutputChannel() { return OutputRange(Config().type).last; }
void DigitalIO_ClampOutputChannel(int* channel) {
  const Range r = OutputRange(Config().type);
  *channel = std::clamp(*channel, r.first, r.last);
}

// ---- inputs and outputs -------------------------------------------------------------

int DigitalIO_IsInputAtLevel(int channel, int level) {
  {
    std::lock_guard hold(D().lock);
    auto it = D().testInputs.find(channel);
    if (it != D().testInputs.end()) {
      ++D().testInputReads;
      return it->second == level ? 1 : 0;
    }
  }
  const DigitalIOConfig c = Config();
  if (!DigitalIO_HasInputs() || !Within(channel, InputRange(c.type))) return 0;
  const std::pair<int, int> at = BoardBit(c, channel);  // board, bit
  int32_t value = 0;
  if (Board_Call([&](const BoardProcs& p) { return p.bitIn(at.first, at.second, &value); }) != 0) return 0;
  return (value ? 1 : 0) == level ? 1 : 0;
}

int DigitalIO_SetOutput(int channel, int level) {
  const DigitalIOConfig c = Config();
  if (!Within(channel, OutputRange(c.type))) return 0;
  return WriteBit(c, channel, level) == 0 ? 1 : 0;
}

void DigitalIO_PulseOutput(int channel, int level, int ms) {
  if (!AcceptOutputRequest(channel, level, ms, false)) return;
  if (PauseDuringTriggers()) {
    DigitalIO_SetOutput(channel, level);
    Wait(ms);
    DigitalIO_SetOutput(channel, !level);
    return;
  }
  std::atomic<int>& busy = D().busy[static_cast<size_t>(channel)];
  if (busy.exchange(1) != 0) return;  // a pulse on this channel is still running
  StartWorker([channel, level, ms, &busy] {
    DigitalIO_SetOutput(channel, level);
    Wait(ms);
    DigitalIO_SetOutput(channel, !level);
    busy.store(0);
  });
}

void DigitalIO_SetOutputForDuration(int channel, int level, int ms) {
  if (!AcceptOutputRequest(channel, level, ms, true)) return;
  DigitalIO_SetOutput(channel, level);
  if (PauseDuringTriggers()) {
    Wait(ms);
    return;
  }
  std::atomic<int>& busy = D().busy[static_cast<size_t>(channel)];
  busy.store(1);
  StartWorker([ms, &busy] {
    Wait(ms);
    busy.store(0);
  });
}

void DigitalIO_SetInitialOutputs(int) {
  const Range r = OutputRange(Config().type);
  for (int channel = r.first; channel <= r.last; ++channel)
    if (!D().reserved[static_cast<size_t>(channel)].load()) DigitalIO_SetOutput(channel, 0);
}

void DigitalIO_ResetPulseChannels() {
  for (auto& b : D().busy) b.store(0);
}

void DigitalIO_RefuseReservedChannel(int channel) {
  char text[160];
  std::snprintf(text, sizeof text, "%s Channel: %d", "Unable to set digital output. This channel is reserved.", channel);
  const IOProgramHooks hooks = IOMonitoring_GetProgramHooks();
  if (IOMonitoring_RunState() != kRunStopped && hooks.reportStepError) {
    hooks.reportStepError(text);
    return;
  }
  const std::string caption = std::string(kProductLine) + " - Digital I/O Error";
  App_MessageBox(App_MainWindow(), text, caption.c_str(), 0);
}

void DigitalIO_ClearReservedChannels() {
  for (auto& r : D().reserved) r.store(0);
}
void DigitalIO_ReserveChannel(int channel) {
  if (channel >= 0 && channel < kDigitalChannels) D().reserved[static_cast<size_t>(channel)].store(1);
}
int DigitalIO_IsChannelReserved(int channel) {
  return channel >= 0 && channel < kDigitalChannels ? D().reserved[static_cast<size_t>(channel)].load() : 0;
}

std::array<std::string, kDigitalChannels> DigitalIOChannelNames() {
  std::lock_guard hold(D().lock);
  return D().names;
}
void DigitalIO_SetChannelName(int channel, const std::string& name) {
  if (channel < 0 || channel >= kDigitalChannels) return;
  std::lock_guard hold(D().lock);
  D().names[static_cast<size_t>(channel)] = name.substr(0, 254);
}

// ---- test seams ---------------------------------------------------------------------

void DigitalIO_SetInputForTest(int channel, int level) {
  std::lock_guard hold(D().lock);
  D().testInputs[channel] = level;
}
int DigitalIO_InputReadsForTest() {
  std::lock_guard hold(D().lock);
  return D().testInputReads;
}
std::vector<DigitalOutputRecord> DigitalIO_OutputsForTest() {
  std::lock_guard hold(D().lock);
  return D().testOutputs;
}
void DigitalIO_ResetForTest() {
  DigitalIO_ShutdownDevice();
  DigitalIO_ClearReservedChannels();
  DigitalIO_ResetPulseChannels();
  std::lock_guard hold(D().lock);
  D().testInputs.clear();
  D().testInputReads = 0;
  D().testOutputs.clear();
  D().config = DigitalIOConfig{};
  D().names = {};
}

}  // namespace app
