// Encoder counters on the counter boards, and analog input and output.
#include <gmock/gmock.h>

#include <cmath>

#include "fixture.h"
#include "io/analog_input.h"
#include "io/board_library.h"
#include "io/daq_board.h"
#include "platform/numbers.h"

namespace app::test {
namespace {

class CountersTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    // Without the library the counter functions do nothing, so a failed load has to stop the test
    // here.
    ASSERT_EQ(DigitalIO_LoadCbwLibrary(nullptr), 1);
    DAQBoard_ClearTables();
  }
};

TEST_F(CountersTest, PciCountsAreTwentyFourBitTwosComplement) {
  // The last two numbers are the board and the channel. PCI channels count from 0 but the board's
  // counters from 1, so channel 2 is read from counter 3.
  DAQBoard_SetAxisEncoder(0, {1, 3, 2});
  // Values from 8388608 (2^23) up are negative and have 2^24 taken off: 16777215 - 16777216 = -1.
  // 8388607 is the largest positive count and stays as it is.
  const struct {
    uint32_t raw;
    int count;
  } cases[] = {{16777215u, -1}, {8388608u, -8388608}, {8388607u, 8388607}, {0u, 0}};
  for (const auto& c : cases) {
    sim.setCounter(3, 3, c.raw);  // channel 2 is counter 3
    DigitalIO_ReadPciQuadCount(nullptr, 0);
    EXPECT_EQ(DAQBoard_GetEncoderCount(0), c.count) << c.raw;
  }
  // A failed read keeps the count and says which channel.
  DigitalIO_ReadPciQuadCount(nullptr, 0);
  // The last case left the count at 0. If the failed read were stored, the count would become 77.
  sim.setCounter(3, 3, 77);
  sim.fail("cbCIn32", 1);
  plat::test::Answer("messagebox", 1);
  DigitalIO_ReadPciQuadCount(nullptr, 0);
  EXPECT_EQ(DAQBoard_GetEncoderCount(0), 0);
  ASSERT_EQ(plat::test::Requests().size(), 1u);
  // The message names the counter number, 3, and not the zero-based channel 2.
  EXPECT_EQ(plat::test::Requests()[0].text, "Error reading channel3 encoder.");
  EXPECT_EQ(plat::test::Requests()[0].caption, "Quadrature decoder board error");
}

TEST_F(CountersTest, PciConfigurationLoadsThePrescalerAndCounters) {
  DAQBoard_SetAxisEncoder(1, {1, 0, 1});
  DigitalIO_ConfigurePciQuadChannel(nullptr, 1);
  EXPECT_EQ(sim.callCount("cbC7266Config"), 1);
  EXPECT_EQ(sim.callCount("cbCLoad32"), 1);
  DigitalIO_LoadPciQuadCount(nullptr, 1, 1234);
  DigitalIO_ReadPciQuadCount(nullptr, 1);
  // The count comes back through the simulator's counter, so loading and reading must address the
  // same one.
  EXPECT_EQ(DAQBoard_GetEncoderCount(1), 1234);
  sim.fail("cbC7266Config", 2);
  plat::test::Answer("messagebox", 1);
  DigitalIO_ConfigurePciQuadChannel(nullptr, 1);
  EXPECT_EQ(plat::test::Requests().back().text,
            "Error configuring channel2 quadrature decoder (used to read the encoder values).");
  // The two loads are the prescaler of the first configuration and the count of 1234. A third
  // would mean that the failed configuration went on.
  EXPECT_EQ(sim.callCount("cbCLoad32"), 2) << "no prescaler after a failed configuration";
}

TEST_F(CountersTest, UsbCountsAddTheSoftwareOffset) {
  DAQBoard_SetAxisEncoder(2, {1, 1, 5});
  DigitalIO_ConfigureUsbQuadChannel(nullptr, 2);
  DigitalIO_SetUsbQuadCount(nullptr, 2, 100);
  // Setting the count clears the counter and keeps 100 in software. The raw value 0xFFFFFFFF is -1
  // as a signed 32-bit number, so the read gives 100 - 1 = 99.
  sim.setCounter(1, 5, 0xFFFFFFFFu);
  DigitalIO_ReadUsbQuadCount(nullptr, 2);
  EXPECT_EQ(DAQBoard_GetEncoderCount(2), 99);
  sim.fail("cbCClear", 3);
  plat::test::Answer("messagebox", 1);
  DigitalIO_SetUsbQuadCount(nullptr, 2, 5);
  // USB channels are used and reported unshifted: channel 5 is counter 5.
  EXPECT_EQ(plat::test::Requests().back().text, "Error clearing channel 5");
  EXPECT_EQ(plat::test::Requests().back().caption, "USB Quadrature decoder device error");
  DigitalIO_ReadUsbQuadCount(nullptr, 2);
  // The counter still reads -1, so 99 means the offset is still 100. Had the new value been taken
  // despite the failed clear, the count would be 4.
  EXPECT_EQ(DAQBoard_GetEncoderCount(2), 99) << "the offset was kept";
}

TEST_F(CountersTest, ChannelsOutOfRangeAndNoLibraryDoNothing) {
  DAQBoard_SetAxisEncoder(0, {1, 0, 4});  // PCI channels are 0-3
  DAQBoard_SetAxisEncoder(1, {0, 0, 0});  // no encoder
  // Axes 0 and 1 have unusable table entries, while -1 and 20 are bad axis numbers that must not
  // be used to index the table.
  for (int axis : {0, 1, -1, 20}) {
    DigitalIO_ConfigurePciQuadChannel(nullptr, axis);
    DigitalIO_ReadPciQuadCount(nullptr, axis);
  }
  EXPECT_EQ(sim.callCount("cbCIn32") + sim.callCount("cbC7266Config"), 0);
  // Axis 0 now has a valid entry, so the freed library is the only reason left for no read. The
  // fixture made its own load and does not free it, which keeps the sim functions callable.
  DAQBoard_SetAxisEncoder(0, {1, 0, 0});
  DigitalIO_FreeCbwLibrary(nullptr);
  DigitalIO_ReadPciQuadCount(nullptr, 0);
  DigitalIO_ReadUsbQuadCount(nullptr, 0);
  EXPECT_EQ(sim.callCount("cbCIn32"), 0);
}

