// Drawing the CAD overlay into an image: the pixels of each kind, the
// visibility test with its margin, fast draw, the pen taken from the file
// only with its options, the mirrored copy, texts too small or too tall to
// draw, a degenerate scale, and the drawings that answer 0 without drawing.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "cad/cad_layout.h"
#include "cad/cad_mirror.h"
#include "cad/cad_render.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "cad_fixture.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/pixels.h"

namespace app::cadtest {
namespace {

// The defaulted equality and the stream operator below let the test macros compare colours and
// print a mismatch as numbers instead of raw bytes.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

// Packed R, G, B rows, the bottom row first: (x, y) with y up.
struct Pixels {
  // A snapshot taken when constructed: drawing into the image afterwards does not change it, so
  // the tests build a new one after each draw they want to look at.
  int w = 0, h = 0;
  std::vector<unsigned char> data;
  explicit Pixels(ImageBuffer* image) {
    w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
    // The cast comes first so that the whole product is computed as size_t, three bytes for each
    // pixel.
    data.resize(3 * static_cast<size_t>(w) * h);
    EXPECT_EQ(NXR_GetImageData(image, data.data(), w, h), 0);
  }
  // Rows are packed without padding, so in an image 640 wide the pixel (2, 1) starts at byte 3 *
  // (1 * 640 + 2) = 1926. There is no range check: x must stay in 0 to w - 1 and y in 0 to h - 1.
  Rgb At(int x, int y) const {
    const unsigned char* p = &data[3 * (static_cast<size_t>(y) * w + x)];
    return {p[0], p[1], p[2]};
  }
  // Counts the pixels that differ from c. With the background colour passed in, a result of 0
  // means that nothing was drawn anywhere.
  int CountNot(Rgb c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += !(At(x, y) == c);
    return n;
  }
};

// Global because the margin source is handed over as a plain function pointer, which cannot
// capture a fixture member. SetUp puts it back to 0, so a margin set by one test does not reach
// the next.
double gMargin = 0;
double TestMargin() { return gMargin; }

class Render : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    // One drawing unit is one pixel, the drawing's origin at the image's
    // bottom-left corner.
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    CadMappingSettings mapping;
    mapping.scaleMode = kScaleFactor, mapping.originMode = kOriginBottomLeft;
    DXFOverlay_SetMappingSettings(mapping);
    // Default settings give the pen that the tests expect to see as red; options changed by an
    // earlier test are dropped here.
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    DXFOverlay_SetLoadingDrawing(0);
    gMargin = 0;
    DXFOverlay_SetToleranceMarginSourceForTest(&TestMargin);
    int status = 0;
    image = NXR_CreateImageBuffer(640, 480, &status);
    ASSERT_EQ(status, 0);
    // Both copies are created together, and the allocation helpers later take both slots as well,
    // so that the mirrored copy can hold the same entities.
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)), 0);
    drawing = DXFOverlay_GetDrawing(0);
    // Extents of 0 to 100 with the centre at 50 are what the fit and mirror tests calculate from;
    // a test that turns the overlay about another point sets its own centre.
    drawing->minX = drawing->minY = 0;
    drawing->maxX = drawing->maxY = 100;
    drawing->centreX = drawing->centreY = 50;
  }
  void TearDown() override {
    // The pointer is null when a test has freed the drawing itself. Otherwise the piece tables are
    // detached before the base class tears down, because they point into a vector local to the
    // test, which is gone by now.
    if (drawing)
      for (int i = 0; i < drawing->mtextCount; ++i) drawing->mtexts[i].pieces = nullptr;  // the test's own
    DXFOverlay_SetToleranceMarginSourceForTest(nullptr);
    NXR_DestroyImageBuffer(image);
    CadTest::TearDown();
  }

  // A point lands on factor * coordinate + offset, so Scale(100, 100, 100) puts (1, 1) at pixel
  // (200, 200). The other mapping settings are read first and kept.
  void Scale(float factor, float offsetX = 0, float offsetY = 0) {
    CadMappingSettings m = DXFOverlay_GetMappingSettings();
    m.userScale = factor, m.userOffsetX = offsetX, m.userOffsetY = offsetY;
    DXFOverlay_SetMappingSettings(m);
  }
  // Allocation and count are separate steps: the draw goes by lineCount, so it has to be set after
  // the tables exist. A failed assertion here leaves this helper but not the calling test.
  void Lines(int n) {
    ASSERT_EQ(DXFOverlay_AllocLines(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), n), 0);
    drawing->lineCount = n;
  }
  // Fills the box from the end points in either direction: a line from (100, 100) to (0, 100)
  // still gets minX 0 and maxX 100. The index must be below the number given to Lines. The
  // returned reference lets a test spoil the box or set the look afterwards.
  CadLine& SetLine(int i, double x1, double y1, double x2, double y2) {
    CadLine& l = drawing->lines[i];
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    l.box.valid = 1;
    l.box.minX = std::min(x1, x2), l.box.maxX = std::max(x1, x2);
    l.box.minY = std::min(y1, y2), l.box.maxY = std::max(y1, y2);
    return l;
  }
  // Leaving out the last two arguments switches both file options off again, so each call states
  // the whole pen and nothing carries over from the call before.
  void Pen(int width, int cadColors = 0, int cadLineStyles = 0) {
    LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
    s.lineWidth = width, s.cadColors = cadColors, s.cadLineStyles = cadLineStyles;
    LiveImageOverlay_SetSettings(s);
  }
  void FastDraw(int on) {
    CadOverlaySettings o = DXFOverlay_GetOverlaySettings();
    o.fastDraw = on;
    DXFOverlay_SetOverlaySettings(o);
  }
  // Black is the background that the CountNot(kBlack) checks rely on; a test that draws several
  // times must clear in between, or the earlier ink is counted again.
  void Clear() { NXR_SetImageColor(image, RgbColor{0, 0, 0}); }

  ImageBuffer* image = nullptr;
  // Borrowed from slot 0 and not owned by the fixture; a test that frees the pair must set this to
  // null.
  CadDrawing* drawing = nullptr;
};

