// The Calipers page driven as a programmer does: the tool radios and what
// they enable, the segment typed and stepped, the edge magnitude bounded at
// its arrows and at write-back, the returned value, "Set", and the warning
// about a short segment.
#include "measstep/edit_modes.h"
#include "measstep/ids_calipers.h"
#include "sheet_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The Calipers page is opened on a step with a known tool, segment, magnitude and returned value,
// then typed into, stepped and clicked inside the Run callback. What the page shows is copied to
// locals there, since its controls are only reachable while the sheet is open, and the step is
// compared after OK or Cancel. The step lives on between two runs in one test, so the second run
// starts from what the first one wrote. The edit mode armed by "Set" is held outside the sheet and
// must be disarmed by the test that arms it.
class CalipersSheetTest : public MeasSheetTest {
 protected:
  void SetUp() override {
    MeasSheetTest::SetUp();
    M().measurementCode = 30;
    M().lineSegmentStartX = 0, M().lineSegmentStartY = 10, M().lineSegmentEndX = 300, M().lineSegmentEndY = 10;
    M().edgeMagnitudeThreshold0255 = 80;
    M().returnedValueSelector = 2;
  }
  // The values come from the step and not from the page, in the order start x, start y, end x, end
  // y, so edits show up here only after OK.
  static std::vector<int> Segment() {
    return {M().lineSegmentStartX, M().lineSegmentStartY, M().lineSegmentEndX, M().lineSegmentEndY};
  }
  static bool Enabled(plat::Window* sheet, int id) { return plat::test::IsEnabled(On(sheet, id)); }
  static bool Checked(plat::Window* sheet, int id) { return plat::test::IsChecked(On(sheet, id)); }
};

TEST_F(CalipersSheetTest, OpensOnItsToolWithTheSegmentAndMagnitudeShown) {
  std::vector<std::string> shown;
  bool radio = false, straight = false;
  Run([&](plat::Window* sheet) {
    for (int id : {kMeasCalStartX, kMeasCalStartY, kMeasCalEndX, kMeasCalEndY, kMeasCalMagnitude})
      shown.push_back(TextOf(sheet, id));
    radio = Checked(sheet, kMeasCalToolFirst);
    straight = Checked(sheet, kMeasReturnedStraight);
    Press(sheet, kMeasSheetOk);
  });
  // Coordinates are shown as whole numbers and the magnitude with one decimal, so 80 reads "80.0".
  EXPECT_THAT(shown, ElementsAre("0", "10", "300", "10", "80.0"));
  EXPECT_TRUE(radio);
  EXPECT_TRUE(straight);
  EXPECT_THAT(Segment(), ElementsAre(0, 10, 300, 10));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// The coordinate arrows are not bounded; typing takes the text at once.
TEST_F(CalipersSheetTest, CoordinatesAreTypedOrSteppedAndWrittenBackOnOk) {
  std::string stepped;
  Run([&](plat::Window* sheet) {
    // One step down from 0 gives -1, which is kept through OK: a start outside the image is
    // accepted.
    Arrow(sheet, kMeasCalStartXSpin, false);
    stepped = TextOf(sheet, kMeasCalStartX);
    Arrow(sheet, kMeasCalEndYSpin, true);
    Type(sheet, kMeasCalStartY, "42");
    Type(sheet, kMeasCalEndX, "250");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(stepped, "-1");
  // The end y was stepped from 10 to 11, while the two typed fields replace their values outright.
  EXPECT_THAT(Segment(), ElementsAre(-1, 42, 250, 11));
  // A cancel keeps the step's own segment.
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasCalEndX, "17");
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_THAT(Segment(), ElementsAre(-1, 42, 250, 11));
}

TEST_F(CalipersSheetTest, TheMagnitudeIsBoundedAtItsArrowsAndAtWriteBack) {
  std::string afterArrow;
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasCalMagnitude, "300");
    // The arrow adds 1 to the typed 300 and then applies the limit, so the field shows 255.0
    // before OK is pressed.
    Arrow(sheet, kMeasCalMagnitudeSpin, true);
    afterArrow = TextOf(sheet, kMeasCalMagnitude);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(afterArrow, "255.0");
  EXPECT_FLOAT_EQ(M().edgeMagnitudeThreshold0255, 255.0f);

  // Typed and left as it is, 300 stays in the sheet until its write-back.
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasCalMagnitude, "300");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FLOAT_EQ(M().edgeMagnitudeThreshold0255, 255.0f);
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasCalMagnitude, "12.5");
    // Within the range a step moves the value by 1 and keeps its fraction: 12.5 becomes 11.5.
    Arrow(sheet, kMeasCalMagnitudeSpin, false);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FLOAT_EQ(M().edgeMagnitudeThreshold0255, 11.5f);
}

