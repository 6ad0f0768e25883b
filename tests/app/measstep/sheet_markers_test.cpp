// The Marker-to-marker page driven as a programmer does: a reset step's
// defaults, the kind grid and its count limits, the marker switch, the
// datum numbers, the fixed position in pixels and in units, the enabling
// rules, the ROI sides and the page's scrolling.
#include "measstep/ids_markers.h"
#include "measstep/marker_fields.h"
#include "measstep/page_markers.h"
#include "platform/controls.h"
#include "sheet_fixture.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

using ::testing::ElementsAre;

// Drives the marker page for two markers that the code numbers 0 and 1 and the page shows as 1 and
// 2. OnPage selects the page, runs the script and presses the closing button itself, so a script
// must not end the sheet. Settings live in two places: the step record, reached through Marker and
// M, and a page state outside the record that remembers the marker being set up. The scrolling
// arithmetic is tested at the end without any window.
class MarkerPageTest : public MeasSheetTest {
 protected:
  void SetUp() override {
    MeasSheetTest::SetUp();
    // The page state survives the closing of the sheet; without this reset a test could open on
    // the marker that the one before it left current.
    ProgTbxMeas_MarkerPage() = MarkerPageState{};
    M().measurementCode = 6;
  }
  void TearDown() override {
    ProgTbxMeas_MarkerPage() = MarkerPageState{};
    MeasSheetTest::TearDown();
  }
  // The returned object is a temporary, but its members refer into the step record, so an
  // assignment such as Marker(0).roiCount = 1 changes the step.
  static MarkerRecordFields Marker(int marker) { return ProgTbxMeas_MarkerFields(M(), marker); }
  static bool Checked(plat::Window* sheet, int id) { return plat::test::IsChecked(On(sheet, id)); }
  static bool Enabled(plat::Window* sheet, int id) { return plat::test::IsEnabled(On(sheet, id)); }
  // Opens the sheet on the page (code 6 starts there) and runs the script,
  // then OK.
  int OnPage(const std::function<void(plat::Window* sheet)>& script, int end = kMeasSheetOk) {
    return Run([&](plat::Window* sheet) {
      // Needed for tests that set a code under which the sheet does not start on this page.
      Show(sheet, kMeasPageMarkers);
      script(sheet);
      Press(sheet, end);
    });
  }
};

TEST_F(MarkerPageTest, AResetStepShowsItsDefaults) {
  ProgTbx_ResetStepRecord(&Step(), 0);
  // The reset clears the kind and code given by the fixture, so both are set again before the
  // sheet opens.
  Step().kind = kStepMeasurement;
  M().measurementCode = 6;
  std::vector<std::string> texts;
  std::vector<bool> checks;
  OnPage([&](plat::Window* sheet) {
    for (int id : {kMkEdge, kMkGrayMin, kMkGrayMax, kMkX, kMkY, kMkSensitivity, kMkSaveDatum, kMkRoiCount,
                   kMkDatumCount, kMkIsDatum})
      texts.push_back(TextOf(sheet, id));
    // Kind buttons are indexed by kind first and marker second: [0][1] is kind 0 of marker #2.
    for (int id : {kMkTool, kMkKindButtons[0][0], kMkKindButtons[0][1], kMeasReturnedStraight, kMkAbsolute, kMkPixels,
                   kMeasApplyK, kMkSave})
      checks.push_back(Checked(sheet, id));
    // From here the fields show marker #2, whose own defaults differ: it saves to datum 2, and its
    // segment ends on the last pixel of the 640x480 image, 639,479.
    Arrow(sheet, kMkMarkerSpin, true);
    texts.push_back(TextOf(sheet, kMkMarker));
    texts.push_back(TextOf(sheet, kMkSaveDatum));
    texts.push_back(TextOf(sheet, kMkEndX) + "," + TextOf(sheet, kMkEndY));
  });
  EXPECT_THAT(texts, ElementsAre("80.0", "0", "100", "0.0", "0.0", "0.0500", "1", "1", "1", "1", "2", "2", "639,479"));
  EXPECT_THAT(checks, ElementsAre(true, true, true, true, true, true, false, false));
  EXPECT_EQ(Marker(0).datums[0], 1) << "a datum number is never 0";
  EXPECT_EQ(Marker(1).lines[99], 100);
}