TEST_F(Render, ASolidWithTheUnitSquaresCornersIsDrawnAsTheUnitSquare) {
  Scale(100, 100, 100);  // corners at (100, 100) to (200, 200)
  ASSERT_EQ(DXFOverlay_AllocSolids(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), 1), 0);
  drawing->solidCount = 1;
  CadSolid& s = drawing->solids[0];
  // The corners come in rows, not around the outline: 0 and 1 are the bottom edge, 2 and 3 the
  // top. Joining them in index order would run a diagonal from (1, 0) to (0, 1), which the check
  // of the middle pixel would catch.
  s.corners[0] = {0, 0}, s.corners[1] = {1, 0}, s.corners[2] = {0, 1}, s.corners[3] = {1, 1};
  s.box.valid = 1, s.box.maxX = s.box.maxY = 1;

  EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
  const Pixels p(image);
  for (int t = 100; t <= 200; t += 25) {
    EXPECT_EQ(p.At(t, 100), kRed) << t;
    EXPECT_EQ(p.At(t, 200), kRed) << t;
    EXPECT_EQ(p.At(100, t), kRed) << t;
    EXPECT_EQ(p.At(200, t), kRed) << t;
  }
  EXPECT_EQ(p.At(150, 150), kBlack) << "no diagonal, nothing filled";
  // 4 * 101 = 404, less the four corners that would be counted twice.
  EXPECT_EQ(p.CountNot(kBlack), 400) << "four edges of 101 pixels sharing their corners";
  EXPECT_EQ(s.box.visible, 1);
}

