// The CAD Navigator: the fit of the drawing and the camera's view into the
// thumbnail, a turned drawing with its axis-parallel view rectangle, the
// click that shifts the overlay or moves the stage (through a fake motion
// layer), its dialogs, and opening and closing with live video.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/acquisition.h"
#include "cad/cad_layout.h"
#include "cad/cad_navigator.h"
#include "cad/dxf_overlay.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad_fixture.h"
#include "calibration/calibration.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/controls.h"

namespace app::cadtest {
namespace {

// Packed R, G, B rows, the bottom row first: (x, y) with y up.
struct Pixels {
  int w = 0, h = 0;
  std::vector<unsigned char> data;
  // The constructor takes one copy of the whole image at three bytes a pixel, without padding
  // between the rows. What is drawn into the image afterwards does not show here, so build a new
  // Pixels after each drawing step.
  explicit Pixels(ImageBuffer* image) {
    w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
    data.resize(3 * static_cast<size_t>(w) * h);
    EXPECT_EQ(NXR_GetImageData(image, data.data(), w, h), 0);
  }
  // Black means exactly zero in all three channels; a blended or coloured pixel does not count.
  // Neither this method nor BlackIn checks its range, so x must lie in 0 to w - 1 and y in 0 to h
  // - 1.
  bool Black(int x, int y) const {
    const unsigned char* p = &data[3 * (static_cast<size_t>(y) * w + x)];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
  // Both ends of both ranges are included: BlackIn(0, 63, 0, 63) looks at all 64 x 64 pixels of a
  // 64-pixel thumbnail.
  int BlackIn(int x0, int x1, int y0, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += Black(x, y);
    return n;
  }
};

// The fake motion layer: what a "Part" click asks and starts.
struct FakeStage {
  // The defaults describe a stage that is present, idle and free to move. It stands at 10, 20 and
  // 5 on its first three axes and at 0 on the other seventeen.
  int present = 1, busy = 0, stopMotion = 0;
  float positions[20] = {10, 20, 5};
  float signs[2] = {1, 1};
  int goToCount = 0;
  float targets[20] = {};
};
// The hooks set up in SetUp capture nothing and reach their state through this global. SetUp
// assigns a fresh FakeStage for each test, so counts and flags do not carry over.
FakeStage gStage;

// SetUp leaves a 100 x 50 drawing without entities in slot 0, a 200 x 100 image in the application
// and the overlay as the click target. The helpers then add lines, a rotation, a thumbnail of a
// known size or the real window. The overlay's state is global, so TearDown has to undo what a
// test may have switched on.
class Navigator : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    // 0.1 mm a pixel: the 200 x 100 image sees 20 x 10 mm about the
    // drawing's centre.
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Calibration_SetCoefficients({1e-4f, 1e-4f});
    int status = 0;
    image = NXR_CreateImageBuffer(200, 100, &status);
    ASSERT_EQ(status, 0);
    // The application holds the image from here on, yet the fixture still destroys it: TearDown
    // first takes it back with App_TakeCurrentImage.
    App_ReplaceCurrentImage(image);
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    LiveImageOverlay_SetKind(kOverlayCad);
    DXFOverlay_SetLoadingDrawing(0);
    // As start-up does: the class, its menu and dialogs, the defaults.
    DXFOverlay_RegisterCadNavigatorTemplates();
    DXFOverlay_RegisterCadNavigatorClass();
    // The click target outlives the window. The "Part" test switches it to the stage, and without
    // this line a test run after it would move the stage in place of the overlay.
    DXFOverlay_SetNavigatorClickTarget(kNavTargetOverlay);
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)), 0);
    // This points at the drawing in slot 0 and is not owned by the fixture. A test that frees the
    // pair or loads a file must not use it afterwards.
    drawing = DXFOverlay_GetDrawing(0);
    Extents(100, 50);
    gStage = FakeStage{};
    CadNavigatorMotion fake;
    fake.hardwarePresent = [] { return gStage.present; };
    fake.stageBusy = [] { return gStage.busy; };
    fake.stopMotionActive = [] { return gStage.stopMotion; };
    fake.positions = []() -> const float* { return gStage.positions; };
    fake.directionSign = [](int axis) { return gStage.signs[axis]; };
    // A move is recorded, not performed: the positions stay as they were, so a second click in the
    // same test starts from the same place. All 20 targets are kept, which lets a test check the
    // axes that should not move.
    fake.goTo = [](plat::Window*, const float targets[20]) {
      ++gStage.goToCount;
      std::copy(targets, targets + 20, gStage.targets);
    };
    DXFOverlay_SetCadNavigatorMotionForTest(&fake);
  }
  void TearDown() override {
    // A "Part" click starts live video; its stop closes what it opened.
    if (Session_IsLiveVideoOn()) Acquisition_StopLiveVideo();
    // Stopping live video closes the navigator but leaves it enabled. It is therefore switched off
    // as well, or live video started by a later test would open it again.
    DXFOverlay_SetCadNavigatorEnabled(0);
    DXFOverlay_CloseCadNavigator();
    DXFOverlay_SetCadNavigatorMotionForTest(nullptr);
    LiveImageOverlay_SetKind(kOverlayNone);
    // The image is taken out of the application before it is destroyed, so that the application is
    // not left holding a destroyed buffer.
    App_TakeCurrentImage();
    NXR_DestroyImageBuffer(image);
    if (thumb) NXR_DestroyImageBuffer(thumb);
    CadTest::TearDown();
  }

  // Writes the bounds straight into the drawing, with the lower left corner at (0, 0). They need
  // not agree with the entities: the fit can be tested on a drawing that has none. Extents(100,
  // 50) puts the centre at (50, 25).
  void Extents(float w, float h) {
    drawing->minX = drawing->minY = 0;
    drawing->maxX = w, drawing->maxY = h;
    drawing->centreX = w / 2, drawing->centreY = h / 2;
  }
  // Takes each line as x1, y1, x2, y2 in drawing units. The extents stay as Extents left them, so
  // lines should lie within those bounds. A failed ASSERT in this helper ends the helper, not the
  // test that called it.
  void Lines(std::initializer_list<std::array<double, 4>> lines) {
    ASSERT_EQ(DXFOverlay_AllocLines(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0),
                                    static_cast<int>(lines.size())),
              0);
    int i = 0;
    for (const auto& l : lines) {
      CadLine& e = drawing->lines[i++];
      e.x1 = l[0], e.y1 = l[1], e.x2 = l[2], e.y2 = l[3];
    }
    drawing->lineCount = i;
  }
  // Starts from the current placement and changes the rotation and its centre mode, so a
  // translation set earlier is kept.
  void Rotate(float degrees) {
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.rotation = degrees, p.centreMode = kRotateAboutCentre;
    DXFOverlay_SetPlacement(p);
  }
  // Call this once in a test. The pointer is kept in thumb for TearDown to destroy, and a second
  // call would overwrite it and leave the first buffer undestroyed.
  ImageBuffer* Thumbnail(int side) {
    int status = 0;
    thumb = NXR_CreateImageBuffer(side, side, &status);
    EXPECT_EQ(status, 0);
    return thumb;
  }
  // Opens the navigator (live video off) and returns its thumbnail's side.
  int Open() {
    // With live video off, enabling does not open the window, so it is opened explicitly. The side
    // returned is that of the navigator's own thumbnail, or 0 if there is none; thumb plays no
    // part here.
    DXFOverlay_SetCadNavigatorEnabled(1);
    DXFOverlay_OpenCadNavigator(0);
    EXPECT_EQ(DXFOverlay_IsCadNavigatorOpen(), 1);
    ImageBuffer* t = DXFOverlay_GetNavigatorThumbnail();
    return t ? NXR_GetImageWidth(t, nullptr) : 0;
  }
  // The thumbnail's client position of a point of the rotated drawing frame.
  void ClientOf(double x, double y, int side, int* cx, int* cy) {
    // The 0 passed as the last argument says that the point is already in the rotated frame; the
    // tests pass 1 for raw drawing points. The thumbnail counts y up from its bottom row and the
    // window counts it down. In a thumbnail of side 640 a point at (320, 320) thus becomes the
    // client position (320, 319).
    double p[2] = {x, y};
    DXFOverlay_NavigatorPointToThumbnail(drawing, p, 0);
    *cx = static_cast<int>(std::lround(p[0]));
    *cy = side - 1 - static_cast<int>(std::lround(p[1]));
  }
  // The camera's view centre with the image mapped as it is now.
  std::array<double, 2> ViewCentre() {
    // The view rectangle follows from the image mapping, so the mapping is set up again first.
    // Otherwise a translation that a click has just changed might not be counted.
    DXFOverlay_SetupImageMapping(image, drawing);
    float rect[4];
    double c[2];
    DXFOverlay_GetCameraViewRect(rect, drawing, c);
    return {c[0], c[1]};
  }

  ImageBuffer* image = nullptr;
  ImageBuffer* thumb = nullptr;
  // Borrowed from slot 0; TearDown does not free it through this pointer.
  CadDrawing* drawing = nullptr;
};