// A kind brings the marker's counts into its limits; the ROIs beyond the
// count keep their sides. Choosing "Point" afterwards lowers the counts and
// the current entries.
TEST_F(MarkerPageTest, AKindBringsTheCountsIntoItsLimits) {
  Marker(0).roiCount = 1;
  Marker(0).datumCount = 1;
  // The third ROI lies beyond the count of 1; its 77 shows whether raising the count leaves
  // existing sides alone.
  Marker(0).left[2] = 77;
  std::vector<int> seen;
  OnPage([&](plat::Window* sheet) {
    // Kind 6 needs at least 3 ROIs and 3 datums, so both counts rise from 1 to 3.
    Click(sheet, kMkKindButtons[6][0]);  // "Center of circle"
    seen.push_back(NumberOf(sheet, kMkRoiCount));
    seen.push_back(NumberOf(sheet, kMkDatumCount));
    Arrow(sheet, kMkRoiNumberSpin, true);
    Arrow(sheet, kMkRoiNumberSpin, true);
    // The third press finds the ROI number already at the count and leaves it at 3.
    Arrow(sheet, kMkRoiNumberSpin, true);
    seen.push_back(NumberOf(sheet, kMkRoiNumber));
    seen.push_back(NumberOf(sheet, kMkLeft));
    Click(sheet, kMkKindButtons[0][0]);  // "Point"
    seen.push_back(NumberOf(sheet, kMkRoiCount));
    seen.push_back(NumberOf(sheet, kMkRoiNumber));
    seen.push_back(NumberOf(sheet, kMkDatumCount));
  });
  EXPECT_THAT(seen, ElementsAre(3, 3, 3, 77, 1, 1, 1));
  EXPECT_EQ(M().marker1Kind, 0);
  EXPECT_EQ(Marker(0).left[2], 77);

  // The limit works downwards too: kind 5 brings 50 ROIs down to 4 and sets two lines.
  Marker(1).roiCount = 50;
  OnPage([&](plat::Window* sheet) {
    Arrow(sheet, kMkMarkerSpin, true);
    Click(sheet, kMkKindButtons[5][1]);  // "Intersection of two lines"
  });
  EXPECT_EQ(M().marker2Kind, 5);
  EXPECT_EQ(Marker(1).roiCount, 4);
  EXPECT_EQ(Marker(1).lineCount, 2);
}

// A marker #2 kind clicked while marker #1 is set up changes marker #2
// only; the groups shown stay marker #1's.
TEST_F(MarkerPageTest, TheOtherColumnChangesTheOtherMarkerOnly) {
  bool rois = false, segment = true;
  OnPage([&](plat::Window* sheet) {
    // Row 1, column 1 is kind 1 for marker #2. That kind uses the segment group, so the group
    // would become enabled if the click were applied to marker #1, which is the one on display.
    Click(sheet, kMkKindButtons[1][1]);
    rois = Enabled(sheet, kMkRoiSet);
    segment = Enabled(sheet, kMkSegmentSet);
  });
  EXPECT_TRUE(rois);
  EXPECT_FALSE(segment);
  EXPECT_EQ(M().marker1Kind, 0);
  EXPECT_EQ(M().marker2Kind, 1);
}

TEST_F(MarkerPageTest, TheMarkerSwitchStopsAtBothEnds) {
  std::vector<int> shown;
  OnPage([&](plat::Window* sheet) {
    // Marker 1 is the lower end, so this press does nothing; of the two presses up that follow,
    // the second is ignored in the same way instead of wrapping round.
    Arrow(sheet, kMkMarkerSpin, false);
    shown.push_back(NumberOf(sheet, kMkMarker));
    Arrow(sheet, kMkMarkerSpin, true);
    Arrow(sheet, kMkMarkerSpin, true);
    shown.push_back(NumberOf(sheet, kMkMarker));
  });
  EXPECT_THAT(shown, ElementsAre(1, 2));
  // The stored marker counts from 0, so 1 here is the marker shown as 2.
  EXPECT_EQ(ProgTbxMeas_GetCurrentMarker(), 1) << "kept for the next opening";
}

