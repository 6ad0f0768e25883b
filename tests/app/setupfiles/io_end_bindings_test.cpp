// The I/O monitoring block and the last runs of the setup file read into
// their modules: the monitors and the reserved outputs around the block (a
// whole block, an older one, one cut short), the program paths, the capture
// and preference lines and how a whole file's reading ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/state.h"
#include "app/setupfiles/crlf_lines.h"
#include "common/folders.h"
#include "common/log.h"
#include "io/digital_io.h"
#include "io/io_monitoring.h"
#include "io/output_conditions.h"
#include "measure/measure.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "setupfiles/line_table.h"
#include "setupfiles/setupfiles.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr int kStopMotionChannel = 4;
constexpr int kLoadChannel = 7;

std::mutex gLoadsLock;
std::vector<std::string> gLoads;

// Only the program load is asked of the Program Toolbox here: recorded.
IOProgramHooks RecordingHooks() {
  IOProgramHooks hooks;
  hooks.remoteLoad = [](const char* path) {
    std::lock_guard hold(gLoadsLock);
    gLoads.emplace_back(path);
    return 1;
  };
  return hooks;
}

std::vector<std::string> Loads() {
  std::lock_guard hold(gLoadsLock);
  return gLoads;
}

bool Eventually(const std::function<bool()>& done, const char* what) {
  return plat::test::WaitFor(done, plat::test::kMinimumWaitMs, what);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Index of the `occurrence`-th line (1-based) that begins with `label`.
size_t Find(const std::vector<std::string>& lines, const std::string& label, int occurrence = 1) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(label, 0) == 0 && --occurrence == 0) return i;
  ADD_FAILURE() << "no line " << label;
  return 0;
}

// The line that begins with `label` given `value` after the label's blank.
void Set(std::vector<std::string>& lines, const std::string& label, const std::string& value, int occurrence = 1) {
  lines[Find(lines, label, occurrence)] = label + " " + value;
}

std::string Io(const std::string& rest) { return "IO Monitoring/Conditions - " + rest; }

// A running monitor watching the Stop Motion input, which is active: the
// state a station is in when a setup file is opened.
InputMonitoringSettings Watching() {
  InputMonitoringSettings s;
  s.master = 1;
  s.switchOn = 1;
  s.stopMotion = {1, 1, kStopMotionChannel, 5};
  return s;
}

class IoBlockLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    plat::test::EnableResponder(30000, [](const std::string& m) { ADD_FAILURE() << m; });
    DigitalIO_ResetForTest();
    IOMonitoring_Initialize();
    {
      std::lock_guard hold(gLoadsLock);
      gLoads.clear();
    }
    IOMonitoring_SetProgramHooks(RecordingHooks());
    // A device whose inputs the test sets; its library is never loaded.
    DigitalIO_SetConfig({kDioPciDio24, 0});
    DigitalIO_SetInputForTest(kStopMotionChannel, 1);
    DigitalIO_SetInputForTest(kLoadChannel, 0);
    for (int c = 20; c < 25; ++c) DigitalIO_SetInputForTest(c, 0);  // program selection 0
  }
  void TearDown() override {
    IOMonitoring_Initialize();
    IOMonitoring_SetProgramHooks({});
    DigitalIO_ResetForTest();
    plat::test::DisableResponder();
  }
  static void StartWatching(const InputMonitoringSettings& s) {
    IOMonitoring_SetSettings(s);
    IOMonitoring_Restart();
    ASSERT_TRUE(Eventually([] { return InputMonitoring_IsStopMotionActive() == 1; }, "the Stop Motion input"));
  }
  static std::vector<std::string> Block() {
    SetupWriter writer;
    SetupFile_WriteLines(SetupLines_IoMonitoring(), writer);
    return SplitCrLfLines(writer.Bytes());
  }
  static SetupReadResult Read(const std::vector<std::string>& lines, double version) {
    SetupReadContext context;
    context.version = static_cast<float>(version);
    const std::string bytes = Joined(lines);
    SetupReader reader(bytes, context);
    return SetupFile_ReadLines(SetupLines_IoMonitoring(), reader);
  }
};

