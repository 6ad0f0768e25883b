// The corrected encoder read-out against the counter board's simulator:
// counts, directions, the order of the corrections on a read, the count a
// set or zero loads, and what it does with channels the board lacks.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "readout_fixture.h"

namespace app {
namespace motiontest {
namespace {

// Puts known counts on a simulated counter board, reads the axis positions back in millimetres and
// compares them with expected values. Outside the test of tiny scales one count is 0.001 mm, so
// 2000 counts are 2.0 mm before corrections. Tests of set and zero go the other way: they ask for
// a position, look at the count loaded on the board, then read again to see which corrections the
// load took back. kTol covers float rounding in corrected positions.
constexpr float kTol = 1e-4f;  // mm

TEST_F(EncoderReadout, StartUpGivesTheBoardEveryEncoderAxisAndConfiguresItsChannel) {
  MotionControl_AxisRecord(1).hasEncoder = 0;
  Start();
  EXPECT_EQ(sim.callCount("cbC7266Config"), 2);
  Start();  // once
  EXPECT_EQ(sim.callCount("cbC7266Config"), 2);
  SetCount(2, 1234);
  EXPECT_FLOAT_EQ(Read(2), 1.234f);
  EXPECT_EQ(MotionControl_GetEncoderBoardCount(2), 1234.0f);
}

TEST_F(EncoderReadout, NothingStartsWithoutHardwareBoardOrEncoderAxis) {
  // Each pass takes away one condition and keeps the other two: the hardware at 0, the board at 1,
  // the encoders of all three axes at 2.
  for (int c = 0; c < 3; ++c) {
    MotionControlConfig& config = MotionControl_Config();
    config.hardwarePresent = c == 0 ? 0 : 1;
    config.encoderBoardPresent = c == 1 ? 0 : 1;
    for (int axis = 0; axis < 3; ++axis) MotionControl_AxisRecord(axis).hasEncoder = c == 2 ? 0 : 1;
    Start();
    SetCount(0, 500);
    // The board holds 500 counts, which would read as 0.5; getting the stored 7.0 back shows that
    // the read left the position alone.
    MotionControl_StoreAxisPosition(0, 7.0f);
    EXPECT_EQ(Read(0), 7.0f) << "case " << c;
    EXPECT_EQ(sim.callCount("cbC7266Config") + sim.callCount("cbCIn32"), 0) << "case " << c;
  }
}

TEST_F(EncoderReadout, PciCountsAreTwentyFourBitSigned) {
  Start();
  // 16777215 is 2^24 - 1, all 24 bits set, which as a signed number is -1 count; 8388607 is 2^23 -
  // 1, the highest positive one.
  SetRaw(2, 16777215u);
  EXPECT_FLOAT_EQ(Read(2), -0.001f);
  SetRaw(2, 8388607u);
  // At 8388 mm neighbouring floats lie about 0.001 mm apart, so kTol would be finer than the value
  // can be held.
  EXPECT_NEAR(Read(2), 8388.607f, 1e-3f);
}

TEST_F(EncoderReadout, DirectionFlagsComeFromTheAxisFile) {
  // Line one is X's flag, line two Y's. 0 and -1 give a sign of -1, 1 gives +1, and a missing line
  // or file leaves +1.
  const struct {
    const char* file;  // nullptr: no file
    float x, y;
  } cases[] = {
      {nullptr, 1.0f, 1.0f}, {"0\r\n", -1.0f, 1.0f}, {"1\n0\n", 1.0f, -1.0f}, {"  -1 \n 1\n", -1.0f, 1.0f},
      {"0\n0\n", -1.0f, -1.0f},
  };
  for (const auto& c : cases) {
    MotionControl_ResetEncoderBoardReadoutForTest();
    std::filesystem::remove(root / "qnZoZuza.axp");
    if (c.file != nullptr) WriteRootFile("qnZoZuza.axp", c.file);
    MotionControl_LoadAxisDirections();
    const char* name = c.file != nullptr ? c.file : "(none)";
    EXPECT_EQ(MotionControl_GetAxisDirectionSign(0), c.x) << name;
    EXPECT_EQ(MotionControl_GetAxisDirectionSign(1), c.y) << name;
    EXPECT_EQ(MotionControl_GetAxisDirectionSign(2), 1.0f) << name;
  }
  // The sign turns the reading; Z keeps its own whatever the file says.
  Start();
  SetCount(0, 2000);
  SetCount(2, 3000);
  EXPECT_FLOAT_EQ(Read(0), -2.0f);
  EXPECT_FLOAT_EQ(Read(2), 3.0f);
}

TEST_F(EncoderReadout, XTakesSquarenessAndSkewOnlyWithTheXYPair) {
  // In the pair row X reads 12.2 / 1.01, about 12.08 mm. In the other two Y has a count as well,
  // but one condition for using it fails, so X keeps its plain 10 mm.
  MotionControl_Skew().squareness = 0.01f;
  MotionControl_Skew().sine = 0.1f;
  MotionControl_Skew().active = 1;
  const struct {
    const char* name;
    int axisCount, yEncoder;
    float x;
  } cases[] = {
      {"one axis", 1, 1, 10.0f},
      {"Y without encoder", 3, 0, 10.0f},
      // (10 + 0.01 * 20 + 0.1 * 20) / (1 + 0.01)
      {"pair", 3, 1, (10.0f + 0.2f + 2.0f) / 1.01f},
  };
  for (const auto& c : cases) {
    MotionControl_ResetEncoderBoardReadoutForTest();
    MotionControl_Config().axisCount = c.axisCount;
    MotionControl_AxisRecord(1).hasEncoder = c.yEncoder;
    Start();
    SetCount(0, 10000);
    SetCount(1, 20000);
    EXPECT_NEAR(Read(0), c.x, kTol) << c.name;
  }
}

TEST_F(EncoderReadout, ZxyTermUsesZWithoutTheNonlinearFactor) {
  // Z alone has a table: scale 0.999 over its first 0.1 m.
  ASSERT_EQ(MotionControl_ReadNzoZuzaarCorrectionText("1\n0\n0\n1\n2\n0 0\n0.1 0.1001\n").message, nullptr);
  ASSERT_EQ(MotionControl_ReadZxyPerpendicularityText("0.01\n0.02\n"), 1);
  Start();
  SetCount(0, 0);
  SetCount(1, 0);
  SetCount(2, 50000);  // 50 mm
  EXPECT_NEAR(Read(2), 50.0f * 0.999f, kTol) << "Z: the factor, no ZXY term";
  // sin(0.01) * 50 is 0.49999 mm. Had the term used Z's corrected 49.95 mm it would be 0.49949, a
  // gap of five times kTol, so the check tells the two apart.
  EXPECT_NEAR(Read(0), std::sin(0.01f) * 50.0f, kTol);
  EXPECT_NEAR(Read(1), std::sin(0.02f) * 50.0f, kTol);
  // With only two axes there is no Z to correct by.
  MotionControl_Config().axisCount = 2;
  EXPECT_NEAR(Read(0), 0.0f, kTol);
}

TEST_F(EncoderReadout, ZeroingXLoadsTheCountThatReadsZero) {
  MotionControl_Skew().squareness = 0.001f;
  Start();
  SetCount(0, 5000);
  SetCount(1, 20000);
  Read(1);
  Read(0);
  // Y stands at 20 mm, so squareness adds 0.02 mm to X. X reads zero only if the board holds -20
  // counts: -0.02 + 0.02 = 0.
  MotionControl_ZeroEncoderBoardAxis(0);
  // floor((0 - 0.001 * 20) / 0.001 + 0.5)
  EXPECT_EQ(BoardCount(0), -20);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.0f);
  EXPECT_NEAR(Read(0), 0.0f, kTol);