// Kind 16 by Line# cannot use lines: the choice falls back to ROIs.
TEST_F(MarkerPageTest, AKindWithoutLinesTurnsLineNumberBackToRois) {
  M().marker1Kind = 16;
  Marker(0).definedUsing = kMeasByLines;
  bool byRois = false, byLines = true;
  OnPage([&](plat::Window* sheet) {
    // The fallback has happened by the time the page is shown, without a click; OK then writes it
    // to the step.
    byRois = Checked(sheet, kMkByRois);
    byLines = Enabled(sheet, kMkByLines);
  });
  EXPECT_TRUE(byRois);
  EXPECT_FALSE(byLines);
  EXPECT_EQ(Marker(0).definedUsing, kMeasByRois);
}

TEST_F(MarkerPageTest, DatumNumbersStayWithinOneTo500) {
  // Kind 4 is one that enables the marker's own datum number.
  M().marker1Kind = 4;
  struct Typed {
    int field;
    const char* text;
    const char* shown;
  };
  const Typed cases[] = {{kMkIsDatum, "600", "500"}, {kMkIsDatum, "0", "1"}, {kMkSaveDatum, "501", "500"},
                         {kMkSaveDatum, "42", "42"}};
  for (const Typed& t : cases) {
    std::string shown;
    // The save box is a toggle and OK stores its state. Without this reset the second save case
    // would open with the box checked, and the click would switch it off.
    Marker(0).save = 0;
    OnPage([&](plat::Window* sheet) {
      if (t.field == kMkSaveDatum) Click(sheet, kMkSave);  // enables its "Datum #"
      Type(sheet, t.field, t.text);
      shown = TextOf(sheet, t.field);
    });
    EXPECT_EQ(shown, t.shown) << t.text;
    // The field and the record have to agree, so a number corrected only on display would fail
    // here.
    EXPECT_EQ(std::to_string(t.field == kMkIsDatum ? Marker(0).datums[0] : Marker(0).saveDatum), t.shown) << t.text;
  }
}

TEST_F(MarkerPageTest, TheFixedPositionInUnitsIsStoredInMetres) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  M().marker1Kind = 3;
  OnPage([&](plat::Window* sheet) {
    Click(sheet, kMkUnits);
    Type(sheet, kMkX, "12.5");
  });
  // 12.5 mm is 0.0125 m, kept as text with six decimals whatever unit the page shows.
  EXPECT_EQ(M().fixedMarkerPositionX, "0.012500");
  // 0 selects units rather than pixels.
  EXPECT_EQ(M().fixedPositionUnitsSelector, 0);
  std::string shown, unit;
  OnPage([&](plat::Window* sheet) {
    shown = TextOf(sheet, kMkX);
    unit = TextOf(sheet, kMkXUnit);
  });
  // Compared as a number, so the count of decimals shown does not matter.
  EXPECT_DOUBLE_EQ(std::atof(shown.c_str()), 12.5) << shown;
  EXPECT_EQ(unit, "(" + Units_GetUnitName(kKindLength, 0) + ")");
}

// Pixels are clamped into the image; a change of unit takes the numbers as
// typed.
TEST_F(MarkerPageTest, PixelsStayInsideTheImageAndAUnitChangeKeepsTheNumbers) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  M().marker1Kind = 3;
  OnPage([&](plat::Window* sheet) {
    Type(sheet, kMkX, "-5");
    Type(sheet, kMkY, "5000");
  });
  EXPECT_EQ(M().fixedMarkerPositionX, "0");
  // The image has 480 rows, so the last one is 479.
  EXPECT_EQ(M().fixedMarkerPositionY, "479");
  OnPage([&](plat::Window* sheet) {
    Type(sheet, kMkX, "5000");
    Type(sheet, kMkY, "320");
    // Clicked after typing, so both numbers were entered as pixels. The 5000 is not cut to 639 on
    // the way: it becomes 5000 mm, stored as 5 metres.
    Click(sheet, kMkUnits);
  });
  EXPECT_EQ(M().fixedPositionUnitsSelector, 0);
  EXPECT_EQ(M().fixedMarkerPositionX, "5.000000") << "5000 mm";
  EXPECT_EQ(M().fixedMarkerPositionY, "0.320000") << "320 read as 320 mm";
}

