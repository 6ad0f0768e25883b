// The Datums step: the ".DTM" text itself, the file operations as a real
// run meets them (a stand-in step defines datum 1 the way a measurement
// would), and the datum management on a stage of type "None".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/motion/recording_driver.h"
#include "calibration/calibration.h"
#include "datums/datum_table.h"
#include "general_steps_fixture.h"
#include "generalsteps/datums_file.h"
#include "generalsteps/datums_step.h"
#include "generalsteps/run_hooks.h"
#include "imagecmds/imagecmds.h"
#include "motion/encoder_readout.h"
#include "stagestate/stage_model.h"
#include "platform/files.h"
#include "settings/units.h"

namespace app {
namespace {

using ::testing::ElementsAre;

// A datum line as the file format says it, written independently of the
// writer: each value "%.10f" and a blank, then CR LF. The values the tests
// use are exact in binary.
std::string Line(const DatumRecord& d) {
  // The record is read as 46 floats in a row from referenceX, so the order of its members is the
  // order of values in the file. A member added or moved there changes the format.
  const float* v = &d.referenceX;
  std::string line;
  char buffer[64];
  for (int i = 0; i < 46; ++i) {
    std::snprintf(buffer, sizeof(buffer), "%.10f ", static_cast<double>(v[i]));
    line += buffer;
  }
  return line + "\r\n";
}

// Only the found position is given. The other members keep their defaults, which the tests count
// on being zero.
DatumRecord Found(float x, float y) {
  DatumRecord d;
  d.currentX = x;
  d.currentY = y;
  return d;
}

// ---- the text ----------------------------------------------------------------

TEST(DatumsFileText, TheExampleDatumIsWrittenByteForByte) {
  DatumRecord d = Found(640.5f, 480.0f);
  d.currentStage[0] = 0.0125f;
  d.currentStage[1] = 0.003f;
  // A line is four position values, 20 values before the current stage, the 20 of the current
  // stage and two at the end: 4 + 20 + 20 + 2 = 46. The text is spelt out here instead of taken
  // from Line(), which makes it a check of its own on the order.
  std::string expected = "1\r\n0.0000000000 0.0000000000 640.5000000000 480.0000000000 ";
  for (int i = 0; i < 20; ++i) expected += "0.0000000000 ";
  expected += "0.0125000000 0.0030000000 ";
  for (int i = 0; i < 18; ++i) expected += "0.0000000000 ";
  expected += "0.0000000000 0.0000000000 \r\n";
  EXPECT_EQ(DatumsFile_Compose({d}), expected);
  // It reads back to the same floats.
  const DatumsFileRead read = DatumsFile_ParseDatums(expected, 1);
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.datums.size(), 1u);
  EXPECT_EQ(read.datums[0].currentStage[0], 0.0125f);
  EXPECT_EQ(read.datums[0].currentStage[1], 0.003f);
  EXPECT_EQ(read.datums[0].currentX, 640.5f);
}

TEST(DatumsFileText, TenDecimalsKeepTheLargestFloatsAndDropTheTiniest) {
  // FLT_MAX is a whole number, so fixed notation writes all its digits and it reads back exactly.
  // 1e-11 has its first digit after the tenth decimal and is written as zero.
  DatumRecord d = Found(FLT_MAX, -FLT_MAX);
  d.referenceX = 1e-11f;
  const DatumsFileRead read = DatumsFile_ParseDatums(DatumsFile_Compose({d}), 1);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.datums[0].currentX, FLT_MAX);
  EXPECT_EQ(read.datums[0].currentY, -FLT_MAX);
  EXPECT_EQ(read.datums[0].referenceX, 0.0f);
  // Beyond the floats: an infinity.
  std::string line = "1\n1e39 -1e39";
  // The two large numbers are values 1 and 2, and 44 zeros complete the line. Without them the
  // read would fail for being short and show nothing about the range.
  for (int i = 2; i < 46; ++i) line += " 0";
  const DatumsFileRead big = DatumsFile_ParseDatums(line, 1);
  ASSERT_TRUE(big.ok);
  EXPECT_EQ(big.datums[0].referenceX, INFINITY);
  EXPECT_EQ(big.datums[0].referenceY, -INFINITY);
}

