// The "Measurement Settings" sheet on the main image: the overlay the hub
// draws while the sheet is open, read back from the shown pixels, and the
// two-click editing of the current measurement ROI through the kind's
// mouse hook. The sheet's fields are set directly, as its pages would.
#include <array>
#include <vector>

#include "app/imagesteps/image_step_fixture.h"
#include "display/display.h"
#include "display/image_view.h"
#include "measstep/cable_page.h"
#include "measstep/calipers.h"
#include "measstep/edit_modes.h"
#include "measstep/laser.h"
#include "measstep/page_markers.h"
#include "measstep/sheet.h"
#include "measstep/sheet_image.h"
#include "nxr/drawing.h"
#include "settings/general_preferences.h"
#include "runtime/kind_selector.h"

namespace app {
namespace {

using ::testing::ElementsAre;

constexpr RgbColor kGrey{90, 90, 90};
constexpr RgbColor kRed{255, 0, 0};
constexpr RgbColor kCyan{0, 255, 255};

bool Same(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

class SheetImageTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    App_ReplaceCurrentImage(MakeImage(Paint(640, 480, [](int, int) { return kGrey; })));
    Display_LayoutImageViewIn(1200, 900, 0, 1);  // the 640 x 480 image at the client origin
    MakeProgram(1, kStepMeasurement);
    GeneralPreferences_Set(DrawingDefaults{});
    ProgTbxMeas_Sheet() = MeasurementSheetState{};
    ProgTbxMeas_DisarmEditModes();
    MeasurementSheetState& s = ProgTbxMeas_Sheet();
    s.open = 1;
    s.code = 0;
    s.roiCount = 2;
    s.currentRoi = 1;
    SetRoi(1, {100, 200, 150, 120});
    SetRoi(2, {300, 400, 360, 300});
  }
  void TearDown() override {
    ProgTbxMeas_Sheet() = MeasurementSheetState{};
    ProgTbxMeas_MarkerPage() = MarkerPageState{};
    ProgTbxMeas_DisarmEditModes();
    GeneralPreferences_Set(DrawingDefaults{});
    RuntimeTest::TearDown();
  }

  static StepMeasSettings& Meas() { return ProgTbx_Program().steps[0].settings.meas; }
  // ROI k {left, top, right, bottom} of the edited step.
  static void SetRoi(int k, std::array<int, 4> r) {
    const auto i = static_cast<size_t>(k - 1);
    Meas().regionLeft[i] = r[0], Meas().regionTop[i] = r[1], Meas().regionRight[i] = r[2], Meas().regionBottom[i] = r[3];
  }
  static std::array<int, 4> Roi(int k) {
    const auto i = static_cast<size_t>(k - 1);
    return {Meas().regionLeft[i], Meas().regionTop[i], Meas().regionRight[i], Meas().regionBottom[i]};
  }
  // A main-window message at image pixel (x, y), through the kind's hook
  // as the main window's chain calls it.
  int At(unsigned message, int x, int y) {
    return ProgTbx_CallKindMouseHook(kStepMeasurement, main, message, 0, plat::PackPoint(x, 479 - y));
  }
  static Picture Shown() {
    Display_RefreshImage();
    ImageBuffer* shown = Display_GetDisplayBuffer();
    EXPECT_NE(shown, nullptr);
    return shown ? Read(shown) : Picture{};
  }
  // Whether rectangle {left, top, right, bottom} shows colour c at the
  // middle of each of its four sides.
  static bool Outlined(const Picture& p, std::array<int, 4> r, RgbColor c) {
    const int mx = (r[0] + r[2]) / 2, my = (r[1] + r[3]) / 2;
    return Same(p.At(r[0], my), c) && Same(p.At(r[2], my), c) && Same(p.At(mx, r[1]), c) && Same(p.At(mx, r[3]), c);
  }
  static int Changed(const Picture& p) {
    int count = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) count += !Same(p.At(x, y), kGrey);
    return count;
  }
};

// ---- overlay -------------------------------------------------------------------