TEST_F(IoBlockLines, AWholeBlockReservesItsOutputsAndRestartsTheMonitorsWithWhatItCarried) {
  std::vector<std::string> lines = Block();
  Set(lines, Io("Output Conditions Enabled: "), "1");
  Set(lines, Io("Input Monitoring Enabled: "), "1");
  Set(lines, Io("Quick Setting Enabled: "), "1");
  Set(lines, Io("Program Completed Enabled: "), "1");
  Set(lines, Io("Program Completed Channel: "), "14");
  Set(lines, Io("Program Completed Block Signal Reset: "), "1");
  Set(lines, Io("Program Running Channel: "), "15");  // not reserved
  Set(lines, Io("Stop Motion Enabled: "), "1");
  Set(lines, Io("Stop Motion Channel: "), std::to_string(kStopMotionChannel));
  Set(lines, Io("Stop Motion Timer Interval: "), "5");
  Set(lines, Io("EStop Enabled Condition Enabled: "), "1");
  Set(lines, Io("EStop Enabled Channel: "), "16");
  Set(lines, Io("EStop Enabled Block Signal Reset: "), "1");
  ASSERT_EQ(Read(lines, 17.06), kSetupReadEnd);
  EXPECT_EQ(DigitalIO_IsChannelReserved(14), 1);
  EXPECT_EQ(DigitalIO_IsChannelReserved(16), 1) << "the emergency stop names its channel before its level";
  EXPECT_EQ(DigitalIO_IsChannelReserved(15), 0);
  EXPECT_TRUE(Eventually([] { return InputMonitoring_IsStopMotionActive() == 1; }, "the Stop Motion input"));
  // Written back from the modules, the block is what was read.
  EXPECT_EQ(Block(), lines);
}

// A file before 13.845 has neither the first run nor a reason to stop the
// monitors: they go on watching while the rest of the block is read, and
// the settings of the first run stay. Without a device nothing could start
// them again, so a stop would show.
TEST_F(IoBlockLines, AFileBeforeTheFirstRunStopsNothingAndKeepsItsSettings) {
  InputMonitoringSettings before = Watching();
  before.loadProgram = {1, 0, 11, 250};
  before.programPaths[0] = "/programs/kept.prg";
  StartWatching(before);
  OutputConditionSlots slots;
  slots.master = 1;
  slots.ready = {1, 0, 9, 1};
  OutputConditions_SetSlots(slots);
  std::vector<std::string> lines = Block();
  Set(lines, Io("Silent Mode Enabled: "), "1");
  Set(lines, Io("Silent Mode Channel: "), "21");
  const size_t first = Find(lines, Io("Output Conditions Enabled: "));
  const size_t last = Find(lines, Io("Software Status Reply Output Duration: "));
  lines.erase(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(last) + 1);
  std::erase_if(lines, [](const std::string& l) {
    return l.rfind(Io("In-Position"), 0) == 0 || l.rfind(Io("EStop"), 0) == 0;
  });
  DigitalIO_SetConfig({});

  ASSERT_EQ(Read(lines, 13.80), kSetupReadEnd);
  EXPECT_EQ(InputMonitoring_IsStopMotionActive(), 1) << "the monitor was never stopped";
  const InputMonitoringSettings after = IOMonitoring_GetSettings();
  EXPECT_EQ(after.loadProgram.channel, 11);
  EXPECT_EQ(after.loadProgram.intervalMs, 250);
  EXPECT_EQ(after.programPaths[0], "/programs/kept.prg");
  EXPECT_EQ(OutputConditions_GetSlots().master, 1);
  EXPECT_EQ(OutputConditions_GetSlots().ready.channel, 9);
  EXPECT_EQ(OutputConditions_GetSlots().silentMode.enabled, 1);
  EXPECT_EQ(OutputConditions_GetSlots().silentMode.channel, 21);
  EXPECT_EQ(DigitalIO_IsChannelReserved(9), 1) << "the table is rebuilt after every block";

  // The same block with its first run, as 13.85 writes it, stops them first
  // (and without a device they stay stopped).
  ASSERT_EQ(Read(Block(), 13.85), kSetupReadEnd);
  EXPECT_EQ(InputMonitoring_IsStopMotionActive(), 0);
}

// A 14.00 file holds the 65 In-Position lines but not the emergency stop's:
// the axes are read, the emergency stop is left as it was.
TEST_F(IoBlockLines, InPositionAxesAreReadFrom13925OnAndTheEmergencyStopFrom14085) {
  OutputConditionSlots slots;
  slots.emergencyStop.channel = 30;
  OutputConditions_SetSlots(slots);
  std::vector<std::string> lines = Block();
  Set(lines, Io("In-Position Axis Include Axis?: "), "1", 20);
  Set(lines, Io("In-Position Axis Machine Coordinates: "), "-12.5", 20);
  Set(lines, Io("In-Position Axis Positional Error: "), "0.125", 1);
  std::erase_if(lines, [](const std::string& l) { return l.rfind(Io("EStop"), 0) == 0; });
  ASSERT_EQ(Read(lines, 14.00), kSetupReadEnd);
  const OutputConditionSlots after = OutputConditions_GetSlots();
  EXPECT_EQ(after.axisIncluded[19], 1);
  EXPECT_EQ(after.axisIncluded[18], 0);
  EXPECT_FLOAT_EQ(after.axisTarget[19], -12.5f);
  EXPECT_FLOAT_EQ(after.axisError[0], 0.125f);
  EXPECT_EQ(after.emergencyStop.channel, 30);
}

