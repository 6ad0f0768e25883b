// RS-232 instruments: the instrument file, and mode 67 against a simulated
// instrument on a pseudo-terminal pair.
#include "fixture.h"
#include "support/hostile_files.h"
#include "io/com_port_measurement.h"
#include "io/ids.h"
#include "measure/roll_pin.h"
#include "platform/testdriver.h"
#include "support/instrument_peer.h"

namespace app::test {
namespace {

// Five lines: title, blank, version line, notice, blank. Device records follow directly, so the
// trailing newline matters. The parser takes the number after "Version" as file.version, here
// 17.06.
const std::string kHeader = "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\n";

// Builds one six-line record: description, command, append-CR flag, port, line settings, delay.
// Each ends in a newline, so records can simply be concatenated; Device("Gauge", "M", 1, 3) gives
// "Gauge", "M", "1", "3", "9600,n,8,1", "200".
std::string Device(const std::string& description, const std::string& command, int appendCR, int port,
                   int delayMs = 200) {
  return description + "\n" + command + "\n" + std::to_string(appendCR) + "\n" + std::to_string(port) +
         "\n9600,n,8,1\n" + std::to_string(delayMs) + "\n";
}

TEST(Rs232File, RecordsAndRefusals) {
  ComPortDeviceFile file;
  std::string error;
  // The second record has an empty description and command and still counts, so a blank line
  // inside a record is data and not a separator.
  ASSERT_TRUE(COMPortMeasurement_ParseFile(kHeader + Device("Gauge", "M", 1, 3) + Device("", "", 0, 1), &file, &error));
  EXPECT_EQ(file.count, 2);
  EXPECT_NEAR(file.version, 17.06, 1e-4);
  EXPECT_EQ(file.records[0].description, "Gauge");
  EXPECT_EQ(file.records[0].comPort, 3);
  EXPECT_EQ(file.records[0].replyDelayMs, 200);

  // Over-long texts are cut to 79 characters.
  ASSERT_TRUE(COMPortMeasurement_ParseFile(kHeader + Device(std::string(200, 'd'), std::string(90, 'c'), 0, 1),
                                           &file, &error));
  EXPECT_EQ(file.records[0].description.size(), 79u);
  EXPECT_EQ(file.records[0].requestCommand.size(), 79u);

  struct Bad {
    std::string text, error;
  };
  // Each device row spoils one value and leaves the rest valid, so the message can only come from
  // that value. The last row marks the other limit on text: 200 characters are cut to 79 as above,
  // but a line of 2000 refuses the whole file.
  const Bad bad[] = {
      {"not a settings file\n", "the file does not begin with the settings header"},
      {kHeader + Device("G", "M", 2, 1), "the append-CR flag of device 1 is not 0 or 1"},
      {kHeader + Device("G", "M", 0, 9), "the COM port of device 1 is not 1 to 8"},
      {kHeader + Device("G", "M", 0, 1, -1), "the reply delay of device 1 is not 0 to 60000 ms"},
      {kHeader + std::string(2000, 'x') + "\n", "a line is longer than 1023 characters"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(COMPortMeasurement_ParseFile(b.text, &file, &error));
    EXPECT_EQ(error, b.error);
  }
}

TEST(Rs232File, RequestAndReply) {
  // With the flag set the command gains a space and a carriage return, so "M" goes out as three
  // bytes.
  EXPECT_EQ(Measure_Rs232Request("M", 1, 79), "M \r");
  EXPECT_EQ(Measure_Rs232Request("M", 0, 79), "M");
  // The limit of 79 includes the two added characters. The command gives way, not the terminator:
  // 90 characters are cut to 77, and 77 + 2 = 79.
  EXPECT_EQ(Measure_Rs232Request(std::string(90, 'c'), 1, 79), std::string(77, 'c') + " \r");
  // The number is read from the front: leading blanks and trailing text are ignored, and "1,5"
  // stops at the comma and gives 1. Text without a number gives 0, so a caller cannot tell it from
  // a true reading of 0.
  const std::pair<const char*, float> replies[] = {
      {"12.5\r", 12.5f}, {"  -3e2 mm", -300.0f}, {"abc", 0.0f}, {"", 0.0f}, {"1,5", 1.0f}};
  for (const auto& [text, value] : replies) EXPECT_EQ(Measure_ParseRs232Reply(text), value) << text;
}

class Rs232 : public MeasureTest {
 protected:
  void TearDown() override {
    // The measurement module is shut down while the peer is still running; the peer stops next and
    // the base fixture goes last.
    COMPortMeasurement_Shutdown();
    peer.Stop();
    MeasureTest::TearDown();
  }
  // The instrument file with device 1 on COM1, read as start-up does.
  void Install(int appendCR) {
    const fs::path path = root / kComPortDeviceFile;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Initialize reads it.
    std::ofstream(path, std::ios::binary) << kHeader + Device("Gauge", "M", appendCR, 1);
    ASSERT_EQ(COMPortMeasurement_Initialize(), 1);
    ASSERT_NE(COMPortMeasurement_GetDevice(1), nullptr);
    // Initialize returns 1 even for a refused file, so only this flag shows that the device is
    // ready. A failed ASSERT here leaves Install alone; the calling test carries on.
    ASSERT_EQ(COMPortMeasurement_GetDevice(1)->initialised, 1);
  }
  qntest::InstrumentPeer peer;
};

TEST_F(Rs232, ValueArrivesWithoutAClickAndTheRequestIsExact) {
  ASSERT_EQ(peer.Start(1, "12.5"), "");
  for (int appendCR : {1, 0}) {
    Install(appendCR);
    Settings().mode = kModeRs232;
    Settings().rs232DeviceNumber = 1;
    // The transcript keeps growing over both passes while the peer runs on. Its length is taken
    // before the request so that substr below yields only the bytes of this pass.
    const size_t before = peer.Transcript().size();
    Measure_Start();
    // Measure_Start does the whole exchange itself: the measurement is already over when it
    // returns.
    EXPECT_EQ(Measure_IsMeasuring(), 0);
    const std::string sent = peer.WaitForTranscript(before + (appendCR ? 3 : 1)).substr(before);
    EXPECT_EQ(sent, appendCR ? "M \r" : "M");
    if (appendCR) {
      EXPECT_EQ(Measure_GetResultValue(), 12.5f);
      EXPECT_EQ(Current(), "RS-232/COM Port Measurement = " + Formatted(12.5f) + " (pixel)");
    } else {
      // Without CR the instrument never answers: nothing arrived reads as 0.
      EXPECT_EQ(Measure_GetResultValue(), 0.0f);
    }
  }
}

TEST_F(Rs232, UninitialisedDeviceAborts) {
  Settings().mode = kModeRs232;
  // Nothing is installed here. Device 1 is a possible number without a configuration, while 0 and
  // 9 lie just outside 1 to 8; all three must end in the same two lines.
  for (int device : {1, 0, 9}) {
    Settings().rs232DeviceNumber = device;
    Measure_Start();
    EXPECT_EQ(Previous(), "An error occurred requesting data from RS-232 Device # " + std::to_string(device));
    EXPECT_EQ(Current(), "Measurement aborted.");
  }
  EXPECT_TRUE(plat::test::Requests().empty());
}

TEST_F(Rs232, ClosedPeerShowsTheSerialError) {
  ASSERT_EQ(peer.Start(1, "12.5"), "");
  Install(1);
  // The link is cut only after Install has found the device initialised, so the failure falls into
  // the measurement and not into start-up.
  peer.CutLink();
  Settings().mode = kModeRs232;
  Settings().rs232DeviceNumber = 1;
  // The answer has to be queued first, because the message box opens inside Measure_Start.
  plat::test::Answer("messagebox", plat::kIdOk);
  Measure_Start();
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The broken link may show up at the write or at the read, so either text is accepted.
  EXPECT_TRUE(requests[0].text == "Error writing to COM1" || requests[0].text == "Error reading from COM1")
      << requests[0].text;
  EXPECT_EQ(requests[0].caption, "Serial Communication Error");
  EXPECT_EQ(Previous(), "An error occurred requesting data from RS-232 Device # 1");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(Rs232, MissingOrBadFileLeavesEveryDeviceUninitialised) {
  // Registered before Initialize, which opens the dialog and returns only after it has been
  // answered.
  plat::test::OnDialog(kRs232Dialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  ASSERT_EQ(COMPortMeasurement_Initialize(), 1);  // no file: asked, cancelled
  EXPECT_FALSE(fs::exists(root / kComPortDeviceFile));
  std::ofstream(root / kComPortDeviceFile, std::ios::binary) << kHeader + Device("G", "M", 5, 1);
  plat::test::Answer("messagebox", plat::kIdOk);
  ASSERT_EQ(COMPortMeasurement_Initialize(), 1);
  // GetDevice has to return a record for each number from 1 to 8 even when no file was accepted;
  // the loop dereferences it unchecked.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(COMPortMeasurement_GetDevice(n)->initialised, 0);
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].text.find("the append-CR flag of device 1 is not 0 or 1"), std::string::npos);
}

// Without a file start-up asks: the dialog's OK writes every record and
// opens the instruments at once; the next start asks nothing.
TEST_F(Rs232, AMissingFileIsAskedForAndWritten) {
  ASSERT_EQ(peer.Start(1, {}), "");
  plat::test::OnDialog(kRs232Dialog, [](plat::Window* dialog) {
    // Switching to device 2 and back makes the dialog store and reload records; what is typed
    // afterwards must land in record 0 and leave record 1 empty.
    plat::test::Select(plat::test::Control(dialog, kRs232Device), 1);  // device 2 first, left empty
    plat::test::Select(plat::test::Control(dialog, kRs232Device), 0);
    plat::test::Type(plat::test::Control(dialog, kRs232Description), "Gauge");
    plat::test::Type(plat::test::Control(dialog, kRs232Request), "M");
    plat::test::Click(plat::test::Control(dialog, kRs232AppendCR));
    plat::test::Select(plat::test::Control(dialog, kRs232Baud), 5);  // 19200
    plat::test::Type(plat::test::Control(dialog, kRs232Delay), "120");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  ASSERT_EQ(COMPortMeasurement_Initialize(), 1);
  ComPortDeviceFile file;
  std::string error;
  // The written file is read back through the parser, so the dialog's writer and the parser have
  // to agree on the format.
  ASSERT_TRUE(COMPortMeasurement_ParseFile(ReadAll(root / kComPortDeviceFile), &file, &error)) << error;
  EXPECT_EQ(file.count, 8);
  EXPECT_EQ(file.records[0].description, "Gauge");
  EXPECT_EQ(file.records[0].requestCommand, "M");
  EXPECT_EQ(file.records[0].appendCR, 1);
  // The script never picks a port, so COM1 is what the dialog offers for device 1 by itself.
  EXPECT_EQ(file.records[0].comPort, 1);
  EXPECT_EQ(file.records[0].lineSettings, "19200,n,8,1");
  EXPECT_EQ(file.records[0].replyDelayMs, 120);
  EXPECT_EQ(file.records[1].description, "");
  EXPECT_EQ(COMPortMeasurement_GetDevice(1)->initialised, 1);
  EXPECT_EQ(COMPortMeasurement_GetDevice(2)->initialised, 0);
  const size_t asked = plat::test::Requests().size();
  ASSERT_EQ(COMPortMeasurement_Initialize(), 1);
  EXPECT_EQ(plat::test::Requests().size(), asked);
}

// "qnZoZuza.rs232" read at start-up: a pipe there blocked the GUI thread
// for ever. Anything that is not a regular file is reported with the
// reader's message at once, and no instrument is configured.
TEST_F(Rs232, AFileNameThatIsNoRegularFileIsReportedAtOnce) {
  const fs::path path = root / kComPortDeviceFile;
  for (const qntest::Hostile kind : qntest::HostileKinds()) {
    ASSERT_TRUE(qntest::MakeHostile(path, kind)) << qntest::HostileName(kind);
    // Requests add up over the loop, so each kind is checked against the count before it: exactly
    // one more.
    const std::size_t before = plat::test::Requests().size();
    plat::test::Answer("messagebox", plat::kIdOk);
    ASSERT_EQ(COMPortMeasurement_Initialize(), 1);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(COMPortMeasurement_GetDevice(n)->initialised, 0);
    const auto requests = plat::test::Requests();
    ASSERT_EQ(requests.size(), before + 1) << qntest::HostileName(kind);
    // rfind with position 0 tests for a prefix. The reader's own message after the colon is left
    // open.
    EXPECT_EQ(requests.back().text.rfind("Error reading file " + path.string() + ": ", 0), 0u) << requests.back().text;
  }
  // Unlike remove, remove_all also clears a directory that is not empty.
  fs::remove_all(path);
}

}  // namespace
}  // namespace app::test