  // With the ZXY correction on, the Z term is taken off too.
  ASSERT_EQ(MotionControl_ReadZxyPerpendicularityText("0.01\n0\n"), 1);
  SetCount(2, 30000);
  Read(2);
  MotionControl_ZeroEncoderBoardAxis(0);
  // -0.02 - 0.299995 mm is -319.995 counts, which rounds to -320; the read that follows is then
  // off by about 0.000005 mm, well inside kTol.
  EXPECT_EQ(BoardCount(0), static_cast<int>(std::floor((-0.02 - std::sin(0.01) * 30.0) / 0.001 + 0.5)));
  EXPECT_NEAR(Read(0), 0.0f, kTol);
}

TEST_F(EncoderReadout, SettingYWithAdjustXKeepsXOnThePart) {
  MotionControl_Skew().squareness = 0.001f;
  Start();
  SetCount(0, 10000);
  SetCount(1, 20000);
  Read(1);
  Read(0);
  const float x = MotionControl_GetAxisPosition(0);
  // Y goes from 20 to 5 mm, the two positions passed here, and X's squareness term shrinks by
  // 0.015 mm. The stored X drops from 10.02 to 10.005 at once, and a later read agrees: 10 + 0.001
  // * 5.
  MotionControl_SetEncoderBoardAxisPosition(1, 5.0f, 20.0f, 1);
  EXPECT_EQ(BoardCount(1), 5000);
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), x - 0.001f * (20.0f - 5.0f), kTol);
  EXPECT_NEAR(Read(0), x - 0.001f * 15.0f, kTol);
  EXPECT_NEAR(Read(1), 5.0f, kTol);