// ---- fit and mapping ----------------------------------------------------------------

TEST_F(Navigator, TheFitTakesTheUnionOfDrawingAndViewLessTheMargin) {
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  float rect[4];
  double centre[2];
  DXFOverlay_GetCameraViewRect(rect, drawing, centre);
  // The rectangle comes as left, bottom, right, top. A view of 20 x 10 mm about (50, 25) gives 40,
  // 20, 60, 30.
  EXPECT_NEAR(rect[0], 40, 1e-4);
  EXPECT_NEAR(rect[1], 20, 1e-4);
  EXPECT_NEAR(rect[2], 60, 1e-4);
  EXPECT_NEAR(rect[3], 30, 1e-4);

  // The view lies inside the drawing, so the union is the drawing itself, 100 x 50. Less the
  // margin of 4 pixels, the width allows 636 / 100 = 6.36 pixels a unit and the height 636 / 50 =
  // 12.72. The smaller one serves both axes, so the drawing keeps its proportions.
  ASSERT_EQ(DXFOverlay_FitNavigatorView(Thumbnail(640), drawing), 0);
  const NavigatorMapping m = DXFOverlay_GetNavigatorMapping();
  EXPECT_NEAR(m.scaleX, 6.36, 1e-9) << "(640 - 4) / 100, the narrower of the two";
  EXPECT_EQ(m.scaleY, m.scaleX);
  EXPECT_NEAR(m.viewCentreX, 50, 1e-9);
  EXPECT_NEAR(m.viewCentreY, 25, 1e-9);
  EXPECT_EQ(m.thumbCentreX, 320);
  EXPECT_EQ(m.thumbCentreY, 320);

  // The view beyond the drawing widens the union: the overlay shifted 80 mm
  // left puts the view centre at x = 130, its right side at 140.
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // The placement is in metres and the drawing in millimetres here. The view moves against the
  // overlay: -0.08 m of overlay is +80 mm of view.
  p.translationX = -0.08f;
  DXFOverlay_SetPlacement(p);
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  ASSERT_EQ(DXFOverlay_FitNavigatorView(thumb, drawing), 0);
  EXPECT_NEAR(DXFOverlay_GetNavigatorMapping().scaleX, 636.0 / 140, 1e-4) << "union 0 to 140";

  // A drawing and a view without extent: the scale falls back to 1e10.
  Extents(0, 0);
  Calibration_SetCoefficients({0, 0});
  // Without extents the drawing's centre is (0, 0). The translation has to go back to 0 too: at
  // -0.08 the view centre would lie 80 mm away and the union would still be 80 wide.
  p.translationX = 0;
  DXFOverlay_SetPlacement(p);
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  ASSERT_EQ(DXFOverlay_FitNavigatorView(thumb, drawing), 0);
  EXPECT_EQ(DXFOverlay_GetNavigatorMapping().scaleX, 1e10);

  // Null arguments are answered with a fixed code that differs from function to function. The
  // mapping and the thumbnail left by the steps above are not touched by these checks.
  EXPECT_EQ(DXFOverlay_FitNavigatorView(nullptr, drawing), 100);
  EXPECT_EQ(DXFOverlay_FitNavigatorView(thumb, nullptr), 100);
  double q[2] = {1, 2};
  EXPECT_EQ(DXFOverlay_NavigatorPointToThumbnail(nullptr, q, 1), 84);
  EXPECT_EQ(DXFOverlay_ThumbnailPointToNavigator(nullptr, q), 84);
  EXPECT_EQ(DXFOverlay_DrawNavigatorThumbnail(nullptr), 10);
}