TEST_F(Render, ArcsEllipsesPolylinesAndPointListsLieOnTheirMappedGeometryTurnedWithTheOverlay) {
  CadDrawing** slot = DXFOverlay_GetDrawingSlot(0);
  CadDrawing** mirrored = DXFOverlay_GetMirroredDrawingSlot(0);
  drawing->centreX = 320, drawing->centreY = 240;  // the overlay turns about the arc's and ellipse's centre
  ASSERT_EQ(DXFOverlay_AllocArcs(slot, mirrored, 1), 0);
  drawing->arcCount = 1;
  CadArc& arc = drawing->arcs[0];
  // A quarter circle running counterclockwise from (370, 240) to (320, 290).
  arc.cx = 320, arc.cy = 240, arc.radius = 50, arc.startAngle = 0, arc.endAngle = 90;
  ASSERT_EQ(DXFOverlay_AllocEllipses(slot, mirrored, 1), 0);
  drawing->ellipseCount = 1;
  CadEllipse& ellipse = drawing->ellipses[0];
  // Both lengths are full axes, not halves: the vertices lie 100 to the side, at (420, 240), and
  // 50 up, at (320, 290), where the arc ends too.
  ellipse.cx = 320, ellipse.cy = 240, ellipse.majorLength = 200, ellipse.minorLength = 100;
  ellipse.startParam = 0, ellipse.endParam = 6.283185307179586;
  // A straight segment, then a half circle bulging to the right.
  ASSERT_EQ(DXFOverlay_AllocLwPolylines(slot, mirrored, 1, 3), 0);
  drawing->lwPolylineCount = 1;
  CadPolyline& poly = drawing->lwPolylines[0];
  poly.vertexCount = 3;
  poly.vertices[0] = {20, 20}, poly.vertices[1] = {120, 20}, poly.vertices[2] = {120, 120};
  poly.bulges[0] = 0, poly.bulges[1] = -1;
  // The arc belonging to the segment that starts at vertex 1. From 270 degrees through 0 to 90 it
  // passes x = 120 + 50 = 170, its outermost point.
  poly.bulgeArcs[1].cx = 120, poly.bulgeArcs[1].cy = 70, poly.bulgeArcs[1].radius = 50;
  poly.bulgeArcs[1].startAngle = 270, poly.bulgeArcs[1].endAngle = 90;
  ASSERT_EQ(DXFOverlay_AllocPointLists(slot, mirrored, 1, 3), 0);
  drawing->pointListCount = 1;
  CadPointList& points = drawing->pointLists[0];
  points.pointCount = 3;
  points.points[0] = {400, 400}, points.points[1] = {500, 400}, points.points[2] = {500, 450};

  EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
  {
    const Pixels p(image);
    EXPECT_EQ(p.At(370, 240), kRed) << "arc start";
    EXPECT_EQ(p.At(320, 290), kRed) << "arc end, and the ellipse's minor vertex";
    // The point is 35 left and 35 up from the centre, about 49.5 away, so it would be inked if the
    // arc ran on past 90 degrees.
    EXPECT_EQ(p.At(285, 275), kBlack) << "no arc in the second quadrant";
    EXPECT_EQ(p.At(420, 240), kRed) << "ellipse major vertex";
    EXPECT_EQ(p.At(70, 20), kRed) << "straight segment";
    EXPECT_EQ(p.At(170, 70), kRed) << "bulged segment's outermost point";
    EXPECT_EQ(p.At(120, 70), kBlack) << "the bulged segment is no chord";
    EXPECT_EQ(p.At(450, 400), kRed);
    EXPECT_EQ(p.At(500, 425), kRed);
    EXPECT_EQ(poly.box.visible, 1) << "a box never made valid counts as visible";
  }

  CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  // A quarter turn counterclockwise takes an offset (dx, dy) from the centre to (-dy, dx): the
  // arc's start goes from (50, 0) to (0, 50), its end from (0, 50) to (-50, 0).
  placement.rotation = 90;
  DXFOverlay_SetPlacement(placement);
  // With their counts at 0 these two kinds are skipped, which leaves just the arc and the ellipse
  // centred on the turning point.
  drawing->lwPolylineCount = drawing->pointListCount = 0;
  Clear();
  EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
  const Pixels p(image);
  EXPECT_EQ(p.At(320, 290), kRed) << "arc start, turned";
  EXPECT_EQ(p.At(270, 240), kRed) << "arc end, turned, and the ellipse's minor vertex";
  EXPECT_EQ(p.At(355, 275), kBlack) << "nothing left in the first quadrant";
  EXPECT_EQ(p.At(320, 340), kRed) << "ellipse major vertex, turned";
  EXPECT_EQ(p.At(420, 240), kBlack);
}

