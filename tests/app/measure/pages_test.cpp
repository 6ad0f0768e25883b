// The Marker-to-marker and Threads pages of the settings sheet, driven as
// the operator does: kinds and their definitions, clamped list and number
// fields, the fixed position, the threshold check that keeps the page, and
// the thread rows, limits and enabling.
#include "fixture.h"
#include "measure/ids.h"
#include "measure/markers.h"
#include "measure/measure_settings.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app::test {
namespace {

using plat::test::Control;

// The page helpers address controls by id on whichever page is current, and Click here hides the
// image-pixel Click of MeasureTest. Edits go to the sheet's working copy, so tests read Settings()
// after Run has returned.
class Pages : public MeasureTest {
 protected:
  // The result holds for the page current at the time of the call, so a script that changes pages
  // has to ask again.
  static plat::Window* Page(plat::Window* sheet) {
    return reinterpret_cast<plat::Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
  }
  // The index counts from zero; the tests use 2 for the marker page and 9 for the thread page. The
  // change is a request: a page whose check fails stays current.
  static void Show(plat::Window* sheet, int index) { plat::SendMessage(sheet, plat::kPsmSetCurSel, index, 0); }
  static void Ok(plat::Window* sheet) { plat::test::Click(Control(sheet, plat::kIdOk)); }
  static std::string Text(plat::Window* page, int id) { return plat::test::Text(Control(page, id)); }
  static bool On(plat::Window* page, int id) { return plat::test::IsEnabled(Control(page, id)); }
  static bool Checked(plat::Window* page, int id) { return plat::test::IsChecked(Control(page, id)); }
  static void Click(plat::Window* page, int id) { plat::test::Click(Control(page, id)); }
  static void Type(plat::Window* page, int id, const std::string& t) { plat::test::Type(Control(page, id), t); }
  // The mode picks the page the sheet opens on. The script must close the sheet itself, normally
  // with Ok, since the last check expects it shut.
  void Run(int mode, std::function<void(plat::Window* sheet)> script) {
    Settings().mode = mode;
    plat::test::OnDialog("Measurement Mode Settings", std::move(script));
    Measure_ShowSettingsSheet(nullptr, nullptr);
    EXPECT_EQ(MeasureSettings_IsSheetOpen(), 0);
  }
  // Marker #1 as the page's current marker, whatever an earlier test left.
  static void FirstMarker(plat::Window* page) {
    while (MarkerPage_GetCurrentMarker() != 1) plat::test::UpDown(Control(page, 858), false);
  }
};

// Choosing a kind can change the definition type and the permitted counts, so the order of clicks
// matters. The settings checked after the first run come from the last kind chosen, the circle
// centre defined by datums.
TEST_F(Pages, MarkerKindsSetTheirDefinitionAndLists) {
  Run(kModeMarkerToMarker, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    FirstMarker(page);
    // Datum: defined by datums, one datum, no clicks offered.
    Click(page, 16161);
    EXPECT_TRUE(Checked(page, 16951));
    EXPECT_FALSE(On(page, 16950));
    EXPECT_TRUE(On(page, 16170));
    Type(page, 16170, "4");
    // The typed 4 is cut to 1, the one datum this kind takes.
    EXPECT_EQ(Text(page, 16170), "1");
    // Intersection of two lines by Line#: two lines and no other count;
    // then the rectangle centre returns to clicks.
    Click(page, 829);
    Click(page, 16952);
    EXPECT_TRUE(On(page, 16958));
    Type(page, 16958, "1");
    // The same field holds different limits by kind: here 1 is raised to 2, while in the second
    // run 2 is lowered to 1 for the orthogonal marker.
    EXPECT_EQ(Text(page, 16958), "2");
    Click(page, 813);
    EXPECT_TRUE(Checked(page, 16950));
    // "Is Datum" held within 1-500.
    Click(page, 816);
    Click(page, 16951);
    Type(page, 16176, "700");
    EXPECT_EQ(Text(page, 16176), "500");
    Type(page, 16176, "0");
    EXPECT_EQ(Text(page, 16176), "1");
    Ok(sheet);
  });
  EXPECT_EQ(Settings().marker1Kind, kMarkerCircleCentre);
  EXPECT_EQ(Settings().marker1DefinitionType, kMarkerByDatums);
  // The 0 typed last was raised to 1, and that held value is what gets stored.
  EXPECT_EQ(Settings().marker1Datums[0], 1);

  // Orthogonal to a line (marker #2 only) takes one line.
  Run(kModeMarkerToMarker, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    FirstMarker(page);
    plat::test::UpDown(Control(page, 858), true);
    EXPECT_EQ(MarkerPage_GetCurrentMarker(), 2);
    Click(page, 822);
    Click(page, 16952);
    Type(page, 16958, "2");
    EXPECT_EQ(Text(page, 16958), "1");
    Ok(sheet);
  });
  EXPECT_EQ(Settings().marker2Kind, kMarkerOrthogonalToLine);
  EXPECT_EQ(Settings().marker2DefinitionType, kMarkerByLines);
}

