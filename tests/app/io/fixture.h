// Hardware I/O on a temporary root folder with the board library's
// simulator loaded, scripted message boxes and Program Toolbox hooks that
// record what input monitoring asks of them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "io/digital_io.h"
#include "io/io_monitoring.h"
#include "io/output_conditions.h"
#include "platform/library.h"
#include "platform/testdriver.h"
#include "root_folder.h"
#include "sim/dioboard/dioboard_sim.h"

namespace app::test {

namespace fs = std::filesystem;

// The simulator's test controls, from the same library the program binds.
struct DioSim {
  DioSimResetProc reset = nullptr;
  DioSimSetInputProc setInput = nullptr;
  DioSimSetAnalogInProc setAnalogIn = nullptr;
  DioSimSetCounterProc setCounter = nullptr;
  DioSimFailProc fail = nullptr;
  DioSimCallCountProc callCount = nullptr;
  DioSimReadCountProc readCount = nullptr;
  DioSimOutputProc output = nullptr;
  DioSimLogCountProc logCount = nullptr;
  DioSimLogLineProc logLine = nullptr;

  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (int i = 0; i < logCount(); ++i) lines.emplace_back(logLine(i));
    return lines;
  }
};

inline DioSim LoadDioSim() {
  DioSim s;
  plat::Library* library = plat::LoadLibrary("CBW64.DLL");
  if (!library) return s;
  auto bind = [&](const char* name, auto* out) {
    *out = reinterpret_cast<std::remove_reference_t<decltype(*out)>>(plat::GetProcAddress(library, name));
  };
  bind("DioSim_Reset", &s.reset);
  bind("DioSim_SetInput", &s.setInput);
  bind("DioSim_SetAnalogIn", &s.setAnalogIn);
  bind("DioSim_SetCounter", &s.setCounter);
  bind("DioSim_Fail", &s.fail);
  bind("DioSim_CallCount", &s.callCount);
  bind("DioSim_ReadCount", &s.readCount);
  bind("DioSim_Output", &s.output);
  bind("DioSim_LogCount", &s.logCount);
  bind("DioSim_LogLine", &s.logLine);
  return s;
}

// What the hooks were asked.
struct HookRecord {
  std::atomic<int> runState{0};
  std::atomic<int> hasSteps{0};
  std::atomic<int> runs{0}, stops{0}, pauses{0};
  std::atomic<int> pauseDuringTriggers{0};
  std::atomic<int> verdict{-1};  // -1 none
  std::mutex lock;
  std::vector<std::string> loads, stepErrors;
};

inline HookRecord& Hooks() {
  static HookRecord record;
  return record;
}

inline IOProgramHooks RecordingHooks() {
  IOProgramHooks h;
  h.runState = [] { return Hooks().runState.load(); };
  h.programHasSteps = [] { return Hooks().hasSteps.load() != 0; };
  h.run = [] { ++Hooks().runs; };
  h.stop = [] { ++Hooks().stops; };
  h.pause = [] { ++Hooks().pauses; };
  h.remoteLoad = [](const char* path) {
    std::lock_guard hold(Hooks().lock);
    Hooks().loads.emplace_back(path);
    return 1;
  };
  h.reportStepError = [](const char* text) {
    std::lock_guard hold(Hooks().lock);
    Hooks().stepErrors.emplace_back(text);
  };
  h.lastPassFail = [](int, int* pass) {
    const int v = Hooks().verdict.load();
    if (v < 0) return false;
    *pass = v;
    return true;
  };
  h.pauseDuringOutputTriggers = [] { return Hooks().pauseDuringTriggers.load() != 0; };
  return h;
}

class IoTest : public RootFolderTest {
 protected:
  void SetUp() override {
    RootFolderTest::SetUp();
    if (HasFatalFailure()) return;
    sim = LoadDioSim();
    ASSERT_NE(sim.reset, nullptr) << "libCBW64.so is not in the program folder: " << plat::LastLibraryError();
    sim.reset();
    DigitalIO_ResetForTest();
    HookRecord& h = Hooks();
    h.runState = 0;
    h.hasSteps = 0;
    h.runs = h.stops = h.pauses = 0;
    h.pauseDuringTriggers = 0;
    h.verdict = -1;
    h.loads.clear();
    h.stepErrors.clear();
    IOMonitoring_SetProgramHooks(RecordingHooks());
  }
  void TearDown() override {
    IOMonitoring_Initialize();
    DigitalIO_ResetForTest();
    IOMonitoring_SetProgramHooks({});
    RootFolderTest::TearDown();
  }

  // A configured, initialised device.
  void UseDevice(int type, int board = 0) {
    DigitalIO_SetConfig({type, board});
    DigitalIO_InitializeDevice();
    logStart = sim.logCount();
  }
  // Returns once the inputs' reader (the input monitor) has read each of
  // the channels twice from now: the second read began after this call, so
  // it has seen the levels set before it. Board 0, where a channel is its
  // bit; the deadline is a loaded machine's.
  bool ReadTwice(const std::vector<int>& channels) const {
    std::vector<int> before;
    for (int c : channels) before.push_back(sim.readCount(0, c));
    return plat::test::WaitFor(
        [&] {
          for (size_t i = 0; i < channels.size(); ++i)
            if (sim.readCount(0, channels[i]) < before[i] + 2) return false;
          return true;
        },
        30000, "two reads of the watched inputs");
  }
  // The simulator's write log since the device was initialised, without
  // the times: "bit <board> <bit> <value>".
  std::vector<std::string> Writes() const {
    std::vector<std::string> lines;
    const std::vector<std::string> all = sim.Log();
    for (size_t i = static_cast<size_t>(logStart); i < all.size(); ++i)
      lines.push_back(all[i].substr(0, all[i].rfind(' ')));
    return lines;
  }
  // The time of a write log line, ms since the simulator's reset.
  static long Ms(const std::string& line) { return std::stol(line.substr(line.rfind(' ') + 1)); }

  static void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  DioSim sim;
  int logStart = 0;
};

}  // namespace app::test