// A path is trimmed and cut to its 1023 bytes without splitting a character;
// an empty one is written as the label and its blank and reads back empty.
TEST_F(IoBlockLines, ProgramPathsAreTrimmedAndCutOnACharacterBoundary) {
  const std::string a1022(1022, 'a');
  struct Case {
    const char* name;
    std::string line;  // after the label's blank
    std::string path;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"blanks around", "   /programs/part 7.prg  ", "/programs/part 7.prg"},
      {"a two-byte character across byte 1023", a1022 + "\xC3\xA9" + "tail", a1022},
      {"ASCII beyond 1023 bytes", a1022 + "bc", a1022 + "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IOMonitoring_Initialize();
    InputMonitoringSettings before;
    before.programPaths[5] = "/programs/before.prg";
    IOMonitoring_SetSettings(before);
    std::vector<std::string> lines = Block();
    Set(lines, Io("Program Path: "), c.line, 6);
    ASSERT_EQ(Read(lines, 17.06), kSetupReadEnd);
    EXPECT_EQ(IOMonitoring_GetSettings().programPaths[5], c.path);
    EXPECT_EQ(Block()[Find(lines, Io("Program Path: "), 6)], Io("Program Path:  ") + c.path);
  }
}

// ---- whole files, as File > Setup > Open reads them --------------------------

