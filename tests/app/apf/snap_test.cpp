// Snap to CAD: the nearest point of each kind with its normal, the snap
// radius in pixels, ties across kinds, the arc rule's clamp, the direction
// angle, and the codes without image or drawing.
#include <cmath>
#include <random>

#include "../cad/cad_fixture.h"
#include "apf/cs_placing.h"
#include "nxr/image.h"

namespace app::cadtest {
namespace {

constexpr double kDegrees = 57.29578;

class Snap : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    // One drawing unit is one pixel, the drawing's origin at the image's
    // bottom-left corner.
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    CadMappingSettings mapping;
    mapping.scaleMode = kScaleFactor, mapping.originMode = kOriginBottomLeft;
    DXFOverlay_SetMappingSettings(mapping);
    int status = 0;
    image = NXR_CreateImageBuffer(200, 200, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)), 0);
    drawing = DXFOverlay_GetDrawing(0);
    drawing->maxX = drawing->maxY = 200;
    drawing->centreX = drawing->centreY = 100;
  }
  void TearDown() override {
    NXR_DestroyImageBuffer(image);
    CadTest::TearDown();
  }
  void Line(double x1, double y1, double x2, double y2) {
    ASSERT_EQ(DXFOverlay_AllocLines(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), 1), 0);
    drawing->lineCount = 1;
    CadLine& l = drawing->lines[0];
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
  }
  // 1 when it snapped; the point and the angle in degrees.
  int SnapAt(double x, double y, double radius, double* outX, double* outY, double* degrees) {
    double p[2] = {x, y}, angle = -1;
    int status = -1;
    const int snapped = APF_SnapToCadWithin(image, drawing, p, &angle, &status, radius);
    EXPECT_EQ(status, 0);
    *outX = p[0], *outY = p[1], *degrees = angle * kDegrees;
    return snapped;
  }

  ImageBuffer* image = nullptr;
  CadDrawing* drawing = nullptr;
};

TEST_F(Snap, ALineGivesItsFootAndTheNormalToTheRightOfItsDirection) {
  Line(20, 50, 120, 50);
  double x, y, degrees;
  ASSERT_EQ(SnapAt(70, 53, 5, &x, &y, &degrees), 1);
  EXPECT_NEAR(x, 70, 1e-4);
  EXPECT_NEAR(y, 50, 1e-4);
  EXPECT_NEAR(degrees, 270, 1e-3);
  // Beyond its end the end point is nearest.
  ASSERT_EQ(SnapAt(123, 51, 5, &x, &y, &degrees), 1);
  EXPECT_NEAR(x, 120, 1e-4);
  EXPECT_NEAR(y, 50, 1e-4);
}

TEST_F(Snap, TheRadiusIsInImagePixelsAndInclusive) {
  Line(20, 50, 120, 50);
  struct Case {
    double offset, radius;
    int snaps;
  } cases[] = {{6, 5, 0}, {5, 5, 1}, {1, 1, 1}, {1.5, 1, 0}, {25, 25, 1}};
  for (const Case& c : cases) {
    double x, y, degrees;
    EXPECT_EQ(SnapAt(60, 50 + c.offset, c.radius, &x, &y, &degrees), c.snaps) << c.offset << " px, radius " << c.radius;
    EXPECT_NEAR(y, c.snaps ? 50 : 50 + c.offset, 1e-4);
  }
  // Twice the scale: 3 drawing units are 6 pixels.
  CadMappingSettings m = DXFOverlay_GetMappingSettings();
  m.userScale = 2;
  DXFOverlay_SetMappingSettings(m);
  double x, y, degrees;
  EXPECT_EQ(SnapAt(60, 53, 5, &x, &y, &degrees), 0);
  EXPECT_EQ(SnapAt(60, 52.5, 5, &x, &y, &degrees), 1);
}

TEST_F(Snap, APointAsNearALineAsACircleGoesToTheCircle) {
  Line(0, 0, 100, 0);
  ASSERT_EQ(DXFOverlay_AllocCircles(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0), 1), 0);
  drawing->circleCount = 1;
  drawing->circles[0].cx = 50, drawing->circles[0].cy = 20, drawing->circles[0].radius = 10;
  double x, y, degrees;
  ASSERT_EQ(SnapAt(50, 5, 5, &x, &y, &degrees), 1);
  EXPECT_NEAR(x, 50, 1e-6);
  EXPECT_NEAR(y, 10, 1e-6);
  EXPECT_NEAR(degrees, 270, 1e-3);
}