TEST_F(Navigator, AThumbnailPointMapsBackToTheDrawingPoint) {
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  ASSERT_EQ(DXFOverlay_FitNavigatorView(Thumbnail(640), drawing), 0);
  double p[2] = {12.5, 40};
  DXFOverlay_NavigatorPointToThumbnail(drawing, p, 1);
  // With the fit of the line above, 12.5 lands at 320 - 37.5 * 6.36 = 81.5 and 40 at 320 + 15 *
  // 6.36 = 415.4. The way back uses the same mapping, so no new fit may come between the two
  // calls.
  EXPECT_NEAR(p[0], 320 + (12.5 - 50) * 6.36, 1e-9);
  EXPECT_NEAR(p[1], 320 + (40 - 25) * 6.36, 1e-9);
  DXFOverlay_ThumbnailPointToNavigator(drawing, p);
  EXPECT_NEAR(p[0], 12.5, 1e-9);
  EXPECT_NEAR(p[1], 40, 1e-9);
}

TEST_F(Navigator, ATurnedDrawingShowsTurnedAndTheViewRectangleStaysAxisParallel) {
  // A horizontal line through the centre, turned 90 degrees about it.
  Lines({{0, 25, 100, 25}});
  Rotate(90);
  // The checks below count black pixels, so the buffer has to start out white.
  ASSERT_EQ(NXR_WhiteOutImage(Thumbnail(640)), 0);
  ASSERT_EQ(DXFOverlay_DrawNavigatorThumbnail(thumb), 0);
  // Turned, the drawing spans 50 wide and 100 high: 6.36 pixels a unit.
  EXPECT_NEAR(DXFOverlay_GetNavigatorMapping().scaleX, 6.36, 1e-6);
  const Pixels px(thumb);
  // The turned line stands in column 320. Rows 10 to 280 are 271 pixels that end below the view
  // rectangle, whose bottom side is at row 288, so what is counted here is the line alone.
  EXPECT_GE(px.BlackIn(319, 321, 10, 280), 260) << "the line runs up the thumbnail";
  // An unturned line would cross this strip at row 320. The strip ends at column 250, short of the
  // view's left side at column 256.
  EXPECT_EQ(px.BlackIn(10, 250, 318, 322), 0) << "nothing lies where the unturned line would";
  // The view, 20 x 10 mm, keeps its long side horizontal: 127 by 64 pixels
  // about the centre.
  EXPECT_GE(px.BlackIn(260, 310, 286, 290), 45) << "its bottom side";
  EXPECT_GE(px.BlackIn(260, 310, 350, 354), 45) << "its top side";
  EXPECT_GE(px.BlackIn(254, 258, 295, 345), 45) << "its left side";
  // A rectangle turned along with the drawing would be 64 wide and 127 high, with its bottom side
  // at row 256. That side would cross this region.
  EXPECT_EQ(px.BlackIn(280, 310, 240, 280), 0) << "nothing below it but the line";
}