TEST_F(Render, TextIsPlacedByItsJustification) {
  ASSERT_EQ(DXFOverlay_AllocTexts(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), 1), 0);
  drawing->textCount = 1;
  CadText& t = drawing->texts[0];
  // sizeof covers the terminating zero too, so the copied text ends where it should.
  std::memcpy(t.text, u"HHHH", sizeof u"HHHH");
  t.height = 40;
  t.x = 100, t.y = 200;       // first alignment point
  t.alignX = 400, t.alignY = 300;  // second
  // The limits are inclusive and leave some slack around the ink: 401 and 301 allow one pixel past
  // the alignment point at (400, 300), and 190 allows ten rows under the baseline at 200.
  struct Case {
    int horizontal, vertical;
    int left, right, bottom, top;  // the box the ink must lie in
  };
  for (const Case& c : {Case{0, 0, 100, 300, 190, 250},     // both 0: first point, left, baseline
                        Case{2, 0, 200, 401, 290, 350},     // right: ends at the second point
                        Case{1, 1, 300, 500, 300, 350},     // centred, bottom: above the second point
                        Case{0, 3, 400, 600, 240, 301}}) {  // top: hangs below the second point
    t.horizontalJustification = c.horizontal, t.verticalJustification = c.vertical;
    Clear();
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    const Pixels p(image);
    int inside = 0, outside = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        if (!(p.At(x, y) == kBlack))
          (x >= c.left && x <= c.right && y >= c.bottom && y <= c.top ? inside : outside) += 1;
    // The lower bound proves that the text was drawn at all; without it an empty image would pass
    // the check for ink outside the box.
    EXPECT_GT(inside, 100) << c.horizontal << c.vertical;
    EXPECT_EQ(outside, 0) << c.horizontal << c.vertical;
  }
}

TEST_F(Render, ALineJustRightOfTheImageIsDrawnOnlyWithinTheToleranceMargin) {
  Lines(1);
  // The last column is 639, so the line's box lies wholly outside. A pen 12 wide reaches about 6
  // pixels to each side, to around x = 638, which makes column 639 show whether the line was
  // drawn.
  CadLine& line = SetLine(0, 640 + 4, 100, 640 + 4, 300);
  Pen(12);  // wide enough to reach into the last columns when drawn
  for (const auto& [margin, drawn] : {std::pair{0.0, false}, std::pair{5.0, true}}) {
    gMargin = margin;
    Clear();
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    // The draw writes its verdict back into the entity's box, so the flag and the pixels have to
    // agree.
    EXPECT_EQ(line.box.visible, drawn ? 1 : 0) << margin;
    EXPECT_EQ(Pixels(image).At(639, 200), drawn ? kRed : kBlack) << margin;
  }
  // The order is x, y, x, y, the same extent that SetLine gave the line.
  const double box[4] = {644, 100, 644, 300};
  gMargin = 0;
  DXFOverlay_DrawLines(image, drawing);  // takes the margin for this thread
  EXPECT_EQ(DXFOverlay_IsBoxVisible(image, drawing, 1, box), 0);
  EXPECT_EQ(DXFOverlay_IsBoxVisible(image, drawing, 0, box), 1) << "no test asked for";
}

TEST_F(Render, AnEntityWhoseBoxIsInvalidIsAlwaysDrawn) {
  Lines(1);
  CadLine& line = SetLine(0, 100, 100, 300, 100);
  // The line itself stays at x 100 to 300; just its box is wrong. While the box is valid it is
  // believed and the line is dropped, and once it is invalid it is ignored.
  line.box.minX = line.box.maxX = 5000;  // a box far outside the image
  for (const auto& [valid, drawn] : {std::pair{1, false}, std::pair{0, true}}) {
    line.box.valid = valid;
    Clear();
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    EXPECT_EQ(Pixels(image).At(200, 100), drawn ? kRed : kBlack) << valid;
    EXPECT_EQ(line.box.visible, drawn ? 1 : 0) << valid;
  }
}