TEST_F(MarkerPageTest, AnotherCodeLeavesOnlyTheToolAndDisplayResult) {
  M().measurementCode = 0;
  std::vector<bool> enabled;
  OnPage([&](plat::Window* sheet) {
    for (int id : {kMkTool, kMeasDisplayResult, kMkKindButtons[0][0], kMkMarkerSpin, kMeasReturnedStraight, kMeasApplyK,
                   kMeasMaximum, kMkRoiSet, kMeasOutput})
      enabled.push_back(Enabled(sheet, id));
    // Choosing the tool enables the kinds straight away; the last entry in the list is read after
    // this click.
    Click(sheet, kMkTool);
    enabled.push_back(Enabled(sheet, kMkKindButtons[0][0]));
  });
  EXPECT_THAT(enabled, ElementsAre(true, true, false, false, false, false, false, false, false, true));
  EXPECT_EQ(M().measurementCode, 6);
}

TEST_F(MarkerPageTest, EachKindEnablesItsGroups) {
  // The marker counts from 0. The on and off lists name sample controls for each kind, not every
  // control of the page.
  struct Case {
    int marker, kind, definedUsing;
    std::vector<int> on, off;
  };
  const Case cases[] = {
      {0, 4, 0, {kMkIsDatum, kMkAtOrigin}, {kMeasRegistration, kMkRoiSet, kMkSegmentSet, kMkByRois}},
      {0, 1, 0, {kMkSegmentSet, kMkEdge, kMeasRegistration}, {kMkSensitivity, kMkRoiSet, kMkGrayMin}},
      {0, 10, 0, {kMkRoiSet, kMkGrayMin}, {kMkIsDatum, kMkX}},
      {0, 3, 0, {kMkX, kMkPixels}, {kMkRoiSet, kMkByRois}},
      {1, 9, 0, {kMkRoiSet, kMkSensitivity}, {kMkSegmentSet, kMkByRois}},
      {1, 19, 2, {kMkByLines, kMkSetupLines, kMkAcute}, {kMkRoiSet, kMkIsDatum}},
      {1, 5, 1, {kMkByLines, kMkIsDatum}, {kMkRoiSet, kMkSetupLines, kMkAcute}},
      {0, 6, 0, {kMkRoiSet, kMkByDatums}, {kMkByLines, kMkIsDatum}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "marker " << c.marker << " kind " << c.kind);
    (c.marker == 0 ? M().marker1Kind : M().marker2Kind) = c.kind;
    Marker(c.marker).definedUsing = c.definedUsing;
    // Makes the sheet open on the marker under test, so the script needs no arrow press and reads
    // the right groups.
    ProgTbxMeas_MarkerPage().current = c.marker;
    OnPage([&](plat::Window* sheet) {
      for (int id : c.on) EXPECT_TRUE(Enabled(sheet, id)) << id;
      for (int id : c.off) EXPECT_FALSE(Enabled(sheet, id)) << id;
    });
  }
}

// A side beyond the image (from a larger one) is not raised further but can
// be lowered; the sides change in the step at once, so a cancel keeps them.
TEST_F(MarkerPageTest, RoiSidesMoveInTheStepWithinTheImage) {
  // The right side starts outside the 640 columns. The bottom is the smaller row number of the
  // pair, so 20 and 30 are in order.
  Marker(0).left[0] = 10, Marker(0).right[0] = 700, Marker(0).top[0] = 30, Marker(0).bottom[0] = 20;
  plat::test::Answer("messagebox", 1);  // a 1-pixel-high ROI is too small
  std::vector<int> shown;
  OnPage(
      [&](plat::Window* sheet) {
        Arrow(sheet, kMkRightSpin, true);
        shown.push_back(NumberOf(sheet, kMkRight));
        Arrow(sheet, kMkRightSpin, false);
        Arrow(sheet, kMkLeftSpin, false);
        // Ten presses bring the bottom from 20 to 30, level with the top. The eleventh makes it
        // 31, and the two are exchanged: bottom 30, top 31.
        for (int i = 0; i < 11; ++i) Arrow(sheet, kMkBottomSpin, true);  // past the top: put in order
        shown.push_back(NumberOf(sheet, kMkBottom));
        shown.push_back(NumberOf(sheet, kMkTop));
      },
      kMeasSheetCancel);
  EXPECT_THAT(shown, ElementsAre(700, 30, 31));
  // Up was refused at 700, but down still worked, which lets a side from a larger image be brought
  // back.
  EXPECT_EQ(Marker(0).right[0], 699);
  EXPECT_EQ(Marker(0).left[0], 9);
  EXPECT_EQ(Marker(0).bottom[0], 30);
  EXPECT_EQ(Marker(0).top[0], 31);
}