TEST_F(Navigator, TheThumbnailTakesTheNavigatorsOwnPen) {
  Lines({{0, 0, 100, 50}});
  CadNavigatorLineSettings s;
  s.color = {0, 0, 255};
  DXFOverlay_SetNavigatorLineSettings(s);
  // The entity brings a colour of its own, which must be ignored while cadColors is 0. Green here
  // against the pen's blue tells the two apart.
  drawing->lines[0].look.colorGiven = 1;
  drawing->lines[0].look.color = {0, 255, 0};
  ASSERT_EQ(NXR_WhiteOutImage(Thumbnail(640)), 0);
  ASSERT_EQ(DXFOverlay_DrawNavigatorThumbnail(thumb), 0);
  int status = 0;
  double mid[2] = {50, 25};
  DXFOverlay_NavigatorPointToThumbnail(drawing, mid, 1);
  // The drawing's centre lies on the diagonal; the view's sides do not.
  const RgbColor c = NXR_GetPixelColor(thumb, NXR_POINT_2Di{static_cast<int>(mid[0]), static_cast<int>(mid[1])}, &status);
  EXPECT_EQ((std::array<int, 3>{c.R, c.G, c.B}), (std::array<int, 3>{0, 0, 255})) << "the default colour";

  s.cadColors = 1;
  DXFOverlay_SetNavigatorLineSettings(s);
  // Drawn over the first result without whiting it out. The pixel turns from blue to green because
  // the same diagonal is drawn again on top.
  ASSERT_EQ(DXFOverlay_DrawNavigatorThumbnail(thumb), 0);
  const RgbColor e = NXR_GetPixelColor(thumb, NXR_POINT_2Di{static_cast<int>(mid[0]), static_cast<int>(mid[1])}, &status);
  EXPECT_EQ((std::array<int, 3>{e.R, e.G, e.B}), (std::array<int, 3>{0, 255, 0})) << "the entity's colour";

  // A width below 1 is raised to 1 when the settings are stored, as the getter shows.
  s.width = 0;
  DXFOverlay_SetNavigatorLineSettings(s);
  EXPECT_EQ(DXFOverlay_GetNavigatorLineSettings().width, 1);
}