TEST(DatumsFileText, TheCountIsTheFirstTokenOfLineOne) {
  // Leading blanks are skipped and digits are taken up to the first other character, so "12abc" is
  // 12. A word without digits gives 0 and still succeeds, while a blank first line fails even if a
  // number stands on the next. A number too large stops at INT64_MAX.
  const struct {
    const char* text;
    bool ok;
    std::int64_t count;
  } cases[] = {
      {"3\r\n", true, 3},         {"  7 extra words\n", true, 7}, {"12abc\n", true, 12},
      {"abc\n", true, 0},         {"-2\n", true, -2},             {"\r\n5\r\n", false, 0},
      {"", false, 0},             {"   \n", false, 0},            {"99999999999999999999999\n", true, INT64_MAX},
      {"4", true, 4},
  };
  for (const auto& c : cases) {
    // A start value that no case expects shows that the count is set on failure too, to 0.
    std::int64_t count = -99;
    EXPECT_EQ(DatumsFile_ParseCount(c.text, &count), c.ok) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

TEST(DatumsFileText, LinesAreReadWholeWithEitherEndAndExtrasIgnored) {
  const DatumRecord a = Found(1.5f, 2.5f), b = Found(-3.25f, 4.0f);
  std::string crlf = DatumsFile_Compose({a, b});
  // A long tail after the 46th number, an LF end and lines past the count.
  std::string text = "2 datums\n" + Line(a).substr(0, Line(a).size() - 2) + std::string(5000, ' ') + "7 8 9\n" +
                     Line(b).substr(0, Line(b).size() - 2) + "\n" + Line(a) + "garbage\n";
  // In the second text the 5000 blanks push "7 8 9" far beyond the 46th number, which catches a
  // reader with a line buffer of fixed size. Taking 2 off the size removes the CR LF, so the first
  // two datum lines can end in LF alone. The third datum line and "garbage" lie past the count of
  // 2.
  for (const std::string& t : {crlf, text}) {
    const DatumsFileRead read = DatumsFile_ParseDatums(t, 2);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.datums.size(), 2u);
    EXPECT_EQ(read.datums[0].currentX, 1.5f);
    EXPECT_EQ(read.datums[1].currentX, -3.25f);
    EXPECT_EQ(read.datums[1].currentY, 4.0f);
  }
}

TEST(DatumsFileText, MissingOrShortLinesFailTheRead) {
  const std::string line = Line(Found(1, 2));
  // Only the last value is followed by a blank and CR LF, so the search finds that one and the cut
  // leaves 45 values.
  std::string shortLine = line.substr(0, line.find("0.0000000000 \r\n")) + "\r\n";  // 45 values
  const struct {
    std::string text;
    // The caller passes the count separately, and it may be far larger than the text. With
    // INT64_MAX the read has to fail at the first missing line; making room for that many records
    // beforehand would throw.
    std::int64_t count;
  } cases[] = {
      {"2\r\n" + line, 2},                                 // a line missing
      {"1\r\n" + shortLine, 1},                            // 45 values
      {"1\r\n" + line.substr(0, 30) + "x " + line, 1},     // a word among the numbers
      {"1\r\n", 1},                                        // no datum line
      {"", 1},                                             // no line at all
      {"9223372036854775807\r\n" + line, INT64_MAX},       // a count no file holds
  };
  for (const auto& c : cases) EXPECT_FALSE(DatumsFile_ParseDatums(c.text, c.count).ok) << c.text.substr(0, 40);
  // No datums announced and none there is a good read. The step-through operation refuses such a
  // file itself.
  EXPECT_TRUE(DatumsFile_ParseDatums("0\r\n", 0).ok);
}

// ---- the file operations in a run ----------------------------------------------

class DatumsRunTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    path = In("datums.DTM");
    defined = 0;
    // Wait steps stand for the measurement that finds datum 1: the k-th
    // finds it at (100 k + 0.5, 10 k) on a stage at X k / 16 m.
    ProgTbx_SetExecutorForTest(kStepWait, [this](int, int*) {
      // The executor runs once per Wait step, so k is the order of the finds within the program.
      // Only datum 1 changes, and each find replaces the one before it.
      const int k = ++defined;
      DatumTable& t = ProgTbx_Datums();
      t.defined[0] = 1;
      t.records[0] = Nth(k);
      return 1;
    });
  }
  // The k-th find can be worked out again by a test, for instance k = 2 gives (200.5, 20) with the
  // stage at 0.125 m. These values are exact in binary and need few decimals, so the text in the
  // file can be compared byte for byte.
  static DatumRecord Nth(int k) {
    DatumRecord d = Found(100.0f * static_cast<float>(k) + 0.5f, 10.0f * static_cast<float>(k));
    d.referenceX = 1.0f;
    d.currentStage[0] = 0.0625f * static_cast<float>(k);
    d.currentAngle = 0.25f;
    return d;
  }
  // Step `index` as a Datums step doing `operation` with datum `number`.
  StepDatumsSettings& Datums(int index, int operation, int number = 1) {
    // Turns a step of the existing program into a Datums step, so it comes after Program().
    // datumsSetting2 at 1 selects the file operations; at 0 it would be datum management. `number`
    // counts from 1.
    ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
    step.kind = kStepDatums;
    StepDatumsSettings& s = step.settings.datums;
    s.datumsSetting2 = 1;
    s.datumsSourceSelector = operation;
    s.datumsDatumNumber = number;
    s.datumsFile = path;
    return s;
  }
  static void Program(int count) {
    // All steps start as Wait steps, so those that Datums() does not change find datum 1.
    MakeProgram(count, kStepWait);
    for (int i = 0; i < count; ++i)
      std::snprintf(ProgTbx_Program().steps[static_cast<size_t>(i)].name.data(), 256, "Step %d", i + 1);
  }
  std::string File() const {
    auto text = plat::ReadFile(path);
    // A marker text keeps a missing file apart from an empty one in the comparisons.
    return text ? *text : std::string("(missing)");
  }

  std::string path;
  std::atomic<int> defined{0};
};