TEST_F(SheetImageTest, TheCurrentRoiIsRedTheOthersCyanOnePixelWide) {
  ProgTbxMeas_Sheet().currentRoi = 2;
  const Picture p = Shown();
  EXPECT_TRUE(Outlined(p, {300, 400, 360, 300}, kRed)) << "the current ROI";
  EXPECT_TRUE(Outlined(p, {100, 200, 150, 120}, kCyan));
  for (auto [x, y] : {std::pair{99, 160}, std::pair{101, 160}, std::pair{125, 201}, std::pair{125, 199},
                      std::pair{125, 119}, std::pair{151, 160}, std::pair{125, 160}})
    EXPECT_TRUE(Same(p.At(x, y), kGrey)) << x << "," << y;
  // Both outlines whole, nothing else: two rectangles' perimeters.
  EXPECT_EQ(Changed(p), 2 * (51 + 81) - 4 + 2 * (61 + 101) - 4);
}

TEST_F(SheetImageTest, TheSheetsSelectedCodeDecidesWhatIsDrawn) {
  enum Expect { kNothing, kBoth, kCurrentOnly };
  struct Case {
    int code;
    int definedUsing;
    Expect expect;
  };
  const Case cases[] = {
      {0, kMeasByRois, kBoth},        {3, kMeasByRois, kBoth},       {18, kMeasByRois, kBoth},
      {4, kMeasByRois, kBoth},        {5, kMeasByDatums, kNothing},  {7, kMeasByLines, kNothing},
      {46, kMeasByRois, kBoth},       {13, kMeasByDatums, kNothing}, {41, kMeasByRois, kCurrentOnly},
      {8, kMeasByRois, kCurrentOnly}, {27, kMeasByRois, kCurrentOnly}, {50, kMeasByRois, kCurrentOnly},
      {14, kMeasByRois, kNothing},    {49, kMeasByRois, kNothing},   {51, kMeasByRois, kNothing},
      {-1, kMeasByRois, kNothing},
  };
  Meas().measurementCode = 0;  // the stored code is not the one drawn
  ProgTbxMeas_SheetCable() = CableSettings{50, 0, 7};  // the grey lies above: the cable preview paints nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " defined using " << c.definedUsing);
    ProgTbxMeas_Sheet().code = c.code;
    ProgTbxMeas_Sheet().definedUsing = c.definedUsing;
    const Picture p = Shown();
    const bool first = Outlined(p, {100, 200, 150, 120}, kRed);
    const bool second = Outlined(p, {300, 400, 360, 300}, kCyan);
    switch (c.expect) {
      case kNothing: EXPECT_EQ(Changed(p), 0); break;
      case kBoth: EXPECT_TRUE(first && second); break;
      case kCurrentOnly:
        EXPECT_TRUE(first);
        EXPECT_EQ(Changed(p), 2 * (51 + 81) - 4) << "only the current ROI";
        break;
    }
  }
}

TEST_F(SheetImageTest, ThePensAreTheGeneralPreferencesAndTheCountStaysWithinTheRecord) {
  DrawingDefaults d;
  d.primary.color = {0, 128, 0};
  d.secondary.color = {0, 128, 0};  // the current ROI no longer stands out
  d.primary.width = d.secondary.width = 3;
  GeneralPreferences_Set(d);
  ProgTbxMeas_Sheet().roiCount = 5000;  // no record has that many: the loop stops at 100
  for (int k = 3; k <= kMeasMaxRois; ++k) SetRoi(k, {10, 20, 20, 10});
  const Picture p = Shown();
  EXPECT_TRUE(Outlined(p, {100, 200, 150, 120}, {0, 128, 0}));
  EXPECT_TRUE(Outlined(p, {300, 400, 360, 300}, {0, 128, 0}));
  EXPECT_TRUE(Same(p.At(99, 160), {0, 128, 0})) << "three pixels wide";
}

TEST_F(SheetImageTest, NothingIsDrawnOnceTheSheetIsClosed) {
  ProgTbxMeas_Sheet().open = 0;
  EXPECT_EQ(Changed(Shown()), 0);
}

