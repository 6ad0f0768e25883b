// The motorized optics' configuration: "qnZoZuza.mo" as the reader takes it,
// the start-up question when the file is missing or refused, and what the
// "Motorized optics" dialog writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/session.h"
#include "frame/resources.h"
#include "motion/ids.h"
#include "motion/optics_config.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Tests the configuration on two levels. The table test hands text straight to the parser, while
// the fixture tests go through MotorizedOptics_Configure with a scratch folder, a main window and
// a scripted responder. The configuration is state shared by the whole program, so the fixture
// sets it to Start() before each test and to a default-built one afterwards. Dialog scripts and
// message box answers are registered before the call to Configure that needs them, because the
// windows open inside that call.
constexpr int kDeadlineMs = 60000;
constexpr const char* kCaption = "Motorized optics";

struct ParseCase {
  const char* name;
  std::string text;
  int result;
  MotorizedOpticsConfig expected;  // when it reads
};

// The arguments stand in the order of the file's lines: "1\n8\n2\n2\n1\n" reads as Config(1, 8, 2,
// 2, 1).
MotorizedOpticsConfig Config(int present, int port, int kind, int limits, int polarity) {
  MotorizedOpticsConfig c;
  c.present = present;
  c.comPort = port;
  c.controllerKind = kind;
  c.limitSwitches = limits;
  c.zoomPolarity = polarity;
  return c;
}

// The values every case starts from, none of which a file can give, so a
// field the file does not reach shows.
MotorizedOpticsConfig Start() { return Config(0, 6, 1, 2, 1); }

TEST(OpticsConfigFile, ReadsAsTheLinesSay) {
  // fullLine is 255 characters long and longLine 256, one on each side of the limit. The spaces in
  // fullLine are skipped, so it still gives port 3.
  const std::string longLine(256, '3'), fullLine = std::string(254, ' ') + "3";
  // A first line of 0 ends the reading, so the other fields keep Start()'s values. After a 1 the
  // port is required, but missing later lines take plain values: kind 0, limit switches 1,
  // polarity 0. Limit switches other than 2 read as 1 and a polarity other than 1 reads as 0,
  // which is why 7 and 5 give 1 and 0.
  const ParseCase cases[] = {
      {"no optics: the file is complete", "0\r\n", 1, Config(0, 6, 1, 2, 1)},
      {"no optics, lines after it unread", "0\n77\nwords\n", 1, Config(0, 6, 1, 2, 1)},
      {"port, kind and the plain switches", "1\r\n3\r\n2\r\n", 1, Config(1, 3, 2, 1, 0)},
      {"all five", "1\n8\n2\n2\n1\n", 1, Config(1, 8, 2, 2, 1)},
      {"odd limit switches and polarity", "1\n3\n2\n7\n5\n", 1, Config(1, 3, 2, 1, 0)},
      {"the port alone: HM-100", "1\n3", 1, Config(1, 3, 0, 1, 0)},
      {"CR line ends and a sixth line", "1\r2\r2\r2\r1\rmore", 1, Config(1, 2, 2, 2, 1)},
      {"numbers as atoi reads them", " +1x\n4 ports\n2.9\n", 1, Config(1, 4, 2, 1, 0)},
      {"a line that just fits the buffer", "1\n" + fullLine + "\n2\n", 1, Config(1, 3, 2, 1, 0)},
      {"empty", "", 0, {}},
      {"present neither 0 nor 1", "2\n3\n2\n", 0, {}},
      {"port 9", "1\n9\n", 0, {}},
      {"port 0", "1\n0\n2\n", 0, {}},
      {"port missing", "1\n", 0, {}},
      {"port beyond int", "1\n99999999999999999999\n", 0, {}},
      {"a line too long for the buffer", "1\n" + longLine + "\n2\n", 0, {}},
  };
  for (const ParseCase& c : cases) {
    MotorizedOpticsConfig read = Start();
    std::string error;
    EXPECT_EQ(MotorizedOptics_ParseConfig(c.text, &read, &error), c.result) << c.name;
    // A refused text must leave the caller's structure untouched, even where its first line was
    // good: "1\n9\n" fails on the port, and present has to stay 0.
    const MotorizedOpticsConfig want = c.result == 1 ? c.expected : Start();
    EXPECT_EQ(read.present, want.present) << c.name;
    EXPECT_EQ(read.comPort, want.comPort) << c.name;
    EXPECT_EQ(read.controllerKind, want.controllerKind) << c.name;
    EXPECT_EQ(read.limitSwitches, want.limitSwitches) << c.name;
    EXPECT_EQ(read.zoomPolarity, want.zoomPolarity) << c.name;
    // The error text is filled exactly when the text is refused.
    EXPECT_EQ(error.empty(), c.result == 1) << c.name << ": " << error;
  }
}

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