TEST_F(DatumsRunTest, ThreeAccumulationsIntoAMissingFileKeepTheirOrder) {
  Program(6);
  for (int i : {1, 3, 5}) Datums(i, kDatumsAccumulate);
  Run();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(File(), "3\r\n" + Line(Nth(1)) + Line(Nth(2)) + Line(Nth(3)));
  // A temporary file left behind would mean that a write was not carried through.
  EXPECT_FALSE(plat::FileExists(plat::TemporaryName(path)));
}

TEST_F(DatumsRunTest, ClearFileEmptiesAFileAndCreatesNone) {
  ASSERT_TRUE(plat::WriteFile(path, "2\r\n" + Line(Nth(7)) + Line(Nth(8))));
  Program(3);
  Datums(0, kDatumsClearFile);
  Datums(2, kDatumsAccumulate);
  Run();
  // The old count of 2 and both old datums are gone, so the find in the middle step becomes the
  // first datum of a new file.
  EXPECT_EQ(File(), "1\r\n" + Line(Nth(1)));

  // A missing file stays missing, without a word.
  ASSERT_TRUE(plat::DeleteFile(path));
  Program(1);
  Datums(0, kDatumsClearFile);
  Run();
  EXPECT_FALSE(plat::FileExists(path));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DatumsRunTest, StepThroughLoadsTheAnnouncedDatumsInTurnAndAccumulateDropsTheRest) {
  ASSERT_TRUE(plat::WriteFile(path, "2\n" + Line(Nth(11)) + Line(Nth(12)) + Line(Nth(13)) + Line(Nth(14)) +
                                        Line(Nth(15))));
  // Four executions of one step-through step, each followed by a look at
  // datum 7, then an accumulation of datum 1.
  Program(4);
  Datums(0, kDatumsStepThrough, 7);
  std::vector<float> seen;
  // Replaces the fixture's finder. It notes what the step-through has just put into datum 7, index
  // 6, and defines datum 1 for the last step.
  ProgTbx_SetExecutorForTest(kStepWait, [&seen](int, int*) {
    if (ProgTbx_Datums().defined[6] == 1) seen.push_back(ProgTbx_Datums().records[6].currentX);
    // Datum 1 for the accumulation.
    ProgTbx_Datums().defined[0] = 1;
    ProgTbx_Datums().records[0] = Nth(3);
    return 1;
  });
  ProgTbx_Program().steps[2].kind = kStepJump;
  // The jump is relative: from index 2, -2 leads back to the Datums step and 1 goes on to the
  // accumulation. Passes 1 to 3 go back and the 4th goes on, which makes four executions. The
  // modulus keeps the static counter right if the test is repeated in one process.
  ProgTbx_SetExecutorForTest(kStepJump, [](int, int* jump) {
    static int passes = 0;
    *jump = ++passes % 4 == 0 ? 1 : -2;  // back to the Datums step three times
    return 1;
  });
  Datums(3, kDatumsAccumulate);
  Run();
  EXPECT_TRUE(Boxes().empty());
  // After the second announced datum the step starts again at the first: 11, 12, 11, 12.
  EXPECT_THAT(seen, ElementsAre(1100.5f, 1200.5f, 1100.5f, 1200.5f));
  // The loaded datum is the file's whole, references and angles included.
  EXPECT_EQ(ProgTbx_Datums().records[6].currentAngle, 0.25f);
  EXPECT_EQ(File(), "3\r\n" + Line(Nth(11)) + Line(Nth(12)) + Line(Nth(3)));
}