class WholeSetupFiles : public IoBlockLines {
 protected:
  void SetUp() override {
    IoBlockLines::SetUp();
    root = fs::temp_directory_path() /
           ("qnioend_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    fs::create_directories(App_Folders().setups);
    Log_SetLoggingOn(1);
    ASSERT_TRUE(Log_OpenSession());
    Measure_SetDefaultSettings(&Measure_Settings());
    capture.grayscaleVariable = Acquisition_CaptureSettings().grayscaleVariable;
    capture.grayscaleIndex = Acquisition_CaptureSettings().grayscaleIndex;
    capture.rotatedCamera = Acquisition_CaptureSettings().rotatedCamera;
    capture.allowOutside = Acquisition_CaptureSettings().allowOutside.load();
    capture.pixciGrabTimeoutMs = Acquisition_CaptureSettings().pixciGrabTimeoutMs.load();
  }
  void TearDown() override {
    CaptureSettings& c = Acquisition_CaptureSettings();
    c.grayscaleVariable = capture.grayscaleVariable;
    c.grayscaleIndex = capture.grayscaleIndex;
    c.rotatedCamera = capture.rotatedCamera;
    c.allowOutside = capture.allowOutside.load();
    c.pixciGrabTimeoutMs = capture.pixciGrabTimeoutMs.load();
    GeneralPreferences_Set(DrawingDefaults{});
    Log_SetUsageTracking(0);
    Measure_SetDefaultSettings(&Measure_Settings());
    Log_CloseSession();
    Log_SetLoggingOn(0);
    fs::remove_all(root);
    IoBlockLines::TearDown();
  }
  // The whole file as written now, with `version` on its version line.
  static std::vector<std::string> WholeFile(const std::string& version = "17.06") {
    std::vector<std::string> lines = SplitCrLfLines(SetupFile_Compose(SetupFile_Table()));
    const size_t at = Find(lines, "Version ");
    lines[at].replace(8, 5, version);
    return lines;
  }
  std::string Save(const std::vector<std::string>& lines) const {
    const fs::path path = fs::path(App_Folders().setups) / "job.set";
    std::ofstream(path, std::ios::binary) << Joined(lines);
    return path.string();
  }
  bool Logged(const std::string& text) const {
    for (auto& e : fs::directory_iterator(root / "LOG"))
      if (e.path().filename().string().rfind("logFile_", 0) == 0) {
        std::stringstream all;
        all << std::ifstream(e.path(), std::ios::binary).rdbuf();
        if (all.str().find(text) != std::string::npos) return true;
      }
    return false;
  }
  std::vector<plat::ScriptedRequest> Boxes() const {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  fs::path root;
  CaptureSettings capture;  // the fields these files change, as they were
};

// Opening a file cut inside the I/O block: the monitors were stopped for
// the block and run again before the error is shown, with the lines read
// before the cut in effect: its reserved output, its first program path,
// which the Load Program input now loads.
TEST_F(WholeSetupFiles, AFileCutInsideTheIoBlockLeavesTheMonitorsRunning) {
  InputMonitoringSettings carried = Watching();
  carried.loadProgram = {1, 1, kLoadChannel, 5};
  carried.firstSelectionChannel = 20;
  carried.programPaths[0] = "/programs/zero.prg";
  carried.programPaths[9] = "/programs/nine.prg";
  IOMonitoring_SetSettings(carried);
  OutputConditionSlots slots;
  slots.master = 1;
  slots.ready = {1, 1, 13, 1};
  OutputConditions_SetSlots(slots);
  std::vector<std::string> lines = WholeFile();
  const size_t block = Find(lines, Io("Output Conditions Enabled: "));
  lines.resize(block + 40);  // up to the seventh program path
  const std::string path = Save(lines);

  IOMonitoring_Initialize();
  InputMonitoringSettings running = Watching();
  running.programPaths[9] = "/programs/nine-before.prg";
  StartWatching(running);
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(SetupFile_Read(nullptr, path), SetupFileOutcome::kMissingLine);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error reading file " + path);
  EXPECT_FALSE(Logged("Successfully loaded"));

  EXPECT_EQ(DigitalIO_IsChannelReserved(13), 1);
  EXPECT_EQ(IOMonitoring_GetSettings().programPaths[9], "/programs/nine-before.prg") << "after the cut";
  ASSERT_TRUE(Eventually([] { return InputMonitoring_IsStopMotionActive() == 1; }, "the Stop Motion input"));
  // The monitor has read the load input low by now; raised, it loads.
  DigitalIO_SetInputForTest(kLoadChannel, 1);
  ASSERT_TRUE(Eventually([] { return !Loads().empty(); }, "the program load"));
  EXPECT_EQ(Loads(), std::vector<std::string>{"/programs/zero.prg"});
}

// A 16.90 file ends at the last gate without a log line; 17.06 reads its
// last line and logs the path. Either way the capture and preference lines
// before are in their modules.
TEST_F(WholeSetupFiles, OnlyAFileReadToItsLastLineIsLoggedAsLoaded) {
  for (const char* version : {"16.90", "17.06"}) {
    SCOPED_TRACE(version);
    std::vector<std::string> lines = WholeFile(version);
    Set(lines, "Image Capture Settings - Grayscale Variable: ", "5");
    Set(lines, "Settings | General Preferences - enable usage tracking log: ", "1");
    Set(lines, "Image Capture Settings - Allow Live Video when working outside of software: ", "1");
    Set(lines, "Image Capture Settings - Rotate camera flag: ", "1");
    Set(lines, "General Preferences - Drawing Accelerations Flag: ", "0");
    Set(lines, "Image capture settings - timeout for single image capture: ", "2500");
    const std::string path = Save(lines);
    const bool whole = std::string(version) == "17.06";
    EXPECT_EQ(SetupFile_Read(nullptr, path), whole ? SetupFileOutcome::kLoaded : SetupFileOutcome::kEndedAtGate);
    EXPECT_EQ(Logged("Successfully loaded: " + path), whole);
    const CaptureSettings& c = Acquisition_CaptureSettings();
    EXPECT_EQ(c.grayscaleVariable, 5);
    EXPECT_EQ(c.grayscaleIndex, 4) << "the list entry of variable 5";
    EXPECT_EQ(c.allowOutside.load(), 1);
    EXPECT_EQ(c.rotatedCamera, 1);
    EXPECT_EQ(GeneralPreferences_Get().drawingAccelerations, 0);
    EXPECT_EQ(GeneralPreferences_Get().usageTracking, 1);
    EXPECT_EQ(c.pixciGrabTimeoutMs.load(), whole ? 2500 : 0);
    // Usage tracking is on for the log as well.
    ASSERT_TRUE(Log_WriteUsageStart());
    EXPECT_TRUE(fs::exists(Log_UsageLogPath()));
    fs::remove(Log_UsageLogPath());
    Log_SetUsageTracking(0);
    Acquisition_CaptureSettings().pixciGrabTimeoutMs = 0;
  }
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace app