TEST_F(CalipersSheetTest, AnotherCodeLeavesEveryRadioClearAndTheControlsDisabled) {
  M().measurementCode = 0;
  struct Seen {
    // These defaults are the opposite of what is expected before a tool is chosen, so if the first
    // look did not happen, the checks on `before` would fail.
    bool anyRadio = true, set = true, magnitude = true, returned = true, k = true, tolerance = true, radiosEnabled = false;
  } before, after;
  // The same probe runs before and after the click, so both states are judged by the same
  // controls. It needs the Calipers page to be showing already.
  auto look = [&](plat::Window* sheet, Seen& seen) {
    seen.anyRadio = false;
    for (int i = 0; i < 4; ++i) seen.anyRadio = seen.anyRadio || Checked(sheet, kMeasCalToolFirst + i);
    seen.set = Enabled(sheet, kMeasCalSet);
    seen.magnitude = Enabled(sheet, kMeasCalMagnitudeSpin);
    seen.returned = Enabled(sheet, kMeasReturnedStraight);
    seen.k = Enabled(sheet, kMeasApplyK);
    seen.tolerance = Enabled(sheet, kMeasMaximum);
    seen.radiosEnabled = Enabled(sheet, kMeasCalToolFirst + 3);
  };
  Run([&](plat::Window* sheet) {
    Show(sheet, kMeasPageCalipers);
    look(sheet, before);
    // The four radios follow the codes from 30 on, so the one at offset 3 gives code 33.
    Click(sheet, kMeasCalToolFirst + 3);
    look(sheet, after);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(before.anyRadio);
  EXPECT_FALSE(before.set || before.magnitude || before.returned || before.k || before.tolerance);
  EXPECT_TRUE(before.radiosEnabled);
  EXPECT_TRUE(after.anyRadio);
  EXPECT_TRUE(after.set && after.magnitude && after.returned && after.k && after.tolerance);
  EXPECT_EQ(M().measurementCode, 33);
}

TEST_F(CalipersSheetTest, ReturnedValueKAndDisplayResultReachTheStep) {
  bool kEnabledBefore = true, kEnabledAfter = false;
  Run([&](plat::Window* sheet) {
    // The button's position is not the number stored: the one at offset 2 writes selector 1. Code
    // that derives one from the other by subtraction would save the wrong distance.
    Click(sheet, kMeasReturnedValueGroup + 2);  // "Vertical distance"
    kEnabledBefore = Enabled(sheet, kMeasKText);
    Click(sheet, kMeasApplyK);
    kEnabledAfter = Enabled(sheet, kMeasKText);
    Type(sheet, kMeasKText, "1.5");
    // Three clicks in all leave the box checked, which is why the coefficient is still applied at
    // the end. The two extra ones make the page refresh while K holds typed text.
    Click(sheet, kMeasApplyK);  // off and on again: the refresh rewrites K
    Click(sheet, kMeasApplyK);
    Click(sheet, kMeasDisplayResult);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(kEnabledBefore);
  EXPECT_TRUE(kEnabledAfter);
  EXPECT_EQ(M().returnedValueSelector, 1);
  EXPECT_EQ(M().applyCoefficient, 1);
  EXPECT_DOUBLE_EQ(M().coefficient, 1.5) << "K typed before the refresh is kept";
  EXPECT_EQ(M().numberDisplayResult, 0);
}

TEST_F(CalipersSheetTest, SetArmsTheCalipersModeWithNoClick) {
  ProgTbxMeas_EditModes().calipers = {0, 1};
  MeasEditMode mode;
  Run([&](plat::Window* sheet) {
    // A click count left over from earlier is planted just before "Set", to show that arming
    // starts the count again at 0.
    ProgTbxMeas_EditModes().calipers.clicks = 1;
    Click(sheet, kMeasCalSet);
    // The mode is copied while the sheet is still open, so whatever closing the sheet does to it
    // cannot affect the checks.
    mode = ProgTbxMeas_EditModes().calipers;
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(mode.armed, 1);
  EXPECT_EQ(mode.clicks, 0);
  // The mode is shared by the whole program, and leaving it armed would carry over into later
  // tests.
  ProgTbxMeas_DisarmEditModes();
}

TEST_F(CalipersSheetTest, AShortSegmentIsWarnedAboutOnOkAndKept) {
  M().lineSegmentEndX = 2;
  M().lineSegmentStartX = 0, M().lineSegmentEndY = 10;
  // The answer has to be queued before Run, because the warning opens during OK and the callback
  // cannot reply to it then.
  plat::test::Answer("messagebox", 1);
  Run([&](plat::Window* sheet) { Press(sheet, kMeasSheetOk); });
  const auto boxes = Boxes();
  // This stops the test if the count is wrong, since the lines below index the first box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "The calipers line segment is too short.\nYou should correct the calipers line segment data before running "
            "the program.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  // The warning does not block the write-back or repair the segment: its length of 2 pixels stays
  // in the step.
  EXPECT_THAT(Segment(), ElementsAre(0, 10, 2, 10));
}

}  // namespace
}  // namespace app
