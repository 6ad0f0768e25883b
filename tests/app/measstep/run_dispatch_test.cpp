// The measurement step's dispatch by code and its outputs, the pass/fail
// helpers, and the measurement fields in the program file.
#include <limits>
#include <tuple>

#include "measstep/frame.h"
#include "measstep/measstep.h"
#include "measstep/sheet.h"
#include "run_fixture.h"
#include "runtime/program_file.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Names step 2 because the fixture's program has its Measurement step there. The dispatch test
// checks that this text stays absent.
constexpr const char* kNotExecutable =
    "Step 2: \"Measurement\" steps cannot be executed by this version of the program.";

using RunDispatchTest = MeasRunTest;

// Three outcomes are told apart: a code without a tool fires the fail output, 43 and 48 fire
// neither output, and 0 measures a distance within the fixture's limits of 0 to 1e6 and passes.
TEST_F(RunDispatchTest, CodesWithoutAToolFailAndEffectOnlyCodesFireNothing) {
  MarkOutputs();
  for (const auto& [code, fired] : std::vector<std::tuple<int, std::string>>{{14, "fail"},
                                                                             {15, "fail"},
                                                                             {28, "fail"},
                                                                             {29, "fail"},
                                                                             {34, "fail"},
                                                                             {37, "fail"},
                                                                             {51, "fail"},
                                                                             {-1, "fail"},
                                                                             {43, "none"},
                                                                             {48, "none"},
                                                                             {0, "pass"}}) {
    SCOPED_TRACE(code);
    M().measurementCode = code;
    RunStep();
    // Reading the outputs also clears both variables, so one code's result cannot carry over to
    // the next.
    EXPECT_EQ(FiredOutputs(), fired);
  }
  // The line finder and the edge break run (and report what they miss on the ramp).
  EXPECT_THAT(BoxTexts(), Not(Contains(kNotExecutable)));
}

TEST_F(RunDispatchTest, AProgramImageWithoutCoefficientReportsItOnceAndTheStepGoesOn) {
  // Outside a run there is no program image to ask.
  M().measurementCode = 14;
  MarkOutputs();
  // The run state is set by hand and the step called by its 0-based index, 1 for step 2, which
  // reaches the step without a program image. The state must go back to stopped afterwards.
  Session_SetRunState(kRunRunning);
  ProgTbxMeas_ExecuteMeasurementStep(1);
  Session_SetRunState(kRunStopped);
  EXPECT_THAT(BoxTexts(), ElementsAre("Error getting linear units coefficient."));
  // Code 14 still gets its usual fail output, which shows that the step continued after the
  // message.
  EXPECT_EQ(FiredOutputs(), "fail");
}

TEST_F(RunDispatchTest, PassFailHelpersIncludeTheirLimitsAndRefuseNaN) {
  ImageBuffer* pixels = App_CurrentImage();  // pixel unit: c = 1
  // Every ordered comparison with NaN is false, so a check that only looked for values outside the
  // limits would let it pass.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string text;
  for (const auto& [value, pass] :
       std::vector<std::tuple<float, int>>{{5.0f, 1}, {10.0f, 1}, {7.5f, 1}, {4.999f, 0}, {10.001f, 0}, {nan, 0}}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(ProgTbxMeas_FormatPassFail(nullptr, pixels, value, kMeasLength, {5, 10}, &text), pass);
    EXPECT_EQ(text, pass ? "PASS" : "FAIL");
  }
  EXPECT_EQ(ProgTbxMeas_FormatPassFailAtMost(nullptr, pixels, 10.0f, kMeasLength, 10.0f, &text), 1);
  EXPECT_EQ(ProgTbxMeas_FormatPassFailAtMost(nullptr, pixels, 10.001f, kMeasLength, 10.0f, &text), 0);
  // The value is held against half the limit: with 10 the bound is 5, so 5.0 passes and 5.001
  // fails.
  EXPECT_EQ(ProgTbxMeas_FormatPassFailAtMostHalf(nullptr, pixels, 5.0f, kMeasLength, 10.0f, &text), 1);
  EXPECT_EQ(ProgTbxMeas_FormatPassFailAtMostHalf(nullptr, pixels, 5.001f, kMeasLength, 10.0f, &text), 0);
  EXPECT_EQ(text, "FAIL");
  // An angle's limits are radians times the angle unit's factor.
  EXPECT_EQ(ProgTbxMeas_FormatPassFail(nullptr, pixels, 57.29578f, kMeasAngle, {0.99999f, 1.00001f}, &text), 1);
  // In degrees the upper limit is 1.00001 x 57.29578, about 57.2964, so 57.3 is just too large.
  EXPECT_EQ(ProgTbxMeas_FormatPassFail(nullptr, pixels, 57.3f, kMeasAngle, {0.99999f, 1.00001f}, &text), 0);
  UseUnits(kUnitMillimeter, kAngleRadians, 0.00001f);
  // With radians the factor is 1, so equal limits of 1 still admit exactly 1.
  EXPECT_EQ(ProgTbxMeas_FormatPassFail(nullptr, pixels, 1.0f, kMeasAngle, {1, 1}, &text), 1);
  // Length limits are in metres: 0.0004 and 0.0006 become 0.4 and 0.6 mm around the value 0.5.
  EXPECT_EQ(ProgTbxMeas_FormatPassFail(nullptr, pixels, 0.5f, kMeasLength, {0.0004f, 0.0006f}, &text), 1);
  // Without an image the coefficient is reported and taken as 1.
  Session_SetRunState(kRunRunning);
  // The unit is still millimetres here. Scaled by 1000 the limits would be 5000 and 10000 and the
  // 7 would fail, so a pass shows that the factor 1 was used.
  EXPECT_EQ(ProgTbxMeas_FormatPassFail(nullptr, nullptr, 7.0f, kMeasLength, {5, 10}, &text), 1);
  Session_SetRunState(kRunStopped);
  EXPECT_THAT(BoxTexts(), ElementsAre("Error getting linear units coefficient."));
}