// Only the marker being set up is drawn, by its kind: marker #1's fixed
// position as a plus, a segment as an arrow headed at its end, an ROI set
// only while the marker is defined by ROIs.
TEST_F(SheetImageTest, TheMarkerBeingSetUpIsDrawnByItsKind) {
  MarkerPageState& page = ProgTbxMeas_MarkerPage();
  page = MarkerPageState{};
  ProgTbxMeas_Sheet().code = 6;
  Meas().fixedPositionUnitsSelector = 1;
  Meas().fixedMarkerPositionX = "100";
  Meas().fixedMarkerPositionY = "50";
  ProgTbxMeas_Sheet().marker1Kind = 3;
  Picture p = Shown();
  for (auto [x, y] : {std::pair{100, 50}, std::pair{97, 50}, std::pair{103, 50}, std::pair{100, 47}, std::pair{100, 53}})
    EXPECT_TRUE(Same(p.At(x, y), kRed)) << "plus at " << x << "," << y;
  EXPECT_TRUE(Same(p.At(97, 47), kGrey));

  page.current = 1;
  ProgTbxMeas_Sheet().marker2Kind = 3;  // marker #2 has no fixed position
  EXPECT_EQ(Changed(Shown()), 0);

  // A segment from (100, 100) to (300, 100): drawn along, headed at the end.
  page.markers[1].segment = {100, 100, 300, 100};
  for (int kind : {1, 2}) {
    ProgTbxMeas_Sheet().marker2Kind = kind;
    p = Shown();
    EXPECT_TRUE(Same(p.At(200, 100), kRed)) << kind;
    int nearStart = 0, nearEnd = 0;
    for (int y = 90; y <= 110; ++y)
      for (int x = 0; x < 15; ++x) {
        nearStart += !Same(p.At(100 + x, y), kGrey) && y != 100;
        nearEnd += !Same(p.At(300 - x, y), kGrey) && y != 100;
      }
    EXPECT_EQ(nearStart, 0) << kind;
    EXPECT_GT(nearEnd, 4) << "the head at the end, kind " << kind;
  }

  // Kind 6 (marker #2): its ROI set, the current ROI red; nothing by datums.
  page.markers[1].roiCount = 3;
  page.markers[1].currentRoi = 2;
  for (int k = 1; k <= 3; ++k) ProgTbxMeas_SetMarkerROI(1, k, {10 + 100 * k, 200, 60 + 100 * k, 150});
  ProgTbxMeas_Sheet().marker2Kind = 6;
  p = Shown();
  EXPECT_TRUE(Outlined(p, {210, 200, 260, 150}, kRed));
  EXPECT_TRUE(Outlined(p, {110, 200, 160, 150}, kCyan));
  EXPECT_TRUE(Outlined(p, {310, 200, 360, 150}, kCyan));
  page.markers[1].definedUsing = kMeasByDatums;
  EXPECT_EQ(Changed(Shown()), 0);
  ProgTbxMeas_Sheet().marker2Kind = 4;
  EXPECT_EQ(Changed(Shown()), 0) << "a datum draws nothing";
  page.current = 0;
  ProgTbxMeas_Sheet().marker1Kind = 0;  // "Point": marker #1's current ROI alone
  ProgTbxMeas_SetMarkerROI(0, 1, {20, 300, 80, 250});
  p = Shown();
  EXPECT_TRUE(Outlined(p, {20, 300, 80, 250}, kRed));
  EXPECT_EQ(Changed(p), 2 * (61 + 51) - 4);
}

// ---- mouse ---------------------------------------------------------------------

// "Set" of a marker's segment: the first click is the start, whatever the
// second; the ends are clamped into the image when the mode ends.
TEST_F(SheetImageTest, TwoClicksPlaceTheSegmentOfTheMarkerBeingSetUp) {
  ProgTbxMeas_MarkerPage() = MarkerPageState{};
  ProgTbxMeas_MarkerPage().current = 1;
  ProgTbxMeas_StartSegmentPlacing();
  EXPECT_EQ(At(plat::kWmMouseMove, 10, 10), 0) << "no click yet";
  EXPECT_EQ(At(plat::kWmLButtonDown, 400, 300), 1);
  EXPECT_THAT(ProgTbxMeas_MarkerSetup(1).segment, ElementsAre(400, 300, 400, 300));
  EXPECT_EQ(At(plat::kWmMouseMove, 250, 260), 1);
  EXPECT_THAT(ProgTbxMeas_MarkerSetup(1).segment, ElementsAre(400, 300, 250, 260));
  EXPECT_EQ(At(plat::kWmLButtonDown, 100, 50), 1);
  EXPECT_THAT(ProgTbxMeas_MarkerSetup(1).segment, ElementsAre(400, 300, 100, 50)) << "drawn right to left";
  EXPECT_EQ(ProgTbxMeas_IsSegmentPlacing(), 0);
  EXPECT_EQ(ProgTbxMeas_GetSegmentClickCount(), 0);
  EXPECT_THAT(ProgTbxMeas_MarkerSetup(0).segment, ElementsAre(0, 0, 0, 0)) << "marker #1 untouched";

  // A segment beyond a smaller image, set by hand, is clamped at the end.
  ProgTbxMeas_MarkerSetup(1).segment = {-20, 900, 700, -3};
  ProgTbxMeas_EndSegmentPlacing();
  EXPECT_THAT(ProgTbxMeas_MarkerSetup(1).segment, ElementsAre(0, 479, 639, 0));
}