TEST_F(DatumsRunTest, AFileThatCannotBeSteppedThroughIsReportedAtTheStartAndTheStepDoesNothing) {
  const struct {
    const char* content;  // null: no file
    std::string error;
  } cases[] = {
      {"0\r\n", "contains an invalid number of values"},
      {"", "contains an invalid number of values"},
      {"\r\n", "contains an invalid number of values"},
      {"-3\r\n", "contains an invalid number of values"},
      {nullptr, "does not exist."},
  };
  for (const auto& c : cases) {
    // Removes the file of the case before, so that the null case really has none.
    plat::DeleteFile(path);
    if (c.content) { ASSERT_TRUE(plat::WriteFile(path, c.content)); }
    Program(1);
    Datums(0, kDatumsStepThrough, 7);
    // Exactly one box per run: the fault is told at the start, and the step itself adds no second
    // message when its turn comes.
    EXPECT_THAT(RunForBoxes(), ElementsAre("The datums file " + path + " " + c.error)) << c.error;
    EXPECT_NE(ProgTbx_Datums().defined[6], 1);
  }
  // A count the lines do not bear out.
  ASSERT_TRUE(plat::WriteFile(path, "3\r\n" + Line(Nth(1))));
  // The program is still the step-through from the loop's last pass. Here the count of 3 is valid
  // in itself but only one line follows, so the message is about reading and not about the number.
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error reading datums file: " + path));
  EXPECT_NE(ProgTbx_Datums().defined[6], 1);
}

TEST_F(DatumsRunTest, AnAccumulationThatCannotReadOrFindItsDatumLeavesTheFileAsItWas) {
  // Datum 1 is never defined in this run.
  Program(1);
  // The only step is the accumulation itself, so no Wait step comes before it to find datum 1.
  Datums(0, kDatumsAccumulate);
  const std::string before = "2\r\n" + Line(Nth(4)) + Line(Nth(5));
  ASSERT_TRUE(plat::WriteFile(path, before));
  EXPECT_THAT(RunForBoxes(), ElementsAre("Datum is not defined."));
  EXPECT_EQ(File(), before);

  // Line 1 announces three datums and two are there.
  Program(2);
  // Now step 0 finds the datum, so the short file is the only cause of failure. Its text must stay
  // as it was, since a rewrite would lose datums that could not be read.
  Datums(1, kDatumsAccumulate);
  ASSERT_TRUE(plat::WriteFile(path, "3\r\n" + Line(Nth(4)) + Line(Nth(5))));
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error reading datums file: " + path));
  EXPECT_EQ(File(), "3\r\n" + Line(Nth(4)) + Line(Nth(5)));
}