// Both markers share the edit field 868. Stepping to marker #2 reloads it, so the typed 12 has to
// be saved to marker #1 before the step or it would be lost.
TEST_F(Pages, ChangingTheMarkerStoresTheTypedPointsFirst) {
  Run(kModeMarkerToMarker, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    FirstMarker(page);
    Click(page, 832);
    Type(page, 868, "12");
    plat::test::UpDown(Control(page, 858), true);
    EXPECT_EQ(MarkerPage_GetCurrentMarker(), 2);
    Ok(sheet);
  });
  EXPECT_EQ(Settings().marker1NumberOfPoints, 12);
}

// Field 861 is the upper threshold and 864 the lower, so 10 over 20 is reversed. Both markers
// start out wrong, yet a single message box is expected, because the check stops at marker #1.
TEST_F(Pages, ReversedThresholdsKeepThePage) {
  int shown = -1;
  // The answer is set up before the sheet opens, as the refused page change raises a message box
  // in the middle of the script.
  plat::test::Answer("messagebox", plat::kIdOk);
  Run(kModeMarkerToMarker, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    FirstMarker(page);
    Click(page, 825);
    Type(page, 861, "10");
    Type(page, 864, "20");
    plat::test::UpDown(Control(page, 858), true);  // marker #2 of the same kind, also reversed
    Click(page, 826);
    Type(page, 861, "10");
    Type(page, 864, "20");
    Show(sheet, 1);
    // Read inside the script because the tab control goes away with the sheet. Selection 2 means
    // that the change to page 1 was refused.
    shown = plat::test::Selection(Control(sheet, plat::kIdSheetTab));
    // Mend marker #1 from its own fields.
    plat::test::UpDown(Control(Page(sheet), 858), false);
    Type(Page(sheet), 861, "30");
    Type(Page(sheet), 864, "5");
    plat::test::UpDown(Control(Page(sheet), 858), true);
    // Marker #2 still has 20 as its lower threshold, so raising the upper one to 30 is enough.
    // With marker #1 at 30 over 5, OK then passes without another box.
    Type(Page(sheet), 861, "30");
    Ok(sheet);
  });
  EXPECT_EQ(shown, 2);
  std::vector<std::string> boxes;
  for (const auto& r : plat::test::Requests())
    if (r.kind == "messagebox") boxes.push_back(r.text);
  EXPECT_EQ(boxes, std::vector<std::string>{"Marker To Marker Measurement Mode: Marker 1: The upper threshold value "
                                            "must be greater than or equal to the lower threshold value."});
}

// A pixel position is clamped to the image, so a width of 640 allows X from 0 to 639: -5 becomes 0
// and 900 becomes 639. The working copy is read after each entry because Settings() changes at OK.
TEST_F(Pages, FixedPositionIsHeldInThePictureOrStoredInMetres) {
  SetImage(GreyImage(640, 480, [](int, int) { return 255; }));
  Run(kModeMarkerToMarker, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    FirstMarker(page);
    Click(page, 16206);
    Click(page, 16278);
    Type(page, 16281, "-5");
    EXPECT_STREQ(MeasureSettings_WorkingCopy().m2mUserCoordinateX, "0");
    Type(page, 16281, "900");
    EXPECT_STREQ(MeasureSettings_WorkingCopy().m2mUserCoordinateX, "639");
    Type(page, 16281, "100");
    Type(page, 16284, "50");
    Ok(sheet);
  });
  EXPECT_STREQ(Settings().m2mUserCoordinateX, "100");
  EXPECT_STREQ(Settings().m2mUserCoordinateY, "50");

  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  // This run relies on the first one having left marker #1 current with the fixed-position kind. A
  // typed 5 in millimetres is stored as the text 0.005000, in metres.
  Run(kModeMarkerToMarker, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    Click(page, 16279);
    Type(page, 16281, "5");
    Ok(sheet);
  });
  EXPECT_EQ(Settings().m2mUserCoordinatesType, 1);
  EXPECT_STREQ(Settings().m2mUserCoordinateX, "0.005000");
}