TEST_F(Render, FastDrawDropsEveryPieceNotWhollyInside) {
  ASSERT_EQ(DXFOverlay_AllocCircles(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), 2), 0);
  drawing->circleCount = 2;
  CadCircle& crossing = drawing->circles[0];
  // Spans x = -10 to 30, so its rightmost point (30, 240) is on the image and shows up unless the
  // whole circle is dropped.
  crossing.cx = 10, crossing.cy = 240, crossing.radius = 20;  // crosses the left border
  CadCircle& inside = drawing->circles[1];
  inside.cx = 320, inside.cy = 240, inside.radius = 20;
  Lines(1);
  // The part from x = 600 to 639 would be visible; fast draw gives it up as well instead of
  // clipping the line.
  SetLine(0, 600, 50, 700, 50);  // leaves through the right border
  for (int fast : {0, 1}) {
    FastDraw(fast);
    Clear();
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    const Pixels p(image);
    EXPECT_EQ(p.At(30, 240), fast ? kBlack : kRed) << fast;
    EXPECT_EQ(p.At(610, 50), fast ? kBlack : kRed) << fast;
    EXPECT_EQ(p.At(340, 240), kRed) << fast;
  }
}

// "Fit to display" fills the image's height with a square drawing about
// the middle (319.5, 239.5): its sides run from row 0 to row 479, so all
// four edges of the frame lie on the image, with fast draw too.
TEST_F(Render, AFittedSquareLiesWholeOnTheImage) {
  CadMappingSettings fit = DXFOverlay_GetMappingSettings();
  // The scale becomes 479 / 100 = 4.79, so the sides stand at 319.5 - 239.5 = 80 and 319.5 + 239.5
  // = 559, and columns 79 and 560 must stay black.
  fit.scaleMode = kScaleFit;
  DXFOverlay_SetMappingSettings(fit);
  Lines(4);
  SetLine(0, 0, 0, 100, 0);
  SetLine(1, 100, 0, 100, 100);
  SetLine(2, 100, 100, 0, 100);
  SetLine(3, 0, 100, 0, 0);
  for (int fast : {0, 1}) {
    FastDraw(fast);
    Clear();
    ASSERT_EQ(DXFOverlay_DrawOverlay(image), 0);
    const Pixels p(image);
    for (int t : {81, 320, 558}) {
      EXPECT_EQ(p.At(t, 0), kRed) << "bottom edge, x " << t << ", fast " << fast;
      EXPECT_EQ(p.At(t, 479), kRed) << "top edge, x " << t << ", fast " << fast;
    }
    for (int t : {1, 240, 478}) {
      EXPECT_EQ(p.At(80, t), kRed) << "left side, y " << t << ", fast " << fast;
      EXPECT_EQ(p.At(559, t), kRed) << "right side, y " << t << ", fast " << fast;
    }
    EXPECT_EQ(p.At(79, 240), kBlack) << fast;
    EXPECT_EQ(p.At(560, 240), kBlack) << fast;
  }
}

TEST_F(Render, ColourAndStyleComeFromTheFileOnlyWithTheirOptions) {
  Lines(2);
  CadLine& given = SetLine(0, 100, 100, 500, 100);
  given.look.colorGiven = 1, given.look.color = CadRgb{0, 255, 0};
  given.look.linetypeGiven = 1, given.look.lineStyle = 1;  // dashed
  // The control line: it must come out solid and red under all four option pairs.
  SetLine(1, 100, 300, 500, 300);                            // gives neither
  struct Case {
    int colours, styles;
    Rgb colour;
    bool dashed;
  };
  for (const Case& c : {Case{0, 0, kRed, false}, Case{1, 0, kGreen, false}, Case{0, 1, kRed, true},
                        Case{1, 1, kGreen, true}}) {
    Pen(1, c.colours, c.styles);
    Clear();
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    const Pixels p(image);
    int coloured = 0, plain = 0;
    for (int x = 100; x <= 500; ++x) {
      // The comparison adds 1 for a match. A solid line from 100 to 500 gives 401 matches, while a
      // dashed one must fall clearly short of that and still leave ink.
      coloured += p.At(x, 100) == c.colour;
      plain += p.At(x, 300) == kRed;
    }
    if (c.dashed) {
      EXPECT_GT(coloured, 100) << c.colours << c.styles;
      EXPECT_LT(coloured, 380) << c.colours << c.styles;
    } else {
      EXPECT_EQ(coloured, 401) << c.colours << c.styles;
    }
    EXPECT_EQ(plain, 401) << "an entity that gives neither keeps the default pen " << c.colours << c.styles;
  }
}