  // Without the flag X stays as it was.
  const int xCount = BoardCount(0);
  MotionControl_SetEncoderBoardAxisPosition(1, 8.0f, 5.0f, 0);
  EXPECT_EQ(BoardCount(0), xCount);
}

TEST_F(EncoderReadout, SetDoesNotInvertTheSignedLinearCorrectionOrTheSkew) {
  ASSERT_EQ(MotionControl_ReadLinearErrorCorrectionText(
                "Quarnel(r) ZoZuza\nLEC File\n11.62\n0\n0\n1 1.001\n")
                .message,
            nullptr);
  Start();
  // Loading divides by the resolution alone, 10 / 0.001 = 10000 counts, while the read multiplies
  // by the 1.001 as well and so gives 10.01.
  MotionControl_SetEncoderBoardAxisPosition(2, 10.0f, 0.0f, 0);
  EXPECT_EQ(BoardCount(2), 10000);
  EXPECT_NEAR(Read(2), 10.01f, kTol) << "the residue of the signed correction";

  MotionControl_Skew().sine = 0.1f;
  MotionControl_Skew().active = 1;
  // Y at 0 adds nothing to X, which leaves the divisor 1 + 0.1 * 0.1 = 1.01 as the skew's effect.
  SetCount(1, 0);
  MotionControl_SetEncoderBoardAxisPosition(0, 10.0f, 0.0f, 0);
  EXPECT_NEAR(Read(0), 10.0f / 1.01f, kTol) << "the residue of the skew";
}

TEST_F(EncoderReadout, SetScalesBackThroughTheNonlinearFactorAndTinyScalesLoadZero) {
  ASSERT_EQ(MotionControl_ReadNzoZuzaarCorrectionText("1\n0\n0\n1\n2\n0 0\n0.1 0.1001\n").message, nullptr);
  Start();
  // 49.95 / 0.999 is 50 mm, or 50000 counts; float rounding may shift the load by one count, so
  // the checks allow for it.
  MotionControl_SetEncoderBoardAxisPosition(2, 49.95f, 0.0f, 0);
  EXPECT_NEAR(BoardCount(2), 50000, 1);
  EXPECT_NEAR(Read(2), 49.95f, 2e-3f);

  // 5 / 1e-15 is 5e15 counts, far more than a 32-bit counter holds. The load falls back to 0 while
  // the stored position still takes the 5 mm.
  MotionControl_AxisRecord(2).encoderResolution = 1e-15;
  MotionControl_SetEncoderBoardAxisPosition(2, 5.0f, 0.0f, 0);
  EXPECT_EQ(BoardCount(2), 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 5.0f);
}

TEST_F(EncoderReadout, AnAxisWithoutEncoderTakesTheSetValue) {
  MotionControl_AxisRecord(2).hasEncoder = 0;
  Start();
  const int loads = sim.callCount("cbCLoad32");
  MotionControl_SetEncoderBoardAxisPosition(2, 3.5f, 0.0f, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 3.5f);
  EXPECT_EQ(sim.callCount("cbCLoad32"), loads);
  MotionControl_ReadCorrectedAxisPosition(2, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 3.5f);
}

TEST_F(EncoderReadout, AChannelOffTheBoardIsNeverReadOrLoaded) {
  MotionControl_AxisRecord(2).encoderChannel = 4;  // PCI channels are 0-3
  Start();
  EXPECT_EQ(sim.callCount("cbC7266Config"), 2);
  const int reads = sim.callCount("cbCIn32"), loads = sim.callCount("cbCLoad32");
  MotionControl_SetEncoderBoardAxisPosition(2, 3.0f, 0.0f, 0);
  EXPECT_EQ(Read(2), 0.0f) << "the count stays";
  EXPECT_EQ(sim.callCount("cbCIn32"), reads);
  EXPECT_EQ(sim.callCount("cbCLoad32"), loads);
}