TEST_F(SheetImageTest, TwoClicksPlaceTheCurrentRoiOfTheMarkerInOrder) {
  ProgTbxMeas_MarkerPage() = MarkerPageState{};
  ProgTbxMeas_MarkerSetup(0).roiCount = 3;
  ProgTbxMeas_MarkerSetup(0).currentRoi = 2;
  ProgTbxMeas_SetMarkerROI(0, 1, {1, 2, 3, 0});
  ProgTbxMeas_StartMarkerROIPlacing();
  EXPECT_EQ(At(plat::kWmLButtonDown, 400, 300), 1);
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 250), 1);
  EXPECT_THAT(ProgTbxMeas_GetMarkerROI(0, 2), ElementsAre(400, 250, 200, 300));
  EXPECT_EQ(At(plat::kWmLButtonDown, 150, 100), 1);
  EXPECT_THAT(ProgTbxMeas_GetMarkerROI(0, 2), ElementsAre(150, 300, 400, 100));
  EXPECT_EQ(Meas().marker1RegionLeft[1], 150) << "in the record";
  EXPECT_THAT(ProgTbxMeas_GetMarkerROI(0, 1), ElementsAre(1, 2, 3, 0));
  EXPECT_EQ(ProgTbxMeas_IsMarkerROIPlacing(), 0);
  EXPECT_EQ(At(plat::kWmLButtonDown, 10, 10), 0) << "the mode has ended";
}

// The fixed order: a marker segment armed and not yet clicked keeps the
// marker ROI mode from taking moves, and takes the click itself.
TEST_F(SheetImageTest, TheMarkerSegmentComesBeforeTheMarkerRoi) {
  ProgTbxMeas_MarkerPage() = MarkerPageState{};
  ProgTbxMeas_EditModes().markerRoi = {1, 1};
  ProgTbxMeas_StartSegmentPlacing();
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 200), 0);
  EXPECT_EQ(At(plat::kWmLButtonDown, 200, 200), 1);
  EXPECT_EQ(ProgTbxMeas_GetSegmentClickCount(), 1);
  EXPECT_EQ(ProgTbxMeas_GetMarkerROIClickCount(), 1);
}

TEST_F(SheetImageTest, TwoClicksOnOnePixelMakeAOnePixelRoi) {
  ProgTbxMeas_StartROIEditing();
  EXPECT_EQ(At(plat::kWmLButtonDown, 250, 260), 1);
  EXPECT_THAT(Roi(1), ElementsAre(250, 260, 250, 260));
  EXPECT_EQ(ProgTbxMeas_GetROIDragFlag(), 1);
  EXPECT_EQ(At(plat::kWmLButtonDown, 250, 260), 1);
  EXPECT_THAT(Roi(1), ElementsAre(250, 260, 250, 260));
  EXPECT_EQ(ProgTbxMeas_IsROIEditing(), 0);
  EXPECT_EQ(ProgTbxMeas_GetROIDragFlag(), 0);
  EXPECT_THAT(Roi(2), ElementsAre(300, 400, 360, 300)) << "only the current ROI";
}

// The ROI follows the cursor between the clicks, as drawn; a second click
// left of and below the first is put in order when the mode ends.
TEST_F(SheetImageTest, TheRoiFollowsTheCursorAndEndsInOrder) {
  ProgTbxMeas_Sheet().currentRoi = 2;
  ProgTbxMeas_StartROIEditing();
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 200), 0) << "no click yet";
  EXPECT_EQ(At(plat::kWmLButtonDown, 400, 300), 1);
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 250), 1);
  EXPECT_THAT(Roi(2), ElementsAre(400, 250, 200, 300)) << "right and top follow";
  EXPECT_TRUE(Outlined(Shown(), {200, 300, 400, 250}, kRed));
  EXPECT_EQ(At(plat::kWmLButtonDown, 150, 100), 1);
  EXPECT_THAT(Roi(2), ElementsAre(150, 300, 400, 100));
  EXPECT_EQ(ProgTbxMeas_IsROIEditing(), 0);
  EXPECT_EQ(At(plat::kWmMouseMove, 10, 10), 0) << "the mode has ended";
  EXPECT_EQ(At(plat::kWmLButtonDown, 10, 10), 0);
  EXPECT_THAT(Roi(2), ElementsAre(150, 300, 400, 100));
}

