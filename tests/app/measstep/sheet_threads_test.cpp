// The Threads page driven as a programmer does: what it enables by the rows
// switched on, how it captions the datums, the numbers it brings into range
// and the tolerances it checks.
#include "measstep/ids_threads.h"
#include "measstep/thread_settings.h"
#include "sheet_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

bool Enabled(plat::Window* control) { return plat::test::IsEnabled(control); }

// Keeps no copy of the thread settings. They are unpacked from the step's record when asked for
// and packed back on writing, so a test sees what the sheet really stored.
class ThreadsSheetTest : public MeasSheetTest {
 protected:
  // Returns a separate copy: changing it has no effect on the step until it is passed to
  // SetThreads.
  static MeasThreadSettings Threads() { return ProgTbxMeas_ThreadSettings(M()); }
  static void SetThreads(const MeasThreadSettings& t) { ProgTbxMeas_WriteThreadSettings(t, M()); }
};

// Enabling goes in two stages: choosing the tool frees the rows' check boxes, and checking a row
// frees its tolerance fields.
TEST_F(ThreadsSheetTest, SelectingTheToolEnablesItsRowsAndOneROI) {
  M().measurementCode = 0;
  // Begins with four ROIs so that the reduction to the single one the tool takes can be seen.
  M().numberRegionsInterest = 4;
  // Every flag starts as the opposite of what is expected, so a callback that stops early cannot
  // pass.
  bool rowBefore = true, rowAfter = false, minimumOff = true, minimumOn = false, registration = false;
  std::string caption;
  Run([&](plat::Window* sheet) {
    // The step has code 0, not the Threads code 50, so the page has to be brought up by hand.
    Show(sheet, kMeasPageThreads);
    rowBefore = Enabled(On(sheet, kMeasThreadsRows[kThreadMinorDiameter].on));
    Click(sheet, kMeasThreads);
    rowAfter = Enabled(On(sheet, kMeasThreadsRows[kThreadMinorDiameter].on));
    // Read between the two clicks, when the tool is chosen but the row is still off.
    minimumOff = Enabled(On(sheet, kMeasThreadsRows[kThreadMinorDiameter].minimum));
    Click(sheet, kMeasThreadsRows[kThreadMinorDiameter].on);
    minimumOn = Enabled(On(sheet, kMeasThreadsRows[kThreadMinorDiameter].minimum));
    registration = Enabled(On(sheet, kMeasRegistration));
    caption = TextOf(sheet, kMeasTolerancesGroup);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(rowBefore);
  EXPECT_TRUE(rowAfter);
  EXPECT_FALSE(minimumOff);
  EXPECT_TRUE(minimumOn);
  EXPECT_TRUE(registration);
  EXPECT_EQ(caption, "Measurement tolerances (inch)");
  EXPECT_EQ(M().measurementCode, 50);
  EXPECT_EQ(M().numberRegionsInterest, 1);
  EXPECT_EQ(Threads().rows[kThreadMinorDiameter].on, 1);
}

// Values are typed in millimetres and stored in metres: 2 becomes 0.002, while -0.01 is raised to
// 0 before it is stored.
TEST_F(ThreadsSheetTest, TolerancesShowInTheUnitAndANegativeOneIsStoredAsZero) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  M().measurementCode = 50;
  MeasThreadSettings t = Threads();
  // The row is switched on beforehand so that its tolerance fields can be typed into.
  t.rows[kThreadMajorDiameter].on = 1;
  SetThreads(t);
  std::string caption, nominal;
  Run([&](plat::Window* sheet) {
    caption = TextOf(sheet, kMeasTolerancesGroup);
    nominal = TextOf(sheet, kMeasThreadsRows[kThreadMajorDiameter].nominal);
    Type(sheet, kMeasThreadsRows[kThreadMajorDiameter].minimum, "-0.01");
    Type(sheet, kMeasThreadsRows[kThreadMajorDiameter].maximum, "2");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(caption, "Measurement tolerances (millimeter)");
  // The stored 0.000381 metres are 0.381 millimetres. The expected text comes from the units
  // formatter, so the test does not depend on the number of decimals in use.
  EXPECT_EQ(nominal, Units_FormatValue(nullptr, App_CurrentImage(), -1, kKindLength, 0.381f));
  const MeasThreadSettings after = Threads();
  EXPECT_EQ(after.rows[kThreadMajorDiameter].minimum, 0.0f);
  EXPECT_FLOAT_EQ(after.rows[kThreadMajorDiameter].maximum, 0.002f);
  // Fields nobody retyped keep the stored value itself, not its rounded form.
  EXPECT_EQ(after.rows[kThreadMajorDiameter].nominal, 0.000381f);
  // After the correction the order holds, 0 below 0.381 below 2, so no warning may appear.
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// Takes one row of either sort and gives both the same bad nominal, so that only the row decides
// whether a warning comes.
TEST_F(ThreadsSheetTest, OnlyTheThreeAveragesWarnAboutANominalOutsideItsLimits) {
  M().measurementCode = 50;
  for (const auto& [row, warned] : std::vector<std::pair<int, bool>>{{kThreadMinimumPitchDiameter, false},
                                                                     {kThreadPitchDiameter, true}}) {
    SCOPED_TRACE(row);
    // Starts from the defaults in each round; otherwise the bad nominal of the first row would
    // still be there while the second is tested.
    MeasThreadSettings t = ProgTbxMeas_ThreadSettings(StepMeasSettings{});
    // The row stays off on purpose: the check on an average row does not depend on its being
    // switched on.
    t.rows[static_cast<size_t>(row)].nominal = 0.001f;  // above the maximum, row switched off
    SetThreads(t);
    // The list of boxes grows through the whole test, so the earlier ones are counted here and cut
    // off before comparing.
    const auto before = static_cast<std::ptrdiff_t>(BoxTexts().size());
    // A reply is queued only for the round that should raise a box.
    if (warned) plat::test::Answer("messagebox", 1);
    Run([&](plat::Window* sheet) { Press(sheet, kMeasSheetOk); });
    std::vector<std::string> texts = BoxTexts();
    texts.erase(texts.begin(), texts.begin() + before);
    if (warned) EXPECT_THAT(texts, ElementsAre("Error: invalid tolerance values"));
    else EXPECT_THAT(texts, IsEmpty());
  }
}

// The K field needs a row that is both on and has K checked. The three readings take the same row
// through off with K, on with K, and on without K; only the middle one enables the field.
TEST_F(ThreadsSheetTest, TheKFieldFollowsTheSwitchedOnRowsWithK) {
  M().measurementCode = 50;
  MeasThreadSettings t = Threads();
  t.rows[kThreadAveragePitch].applyK = 1;  // K checked on a row switched off
  SetThreads(t);
  bool offRow = true, onRow = false, unchecked = true;
  Run([&](plat::Window* sheet) {
    offRow = Enabled(On(sheet, kMeasKText));
    Click(sheet, kMeasThreadsRows[kThreadAveragePitch].on);
    onRow = Enabled(On(sheet, kMeasKText));
    Click(sheet, kMeasThreadsRows[kThreadAveragePitch].applyK);
    unchecked = Enabled(On(sheet, kMeasKText));
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(offRow);
  EXPECT_TRUE(onRow);
  EXPECT_FALSE(unchecked);
  EXPECT_EQ(Threads().rows[kThreadAveragePitch].applyK, 0);
  // With no row using K any more, the step's common K flag must be 0 as well.
  EXPECT_EQ(M().applyCoefficient, 0);
}

// A centre datum can be saved only while its diameter is measured, so switching the diameter off
// disables both the check box and the number.
TEST_F(ThreadsSheetTest, TheCentreDatumFollowsItsDiameterAndTheOrientationRecaptions) {
  M().measurementCode = 50;
  MeasThreadSettings t = Threads();
  t.rows[kThreadMajorDiameter].on = 1;
  t.datums[kThreadMajorCentre].save = 1;
  SetThreads(t);
  bool boxOn = false, numberOn = false, boxOff = true, numberOff = true;
  std::string vertical, horizontal, centre;
  Run([&](plat::Window* sheet) {
    boxOn = Enabled(On(sheet, kMeasThreadsDatums[kThreadMajorCentre].save));
    numberOn = Enabled(On(sheet, kMeasThreadsDatums[kThreadMajorCentre].number));
    // The row was stored as on, so this click switches it off.
    Click(sheet, kMeasThreadsRows[kThreadMajorDiameter].on);
    boxOff = Enabled(On(sheet, kMeasThreadsDatums[kThreadMajorCentre].save));
    numberOff = Enabled(On(sheet, kMeasThreadsDatums[kThreadMajorCentre].number));
    // Read before the orientation changes, which makes it the caption for vertical threads: "Top"
    // here turns into "Left" after the next click.
    vertical = TextOf(sheet, kMeasThreadsDatums[kThreadCrestA].save);
    Click(sheet, kMeasThreadsHorizontal);
    horizontal = TextOf(sheet, kMeasThreadsDatums[kThreadCrestA].save);
    // Read after the change to horizontal, to show that a caption without a direction in it stays
    // as it was.
    centre = TextOf(sheet, kMeasThreadsDatums[kThreadMajorCentre].save);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_TRUE(boxOn);
  EXPECT_TRUE(numberOn);
  EXPECT_FALSE(boxOff);
  EXPECT_FALSE(numberOff);
  EXPECT_EQ(vertical, "Save Top Maximum Crest Position As Datum");
  EXPECT_EQ(horizontal, "Save Left Maximum Crest Position As Datum");
  EXPECT_EQ(centre, "Save Center of Average Major Diameter As Datum");
  const MeasThreadSettings after = Threads();
  EXPECT_EQ(after.rows[kThreadMajorDiameter].on, 0);
  EXPECT_EQ(after.datums[kThreadMajorCentre].save, 1);  // kept while the diameter is off
  EXPECT_EQ(after.orientation, 1);
}

// Datum numbers are kept within 1 to 500 and the edge magnitude within 0 to 255. The tests reach
// the limits by typing and by arrows, as the two ways are handled separately in the page.
TEST_F(ThreadsSheetTest, DatumNumbersAndTheEdgeMagnitudeAreBroughtIntoRange) {
  M().measurementCode = 50;
  MeasThreadSettings t = Threads();
  t.datums[kThreadCrestA].save = 1;
  t.datums[kThreadRootB].save = 1;
  // Half a unit below the upper limit, so that the two arrow steps up run into 255.
  t.edgeMagnitude = 254.5f;
  SetThreads(t);
  std::string zero, large, stepped, top, bottom;
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasThreadsDatums[kThreadCrestA].number, "0");
    // The text is read before OK, so the correction must happen in the field itself and not only
    // when the sheet stores its values.
    zero = TextOf(sheet, kMeasThreadsDatums[kThreadCrestA].number);
    Type(sheet, kMeasThreadsDatums[kThreadRootB].number, "600");
    large = TextOf(sheet, kMeasThreadsDatums[kThreadRootB].number);
    // The field already stands at 500 after the correction, so a further step up must change
    // nothing.
    Arrow(sheet, kMeasThreadsDatums[kThreadRootB].spin, true);
    stepped = TextOf(sheet, kMeasThreadsDatums[kThreadRootB].number);
    Arrow(sheet, kMeasThreadsEdgeSpin, true);
    Arrow(sheet, kMeasThreadsEdgeSpin, true);
    top = TextOf(sheet, kMeasThreadsEdge);
    // Close enough to the lower limit that one step down has to stop at 0.0 instead of going
    // negative.
    Type(sheet, kMeasThreadsEdge, "0.4");
    Arrow(sheet, kMeasThreadsEdgeSpin, false);
    bottom = TextOf(sheet, kMeasThreadsEdge);
    // OK follows at once and the field is not read again, so the limit has to hold for the value
    // that is stored.
    Type(sheet, kMeasThreadsEdge, "900");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(zero, "1");
  EXPECT_EQ(large, "500");
  EXPECT_EQ(stepped, "500");
  EXPECT_EQ(top, "255.0");
  EXPECT_EQ(bottom, "0.0");
  const MeasThreadSettings after = Threads();
  EXPECT_EQ(after.datums[kThreadCrestA].number, 1);
  EXPECT_EQ(after.datums[kThreadRootB].number, 500);
  EXPECT_EQ(after.edgeMagnitude, 255.0f);  // typed outside 0..255, clamped when read
}

// Opens no sheet: settings are packed into a blank record and unpacked again, so a field lost or
// mixed up on the way shows as a difference.
TEST_F(ThreadsSheetTest, TheRecordKeepsEveryRowThroughTheProgramFileFields) {
  MeasThreadSettings t;
  t.edgeMagnitude = 42.5f;
  t.orientation = 1;
  for (int i = 0; i < kThreadRowCount; ++i) {
    const auto k = static_cast<size_t>(i);
    // Numbers depend on the row so that swapped rows are noticed. Row 3 gets 1, 0.003, 0.008,
    // 0.006 and 0; the first and last entries are opposite in each row, so mixing up these two
    // flags shows as well.
    t.rows[k] = {i % 2, 0.001f * static_cast<float>(i), 0.002f * static_cast<float>(i + 1),
                 0.0015f * static_cast<float>(i + 1), (i + 1) % 2};
    // Rows and datums share the index here, and the numbers from 10 up stay inside the range the
    // page allows.
    t.datums[k] = {1, 10 + i};
    t.outputs[k].outputs.onPass = OutputTriggerAction{1, 20 + i, 1, 2, 3, 40};
    t.outputs[k].outputs.onFail = OutputTriggerAction{0, 30 + i, 0, 1, 4, 60};
    t.outputs[k].outputs.sendToDataGroup = 1, t.outputs[k].outputs.dataGroup = 2 + i;
    t.outputs[k].outputs.whichResults = i % 3;
    t.outputs[k].label.customize = 1, t.outputs[k].label.text = "row " + std::to_string(i);
    t.outputs[k].label.numericalVariableNumber = 7 + i;
  }
  StepMeasSettings record;
  ProgTbxMeas_WriteThreadSettings(t, record);
  const MeasThreadSettings back = ProgTbxMeas_ThreadSettings(record);
  EXPECT_EQ(back.edgeMagnitude, 42.5f);
  EXPECT_EQ(back.orientation, 1);
  for (size_t k = 0; k < kThreadRowCount; ++k) {
    // Adds the row index to a failure message, which the comparisons alone would not tell.
    SCOPED_TRACE(k);
    EXPECT_EQ(back.rows[k].on, t.rows[k].on);
    // Exact comparison is right here, since no unit conversion lies between writing and reading.
    EXPECT_EQ(back.rows[k].minimum, t.rows[k].minimum);
    EXPECT_EQ(back.rows[k].maximum, t.rows[k].maximum);
    EXPECT_EQ(back.rows[k].nominal, t.rows[k].nominal);
    EXPECT_EQ(back.rows[k].applyK, t.rows[k].applyK);
    EXPECT_EQ(back.datums[k].number, t.datums[k].number);
    EXPECT_EQ(back.outputs[k].outputs.onPass.variable, t.outputs[k].outputs.onPass.variable);
    EXPECT_EQ(back.outputs[k].outputs.onFail.durationMs, 60);
    EXPECT_EQ(back.outputs[k].outputs.dataGroup, t.outputs[k].outputs.dataGroup);
    EXPECT_EQ(back.outputs[k].outputs.whichResults, t.outputs[k].outputs.whichResults);
    EXPECT_EQ(back.outputs[k].label.text, t.outputs[k].label.text);
    EXPECT_EQ(back.outputs[k].label.numericalVariableNumber, t.outputs[k].label.numericalVariableNumber);
  }
  // The per-row K flags stand on their file line in the order 1, 2, 3, 6, 5, 4.
  EXPECT_EQ(record.test6Output, t.rows[5].applyK);
  EXPECT_EQ(record.test4Output, t.rows[3].applyK);
}

}  // namespace
}  // namespace app
