// The "Measurement Settings" sheet as a whole: its start page, its own
// buttons, the tolerances and their units, the checks when it ends, and
// what OK, Cancel and the "All" buttons leave in the step.
#include <cmath>
#include <tuple>

#include "measstep/edit_modes.h"
#include "sheet_fixture.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared as a whole string, so the line break and the final period are part of what is checked.
constexpr const char* kSmallRois =
    "Some of the ROIs are too small.\nYou should correct the measurement ROI data before running the program.";

// The first loop opens the real sheet and reads back the selected tab; the second asks the page
// function directly, which covers more codes without a sheet.
TEST_F(MeasSheetTest, OpensOnThePageOfTheStepsCode) {
  for (auto [code, caption] : {std::tuple{6, "Marker-to-marker"}, std::tuple{43, "Line"}, std::tuple{14, "General"},
                               std::tuple{35, "Trace width"}, std::tuple{24, "Cable X-Section"}}) {
    M().measurementCode = code;
    // Stays -1 if the callback never runs or no tab is selected; the ASSERT_GE then stops the test
    // before shown is used as an index into kMeasPageCaptions.
    int shown = -1;
    Run([&](plat::Window* sheet) {
      shown = plat::test::Selection(plat::test::Control(sheet, plat::kIdSheetTab));
      Press(sheet, kMeasSheetCancel);
    });
    ASSERT_GE(shown, 0) << code;
    EXPECT_STREQ(kMeasPageCaptions[shown], caption) << code;
  }
  // Code -1, which belongs to no tool, has to fall back to the General page instead of failing.
  for (auto [code, page] : {std::pair{16, kMeasPageLaser}, std::pair{49, kMeasPageMiscellaneous},
                            std::pair{31, kMeasPageCalipers}, std::pair{42, kMeasPageCircle},
                            std::pair{47, kMeasPageTruePosition}, std::pair{50, kMeasPageThreads},
                            std::pair{51, kMeasPageGeneral}, std::pair{-1, kMeasPageGeneral}})
    EXPECT_EQ(ProgTbxMeas_StartPageOfCode(code), page) << code;
}