TEST_F(DatumsRunTest, OnlyAStepThroughOfTheFileGroupAsksTheRunToReadFiles) {
  ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
  Datums(0, kDatumsStepThrough);
  ProgTbxStepFacts facts;
  ProgTbxStep_ReadDatumsFacts(step, &facts);
  EXPECT_EQ(facts.datumFileMode, 2);
  step.settings.datums.datumsSetting2 = 0;  // "Datum Management"
  // The facts are started afresh, or the 2 from the first call could remain and hide what the
  // second one does.
  facts = ProgTbxStepFacts{};
  ProgTbxStep_ReadDatumsFacts(step, &facts);
  EXPECT_EQ(facts.datumFileMode, 0);
}

// ---- datum management --------------------------------------------------------------

class DatumManagementTest : public GeneralStepTest {
 protected:
  // The tests call ProgTbxStep_ExecuteDatums directly, so this sets up by hand what the step
  // reads: units, calibration, axis readouts, image and run state. The units are global and are
  // saved to be restored in TearDown.
  void SetUp() override {
    GeneralStepTest::SetUp();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    // Axis readouts are in millimetres from here on, while datum stage positions and the step's
    // entries are in metres. The expected values below convert between the two.
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Calibration_SetCoefficients({1e-5f, 2e-5f});  // metres per pixel
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 3;
    MotionControl_SetDriverForTest(&driver);
    App_SetFovZeroOffsets(0, 0);
    int st = 0;
    // The centre of the field comes out as half of these sizes: 1279 / 2 = 639.5 and 1023 / 2 =
    // 511.5 pixels.
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(1279, 1023, &st));
    ProgTbx_ClearDatums();
    MakeProgram(1, kStepDatums);
    StepDatumsSettings& s = Settings();
    s.datumsSetting2 = 0;  // "Datum Management"
    s.datumsSetting1 = 2;
    s.entryNumber.fill(0);
    ProgTbx_SetRunState(kRunRunning);
    // The readouts are 10, 20 and 30 mm, so a value written to the wrong axis is noticed.
    for (int a = 0; a < 3; ++a) MotionControl_StoreAxisPosition(a, 10.0f * static_cast<float>(a + 1));
  }
  void TearDown() override {
    ProgTbx_SetRunState(kRunStopped);
    // The driver is a member of this fixture, so the global pointer to it must be cleared before
    // the fixture is destroyed.
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    Units_SetUnits(linearUnit, angleUnit);
    App_SetFovZeroOffsets(0, 0);
    ProgTbx_ClearDatums();
    GeneralStepTest::TearDown();
  }
  static StepDatumsSettings& Settings() { return ProgTbx_Program().steps[0].settings.datums; }
  // Returns a reference into the global table, so a test sees the step's changes through it. The
  // reference values and angles get distinct numbers, which lets a test show that they were left
  // alone.
  static DatumRecord& Define(int number, float x, float y, float stageX, float stageY) {
    ProgTbx_Datums().defined[static_cast<size_t>(number - 1)] = 1;
    DatumRecord& d = ProgTbx_Datums().records[static_cast<size_t>(number - 1)];
    d = Found(x, y);
    d.referenceX = 5, d.referenceY = 6, d.referenceAngle = 0.5f, d.currentAngle = 0.75f;
    d.referenceStage[0] = 0.007f;
    d.currentStage[0] = stageX, d.currentStage[1] = stageY;
    return d;
  }

  RecordingDriver driver;
  int linearUnit = 0, angleUnit = 0;
};