// The text kinds draw through the overlay's routines on the thumbnail's
// canvas: at the thumbnail's mapping, in the navigator's pen, the MTEXT's
// second line one text height below its first.
TEST_F(Navigator, TextsMTextLinesAndToleranceFramesLieAtTheThumbnailsMappingInItsPen) {
  CadDrawing** slot = DXFOverlay_GetDrawingSlot(0);
  CadDrawing** mirroredSlot = DXFOverlay_GetMirroredDrawingSlot(0);
  ASSERT_EQ(DXFOverlay_AllocTexts(slot, mirroredSlot, 1), 0);
  drawing->textCount = 1;
  CadText& t = drawing->texts[0];
  // Four characters are copied, the terminating zero among them; the copies of "HHH" and "0.1"
  // below count the same way.
  std::copy_n(u"HIH", 4, t.text);
  t.x = 5, t.y = 40, t.height = 5;

  ASSERT_EQ(DXFOverlay_AllocMTexts(slot, mirroredSlot, 1), 0);
  drawing->mtextCount = 1;
  CadMText& m = drawing->mtexts[0];
  // Attachment 1 makes (64, 20) the top left corner of the text. With a height of 5 the first line
  // hangs from y = 20 to 15 and the second from 15 to 10, which is where the regions below look.
  m.x = 64, m.y = 20, m.height = 5, m.attachment = 1;
  // Nothing in the test deletes these arrays or the strings: they stay with the drawing.
  m.pieces = new CadMTextPiece[2];
  m.pieces[1].newLine = 1;
  m.lineStrings = new char16_t*[2];
  for (int j = 0; j < 2; ++j) {
    m.lineStrings[j] = new char16_t[4];
    std::copy_n(u"HHH", 4, m.lineStrings[j]);
  }
  m.pieceCount = 2;

  ASSERT_EQ(DXFOverlay_AllocTolerances(slot, mirroredSlot, 1), 0);
  drawing->toleranceCount = 1;
  CadTolerance& f = drawing->tolerances[0];
  std::copy_n(u"0.1", 4, f.text);
  f.height = 3, f.textX = 82, f.textY = 42;
  // The corners run anticlockwise from the bottom left: a frame 15 wide and 6 high, with the
  // text's point 2 units inside it.
  const double corners[4][2] = {{80, 40}, {95, 40}, {95, 46}, {80, 46}};
  for (int p = 0; p < 4; ++p) f.frame[p] = NXR_POINT_2Dd{corners[p][0], corners[p][1]};

  CadNavigatorLineSettings pen;
  pen.color = {0, 0, 255};
  DXFOverlay_SetNavigatorLineSettings(pen);
  ASSERT_EQ(NXR_WhiteOutImage(Thumbnail(640)), 0);
  ASSERT_EQ(DXFOverlay_DrawNavigatorThumbnail(thumb), 0);

  // Pixels of the pen's blue within (x0, y0)-(x1, y1) of the drawing.
  auto blueIn = [&](double x0, double y0, double x1, double y1) {
    // The two corners are mapped first and then sorted, so they may be given in either order. The
    // count takes exact blue and skips a pixel that could not be read. At 6.36 pixels a unit, (4,
    // 39)-(25, 47) is a region of about 133 x 51 pixels. The regions used below keep clear of the
    // camera's view at (40, 20)-(60, 30).
    double a[2] = {x0, y0}, b[2] = {x1, y1};
    DXFOverlay_NavigatorPointToThumbnail(drawing, a, 1);
    DXFOverlay_NavigatorPointToThumbnail(drawing, b, 1);
    int n = 0, status = 0;
    for (int y = static_cast<int>(std::min(a[1], b[1])); y <= static_cast<int>(std::max(a[1], b[1])); ++y)
      for (int x = static_cast<int>(std::min(a[0], b[0])); x <= static_cast<int>(std::max(a[0], b[0])); ++x) {
        const RgbColor c = NXR_GetPixelColor(thumb, NXR_POINT_2Di{x, y}, &status);
        n += status == 0 && c.R == 0 && c.G == 0 && c.B == 255;
      }
    return n;
  };
  EXPECT_GT(blueIn(4, 39, 25, 47), 20) << "the TEXT on its baseline";
  EXPECT_GT(blueIn(63, 16, 84, 21), 20) << "the MTEXT's first line, hanging below its point";
  EXPECT_GT(blueIn(63, 11, 84, 15.5), 20) << "its second line, one height lower";
  EXPECT_EQ(blueIn(63, 2, 84, 9), 0) << "nothing below the second line";
  EXPECT_GT(blueIn(79.5, 39.5, 95.5, 40.5), 40) << "the tolerance frame's bottom side";
  EXPECT_GT(blueIn(81, 41, 94, 45), 5) << "the tolerance's text inside its frame";
  EXPECT_EQ(blueIn(2, 2, 20, 20), 0) << "nothing where no entity lies";
}

TEST_F(Navigator, NoDrawingOrAFileBeingReadDrawsNothing) {
  ASSERT_EQ(NXR_WhiteOutImage(Thumbnail(64)), 0);
  // While the flag is set, the call returns 0, which is success, and leaves the thumbnail as it
  // is, although a drawing is present.
  DXFOverlay_SetLoadingDrawing(1);
  EXPECT_EQ(DXFOverlay_DrawNavigatorThumbnail(thumb), 0);
  DXFOverlay_SetLoadingDrawing(0);
  EXPECT_EQ(Pixels(thumb).BlackIn(0, 63, 0, 63), 0);
  // From here on the fixture's drawing pointer is stale. A missing drawing is reported with 40,
  // unlike a drawing that is being read.
  DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0));
  EXPECT_EQ(DXFOverlay_DrawNavigatorThumbnail(thumb), 40);
}