TEST_F(SheetImageTest, AClickOutsideTheImageGoesOnAndDoesNotCount) {
  ProgTbxMeas_StartROIEditing();
  const plat::LParam outside = plat::PackPoint(700, 100);  // right of the 640-pixel image
  EXPECT_EQ(ProgTbxMeas_SheetMouseHook(main, plat::kWmLButtonDown, 0, outside), 0);
  EXPECT_EQ(ProgTbxMeas_GetROIDragFlag(), 0);
  EXPECT_EQ(At(plat::kWmLButtonDown, 50, 60), 1);
  EXPECT_EQ(ProgTbxMeas_SheetMouseHook(main, plat::kWmLButtonDown, 0, outside), 0);
  EXPECT_EQ(ProgTbxMeas_SheetMouseHook(main, plat::kWmMouseMove, 0, outside), 0);
  EXPECT_EQ(ProgTbxMeas_GetROIDragFlag(), 1);
  EXPECT_EQ(ProgTbxMeas_IsROIEditing(), 1) << "still armed";
  EXPECT_THAT(Roi(1), ElementsAre(50, 60, 50, 60));
}

// The hook looks only at the first armed mode: a measurement ROI armed and
// not yet clicked keeps a later mode between its clicks from taking moves.
TEST_F(SheetImageTest, OnlyTheFirstArmedModeIsLookedAt) {
  MeasEditModes& modes = ProgTbxMeas_EditModes();
  modes.calipers = {1, 1};
  ProgTbxMeas_StartROIEditing();
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 200), 0);
  EXPECT_EQ(modes.calipers.clicks, 1);
  EXPECT_EQ(modes.roi.corners, 0);
  EXPECT_EQ(At(plat::kWmLButtonDown, 200, 200), 1) << "the click is the measurement ROI's";
  EXPECT_EQ(modes.calipers.clicks, 1);
}

TEST_F(SheetImageTest, NothingIsTakenWithoutAnOpenSheetOrAnArmedMode) {
  EXPECT_EQ(At(plat::kWmLButtonDown, 200, 200), 0) << "nothing armed";
  ProgTbxMeas_StartROIEditing();
  ProgTbxMeas_Sheet().open = 0;
  EXPECT_EQ(At(plat::kWmLButtonDown, 200, 200), 0) << "no sheet";
  EXPECT_EQ(ProgTbxMeas_GetROIDragFlag(), 0);
  ProgTbxMeas_Sheet().open = 1;
  EXPECT_EQ(At(plat::kWmLButtonUp, 200, 200), 0);
  EXPECT_EQ(At(plat::kWmLButtonDown, 200, 200), 1) << "a mode left armed acts once a sheet is open";
  EXPECT_THAT(Roi(1), ElementsAre(200, 200, 200, 200));
}

// ---- calipers -------------------------------------------------------------------

// The calipers figures of a segment from (100, 50) to (300, 50): drawn by
// the sheet as the same arrows and lines drawn straight on a grey image.
TEST_F(SheetImageTest, TheCalipersFiguresShowTheSearchDirection) {
  ProgTbxMeas_CalipersSettings() = CalipersSettings{100, 50, 300, 50, 80};
  auto expected = [](bool outToIn) {
    ImageBuffer* image = MakeImage(Paint(640, 480, [](int, int) { return kGrey; }));
    const DrawingDefaults pens;
    NXR_DrawingSetLineParameters(image, &pens.primary);
    if (outToIn) {
      NXR_DrawLineArrow(image, {150, 50}, {100, 50});
      NXR_DrawLineArrow(image, {250, 50}, {300, 50});
      NXR_DrawLine(image, {150, 50}, {250, 50});
    } else {
      NXR_DrawLineArrow(image, {110, 50}, {160, 50});
      NXR_DrawLineArrow(image, {290, 50}, {240, 50});
      NXR_DrawLine(image, {240, 50}, {160, 50});
      NXR_DrawLine(image, {100, 50}, {110, 50});
      NXR_DrawLine(image, {300, 50}, {290, 50});
    }
    const Picture p = Read(image);
    NXR_DestroyImageBuffer(image);
    return p;
  };
  const Picture outToIn = expected(true), inToOut = expected(false);
  ASSERT_NE(outToIn, inToOut);
  for (auto [code, figure] : {std::pair{30, &outToIn}, std::pair{31, &inToOut}, std::pair{32, &outToIn},
                              std::pair{33, &inToOut}}) {
    ProgTbxMeas_Sheet().code = code;
    EXPECT_EQ(Shown(), *figure) << code;
  }
}