TEST_F(DatumManagementTest, TheSelectedAxisReadsTheGivenValueWithTheDatumAtTheCentreOfTheField) {
  DatumRecord& d = Define(2, 100.0f, 200.0f, 0.001f, 0.002f);
  DatumRecord& other = Define(3, 1.0f, 2.0f, 0.004f, 0.005f);
  Settings().entryNumber[0] = 1;  // X only
  Settings().entryValue[0] = 0.0125;
  // Y has a value but is not selected, so the step must ignore it: the Y readout stays 20 and the
  // datum's Y stays as defined.
  Settings().entryValue[1] = 0.5;
  ProgTbxStep_ExecuteDatums(0);
  EXPECT_TRUE(Boxes().empty());
  // 12.5 + (10 - 1) - (639.5 - 100) px x 0.01 mm.
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), 16.105f, 1e-4);
  EXPECT_EQ(MotionControl_GetAxisPosition(1), 20.0f);
  EXPECT_NEAR(ProgTbx_ProgramAxisPositions()[0], 16.105f, 1e-4);
  EXPECT_EQ(ProgTbx_ProgramAxisPositions()[1], 20.0f);
  // The datum is also redefined: its image X becomes the centre and its stage X the value entered,
  // while its Y and its references stay.
  EXPECT_EQ(d.currentX, 639.5f);
  EXPECT_EQ(d.currentY, 200.0f);
  EXPECT_EQ(d.currentStage[0], 0.0125f);
  EXPECT_EQ(d.currentStage[1], 0.002f);
  EXPECT_EQ(d.referenceX, 5.0f);
  EXPECT_EQ(d.referenceStage[0], 0.007f);
  EXPECT_EQ(d.referenceAngle, 0.5f);
  EXPECT_EQ(d.currentAngle, 0.75f);
  // The other datum's X moves with the readout: (4 + 6.105) mm.
  EXPECT_NEAR(other.currentStage[0], 0.010105f, 1e-7);
  EXPECT_EQ(other.currentStage[1], 0.005f);
  EXPECT_EQ(other.currentX, 1.0f);
}

TEST_F(DatumManagementTest, BothAxesAtTheFieldsZeroOffsetsFollowTheAxisDirections) {
  DatumRecord& d = Define(2, 600.0f, 500.0f, 0.0f, 0.0f);
  // The target is the centre moved by these offsets: 639.5 + 10 = 649.5 and 511.5 - 5 = 506.5.
  App_SetFovZeroOffsets(10.0f, -5.0f);
  // With the Y direction reversed, the pixel term changes its sign and is added where X subtracts
  // it.
  MotionControl_SetAxisDirectionFlag(1, 0);  // Y against the image
  Settings().entryNumber[0] = Settings().entryNumber[1] = 1;
  Settings().entryValue[0] = 0.002;
  Settings().entryValue[1] = -0.001;
  Settings().datumsSetting3 = 1;
  ProgTbxStep_ExecuteDatums(0);
  // Set back before the first ASSERT, which would leave the test at once if it failed.
  MotionControl_SetAxisDirectionFlag(1, 1);
  ASSERT_EQ(MotionControl_GetAxisDirectionSign(1), 1.0f);
  EXPECT_EQ(d.currentX, 649.5f);
  EXPECT_EQ(d.currentY, 506.5f);
  // X: 2 + 10 - (49.5 px x 0.01 mm); Y: -1 + 20 + (6.5 px x 0.02 mm).
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), 11.505f, 1e-4);
  EXPECT_NEAR(MotionControl_GetAxisPosition(1), 19.13f, 1e-4);
  // The third axis was not selected and keeps its readout.
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 30.0f);
  EXPECT_EQ(d.currentStage[0], 0.002f);
  EXPECT_EQ(d.currentStage[1], -0.001f);
}

TEST_F(DatumManagementTest, AnUndefinedDatumChangesNothing) {
  Settings().entryNumber[0] = 1;
  Settings().entryValue[0] = 0.0125;
  // 2 is an ordinary number that nothing has defined. 0 would become index -1, so the number has
  // to be checked before the table is read.
  for (int number : {2, 0, 501}) {
    Settings().datumsSetting1 = number;
    plat::test::Answer("messagebox", 1);
    // The boxes add up over the passes, so each pass compares with the count it started from.
    const size_t before = BoxTexts().size();
    ProgTbxStep_ExecuteDatums(0);
    ASSERT_EQ(BoxTexts().size(), before + 1) << number;
    EXPECT_EQ(BoxTexts().back(), "Datum is not defined.") << number;
    EXPECT_EQ(MotionControl_GetAxisPosition(0), 10.0f) << number;
  }
}

}  // namespace
}  // namespace app