TEST_F(Pages, TheFixedPositionPreviewNeedsMarkerOneOfThatKind) {
  SetImage(GreyImage(320, 240, [](int, int) { return 0; }));
  std::snprintf(Settings().m2mUserCoordinateX, kSettingsTextBytes, "100");
  std::snprintf(Settings().m2mUserCoordinateY, kSettingsTextBytes, "50");
  Settings().m2mUserCoordinatesType = 0;
  Settings().marker1Kind = kMarkerFixedPosition;
  // A non-zero colour at the fixed position (100, 50) counts as drawn. It is called from within
  // the script because the preview depends on the marker the page currently shows.
  auto drawn = [] {
    int st = 0;
    ImageBuffer* copy = NXR_CreateImageBuffer(320, 240, &st);
    Measure_DrawFixedPositionPreview(copy);
    const RgbColor c = NXR_GetPixelColor(copy, {100, 50}, &st);
    NXR_DestroyImageBuffer(copy);
    return c.R != 0 || c.G != 0 || c.B != 0;
  };
  // Both start at the opposite of the expected value, so the test fails if the script does not
  // run.
  bool first = false, second = true;
  Run(kModeMarkerToMarker, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    FirstMarker(page);
    first = drawn();
    plat::test::UpDown(Control(page, 858), true);
    second = drawn();
    Ok(sheet);
  });
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

// The first run tries the low ends of the ranges and the second the high ends. Lengths are typed
// in millimetres and stored in metres, so 2 becomes 0.002.
TEST_F(Pages, ThreadFieldsAreHeldWithinTheirRanges) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  std::string caption, datumCaption;
  Run(kModeThreads, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    caption = Text(page, 20807);
    Click(page, 20813);  // report the average minor diameter
    Click(page, 20814);  // with tolerances
    Click(page, 20818);  // and a data group
    Type(page, 20819, "0");
    // 3 and 1 are entered the wrong way round and have to be stored in order, as a minimum of
    // 0.001 and a maximum of 0.003.
    Type(page, 20815, "3");  // a reversed pair
    Type(page, 20817, "1");
    Type(page, 20816, "2");
    Click(page, 20861);
    Type(page, 20862, "600");
    Type(page, 20805, "-5");
    // Changing the orientation renames the datum rows, so the caption is read after this click;
    // the stored orientation becomes 1.
    Click(page, 20880);
    datumCaption = Text(page, 20861);
    Ok(sheet);
  });
  EXPECT_EQ(caption, "Measurement tolerances (millimeter)");
  EXPECT_EQ(datumCaption, "Save Left Maximum Crest Position As Datum");
  const ThreadResultOutput& r = Settings().threadResults[0];
  EXPECT_EQ(r.dataGroupNumber, 1);
  EXPECT_NEAR(r.toleranceMinimum, 0.001, 1e-7);
  EXPECT_NEAR(r.toleranceMaximum, 0.003, 1e-7);
  EXPECT_NEAR(r.nominal, 0.002, 1e-7);
  EXPECT_EQ(Settings().threadDatums[0].datumNumber, 500);
  EXPECT_EQ(Settings().threadsMinimumEdgeMagnitude, 0);
  EXPECT_EQ(Settings().threadsOrientation, 1);

  // The report and data group checks were stored by the first run, so they are not clicked again.
  // 5000 comes down to 1000 and 300 to 255.
  Run(kModeThreads, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    Type(page, 20819, "5000");
    Type(page, 20805, "300");
    Ok(sheet);
  });
  EXPECT_EQ(Settings().threadResults[0].dataGroupNumber, 1000);
  EXPECT_EQ(Settings().threadsMinimumEdgeMagnitude, 255);
}

// Matching controls of neighbouring result rows are eight ids apart: 20813 is the check of row 0
// and 20821 that of row 1, the row set up here.
TEST_F(Pages, ThreadControlsFollowTheModeAndTheRowFlags) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Settings().threadResults[1].report = 1;
  // A limit is stored although apply tolerances is off. It shows whether opening the page and
  // pressing OK disturbs values whose fields are disabled.
  Settings().threadResults[1].toleranceMinimum = 0.001f;
  Run(kModeThreads, [&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    EXPECT_TRUE(On(page, 20821));   // major diameter: its row check
    EXPECT_TRUE(On(page, 20822));   // apply tolerances of a reported row
    EXPECT_FALSE(On(page, 20823));  // limits wait for apply tolerances
    EXPECT_TRUE(On(page, 20873));   // the major-diameter centre datum
    EXPECT_FALSE(On(page, 20876));  // the pitch-diameter centre waits for its result
    // Another mode chosen elsewhere: every thread control off, the mode
    // button and the two options on.
    Show(sheet, 0);
    Click(Page(sheet), kRadioPointToPoint);
    Show(sheet, 9);
    // The page is asked for again after the tab changes, so the checks below act on the thread
    // page.
    page = Page(sheet);
    // 20821, 20822 and 20873 were enabled above, so finding them off shows that the mode outranks
    // the row flags.
    for (int id : {20805, 20813, 20821, 20822, 20861, 20873, 20880})
      EXPECT_FALSE(On(page, id)) << id;
    EXPECT_TRUE(On(page, 20800));
    EXPECT_TRUE(On(page, 774));
    // Visiting the page leaves the limits as they were.
    Ok(sheet);
  });
  EXPECT_NEAR(Settings().threadResults[1].toleranceMinimum, 0.001, 1e-7);
}

}  // namespace
}  // namespace app::test