class OpticsConfig : public ::testing::Test {
 protected:
  // Runs once for the suite. The window class has to be registered before SetUp creates a window
  // by its name.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    plat::WindowClass cls;
    cls.name = "OpticsConfigTestMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folder; the
    // removal clears what an earlier run with the same id left behind.
    root = fs::temp_directory_path() / ("qn_mo_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // Points the program's folders at root, which is where the configuration file is then read and
    // written.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // Known values that differ from the dialog's own answers, so a test can tell which of the two
    // it sees.
    MotorizedOptics_SetConfig(Start());
    main = plat::CreateWindowEx(0, "OpticsConfigTestMain", "Main", plat::kWsOverlappedWindow, 0, 0, 640, 480,
                                nullptr, 0, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    plat::DestroyWindow(main);
    MotorizedOptics_SetConfig({});
    t::DisableResponder();
    fs::remove_all(root);
  }

  // Binary mode keeps the CR LF pairs for the comparison. A missing file gives an empty string.
  std::string File() {
    std::ifstream in(root / "qnZoZuza.mo", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call reads it.
  void WriteFile(const std::string& text) { std::ofstream(root / "qnZoZuza.mo", std::ios::binary) << text; }
  static bool Enabled(plat::Window* d, int id) { return t::IsEnabled(t::Control(d, id)); }
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }

  fs::path root;
  plat::Window* main = nullptr;
};

// A dialog that opens without a script fails the test at the responder's
// deadline: a start-up that must not ask has none.
TEST_F(OpticsConfig, AFileThatReadsIsTakenWithoutAQuestion) {
  WriteFile("0\r\n");
  EXPECT_EQ(MotorizedOptics_Configure(main, nullptr), 1);
  EXPECT_EQ(MotorizedOptics_IsConfigured(), 0);
  EXPECT_EQ(MotorizedOptics_GetConfig().comPort, 6) << "a file without optics leaves the wiring alone";

  WriteFile("1\n3\n2\n");
  EXPECT_EQ(MotorizedOptics_Configure(main, nullptr), 1);
  EXPECT_EQ(MotorizedOptics_IsConfigured(), 1);
  EXPECT_EQ(MotorizedOptics_GetConfig().comPort, 3);
  // Checked after both starts, so it covers the file without optics as well as the one with them.
  EXPECT_TRUE(t::Requests().empty());
}

TEST_F(OpticsConfig, TheDialogOpensOnThePlainAnswersAndYesStoresThePortAndSwitches) {
  // The folder is new and holds no file, so Configure has to ask. This script runs while the
  // dialog is open.
  t::OnDialog(kCaption, [&](plat::Window* d) {
    // The dialog does not open on the stored configuration: Start() holds port 6, two limit
    // switches and polarity 1, yet the answers shown are the first port, a single limit and
    // forward.
    EXPECT_TRUE(t::IsChecked(t::Control(d, kOcNo)));
    EXPECT_TRUE(t::IsChecked(t::Control(d, kOcEncodedServo)));
    EXPECT_TRUE(t::IsChecked(t::Control(d, kOcSingleLimit)));
    EXPECT_TRUE(t::IsChecked(t::Control(d, kOcForward)));
    EXPECT_EQ(t::Selection(t::Control(d, kOcPortList)), 0);
    EXPECT_EQ(t::Items(t::Control(d, kOcPortList)),
              (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    for (int id : {kOcControllerGroup, kOcEncodedServo, kOcPortLabel, kOcPortList, kOcLimitLabel, kOcPolarityLabel})
      EXPECT_FALSE(Enabled(d, id)) << id;
    t::Click(t::Control(d, kOcYes));
    for (int id : {kOcControllerGroup, kOcEncodedServo, kOcPortLabel, kOcPortList, kOcLimitLabel, kOcPolarityLabel})
      EXPECT_TRUE(Enabled(d, id)) << id;
    // These two kinds stay disabled even after Yes, so the encoded servo, stored as 2, is the kind
    // that gets written.
    EXPECT_FALSE(Enabled(d, kOcBriskStepper));
    EXPECT_FALSE(Enabled(d, kOcHm100));
    // The list counts from 0 and the file from 1: index 7 is COM8 and is written as 8.
    t::Select(t::Control(d, kOcPortList), 7);
    t::Click(t::Control(d, kOcDoubleLimit));
    t::Click(t::Control(d, kOcReverse));
    t::Click(t::Control(d, plat::kIdOk));
  });
  ASSERT_EQ(MotorizedOptics_Configure(main, nullptr), 1);
  EXPECT_EQ(File(), "1\r\n8\r\n2\r\n2\r\n1\r\n");
  // Puts port 6 back in memory, so the 8 found below can only have come from the file.
  MotorizedOptics_SetConfig(Start());
  ASSERT_EQ(MotorizedOptics_ReadConfig(), 1);
  EXPECT_EQ(MotorizedOptics_GetConfig().comPort, 8);
  EXPECT_EQ(MotorizedOptics_GetConfig().zoomPolarity, 1);
}

TEST_F(OpticsConfig, OkWithNoWritesEveryLineAndCancelEndsTheStartUpWritingNothing) {
  // The dialog opens on No, so OK alone is enough. The reader would stop after the 0, but the
  // other four answers are written too.
  t::OnDialog(kCaption, [&](plat::Window* d) { t::Click(t::Control(d, plat::kIdOk)); });
  ASSERT_EQ(MotorizedOptics_Configure(main, nullptr), 1);
  EXPECT_EQ(File(), "0\r\n1\r\n2\r\n1\r\n0\r\n");
  EXPECT_EQ(MotorizedOptics_IsConfigured(), 0);

  // The OK above left a readable file, with which Configure would not ask again.
  fs::remove(root / "qnZoZuza.mo");
  t::OnDialog(kCaption, [&](plat::Window* d) {
    t::Click(t::Control(d, kOcYes));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  // Cancel drops the Yes already clicked, and the 0 tells the caller that the start-up is not to
  // go on.
  EXPECT_EQ(MotorizedOptics_Configure(main, nullptr), 0);
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.mo"));
}

TEST_F(OpticsConfig, ARefusedFileSaysWhyBeforeTheDialogReplacesIt) {
  WriteFile("1\n9\n");
  // The message box and then the dialog open within the one call to Configure, so both replies are
  // set up first.
  t::Answer("messagebox", 1);
  t::OnDialog(kCaption, [&](plat::Window* d) {
    t::Click(t::Control(d, kOcYes));
    t::Select(t::Control(d, kOcPortList), 1);
    t::Click(t::Control(d, plat::kIdOk));
  });
  ASSERT_EQ(MotorizedOptics_Configure(main, nullptr), 1);
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The message gives the full path, the number of the offending line and the accepted range.
  EXPECT_EQ(boxes[0].text, "The motorized optics configuration file " + (root / "qnZoZuza.mo").string() +
                               " cannot be used: line 2 holds no serial port from 1 to 8.");
  EXPECT_EQ(File(), "1\r\n2\r\n2\r\n1\r\n0\r\n");
}

}  // namespace
}  // namespace app