// Between its clicks the segment's end follows the cursor; the second
// click ends the mode. The segment keeps the direction it was drawn in.
TEST_F(SheetImageTest, TwoClicksSetTheCalipersSegment) {
  ProgTbxMeas_Sheet().code = 30;
  ProgTbxMeas_CalipersSettings() = CalipersSettings{1, 2, 3, 4, 80};
  MeasEditMode& mode = ProgTbxMeas_EditModes().calipers;
  mode = {1, 0};
  EXPECT_EQ(At(plat::kWmMouseMove, 10, 10), 0) << "no click yet";
  EXPECT_EQ(At(plat::kWmLButtonDown, 400, 300), 1);
  const CalipersSettings& c = ProgTbxMeas_CalipersSettings();
  EXPECT_THAT((std::array{c.startX, c.startY, c.endX, c.endY}), ElementsAre(400, 300, 400, 300));
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 250), 1);
  EXPECT_THAT((std::array{c.startX, c.startY, c.endX, c.endY}), ElementsAre(400, 300, 200, 250));
  EXPECT_GT(Changed(Shown()), 0);
  EXPECT_EQ(At(plat::kWmLButtonDown, 100, 50), 1);
  EXPECT_THAT((std::array{c.startX, c.startY, c.endX, c.endY}), ElementsAre(400, 300, 100, 50));
  EXPECT_EQ(mode.armed, 0);
  EXPECT_EQ(mode.clicks, 0);
  EXPECT_EQ(At(plat::kWmMouseMove, 10, 10), 0) << "the mode has ended";
}

TEST_F(SheetImageTest, AnUnclickedRoiModeKeepsTheCalipersSegmentStill) {
  ProgTbxMeas_CalipersSettings() = CalipersSettings{1, 2, 3, 4, 80};
  ProgTbxMeas_EditModes().calipers = {1, 1};
  ProgTbxMeas_StartROIEditing();
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 200), 0);
  const CalipersSettings& c = ProgTbxMeas_CalipersSettings();
  EXPECT_THAT((std::array{c.startX, c.startY, c.endX, c.endY}), ElementsAre(1, 2, 3, 4));
}

// ---- LASER ROIs -------------------------------------------------------------------

// The LASER ROIs of the page's working copy: drawn as a set while code 16 is
// chosen, the current one set by two clicks and put in order at the end.
TEST_F(SheetImageTest, LaserRoisAreDrawnAndSetWithTwoClicks) {
  ProgTbxMeas_Sheet().code = 16;
  LaserSettings& laser = ProgTbxMeas_SheetLaser();
  laser = LaserSettings{};
  laser.rois = {PixelRoi{100, 200, 150, 120}, PixelRoi{300, 400, 360, 300}};
  Picture p = Shown();
  EXPECT_TRUE(Outlined(p, {100, 200, 150, 120}, kRed)) << "LASER ROI 1 is current";
  EXPECT_TRUE(Outlined(p, {300, 400, 360, 300}, kCyan));
  laser.choice = 4;  // one ROI
  EXPECT_FALSE(Outlined(Shown(), {300, 400, 360, 300}, kCyan));

  ProgTbxMeas_EditModes().laserRoi = MeasEditMode{1, 0};
  EXPECT_EQ(At(plat::kWmLButtonDown, 400, 300), 1);
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 250), 1);
  EXPECT_TRUE(Outlined(Shown(), {200, 300, 400, 250}, kRed)) << "drawn as it follows the cursor";
  EXPECT_EQ(At(plat::kWmLButtonDown, 150, 100), 1);
  const PixelRoi& r = ProgTbxMeas_GetCurrentLASERROI();
  EXPECT_THAT((std::array<int, 4>{r.left, r.top, r.right, r.bottom}), ElementsAre(150, 300, 400, 100));
  EXPECT_EQ(ProgTbxMeas_IsLASERROIEditing(), 0);
  EXPECT_THAT(Roi(1), ElementsAre(100, 200, 150, 120)) << "the measurement ROIs stay";
}

}  // namespace
}  // namespace app