TEST_F(Snap, PolylineSegmentsArcsAndSolidEdgesSnapWithTheirNormals) {
  auto* slot = DXFOverlay_GetDrawingSlot(0);
  auto* mirrored = DXFOverlay_GetMirroredDrawingSlot(0);
  // A polyline (10,10)-(10,60) then a bulged segment to (60, 60) whose arc
  // is centred at (35, 60) with radius 25 over 0 to 180 degrees.
  ASSERT_EQ(DXFOverlay_AllocLwPolylines(slot, mirrored, 1, 3), 0);
  drawing->lwPolylineCount = 1;
  CadPolyline& pl = drawing->lwPolylines[0];
  pl.vertexCount = 3;
  pl.vertices[0] = {10, 10}, pl.vertices[1] = {10, 60}, pl.vertices[2] = {60, 60};
  pl.bulges[1] = 1;
  pl.bulgeArcs[1].cx = 35, pl.bulgeArcs[1].cy = 60, pl.bulgeArcs[1].radius = 25;
  pl.bulgeArcs[1].startAngle = 0, pl.bulgeArcs[1].endAngle = 180;
  ASSERT_EQ(DXFOverlay_AllocSolids(slot, mirrored, 1), 0);
  drawing->solidCount = 1;
  CadSolid& s = drawing->solids[0];
  s.corners[0] = {100, 100}, s.corners[1] = {150, 100}, s.corners[2] = {100, 150}, s.corners[3] = {150, 150};

  struct Case {
    const char* what;
    double px, py, x, y, degrees;
  } cases[] = {
      {"straight segment", 12, 30, 10, 30, 0},
      {"bulged segment", 35, 88, 35, 85, 90},
      {"solid edge 1-2", 120, 98, 120, 100, 270},
      {"solid edge 4-2", 152, 120, 150, 120, 180},
  };
  for (const Case& c : cases) {
    double x, y, degrees;
    ASSERT_EQ(SnapAt(c.px, c.py, 5, &x, &y, &degrees), 1) << c.what;
    EXPECT_NEAR(x, c.x, 1e-3) << c.what;
    EXPECT_NEAR(y, c.y, 1e-3) << c.what;
    EXPECT_NEAR(degrees, c.degrees, 1e-2) << c.what;
  }
}

TEST(SnapArcRule, AnglesOutsideTheArcGoToAnEnd) {
  struct Case {
    double start, end, direction, expected;
  } cases[] = {
      {350, 10, 190, 350}, {350, 10, 170, 10}, {350, 10, 5, 5},  {350, 10, 355, 355},
      {10, 100, 355, 100}, {10, 100, 5, 10},   {10, 100, 45, 45}, {-10, 10, 185, 350},
  };
  for (const Case& c : cases) {
    const double p[2] = {20 * std::cos(c.direction / kDegrees), 20 * std::sin(c.direction / kDegrees)};
    double nearest[2], angle, distance;
    ASSERT_EQ(APF_NearestPointOnArcSegment(p, 0, 0, c.start, c.end, 10, nearest, &angle, &distance), 1);
    EXPECT_NEAR(angle * kDegrees, c.expected, 1e-3) << c.start << " to " << c.end << " at " << c.direction;
    EXPECT_NEAR(std::hypot(nearest[0], nearest[1]), 10, 1e-9);
    EXPECT_NEAR(distance, std::hypot(nearest[0] - p[0], nearest[1] - p[1]), 1e-9);
  }
}