// ---- analog ------------------------------------------------------------------------

class AnalogTest : public IoTest {
 protected:
  void TearDown() override {
    // The analog configuration outlives a test, so an empty one is put back.
    AnalogInput_SetConfig({});
    IoTest::TearDown();
  }
};

TEST_F(AnalogTest, WithoutABoardNothingIsReadOrConverted) {
  AnalogInput_SetConfig({});
  EXPECT_EQ(AnalogInput_Initialize(), 0);
  // The odd starting values 1234 and 7 show that a refused call leaves its output argument
  // untouched.
  int raw = 1234;
  EXPECT_EQ(AnalogInput_ReadChannel(0, &raw), 0);
  EXPECT_EQ(raw, 1234);
  float volts = 7.0f;
  AnalogInput_ToVoltage(100, &volts);
  EXPECT_EQ(volts, 7.0f);
}

TEST_F(AnalogTest, RawReadingsBecomeVoltsOverTheConfiguredRange) {
  AnalogInput_SetConfig({kAnalogPciDas08, 2, 1, 12, -10.0f, 10.0f});
  ASSERT_EQ(AnalogInput_Initialize(), 1);
  sim.setAnalogIn(2, 3, 4095);
  int raw = 0;
  ASSERT_EQ(AnalogInput_ReadChannel(3, &raw), 1);
  EXPECT_EQ(raw, 4095);
  // Volts are low + raw * (high - low) / 2^bits. For 4095 that is -10 + 4095 * 20 / 4096 =
  // 9.995117, so the top reading stays one step short of 10 V.
  const struct {
    int raw;
    double volts;
  } cases[] = {{0, -10.0}, {2048, 0.0}, {4095, 9.995117}};
  for (const auto& c : cases) {
    float volts = 99;
    AnalogInput_ToVoltage(c.raw, &volts);
    EXPECT_NEAR(volts, c.volts, 1e-5) << c.raw;
    // Comparing the printed text also catches a tiny negative result, which would show as "-0.000"
    // at mid-scale.
    EXPECT_EQ(plat::FormatC("%.3f", volts), plat::FormatC("%.3f", c.volts));
  }
  sim.fail("DioBoard_AnalogIn", 4);
  raw = 5;
  EXPECT_EQ(AnalogInput_ReadChannel(3, &raw), 0);
  EXPECT_EQ(raw, 5);
}

TEST_F(AnalogTest, AnOutputWritesItsShareOfTheFullScaleClamped) {
  AnalogInput_SetConfig({kAnalogUsb1208LS, 1, 0, 12, 0.0f, 5.0f});
  ASSERT_EQ(AnalogInput_Initialize(), 1);
  // The value is a fraction of full scale, not volts. Half gives 2048, -1 is raised to 0 and 2 is
  // lowered to 4095, the largest 12-bit number. NaN compares false with both limits, so it needs
  // its own case, and 0 is written.
  for (float v : {0.5f, -1.0f, 2.0f, NAN}) EXPECT_EQ(AnalogOutput_SetChannelValue(nullptr, 0, v), 1);
  EXPECT_EQ(sim.Log().size(), 4u);
  const std::vector<std::string> log = sim.Log();
  const char* expected[] = {"analog 1 0 2048", "analog 1 0 0", "analog 1 0 4095", "analog 1 0 0"};
  // The last word of a log line is its time, which varies and is cut off.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(log[i].substr(0, log[i].rfind(' ')), expected[i]);
}

TEST_F(AnalogTest, TheFileIsReadAndABadOneSaysWhy) {
  const fs::path ai = root / "qnZoZuza.ai";
  const std::string header = "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n";
  // The lines after the header follow the order of the configuration's fields, with 16 bits and
  // then the low and high volts.
  WriteFile(ai, header + "2\r\n1\r\n1\r\n16\r\n0.0\r\n5.0\r\n");
  EXPECT_EQ(AnalogInput_ReadConfigFrom(ai.string()), 1);
  EXPECT_EQ(AnalogInput_GetConfig().bits, 16);
  EXPECT_EQ(AnalogInput_GetConfig().highVolts, 5.0f);
  // The low limit 5 is above the high limit -5. The error box comes first and then the dialog, so
  // both are scripted before the call.
  WriteFile(ai, header + "1\r\n0\r\n1\r\n12\r\n5\r\n-5\r\n");
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog("Analog Input Configuration",
                       [](plat::Window* d) { plat::test::Click(plat::test::Control(d, plat::kIdCancel)); });
  EXPECT_EQ(AnalogInput_ReadConfigFrom(ai.string()), 0) << "Cancel ends the start-up";
  EXPECT_THAT(plat::test::Requests().back().text, ::testing::HasSubstr("voltage range"));
  // Header and "0": nothing configured, nothing asked.
  WriteFile(ai, header + "0\r\n");
  EXPECT_EQ(AnalogInput_ReadConfigFrom(ai.string()), 1);
  EXPECT_EQ(AnalogInput_GetConfig().board, kAnalogNone);
}

}  // namespace
}  // namespace app::test