TEST_F(MarkerPageTest, AShortSegmentIsReportedOnOk) {
  M().marker1Kind = 1;
  plat::test::Answer("messagebox", 1);
  OnPage([&](plat::Window* sheet) {
    // The segment runs from 0,0 to 2,0 and is only 2 pixels long.
    Type(sheet, kMkStartX, "0");
    Type(sheet, kMkStartY, "0");
    Type(sheet, kMkEndX, "2");
    Type(sheet, kMkEndY, "0");
  });
  EXPECT_THAT(BoxTexts(), ::testing::Contains("The marker 1 line segments are too short.\nYou should correct the "
                                              "marker 1 line segment data before running the program."));
  // The box only warns; the short segment is stored all the same.
  EXPECT_EQ(Marker(0).endX, 2);
}

// Values kept when the page writes back: the returned value, the absolute
// value, the angle type, the lines of a kind chosen by Line#, a file's wild
// counts and numbers brought into range.
TEST_F(MarkerPageTest, TheChoicesReachTheStepAndAFilesNumbersAreBounded) {
  M().marker2Kind = 19;
  // These values lie outside the ranges the page allows, as a loaded step might hold them. OK
  // brings each to the nearest limit: 100000 ROIs become 100, datum 9999 becomes 500 and line -4
  // becomes 1.
  Marker(0).roiCount = 100000;
  Marker(0).datums[5] = 9999;
  Marker(1).lines[3] = -4;
  Marker(1).definedUsing = 7;
  OnPage([&](plat::Window* sheet) {
    Click(sheet, kMkHorizontal);
    Click(sheet, kMkAbsolute);
    // The choice by line and the angle type belong to marker #2 with its kind 19, so the page has
    // to be on that marker before they are clicked.
    Arrow(sheet, kMkMarkerSpin, true);
    Click(sheet, kMkByLines);
    Click(sheet, kMkObtuse);
  });
  EXPECT_EQ(M().returnedValueSelector, 0);
  EXPECT_EQ(M().returnAbsoluteValue, 0);
  EXPECT_EQ(M().angleTypeSelector, 1);
  EXPECT_EQ(Marker(1).definedUsing, kMeasByLines);
  EXPECT_EQ(Marker(1).lineCount, 2);
  EXPECT_EQ(Marker(0).roiCount, 100);
  EXPECT_EQ(Marker(0).datums[5], 500);
  EXPECT_EQ(Marker(1).lines[3], 1);
}

TEST(MarkerPageScroll, TheRangeIsTheHiddenPartInStepsOfFivePixels) {
  MarkerScroll s;
  // Of 950 pixels of content 700 are visible. The hidden 250 make 50 steps of 5.
  ProgTbxMeas_SetupMarkerScroll(s, 950, 700);
  EXPECT_EQ(s.maximum, 50);
  EXPECT_EQ(s.page, 50);
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbLineDown, 0), 1);  // the content moves -5 px
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbLineUp, 0), 0) << "already at the top";
  // The change function returns a difference and leaves the position alone, so the calls below all
  // start from 10: to the bottom is 50 - 10 = 40, to the top is -10. A page down would reach 60,
  // is held at 50 and also gives 40. The thumb at 25 gives 15.
  s.position = 10;
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbBottom, 0), 40);
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbTop, 0), -10);
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbPageDown, 0), 40);
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbThumbTrack, 25), 15);
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbEndScroll, 25), 0);
  // Content shorter than the window leaves nothing to scroll, and a page down then yields 0
  // although the position was 10 before.
  ProgTbxMeas_SetupMarkerScroll(s, 400, 700);
  EXPECT_EQ(s.maximum, 0);
  EXPECT_EQ(ProgTbxMeas_MarkerScrollChange(s, plat::kSbPageDown, 0), 0);
}

}  // namespace
}  // namespace app