TEST(SnapDirection, TheDirectionAngleRunsCounterClockwiseFrom0To360) {
  struct Case {
    float x, y, degrees;
  } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {1, -1, 315}, {0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(APF_DirectionAngleDegrees({5, 5}, {5 + c.x, 5 + c.y}), c.degrees, 1e-3) << c.x << ", " << c.y;
}

TEST_F(Snap, WithoutImageOrDrawingNothingSnaps) {
  Line(0, 0, 100, 0);
  double p[2] = {10, 1}, angle = 0;
  int status = 0;
  EXPECT_EQ(APF_SnapToCadWithin(nullptr, drawing, p, &angle, &status, 5), 0);
  EXPECT_EQ(status, 20);
  EXPECT_EQ(APF_SnapToCadWithin(image, nullptr, p, &angle, &status, 5), 0);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(p[1], 1);
  // A drawing without snappable pieces leaves the point.
  drawing->lineCount = 0;
  EXPECT_EQ(APF_SnapToCadWithin(image, drawing, p, &angle, &status, 5), 0);
  EXPECT_EQ(status, 0);
}

// An arc or spline that cannot come as near as the nearest line (an arc by
// its circle, a spline by its control points' box) is not searched: the
// answer stays what searching each kind alone gives, the later kind winning
// a tie.
TEST_F(Snap, ArcsAndSplinesTooFarToWinAreSkippedWithTheSameAnswer) {
  constexpr int kSplines = 12, kPoints = 6;
  CadDrawing** slot = DXFOverlay_GetDrawingSlot(0);
  CadDrawing** mirrored = DXFOverlay_GetMirroredDrawingSlot(0);
  ASSERT_EQ(DXFOverlay_AllocLines(slot, mirrored, 3), 0);
  ASSERT_EQ(DXFOverlay_AllocSplines(slot, mirrored, kSplines, kPoints, kPoints + 4), 0);
  ASSERT_EQ(DXFOverlay_AllocArcs(slot, mirrored, 6), 0);
  drawing = *slot;
  std::mt19937 random(7);
  auto next = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  drawing->lineCount = 3;
  for (int i = 0; i < 3; ++i) {
    CadLine& l = drawing->lines[i];
    l.x1 = next(10, 190), l.y1 = next(10, 190), l.x2 = next(10, 190), l.y2 = next(10, 190);
  }
  drawing->arcCount = 6;
  for (int i = 0; i < 6; ++i) {
    CadArc& a = drawing->arcs[i];
    a.cx = next(30, 170), a.cy = next(30, 170), a.radius = next(3, 25);
    a.startAngle = next(0, 360), a.endAngle = a.startAngle + next(30, 300);
  }
  drawing->splineCount = kSplines;
  for (int i = 0; i < kSplines; ++i) {
    CadSpline& e = drawing->splines[i];
    e.degree = 3, e.controlPointCount = kPoints, e.knotCount = kPoints + 4;
    double x = next(10, 120), y = next(10, 190);
    for (int k = 0; k < kPoints; ++k) {
      e.controlPoints[k] = {x, y}, e.weights[k] = 1.0;
      x += next(2, 12), y += next(-10, 10);
    }
    for (int k = 0; k < e.knotCount; ++k) e.knots[k] = std::clamp((k - 3) / double(kPoints - 3), 0.0, 1.0);
  }
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  int splineWins = 0;
  for (int n = 0; n < 400; ++n) {
    // Half the points just outside a spline's first control point, where
    // the clamped curve starts: its box is as near as the curve itself.
    const NXR_POINT_2Dd start = drawing->splines[n % kSplines].controlPoints[0];
    const double p[2] = {n % 2 ? next(0, 200) : start.x - next(0.5, 6), n % 2 ? next(0, 200) : start.y};
    if (n % 2 == 0) {
      // A line about as far on the other side, nearer or farther.
      const double off = (start.x - p[0]) * next(0.8, 1.3);
      drawing->lines[0] = CadLine{};
      drawing->lines[0].x1 = drawing->lines[0].x2 = p[0] - off;
      drawing->lines[0].y1 = p[1] - 50, drawing->lines[0].y2 = p[1] + 50;
    }
    const ApfNearest all = APF_NearestPointOnDrawing(drawing, p, 1.0, nullptr);
    // Each kind alone (nothing before it to skip against), then the later
    // kind winning a tie.
    auto alone = [&](int lines, int arcs, int splines) {
      drawing->lineCount = lines, drawing->arcCount = arcs, drawing->splineCount = splines;
      const ApfNearest n = APF_NearestPointOnDrawing(drawing, p, 1.0, nullptr);
      drawing->lineCount = 3, drawing->arcCount = 6, drawing->splineCount = kSplines;
      return n;
    };
    ApfNearest want = alone(3, 0, 0);
    for (const ApfNearest& k : {alone(0, 6, 0), alone(0, 0, kSplines)})
      if (k.found && k.distance <= want.distance) want = k;
    const ApfNearest splines = alone(0, 0, kSplines);
    ASSERT_EQ(all.found, 1);
    EXPECT_EQ(all.x, want.x) << n;
    EXPECT_EQ(all.y, want.y) << n;
    EXPECT_EQ(all.distance, want.distance) << n;
    splineWins += want.x == splines.x && want.y == splines.y;
  }
  EXPECT_GT(splineWins, 20);
  EXPECT_LT(splineWins, 380);
}

}  // namespace
}  // namespace app::cadtest