// ---- the click ------------------------------------------------------------------------

TEST_F(Navigator, AClickWithOverlayBringsThatPointToTheImageCentre) {
  const int side = Open();
  ASSERT_GT(side, 100);
  plat::Window* w = DXFOverlay_GetCadNavigatorWindow();
  // The view's centre: nothing moves.
  const std::array<double, 2> c = ViewCentre();
  int x = 0, y = 0;
  ClientOf(c[0], c[1], side, &x, &y);
  DXFOverlay_NavigatorClick(w, x, y);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationX, 0);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationY, 0);

  // The first column and the first row are not the thumbnail's.
  DXFOverlay_NavigatorClick(w, 0, 20);
  DXFOverlay_NavigatorClick(w, 20, 0);
  // The last column is side - 1, so x = side is the first position beyond the thumbnail.
  DXFOverlay_NavigatorClick(w, side, 20);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationX, 0);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationY, 0);

  // The drawing's corner (0, 50): afterwards it lies at the image centre.
  ClientOf(0, 50, side, &x, &y);
  // ClientOf rounds to a whole pixel, so the click does not fall exactly on (0, 50). The pixel is
  // mapped back, and the expected values are computed from that point. This is done before the
  // click, with the mapping that the click itself will find.
  double p[2] = {double(x), double(side - 1 - y)};
  DXFOverlay_ThumbnailPointToNavigator(drawing, p);
  DXFOverlay_NavigatorClick(w, x, y);
  // With p close to (0, 50) the overlay moves by about +0.05 m in x and -0.025 m in y, which
  // carries that point to the drawing's centre (50, 25).
  EXPECT_NEAR(DXFOverlay_GetPlacement().translationX, (50 - p[0]) / 1000, 1e-7) << "metres";
  EXPECT_NEAR(DXFOverlay_GetPlacement().translationY, (25 - p[1]) / 1000, 1e-7);
  const std::array<double, 2> after = ViewCentre();
  EXPECT_NEAR(after[0], p[0], 1e-3);
  EXPECT_NEAR(after[1], p[1], 1e-3);
  EXPECT_EQ(gStage.goToCount, 0);
}

TEST_F(Navigator, AClickWithPartMovesTheFirstTwoAxesByTheirDirectionSigns) {
  const int side = Open();
  plat::Window* w = DXFOverlay_GetCadNavigatorWindow();
  plat::test::Click(plat::test::Control(w, kNavPart));
  ASSERT_EQ(DXFOverlay_GetNavigatorClickTarget(), kNavTargetPart);
  int x = 0, y = 0;
  ClientOf(20, 40, side, &x, &y);
  double p[2] = {double(x), double(side - 1 - y)};
  DXFOverlay_ThumbnailPointToNavigator(drawing, p);
  // The centre is read before the clicks and serves both cases, since a "Part" click leaves the
  // overlay's placement alone.
  const std::array<double, 2> c = ViewCentre();
  const struct {
    float signX;
  } cases[] = {{1}, {-1}};
  for (const auto& k : cases) {
    gStage.signs[0] = k.signX;
    gStage.goToCount = 0;
    DXFOverlay_NavigatorClick(w, x, y);
    ASSERT_EQ(gStage.goToCount, 1) << k.signX;
    // With the view centre at (50, 25) and the point near (20, 40), the first axis goes to about
    // 10 + 30 = 40, or to 10 - 30 = -20 with its sign reversed. The second axis goes to about 20 -
    // 15 = 5 in both cases.
    EXPECT_NEAR(gStage.targets[0], 10 + k.signX * (c[0] - p[0]), 1e-3) << k.signX;
    EXPECT_NEAR(gStage.targets[1], 20 + (c[1] - p[1]), 1e-3) << k.signX;
    EXPECT_EQ(gStage.targets[2], 5) << "the other axes stay";
  }
  EXPECT_EQ(DXFOverlay_GetPlacement().translationX, 0) << "the overlay stays";

  // Stop-motion: the message, and nothing moves.
  gStage.goToCount = 0;
  gStage.stopMotion = 1;
  DXFOverlay_NavigatorClick(w, x, y);
  EXPECT_EQ(gStage.goToCount, 0);
  EXPECT_TRUE(Shown("ERROR!", "I/O Conditions are currently preventing stage motion.")) << BoxTexts();
  // A busy stage or no stage at all: the click is ignored without a word.
  gStage.stopMotion = 0;
  // Counted after the stop-motion message has been shown, so an equal count at the end proves that
  // the next two clicks raised no box.
  const size_t boxes = Boxes().size();
  gStage.busy = 1;
  DXFOverlay_NavigatorClick(w, x, y);
  // The busy flag is cleared again so that the missing stage is the sole reason left for ignoring
  // this click.
  gStage.busy = 0, gStage.present = 0;
  DXFOverlay_NavigatorClick(w, x, y);
  EXPECT_EQ(gStage.goToCount, 0);
  EXPECT_EQ(Boxes().size(), boxes);
}

