// The Cable X-Section page driven as a programmer does, and its thresholding
// preview read back from the image the display shows: a grey ramp whose
// pixels inside the ROI are painted exactly where they lie within the limits.
#include "app/imagesteps/image_step_fixture.h"
#include "display/display.h"
#include "display/image_view.h"
#include "measstep/cable_page.h"
#include "measstep/ids_cable.h"
#include "sheet_fixture.h"

namespace app {
namespace {

// The Cable X-Section page is driven inside Run, whose callback acts on the open sheet, and the
// step is checked once OK has written it back. Most preview checks work by comparison: the current
// image is a known ramp, so Shown can recompute what a pixel was before painting and tell whether
// the display changed it. Shown has to be called while the sheet is open, because the preview
// follows the values in the page and not those in the step. The preview flag is shared state that
// outlasts a sheet, so a test that turns it off must turn it on again.
bool Enabled(plat::Window* control) { return plat::test::IsEnabled(control); }
// The grey level is a pure function of position, so no copy of the source image is needed. At
// (101, 121) it is 303 + 605 = 908, and 908 mod 256 is 140.
unsigned char Level(int x, int y) { return static_cast<unsigned char>((3 * x + 5 * y) % 256); }

class CableSheetTest : public MeasSheetTest {
 protected:
  void SetUp() override {
    MeasSheetTest::SetUp();
    App_ReplaceCurrentImage(MakeImage(Paint(640, 480, [](int x, int y) {
      const unsigned char v = Level(x, y);
      return RgbColor{v, v, v};
    })));
    Display_LayoutImageViewIn(1200, 900, 0, 1);
    M().measurementCode = 11;
    M().numberRegionsInterest = 1;
    // The corners are given as left, top, right, bottom, with top the larger y: the ROI spans x
    // 100 to 150 and y 120 to 200.
    SetRoi(1, 100, 200, 150, 120);
    M().cableUpperThreshold = 120, M().cableLowerThreshold = 50, M().numberOuterStrands = 7;
  }