TEST_F(MeasSheetTest, ItsOwnButtonsReplaceTheStandardOnes) {
  // The position is in the sheet's client coordinates and the size comes from the screen
  // rectangle. A size is the same in both systems, so only the corner needs converting.
  struct Placed {
    int id;
    std::string text;
    int x, y, width, height;
  };
  std::vector<Placed> placed;
  int sheetWidth = 0, rowTop = 0;
  // Starts true so that a callback that never ran fails the EXPECT_FALSE below.
  bool standardShown = true;
  Run([&](plat::Window* sheet) {
    plat::Rect r{};
    plat::GetWindowRect(sheet, &r);
    // The full window width, borders included. The expected offsets are measured back from this
    // value, not from the client width.
    sheetWidth = r.right - r.left;
    // The row of the standard buttons, below the pages.
    plat::Rect ok{};
    plat::GetWindowRect(plat::test::Control(sheet, plat::kIdOk), &ok);
    // Hidden buttons still have a rectangle, so the standard OK button gives the row in which the
    // sheet's own buttons must stand.
    plat::Point okAt{ok.left, ok.top};
    plat::ScreenToClient(sheet, &okAt);
    rowTop = okAt.y;
    standardShown = plat::test::IsVisible(plat::test::Control(sheet, plat::kIdOk)) ||
                    plat::test::IsVisible(plat::test::Control(sheet, plat::kIdCancel));
    for (int id : {kMeasSheetOk, kMeasSheetOkAll, kMeasSheetCancel, kMeasSheetCancelAll, kMeasSheetHelp}) {
      plat::Window* button = plat::test::Control(sheet, id);
      plat::Rect b{};
      plat::GetWindowRect(button, &b);
      plat::Point at{b.left, b.top};
      plat::ScreenToClient(sheet, &at);
      placed.push_back({id, plat::test::Text(button), at.x, at.y, b.right - b.left, b.bottom - b.top});
    }
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_FALSE(standardShown);
  // The last number is the distance from the sheet's width back to the button's left edge.
  // Neighbours differ by 80, a 70 wide button and a gap of 10: OK starts at width - 405 and ends
  // at width - 335, and OK All starts at width - 325.
  const std::tuple<int, const char*, int> expected[] = {{kMeasSheetOk, "OK", 405},
                                                        {kMeasSheetOkAll, "OK All", 325},
                                                        {kMeasSheetCancel, "Cancel", 245},
                                                        {kMeasSheetCancelAll, "Cancel All", 165},
                                                        {kMeasSheetHelp, "Help", 85}};
  // Without this stop an empty list would skip the loop and pass, and a longer one would read past
  // the end of expected.
  ASSERT_EQ(placed.size(), 5u);
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto& [id, text, offset] = expected[i];
    EXPECT_EQ(placed[i].id, id);
    EXPECT_EQ(placed[i].text, text);
    EXPECT_EQ(placed[i].x, sheetWidth - offset) << text;
    EXPECT_EQ(placed[i].y, rowTop) << text;
    EXPECT_EQ(placed[i].width, 70) << text;
    EXPECT_EQ(placed[i].height, 23) << text;
  }
}

// The limits are typed in inches and stored in metres: 3 inches become 0.0762 and 5 become 0.127.
// The smaller one must end up as the minimum although it was typed into the maximum field.
TEST_F(MeasSheetTest, TolerancesTypedOutOfOrderAreStoredInOrderWithAWarning) {
  // The reply is queued before the sheet opens, because the message box comes up inside the
  // callback, while OK is being pressed.
  plat::test::Answer("messagebox", 1);
  const int result = Run([&](plat::Window* sheet) {
    Type(sheet, kMeasMinimum, "5");
    Type(sheet, kMeasMaximum, "3");
    Press(sheet, kMeasSheetOk);
  });
  // The warning does not hold the sheet open: it still ends with the OK result and stores the
  // swapped limits.
  EXPECT_EQ(result, 1);
  EXPECT_NEAR(M().minimumValue, 3 / 39.37008, 1e-7);
  EXPECT_NEAR(M().maximumValue, 5 / 39.37008, 1e-7);
  // The nominal was not typed and stays at 0.000381, below both new limits. Even so, just one
  // message is expected for the whole set.
  EXPECT_NEAR(M().nominalValue, 0.000381, 1e-8);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error: invalid tolerance values");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
}

// A field that was not retyped must be stored from the value behind it, not from its text. Reading
// the displayed "0.0" back would turn the minimum and the nominal into 0.
TEST_F(MeasSheetTest, TolerancesNotRetypedKeepTheirValueWhateverTheirRounding) {
  Units_SetStretchingCoefficients(nullptr, 1, 1);  // a metre a pixel: inch tolerances show as "0.0"
  std::string shown;
  Run([&](plat::Window* sheet) {
    shown = TextOf(sheet, kMeasNominal);
    // Going to an angle tool and back makes the fields change their unit twice, which must not
    // count as retyping them.
    Click(sheet, Tool(13));
    Click(sheet, Tool(0));
    Type(sheet, kMeasMaximum, "2");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(shown, "0.0");
  // Compared exactly, since these two must be the very floats that were there before; the typed
  // maximum goes through a conversion and gets a margin.
  EXPECT_EQ(M().minimumValue, 0.000254f);
  EXPECT_EQ(M().nominalValue, 0.000381f);
  EXPECT_NEAR(M().maximumValue, 2 / 39.37008, 1e-7);
}

TEST_F(MeasSheetTest, ALengthToleranceBecomesAnAngleWithTheToolsUnit) {
  // The displayed angle is checked to within 0.00001, which fewer than five decimals could not
  // show.
  Units_SetDecimals(1, 5);
  float minimum = 0;
  std::string shown, label;
  Run([&](plat::Window* sheet) {
    EXPECT_EQ(TextOf(sheet, kMeasMinimumLabel), "Minimum value (inch):");
    Type(sheet, kMeasMinimum, "0.01");
    Click(sheet, Tool(7));
    // Read from the sheet's own working copy, because nothing has reached the step at this point
    // and Cancel will drop it.
    minimum = ProgTbxMeas_Sheet().minimum;
    shown = TextOf(sheet, kMeasMinimum);
    label = TextOf(sheet, kMeasMinimumLabel);
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_NEAR(minimum, 0.000254, 1e-9);
  EXPECT_NEAR(std::atof(shown.c_str()), 0.01455, 0.00001) << shown;
  EXPECT_EQ(label, "Minimum value (Degrees):");
  EXPECT_EQ(M().measurementCode, 0) << "cancelled";
}

TEST_F(MeasSheetTest, AnglesInDegreesMinutesSecondsAreReadAsSuch) {
  Units_SetUnits(kUnitInch, kAngleDms);
  M().measurementCode = 13;
  M().numberRegionsInterest = 2;
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasMinimum, "1/30/0");
    Type(sheet, kMeasNominal, "2/0/0");
    Type(sheet, kMeasMaximum, "2/30/0");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_NEAR(M().minimumValue, 1.5 / 57.29578, 1e-6);
  EXPECT_NEAR(M().nominalValue, 2.0 / 57.29578, 1e-6);
  EXPECT_NEAR(M().maximumValue, 2.5 / 57.29578, 1e-6);
  EXPECT_THAT(BoxTexts(), IsEmpty()) << "the nominal lies between the limits";
}

TEST_F(MeasSheetTest, ASmallRoiIsReportedOnOkAndOnCancel) {
  // The arguments after the ROI number are left, top, right and bottom, with y growing upwards.
  // The ROI is tall enough, so its width of 4 alone makes it too small.
  SetRoi(1, 10, 110, 14, 10);  // 4 x 100
  for (int button : {kMeasSheetOk, kMeasSheetCancel}) {
    // Both ways of ending the sheet raise one box, so one reply is queued for each run.
    plat::test::Answer("messagebox", 1);
    Run([&](plat::Window* sheet) { Press(sheet, button); });
  }
  EXPECT_THAT(BoxTexts(), ElementsAre(kSmallRois, kSmallRois));
}

// Cancel is not a full rollback. ROI moves and the registration go into the step at once and
// survive, while the tool and the tolerances live in the sheet until OK.
TEST_F(MeasSheetTest, CancelKeepsTheRoisAndRegistrationAndDropsTheRest) {
  // Set up before the sheet runs, since the registration dialog opens and must be answered within
  // the click on its button.
  plat::test::OnDialog(kRegistrationDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kRegOneDatum));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  const int result = Run([&](plat::Window* sheet) {
    Click(sheet, Tool(1));
    Type(sheet, kMeasMaximum, "7");
    Arrow(sheet, kMeasRoiLeftSpin, true);
    Click(sheet, kMeasRegistration);
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(M().regionLeft[0], 1);
  EXPECT_EQ(Step().settings.registration.type, kRegistrationOneDatum);
  EXPECT_EQ(M().measurementCode, 0);
  EXPECT_NEAR(M().maximumValue, 0.000508, 1e-8);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(MeasSheetTest, EscapeEndsTheSheetAsCancelDoes) {
  const int result = Run([&](plat::Window* sheet) {
    Click(sheet, Tool(2));
    // Escape has to end the sheet by itself, as no button is pressed after it.
    plat::test::Key(sheet, 0x1B);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(M().measurementCode, 0);
}

// Both modes are armed while no sheet exists, so they are state that outlives a sheet; opening one
// has to clear what an earlier session left behind.
TEST_F(MeasSheetTest, LoadingDisarmsAModeLeftArmed) {
  ProgTbxMeas_StartROIEditing();
  ProgTbxMeas_SetROIDragFlag(1);
  int editing = -1;
  Run([&](plat::Window* sheet) {
    // Read while the sheet is open, which shows that loading clears the editing mode and not the
    // closing.
    editing = ProgTbxMeas_IsROIEditing();
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_EQ(editing, 0);
  EXPECT_EQ(ProgTbxMeas_GetROIDragFlag(), 0);
}

TEST_F(MeasSheetTest, AUnitChangeRelabelsTheTolerancesShown) {
  std::string length, angle;
  Run([&](plat::Window* sheet) {
    // The units change while the sheet is open, and the labels must follow without a page change
    // or reopening. A length tool is chosen here, so the radians in the same call do not show.
    Units_Switch(main, kUnitMillimeter, kAngleRadians, 0);
    length = TextOf(sheet, kMeasMaximumLabel);
    Click(sheet, Tool(13));
    Units_Switch(main, kUnitMillimeter, kAngleDegrees, 0);
    angle = TextOf(sheet, kMeasTolerancesGroup);
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_EQ(length, "Maximum value (millimeter):");
  EXPECT_EQ(angle, "Measurement tolerances (Degrees)");
}

TEST_F(MeasSheetTest, OutputsReachTheStepOnlyWithOk) {
  // Cancel comes first on purpose: after an OK the step would already hold 1, and the check that
  // Cancel leaves 0 would mean nothing.
  for (int button : {kMeasSheetCancel, kMeasSheetOk}) {
    plat::test::OnDialog(kOutputTriggersDialog, [](plat::Window* d) {
      plat::test::Click(plat::test::Control(d, kOtSendToGroup));
      plat::test::Click(plat::test::Control(d, plat::kIdOk));
    });
    Run([&](plat::Window* sheet) {
      Click(sheet, kMeasOutput);
      Press(sheet, button);
    });
    EXPECT_EQ(M().triggers.sendToDataGroup, button == kMeasSheetOk ? 1 : 0);
  }
}

// The sheet opened from the kind selector: "OK All" and "Cancel All" end both.
class MeasSheetSelectorTest : public MeasSheetTest {
 protected:
  // Runs the nested dialogs and tells whether the selector outlived the sheet. The selector's
  // handler picks the measurement kind and presses Settings, which opens the sheet; the sheet's
  // handler then chooses tool 2 and presses the given button. Both handlers must be registered
  // before the selector is shown.
  bool Choose(int button) {
    bool selectorOpen = true;
    plat::test::OnDialog("Measurement Settings", [button](plat::Window* sheet) {
      Click(sheet, Tool(2));
      Press(sheet, button);
    });
    plat::test::OnDialog(kSelectorDialog, [&](plat::Window* d) {
      plat::test::Click(plat::test::Control(d, ProgTbx_KindRadioId(kStepMeasurement)));
      plat::test::Click(plat::test::Control(d, kSelSettings));
      // Lets waiting messages be handled first, so that the selector window is looked up after any
      // pending close.
      plat::test::Pump();
      selectorOpen = ProgTbx_SelectorWindow() != nullptr;
    });
    ProgTbx_ShowToolSettingsDialog(main);
    return selectorOpen;
  }
};

TEST_F(MeasSheetSelectorTest, OkAllWritesBackAndClosesTheSelector) {
  // Starting from another kind makes the written-back kind visible; a step that was a measurement
  // already would prove nothing.
  MakeProgram(1, kStepImageCapture);
  EXPECT_FALSE(Choose(kMeasSheetOkAll));
  EXPECT_EQ(Step().kind, kStepMeasurement);
  EXPECT_EQ(M().measurementCode, 2);
}

TEST_F(MeasSheetSelectorTest, CancelAllWritesNothingAndClosesTheSelector) {
  // The sheet's handler chose tool 2, so a code still at 0 shows that the choice was dropped.
  EXPECT_FALSE(Choose(kMeasSheetCancelAll));
  EXPECT_EQ(M().measurementCode, 0);
}

}  // namespace
}  // namespace app