// ---- opening and closing -------------------------------------------------------------------

TEST_F(Navigator, ItOpensWithLiveVideoOnlyOverTheCadOverlay) {
  LiveImageOverlay_SetKind(kOverlayCrosshair);
  // Only the session's flag is set here, without starting an acquisition, and it is cleared again
  // below. The second half of the test starts real live video.
  Session_SetLiveVideoOn(true);
  DXFOverlay_SetCadNavigatorEnabled(1);
  EXPECT_EQ(DXFOverlay_IsCadNavigatorOpen(), 0) << "the crosshair is shown";
  DXFOverlay_SetCadNavigatorEnabled(0);
  Session_SetLiveVideoOn(false);

  LiveImageOverlay_SetKind(kOverlayCad);
  DXFOverlay_SetCadNavigatorEnabled(1);
  EXPECT_EQ(DXFOverlay_IsCadNavigatorOpen(), 0) << "live video is off";
  Acquisition_StartLiveVideo();
  ASSERT_TRUE(Session_IsLiveVideoOn());
  EXPECT_EQ(DXFOverlay_IsCadNavigatorOpen(), 1);
  EXPECT_NE(plat::test::FindWindow(kCadNavigatorClass, "CAD Navigator"), nullptr);
  Acquisition_StopLiveVideo();
  EXPECT_EQ(DXFOverlay_IsCadNavigatorOpen(), 0);
  EXPECT_EQ(DXFOverlay_IsCadNavigatorEnabled(), 1) << "it opens again with live video";
  EXPECT_EQ(DXFOverlay_GetNavigatorThumbnail(), nullptr);
}

TEST_F(Navigator, CloseSwitchesItOff) {
  Open();
  // The Close button also clears the enabled flag, unlike the end of live video, which leaves it
  // set.
  plat::test::Click(plat::test::Control(DXFOverlay_GetCadNavigatorWindow(), kNavClose));
  EXPECT_EQ(DXFOverlay_IsCadNavigatorOpen(), 0);
  EXPECT_EQ(DXFOverlay_IsCadNavigatorEnabled(), 0);
  EXPECT_EQ(plat::test::FindWindow(kCadNavigatorClass, nullptr), nullptr);
}

TEST_F(Navigator, ARefreshSkipsItsTickWhileAnOverlayDrawingHoldsTheLock) {
  Lines({{0, 0, 100, 50}});
  Open();
  ImageBuffer* t = DXFOverlay_GetNavigatorThumbnail();
  ASSERT_NE(t, nullptr);
  // Red has no green component, so the green channel alone tells whether a refresh has whited the
  // thumbnail out: 0 before, 255 after.
  ASSERT_EQ(NXR_SetImageColor(t, RgbColor{255, 0, 0}), 0);
  // The two threads go by this number: 1 means that the holder has the lock, 2 tells it to let go.
  std::atomic<int> state{0};
  // The lock is taken on a second thread, so the refresh on this one meets a lock held by someone
  // else. The state becomes 1 after the lock is taken, not before.
  std::thread holder([&] {
    const DXFOverlay_DrawingLock lock;
    state = 1;
    while (state.load() == 1) std::this_thread::yield();
  });
  ASSERT_TRUE(plat::test::WaitFor([&] { return state.load() == 1; }, 10000, "the lock taken"));
  DXFOverlay_RefreshNavigator();
  EXPECT_EQ(DXFOverlay_IsNavigatorDrawing(), 0);
  int status = 0;
  EXPECT_EQ(NXR_GetPixelColor(t, NXR_POINT_2Di{1, 1}, &status).G, 0) << "not whited out: the tick was skipped";
  state = 2;
  // The lock is released when the holder's function ends. Joining first makes sure that it is free
  // for the next refresh.
  holder.join();
  DXFOverlay_RefreshNavigator();
  EXPECT_EQ(NXR_GetPixelColor(t, NXR_POINT_2Di{1, 1}, &status).G, 255) << "the next tick draws";
}

// ---- the dialogs --------------------------------------------------------------------------