TEST_F(Render, TheMirroredDrawingDrawsTheReflectedLine) {
  Lines(1);
  SetLine(0, 10, 10, 10, 90);
  // Mirroring has to follow SetLine, since it fills the other copy from the line as it is now. The
  // reflection is about x = 50, which takes x = 10 to 90 and leaves y alone.
  ASSERT_EQ(DXFOverlay_MirrorDrawing(drawing, DXFOverlay_GetMirroredDrawing(0)), 0);
  for (int mirror : {0, 1}) {
    CadOverlayPlacement placement = DXFOverlay_GetPlacement();
    placement.mirror = mirror;
    DXFOverlay_SetPlacement(placement);
    Clear();
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    const Pixels p(image);
    EXPECT_EQ(p.At(10, 50), mirror ? kBlack : kRed) << mirror;
    EXPECT_EQ(p.At(90, 50), mirror ? kRed : kBlack) << mirror;
  }
}

// The drawing holds no entities here, so any pixel that is not the background belongs to the
// marker.
TEST_F(Render, TheCentreOfRotationMarkerShowsTheUserCentreOfTheShownCopy) {
  CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  placement.userCentreX = 200, placement.userCentreY = 300;
  placement.mirroredUserCentreX = 400, placement.mirroredUserCentreY = 300;
  struct Case {
    int mode, mirror, markedX;  // -1: no marker
  };
  for (const Case& c : {Case{kRotateAboutCentre, 0, -1}, Case{kRotateAboutUserPoint, 0, 200},
                        Case{kRotateAboutUserPoint, 1, 400}}) {
    placement.centreMode = c.mode, placement.mirror = c.mirror;
    DXFOverlay_SetPlacement(placement);
    // White instead of the usual black, because a black marker would not show on Clear's
    // background.
    NXR_SetImageColor(image, RgbColor{255, 255, 255});
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    const Pixels p(image);
    const Rgb white{255, 255, 255};
    EXPECT_EQ(p.CountNot(white) > 0, c.markedX >= 0) << c.mode << c.mirror;
    // Black, the colour of a new setup; an arm starts three pixels right of the centre.
    if (c.markedX >= 0) { EXPECT_EQ(p.At(c.markedX + 5, 300), kBlack) << c.mode << c.mirror; }
  }
}

TEST_F(Render, NothingIsDrawnWithoutImageOrDrawingOrWhileOneIsReadOrDrawn) {
  Lines(1);
  SetLine(0, 100, 100, 300, 100);
  EXPECT_EQ(DXFOverlay_DrawOverlay(nullptr), 10);

  DXFOverlay_SetLoadingDrawing(1);
  EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
  EXPECT_EQ(Pixels(image).CountNot(kBlack), 0) << "a file is being read";
  DXFOverlay_SetLoadingDrawing(0);

  // A drawing on another thread waits for a preparation holding the
  // drawing lock; meanwhile a second drawing answers 0 at once.
  std::atomic<int> first{-1};
  std::thread worker;
  {
    // Held until the end of the block. The join must stay outside it: the worker cannot finish
    // while this lock is taken, and waiting for it in here would never end.
    const DXFOverlay_DrawingLock preparing;
    worker = std::thread([&] { first = DXFOverlay_DrawOverlay(image); });
    // The worker needs time to start and report busy; the deadline turns a worker that never gets
    // there into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (DXFOverlay_IsDrawingBusy() != 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(DXFOverlay_IsDrawingBusy(), 1);
    // Has to return without waiting for the drawing lock or for the worker, and must leave the
    // image untouched.
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
    EXPECT_EQ(Pixels(image).CountNot(kBlack), 0) << "busy";
  }
  worker.join();
  EXPECT_EQ(first.load(), 0);
  EXPECT_EQ(DXFOverlay_IsDrawingBusy(), 0);
  EXPECT_EQ(Pixels(image).At(200, 100), kRed) << "the waiting drawing went on once the lock was free";

  DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0));
  // Keeps TearDown from reaching into the freed drawing.
  drawing = nullptr;
  EXPECT_EQ(DXFOverlay_DrawOverlay(image), 40);
}

