// COM-port data output: the settings file, the start-up that asks for a
// missing one, the ports it opens and closes, and the sender's results.
#include "port_fixture.h"
#include "io/com_port_output.h"

namespace app::test {
namespace {

// Builds one port record, three lines of flag, line settings and delay. Records carry no port
// number, so their order decides the port: Port(0) + Port(1) turns COM1 off and COM2 on. The flag
// is an int so that a bad value such as 2 can be written.
std::string Port(int enabled, const std::string& settings = "9600,n,8,1", int delayMs = 0) {
  return std::to_string(enabled) + "\n" + settings + "\n" + std::to_string(delayMs) + "\n";
}

TEST(ComOutputFile, RecordsRoundTripAndRefusals) {
  ComOutputFile file;
  std::string error;
  // A lone "0" with no settings or delay lines still parses, and ports without a record come out
  // disabled.
  ASSERT_TRUE(COMPortOutput_ParseFile(kHeader + "0\n", &file, &error)) << error;
  for (const ComOutputPortSettings& p : file.ports) EXPECT_EQ(p.enabled, 0);

  ASSERT_TRUE(COMPortOutput_ParseFile(kHeader + Port(0) + Port(1, "19200,e,7,2", 250), &file, &error)) << error;
  EXPECT_EQ(file.ports[1].enabled, 1);
  EXPECT_EQ(file.ports[1].lineSettings, "19200,e,7,2");
  EXPECT_EQ(file.ports[1].delayMs, 250);
  ComOutputFile again;
  // The encoded text does not include the header, so it is put in front here before parsing again.
  ASSERT_TRUE(COMPortOutput_ParseFile(kHeader + COMPortOutput_EncodeFile(file), &again, &error));
  for (size_t p = 0; p < file.ports.size(); ++p) {
    EXPECT_EQ(again.ports[p].enabled, file.ports[p].enabled);
    EXPECT_EQ(again.ports[p].lineSettings, file.ports[p].lineSettings);
    EXPECT_EQ(again.ports[p].delayMs, file.ports[p].delayMs);
  }

  // Each row spoils one field, so the message shows which check refused it. Ports are counted from
  // one in the messages: the second record is COM2. The delay 60001 is one past the limit.
  const std::pair<std::string, std::string> bad[] = {
      {"no header\n", "the file does not begin with the settings header"},
      {kHeader + Port(2), "the enabled flag of COM1 is not 0 or 1"},
      {kHeader + Port(0) + Port(1, "fast"), "the line settings of COM2 are not baud,parity,data bits,stop bits"},
      {kHeader + Port(1, "9600,n,8,1", 60001), "the delay of COM1 is not 0 to 60000 ms"},
  };
  for (const auto& [text, message] : bad) {
    EXPECT_FALSE(COMPortOutput_ParseFile(text, &file, &error)) << text;
    EXPECT_EQ(error, message);
  }
}

class ComOutput : public PortsAndWindowsTest {
 protected:
  void TearDown() override {
    // Ports opened by a test are closed before the base class tears down, as the port table
    // outlives the test.
    COMPortOutput_Shutdown();
    PortsAndWindowsTest::TearDown();
  }
  fs::path File() const { return root / kComPortOutputFile; }
};

TEST_F(ComOutput, EnabledPortsOpenAtStartUpSendAndCloseAtShutDown) {
  if (!HasSocat()) GTEST_SKIP() << "socat is not installed";
  PtyPort two(root, 2), five(root, 5);
  ASSERT_TRUE(two.ok() && five.ok());
  // Five records enable COM2 and COM5. COM6 to COM8 have no record at all and must stay closed
  // like the disabled ones.
  std::ofstream(File(), std::ios::binary) << kHeader + Port(0) + Port(1) + Port(0) + Port(0) + Port(1, "9600,n,8,1", 20);
  ASSERT_EQ(COMPortOutput_Initialize(), 1);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(COMPortOutput_GetEntry(n)->opened.load(), n == 2 || n == 5 ? 1 : 0) << n;
  EXPECT_EQ(COMPortOutput_Send(2, "P=1.000\r\n"), 1);
  EXPECT_EQ(two.Read(), "P=1.000\r\n");
  EXPECT_EQ(COMPortOutput_Send(5, "x"), 1);
  EXPECT_EQ(five.Read(), "x");
  // COM3 exists but is not open, and 9 lies past the ports checked above. Both return 0 without a
  // message box.
  EXPECT_EQ(COMPortOutput_Send(3, "never"), 0);
  EXPECT_EQ(COMPortOutput_Send(9, "never"), 0);

  // TearDown calls this a second time, so shutting down must tolerate ports that are already
  // closed.
  COMPortOutput_Shutdown();
  for (int n : {2, 5}) {
    EXPECT_EQ(COMPortOutput_GetEntry(n)->opened.load(), 0);
    EXPECT_EQ(COMPortOutput_Send(n, "late"), 0);
  }
  EXPECT_EQ(two.Read(), "");
}

TEST_F(ComOutput, AMissingFileAsksOkWritesItAndTheNextStartAsksNothing) {
  // Cancel: nothing is written, nothing opens, the next start asks again.
  plat::test::OnDialog(kComOutputDialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  // Cancel also returns 1, so the return value does not tell whether a file was written.
  ASSERT_EQ(COMPortOutput_Initialize(), 1);
  EXPECT_FALSE(fs::exists(File()));

  plat::test::OnDialog(kComOutputDialog, [](plat::Window* dialog) {
    for (int p = 0; p < kComOutputPortCount; ++p)
      EXPECT_FALSE(plat::test::IsChecked(plat::test::Control(dialog, kComOutputEnabledFirst + p)));
    // Controls are numbered by zero-based port, so + 2 is COM3. The text "abc" makes the first OK
    // fail and leaves the dialog open, which lets the same script correct the delay and press OK
    // again.
    plat::test::Type(plat::test::Control(dialog, kComOutputDelayFirst + 2), "abc");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));  // refused
    plat::test::Type(plat::test::Control(dialog, kComOutputDelayFirst + 2), "75");
    plat::test::Type(plat::test::Control(dialog, kComOutputSettingsFirst + 2), "4800,o,7,1");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  // The answer is queued before the call because the message box appears while the dialog script
  // is still running inside it.
  plat::test::Answer("messagebox", plat::kIdOk);
  ASSERT_EQ(COMPortOutput_Initialize(), 1);
  const auto requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().text, "Invalid delay for COM3 (0 to 60000 ms).");
  ComOutputFile file;
  std::string error;
  ASSERT_TRUE(COMPortOutput_ParseFile(ReadAll(File()), &file, &error)) << error;
  // A port left disabled still has its delay and line settings saved.
  EXPECT_EQ(file.ports[2].enabled, 0);
  EXPECT_EQ(file.ports[2].delayMs, 75);
  EXPECT_EQ(file.ports[2].lineSettings, "4800,o,7,1");

  const size_t asked = plat::test::Requests().size();
  ASSERT_EQ(COMPortOutput_Initialize(), 1);  // an unanswered dialog would fail the test
  EXPECT_EQ(plat::test::Requests().size(), asked);
}

TEST_F(ComOutput, APortThatDoesNotOpenIsReportedAndStartUpGoesOn) {
  ::setenv("QN_COM4", (root / "no-such-device").c_str(), 1);
  // The fourth record enables COM4, which the environment variable points at a device that does
  // not exist.
  std::ofstream(File(), std::ios::binary) << kHeader + Port(0) + Port(0) + Port(0) + Port(1);
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(COMPortOutput_Initialize(), 1);
  ::unsetenv("QN_COM4");
  EXPECT_EQ(COMPortOutput_GetEntry(4)->opened.load(), 0);
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  // Finding the text at position 0 is a prefix test. The reason after the colon is left open.
  EXPECT_EQ(requests[0].text.rfind("Error initializing COMM port COM4: ", 0), 0u) << requests[0].text;
}

}  // namespace
}  // namespace app::test
