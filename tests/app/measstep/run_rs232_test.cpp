// Code 49 in a run against an instrument on a socat pair that the test plays
// itself, so that every byte of the reply is the test's.
#include <unistd.h>

#include <fstream>
#include <thread>

#include "app/io/port_fixture.h"
#include "io/com_port_measurement.h"
#include "measstep/misc_fields.h"
#include "run_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;

// The reply time-out is generous: the test's own thread answers, and on a
// loaded machine it may be scheduled late; only the empty reply waits it out.
std::string DeviceLines(const std::string& description, int port) {
  return description + "\nM\n1\n" + std::to_string(port) + "\n9600,n,8,1\n3000\n";
}

class RunRs232Test : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed";
    SendToGroupOne();
    MarkOutputs();
    M().measurementCode = 49;
    M().minimumValue = 0, M().maximumValue = 100;
    MeasMiscSettings misc = ProgTbxMeas_MiscSettings(M());
    misc.device = 3;
    ProgTbxMeas_WriteMiscSettings(misc, M());
  }
  void TearDown() override {
    COMPortMeasurement_Shutdown();
    MeasRunTest::TearDown();
  }
  // Device 3 ("Gauge", request "M" with CR) on COM3.
  void Install() {
    const std::string path = In("instruments.rs232");
    std::ofstream(path, std::ios::binary) << test::kHeader + DeviceLines("", 1) + DeviceLines("", 1) +
                                                 DeviceLines("Gauge", 3);
    ASSERT_EQ(COMPortMeasurement_InitializeFrom(path), 1);
    ASSERT_EQ(COMPortMeasurement_GetDevice(3)->initialised, 1);
  }
  // One run with the test answering the request with `reply`; what the
  // program sent.
  std::string RunAnswering(test::PtyPort& port, const std::string& reply) {
    std::string request;
    std::thread instrument([&] {
      request = port.ReadUntil([](const std::string& got) { return got.find('\r') != std::string::npos; });
      port.Write(reply);
    });
    RunStep();
    instrument.join();
    return request;
  }
  std::string Line(float value, const std::string& verdict) {
    return "Gauge - RS-232/COM Port Measurement = " + Formatted(value, kKindLength) + " pixel  " + verdict;
  }
};

TEST_F(RunRs232Test, TheReplysLeadingNumberIsTheValue) {
  test::PtyPort port(folder, 3);
  ASSERT_TRUE(port.ok());
  Install();
  for (const auto& [reply, value] : std::vector<std::pair<std::string, float>>{
           {"12.345\r\n", 12.345f}, {"", 0.0f}, {"7.5" + std::string(197, 'x'), 7.5f}}) {
    SCOPED_TRACE(reply.substr(0, 10));
    EXPECT_EQ(RunAnswering(port, reply), "M \r");
    EXPECT_FLOAT_EQ(Newest().value, value);
    EXPECT_EQ(DataFileLines().back(), Line(value, "PASS"));
    EXPECT_EQ(FiredOutputs(), "pass");
  }
  EXPECT_THAT(BoxTexts(), ::testing::IsEmpty());
}

TEST_F(RunRs232Test, NoReadingGivesTheUndefinedValueAFailAndNoWord) {
  RunStep();  // nothing installed: device 3 is not initialised
  EXPECT_THAT(BoxTexts(), ElementsAre("Device #3 Not Properly Initialized."));
  EXPECT_EQ(DataFileLines().back(), Line(-99.99f, ""));
  EXPECT_FLOAT_EQ(Newest().value, -99.99f);
  EXPECT_EQ(FiredOutputs(), "fail");

  {
    test::PtyPort port(folder, 3);
    ASSERT_TRUE(port.ok());
    Install();
  }  // the far end is gone
  const size_t before = BoxTexts().size();
  RunStep();
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), before + 2);
  EXPECT_TRUE(boxes[before] == "Error writing to COM3" || boxes[before] == "Error reading from COM3")
      << boxes[before];
  EXPECT_EQ(boxes[before + 1], "An error occurred requesting data from RS-232 Device # 3");
  EXPECT_EQ(DataFileLines().back(), Line(-99.99f, ""));
  EXPECT_EQ(FiredOutputs(), "fail");
}

}  // namespace
}  // namespace app