TEST_F(Render, TextsTooSmallOrTooTallAreNotDrawnAndADegenerateScaleStopsTheTextKinds) {
  ASSERT_EQ(DXFOverlay_AllocTexts(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), 1), 0);
  drawing->textCount = 1;
  CadText& t = drawing->texts[0];
  std::memcpy(t.text, u"HIH", sizeof u"HIH");
  t.x = 100, t.y = 200;
  // At one pixel per unit these are 40 pixels, less than half a pixel, and a million pixels.
  // Skipping a text is no error, so the draw answers 0 each time.
  for (const auto& [height, drawn] : {std::pair{40.0f, true}, std::pair{0.4f, false}, std::pair{1e6f, false}}) {
    t.height = height;
    Clear();
    EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0) << height;
    EXPECT_EQ(Pixels(image).CountNot(kBlack) > 0, drawn) << height;
  }

  // Calibrated pixels a million metres wide: under 1e-10 pixels per unit.
  CadMappingSettings m = DXFOverlay_GetMappingSettings();
  m.scaleMode = kScaleCalibrated;
  DXFOverlay_SetMappingSettings(m);
  Units_SetStretchingCoefficients(nullptr, 1e12f, 1e12f);
  t.height = 40;
  Lines(1);
  // 2e14 units at 1e-12 pixels per unit make 200 pixels, so the line has a visible length in spite
  // of the tiny scale.
  SetLine(0, 0, 0, 2e14, 0);  // to x = 200: the kinds before TEXT still draw
  Clear();
  EXPECT_EQ(DXFOverlay_DrawOverlay(image), kDrawTextsFailed);
  EXPECT_EQ(Pixels(image).At(100, 0), kRed);
  // Called directly, as the overall draw above reports the code for texts. The drawing has no
  // tolerances, so it is the scale that makes this fail.
  EXPECT_EQ(DXFOverlay_DrawTolerances(image, drawing), kDrawTolerancesFailed);
}

TEST_F(Render, MTextPiecesStepDownOneTextHeightPerLine) {
  ASSERT_EQ(DXFOverlay_AllocMTexts(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), 1), 0);
  drawing->mtextCount = 1;
  CadMText& m = drawing->mtexts[0];
  m.height = 30, m.x = 100, m.y = 400, m.attachment = 1;
  std::vector<CadMTextPiece> pieces(2);
  // The first piece opens the text; the flag on the second moves it down by the text height of 30,
  // from 400 to 370.
  pieces[1].newLine = 1;
  m.lineStrings = new char16_t*[2];
  for (int j = 0; j < 2; ++j) {
    // Room for three letters and the terminating zero, which is just what the copy writes.
    m.lineStrings[j] = new char16_t[4];
    std::memcpy(m.lineStrings[j], u"HHH", sizeof u"HHH");
  }
  // Points into the local vector, which must not be resized from here on; TearDown takes the
  // pointer out again.
  m.pieces = pieces.data();
  m.pieceCount = 2;
  EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
  const Pixels p(image);
  // Top-aligned: the first line hangs below y = 400, the second below 370.
  auto inkInRows = [&](int top, int bottom) {
    int n = 0;
    for (int y = bottom; y <= top; ++y)
      for (int x = 100; x < 200; ++x) n += p.At(x, y) == kRed;
    return n;
  };
  EXPECT_GT(inkInRows(400, 372), 0);
  EXPECT_GT(inkInRows(368, 342), 0);
  EXPECT_EQ(inkInRows(479, 402), 0);
  EXPECT_EQ(inkInRows(330, 0), 0);

  // Tables released while live video runs leave no pieces: nothing drawn.
  m.pieceCount = 0;
  Clear();
  EXPECT_EQ(DXFOverlay_DrawOverlay(image), 0);
  EXPECT_EQ(Pixels(image).CountNot(kBlack), 0);
  // Puts the count back in step with the two line strings that the entity still holds.
  m.pieceCount = 2;
}

}  // namespace
}  // namespace app::cadtest