// Datum numbers run from 1 to 500 and line numbers from 1 to 100, and number n is stored at index
// n - 1. Callers must test for null before writing.
TEST_F(RunDispatchTest, SlotsOutsideTheTablesAreNoneAndTheUndefinedValueIsTheOptions) {
  for (int n : {0, -1, 501}) EXPECT_EQ(ProgTbxMeas_DatumForWriting(n).record, nullptr) << n;
  for (int n : {0, 101}) EXPECT_EQ(ProgTbxMeas_LineForWriting(n).defined, nullptr) << n;
  EXPECT_EQ(ProgTbxMeas_DatumForWriting(500).record, &ProgTbx_Datums().records[499]);
  EXPECT_EQ(ProgTbxMeas_LineForWriting(100).defined, &Measure_Lines().defined[99]);
  EXPECT_FLOAT_EQ(ProgTbxMeas_UndefinedValue(), -99.99f);
  std::strcpy(ProgTbx_Options().undefinedValueText.data(), "123456789");
  // A float cannot hold 123456789 exactly. Both sides round to the same nearest value, so the
  // comparison still works.
  EXPECT_FLOAT_EQ(ProgTbxMeas_UndefinedValue(), 123456789.0f);
}

TEST_F(RunDispatchTest, AResetGivesEachDatumAndLineEntryItsOwnNumber) {
  ProgTbx_ResetStepRecord(&Step(), 0);
  // A fresh step thus refers to datums 1, 2, 3 and so on, whatever count is later chosen.
  for (int i = 0; i < kMeasMaxDatums; ++i) EXPECT_EQ(M().datumReferenceList[static_cast<size_t>(i)], i + 1);
  for (int i = 0; i < kMeasMaxLines; ++i) EXPECT_EQ(M().line1Values[static_cast<size_t>(i)], i + 1);
  EXPECT_EQ(M().measurementSetting, kMeasByRois);
  EXPECT_EQ(M().numberDatumReferences, 4);
  EXPECT_EQ(M().numberLine1Values, 1);
}

TEST_F(RunDispatchTest, DefinedUsingAndAHundredDatumNumbersSurviveSaveAndLoad) {
  M().measurementSetting = kMeasByDatums;
  M().numberDatumReferences = 100;
  // Numbers descend from 500, so no entry equals the i + 1 that a reset gives and a load that left
  // defaults in place would be noticed.
  for (int i = 0; i < 100; ++i) M().datumReferenceList[static_cast<size_t>(i)] = 500 - i;
  MeasAngleOptions angles;
  angles.quadrant = 3, angles.useDirection = 1, angles.direction = 1, angles.range = 1, angles.baseline = 1;
  ProgTbxMeas_WriteAngleOptions(angles, M());
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, In("m.prg")), 1);
  // Replaces the program in memory, so the values checked below have to come from the file.
  ProgTbx_NewProgram();
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, In("m.prg"), 0), 1);
  EXPECT_EQ(M().measurementSetting, kMeasByDatums);
  // The count must be right before the list is compared, so a mismatch stops the test here.
  ASSERT_EQ(M().numberDatumReferences, 100);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(M().datumReferenceList[static_cast<size_t>(i)], 500 - i);
  const MeasAngleOptions loaded = ProgTbxMeas_AngleOptions(M());
  EXPECT_EQ(std::tie(loaded.quadrant, loaded.useDirection, loaded.direction, loaded.range, loaded.baseline),
            std::make_tuple(3, 1, 1, 1, 1));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
}  // namespace app