  // Inside the ROI (its outline aside), the pixels the display shows changed;
  // and whether any pixel outside the ROI's outline changed.
  struct Painted {
    // `wrong` counts interior pixels whose painting disagrees with the limits in either direction,
    // painted when it should not be or left when it should be. `inside` alone would miss a preview
    // that paints the right number of wrong pixels.
    int inside = 0, wrong = 0, outside = 0;
  };
  // The limits are only the expectation to compare with; they are not sent to the page, so the
  // caller must pass what the page shows at that moment.
  static Painted Shown(int lower, int upper) {
    Display_RefreshImage();
    const Picture p = Read(Display_GetDisplayBuffer());
    Painted r;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const RgbColor c = p.At(x, y);
        const unsigned char v = Level(x, y);
        const bool changed = c.R != v || c.G != v || c.B != v;
        const bool interior = x > 100 && x < 150 && y > 120 && y < 200;
        // The ROI's frame is drawn on these pixels whether or not the preview is on, so they count
        // neither as inside nor as outside.
        const bool outline = x >= 100 && x <= 150 && y >= 120 && y <= 200 && !interior;
        if (interior) {
          r.inside += changed;
          r.wrong += changed != (v >= lower && v <= upper);
        } else if (!outline) {
          r.outside += changed;
        }
      }
    return r;
  }
};

TEST_F(CableSheetTest, ACodeZeroStepOpensWithNothingCheckedAndTheGroupsOff) {
  M().measurementCode = 0;
  std::vector<bool> before, after;
  int countBefore = 0, countAfter = 0;
  Run([&](plat::Window* sheet) {
    Show(sheet, kMeasPageCable);
    Click(sheet, kMeasCableSingle);  // the type shown is the last one chosen
    for (int id : kMeasCableSingleTools) before.push_back(plat::test::IsChecked(On(sheet, id)));
    for (int id : {kMeasMaximum, kMeasRoiSet, kMeasCableUpper, kMeasCableStrands, kMeasCablePreview})
      before.push_back(Enabled(On(sheet, id)));
    countBefore = NumberOf(sheet, kMeasRoiCount);
    // Choosing a tool on a code 0 step is what turns the groups on; index 3 stands for code 11,
    // which brings the ROI count from 2 to 1.
    Click(sheet, kMeasCableSingleTools[3]);  // "Insulator thicknesses"
    for (int id : {kMeasMaximum, kMeasRoiSet, kMeasCableUpper, kMeasCableStrands, kMeasCablePreview})
      after.push_back(Enabled(On(sheet, id)));
    countAfter = NumberOf(sheet, kMeasRoiCount);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(before, std::vector<bool>(10, false));
  EXPECT_EQ(countBefore, 2);  // code 0's
  EXPECT_EQ(after, std::vector<bool>(5, true));
  EXPECT_EQ(countAfter, 1);
  EXPECT_EQ(M().measurementCode, 11);
  EXPECT_EQ(M().numberRegionsInterest, 1);
}

TEST_F(CableSheetTest, SwitchingTheTypeKeepsTheCodeWithNoButtonChecked) {
  M().measurementCode = 9;
  bool singleChecked = false, anyTriple = true;
  Run([&](plat::Window* sheet) {
    singleChecked = plat::test::IsChecked(On(sheet, kMeasCableSingleTools[1]));
    Click(sheet, kMeasCableTriple);
    // The flag starts true so that a callback that never ran would fail the test; it has to be
    // cleared before the loop gathers the buttons with "or".
    anyTriple = false;
    for (int id : kMeasCableTripleTools) anyTriple = anyTriple || plat::test::IsChecked(On(sheet, id));
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_TRUE(singleChecked);
  EXPECT_FALSE(anyTriple);
  EXPECT_EQ(M().measurementCode, 9);
}

TEST_F(CableSheetTest, LimitsAndStrandsAreBroughtIntoRangeWhenThePageIsRead) {
  M().numberOuterStrands = 1;
  int strandsAfterDown = 0;
  Painted typed300, typedReversed;
  Run([&](plat::Window* sheet) {
    Arrow(sheet, kMeasCableStrandsSpin, false);
    strandsAfterDown = NumberOf(sheet, kMeasCableStrands);
    Type(sheet, kMeasCableUpper, "300");
    // The picture is taken before OK, while the page still holds 300; the write-back is what
    // brings it down to 255.
    typed300 = Shown(50, 300);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(strandsAfterDown, 1);
  EXPECT_EQ(typed300.inside, 0);  // the library refuses 300: nothing painted
  EXPECT_EQ(M().cableUpperThreshold, 255);
  EXPECT_EQ(M().numberOuterStrands, 1);

  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasCableUpper, "20");
    Type(sheet, kMeasCableLower, "80");
    // With the lower limit at 80 and the upper at 20 no level can satisfy both, so nothing is
    // painted. The two are swapped only when the page is written back.
    typedReversed = Shown(80, 20);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(typedReversed.inside, 0);
  EXPECT_EQ(M().cableUpperThreshold, 80);
  EXPECT_EQ(M().cableLowerThreshold, 20);
  EXPECT_THAT(BoxTexts(), ::testing::IsEmpty());
}

TEST_F(CableSheetTest, ThePreviewPaintsExactlyTheROIsPixelsWithinTheLimits) {
  Painted on, stepped, off;
  Run([&](plat::Window* sheet) {
    on = Shown(50, 120);
    Arrow(sheet, kMeasCableUpperSpin, true);
    stepped = Shown(50, 121);
    Click(sheet, kMeasCablePreview);
    off = Shown(50, 121);
    Click(sheet, kMeasCablePreview);  // the flag outlives the sheet: back on
    Press(sheet, kMeasSheetOk);
  });
  // The interior holds 49 x 79 = 3871 pixels and the limits accept 71 of 256 levels, roughly 1070
  // pixels. The bound of 500 guards against an empty preview, which would otherwise leave little
  // to compare.
  EXPECT_GT(on.inside, 500);
  EXPECT_EQ(on.wrong, 0);
  EXPECT_EQ(on.outside, 0);
  EXPECT_EQ(stepped.wrong, 0);
  EXPECT_GT(stepped.inside, on.inside);
  EXPECT_EQ(off.inside + off.outside, 0);  // the ROI alone
  EXPECT_EQ(M().cableUpperThreshold, 121);
  EXPECT_EQ(ProgTbxMeas_CablePreviewFlag(), 1);
}

}  // namespace
}  // namespace app