std::string Polyline(int vertices) {
  // In DXF, group 8 is the layer, 90 the number of vertices and 70 the flags, 0 for an open
  // polyline. Each vertex then adds a 10/20 pair, here (v, v * v).
  Groups g = {{8, "0"}, {90, std::to_string(vertices)}, {70, "0"}};
  for (int v = 0; v < vertices; ++v) {
    g.push_back({10, std::to_string(v)});
    g.push_back({20, std::to_string(v * v)});
  }
  return Entity("LWPOLYLINE", g);
}

struct InfoShown {
  std::string lwPolylines, vertices, total, units;
};
// The script is registered first because the dialog runs until its Close button is clicked inside
// it. By the time the call returns, the fields have been read into shown, so the capture by
// reference holds.
InfoShown ShowInfo() {
  InfoShown shown;
  plat::test::OnDialog(kNavEntityInfoDialog, [&](plat::Window* d) {
    shown.lwPolylines = plat::test::Text(plat::test::Control(d, kNiLwPolylines));
    shown.vertices = plat::test::Text(plat::test::Control(d, kNiLwVertices));
    shown.total = plat::test::Text(plat::test::Control(d, kNiTotal));
    shown.units = plat::test::Text(plat::test::Control(d, kNiUnits));
    plat::test::Click(plat::test::Control(d, kNiClose));
  });
  DXFOverlay_ShowNavigatorEntityInfo(nullptr);
  return shown;
}

TEST_F(Navigator, FileInfoCountsTheEntitiesAndNamesTheUnits) {
  ASSERT_EQ(LoadText(DxfFile(Polyline(4) + Polyline(5) + Polyline(6) +
                                 Entity("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}),
                             "9\n$INSUNITS\n70\n13\n")),
            0)
      << BoxTexts();
  // Three polylines with 4 + 5 + 6 = 15 vertices and one line make 4 entities. $INSUNITS 13 in the
  // header stands for microns.
  InfoShown shown = ShowInfo();
  EXPECT_EQ(shown.lwPolylines, "3");
  EXPECT_EQ(shown.vertices, "15");
  EXPECT_EQ(shown.total, "4");
  EXPECT_EQ(shown.units, "Microns");

  ASSERT_EQ(LoadText(DxfFile(Entity("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}),
                             "9\n$ACADVER\n1\nAC1009\n")),
            0)
      << BoxTexts();
  EXPECT_EQ(ShowInfo().units, "None") << "an R12 file gives no units";

  // Without a drawing: nothing counted, no units.
  DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0));
  shown = ShowInfo();
  EXPECT_EQ(shown.total, "0");
  EXPECT_EQ(shown.units, "None");

  // The table covers both ends of the known codes, 0 and 20, the first code past them, and the two
  // negative codes, which have different names.
  const struct {
    int code;
    const char* name;
  } names[] = {{-2, "None"}, {-1, "- - -"}, {0, "Unitless"}, {4, "Millimeters"}, {20, "Parsecs"}, {21, "- - -"}};
  for (const auto& n : names) EXPECT_STREQ(DXFOverlay_CadUnitsName(n.code), n.name) << n.code;
}

TEST_F(Navigator, SettingsApplyAtOnceAndTheWidthReadsItsFirstCharacter) {
  const struct {
    const char* typed;
    int width;
  } widths[] = {{"12", 1}, {"7", 7}, {"0", 1}, {"x3", 1}, {"", 1}};
  for (const auto& w : widths) EXPECT_EQ(DXFOverlay_ParseNavigatorWidth(w.typed), w.width) << w.typed;

  CadNavigatorLineSettings seen;
  plat::test::OnDialog(kNavSettingsDialog, [&](plat::Window* d) {
    plat::test::Type(plat::test::Control(d, kNsWidth), "12");
    plat::test::Click(plat::test::Control(d, kNsDotted));
    plat::test::Click(plat::test::Control(d, kNsCadColors));
    // Read while the dialog is still open, which shows that a change takes effect without waiting
    // for Close.
    seen = DXFOverlay_GetNavigatorLineSettings();
    plat::test::Click(plat::test::Control(d, kNsClose));
  });
  DXFOverlay_ShowNavigatorSettings(nullptr);
  EXPECT_EQ(seen.width, 1) << "\"12\" is taken as 1";
  EXPECT_EQ(seen.style, kNavLineDotted);
  EXPECT_EQ(seen.cadColors, 1);
  EXPECT_EQ(seen.cadLineStyles, 0);
  EXPECT_EQ(DXFOverlay_GetNavigatorLineSettings().style, kNavLineDotted);
}

}  // namespace
}  // namespace app::cadtest