TEST_F(EncoderReadout, AFailedReadKeepsTheLastCount) {
  Start();
  SetCount(2, 4000);
  EXPECT_FLOAT_EQ(Read(2), 4.0f);
  SetCount(2, 9000);
  sim.fail("cbCIn32", 1);
  plat::test::Answer("messagebox", 1);
  EXPECT_FLOAT_EQ(Read(2), 4.0f);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error reading channel3 encoder.");
  sim.fail("cbCIn32", 0);
  EXPECT_FLOAT_EQ(Read(2), 9.0f);
}

TEST_F(EncoderReadout, UsbBoardCountsFromTheLoadedOffset) {
  MotionControl_Config().encoderBoardKind = 1;
  Start();
  EXPECT_EQ(sim.callCount("cbCConfigScan"), 3);
  // The set leaves 2500 counts to be added to the counter: 2500 + 100 = 2600 counts, or 2.6 mm.
  MotionControl_SetEncoderBoardAxisPosition(2, 2.5f, 0.0f, 0);
  sim.setCounter(0, 2, 100);  // USB channel c is counter c
  EXPECT_FLOAT_EQ(Read(2), 2.6f);
}

TEST_F(EncoderReadout, ReadsAndSetsFromSeveralThreadsStayWhole) {
  Start();
  SetCount(0, 1000);
  SetCount(1, 2000);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    // do-while makes at least one read certain even if stop is set before the thread gets going;
    // the last check needs X to have been read.
    do MotionControl_ReadCorrectedAxisPosition(0, 0);
    while (!stop.load());
  });
  for (int i = 0; i < 200; ++i) {
    MotionControl_ReadCorrectedAxisPosition(1, 0);
    EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(1), 2.0f);
  }
  stop = true;
  reader.join();
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 1.0f);
}

TEST_F(EncoderReadout, ZxyFileErrorsNameTheFile) {
  const std::string path = (root / "qnZoZuza.zxyper").string();
  MotionControl_LoadZxyPerpendicularity();  // no file, no box
  EXPECT_EQ(MotionControl_IsZxyPerpendicularityOn(), 0);
  WriteRootFile("qnZoZuza.zxyper", "0.5\n");
  plat::test::Answer("messagebox", 1);
  MotionControl_LoadZxyPerpendicularity();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error reading file \"" + path + "\"");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(MotionControl_IsZxyPerpendicularityOn(), 0);
  float dx = 7.0f, dy = 7.0f, dz = 7.0f;
  MotionControl_GetZxyPerpendicularityCorrection(10.0f, &dx, &dy, &dz);
  EXPECT_EQ(dx + dy + dz, 21.0f) << "off: the outputs stay";
  WriteRootFile("qnZoZuza.zxyper", "0.5\n-0.25\n");
  MotionControl_LoadZxyPerpendicularity();
  EXPECT_EQ(MotionControl_IsZxyPerpendicularityOn(), 1);
  // The outputs still hold 7, so the zero in dz shows that a correction in force writes all three.
  MotionControl_GetZxyPerpendicularityCorrection(10.0f, &dx, &dy, &dz);
  EXPECT_FLOAT_EQ(dx, std::sin(0.5f) * 10.0f);
  EXPECT_FLOAT_EQ(dy, std::sin(-0.25f) * 10.0f);
  EXPECT_EQ(dz, 0.0f);
}

TEST_F(EncoderReadout, DiagnosticsSayWhatIsActive) {
  plat::test::Answer("messagebox", 1);
  MotionControl_ShowDiagnostics(nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Motion Control: Diagnostics");
  EXPECT_EQ(Boxes()[0].text, "2D XY Stage Map not active.\n\nAdvanced LEC not active.");
  ASSERT_EQ(MotionControl_ReadLinearErrorCorrectionText("Quarnel(r) ZoZuza\nLEC File\n12\n0\n0\n0\n").message,
            nullptr);
  EXPECT_EQ(MotionControl_DiagnosticsText(), "2D XY Stage Map not active.\n\nAdvanced LEC active.");
}

}  // namespace
}  // namespace motiontest
}  // namespace app
