// The entity hit test: the nearest entity across the nine kinds with its
// number, ties within and across kinds, the straight-piece and arc rules,
// the snap radius in pixels, SOLID edges and custom points lists, and the
// codes without image or drawing.
#include <cmath>

#include "../cad/cad_fixture.h"
#include "apf/apf.h"
#include "apf/entity_hit_test.h"
#include "drawing/settings.h"
#include "nxr/image.h"

namespace app::cadtest {
namespace {

// Tests write entities straight into the drawing's arrays, then probe them with a point, mostly
// through At, which turns the search's outputs into a Hit. The fixture maps one drawing unit to
// one pixel on a 200 by 200 image, so distances read as pixels until a test changes the scale. A
// search overwrites the point and the other outputs only when it accepts an entity, and several
// checks rely on that. The constant is the number of degrees in a radian, since the search reports
// radians.
constexpr double kDegrees = 57.29578;

class HitTest : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    // One drawing unit is one pixel, the origin at the image's bottom-left.
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    CadMappingSettings mapping;
    mapping.scaleMode = kScaleFactor, mapping.originMode = kOriginBottomLeft;
    DXFOverlay_SetMappingSettings(mapping);
    int status = 0;
    image = NXR_CreateImageBuffer(200, 200, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(slot, mirrored), 0);
    // This pointer is taken once, while the allocation helpers later go through the slot. The
    // tests therefore rely on those calls filling this same drawing in place.
    drawing = *slot;
    // No file is loaded, so the extents and the centre are set by hand to match the image.
    drawing->maxX = drawing->maxY = 200;
    drawing->centreX = drawing->centreY = 100;
  }
  void TearDown() override {
    NXR_DestroyImageBuffer(image);
    // The snap radius test lowers this setting to 1 and 2, and it lives outside the fixture, so it
    // is put back for the tests that follow.
    APF_SetEntitySnapRadius(5);
    CadTest::TearDown();
  }
  // The position in the list becomes the line's index in a hit. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  void Lines(std::initializer_list<CadLine> lines) {
    ASSERT_EQ(DXFOverlay_AllocLines(slot, mirrored, int(lines.size())), 0);
    drawing->lineCount = int(lines.size());
    int i = 0;
    for (const CadLine& l : lines) drawing->lines[i++] = l;
  }
  static CadLine L(double x1, double y1, double x2, double y2) {
    CadLine l;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    return l;
  }
  // Angles are in degrees and may run through 0, so 270 to 90 is the right half of a circle. The
  // array is allocated on the first call only; later calls overwrite the single arc, which lets a
  // loop try many.
  void Arc(double cx, double cy, double r, double start, double end) {
    if (drawing->arcs == nullptr) { ASSERT_EQ(DXFOverlay_AllocArcs(slot, mirrored, 1), 0); }
    drawing->arcCount = 1;
    CadArc& a = drawing->arcs[0];
    a.cx = cx, a.cy = cy, a.radius = r, a.startAngle = start, a.endAngle = end;
  }
  // The starting values mark outputs the search left alone, so a rejection can be told from a hit.
  struct Hit {
    int accepted = 0, type = -9, index = -9;
    double x = 0, y = 0, degrees = -1;
  };
  // The point goes in as the probe and comes back as the nearest point on the entity. The status
  // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  Hit At(double x, double y, double radius = 5) {
    Hit h;
    double p[2] = {x, y}, angle = -1;
    int status = -1;
    h.accepted = APF_FindNearestEntityWithin(image, drawing, p, &angle, &h.type, &h.index, &status, radius);
    EXPECT_EQ(status, 0);
    // A negative angle means untouched and stays -1 instead of being scaled to degrees.
    h.x = p[0], h.y = p[1], h.degrees = angle < 0 ? -1 : angle * kDegrees;
    return h;
  }

  CadDrawing** slot = DXFOverlay_GetDrawingSlot(0);
  CadDrawing** mirrored = DXFOverlay_GetMirroredDrawingSlot(0);
  ImageBuffer* image = nullptr;
  CadDrawing* drawing = nullptr;
};

TEST_F(HitTest, ALineGivesItsFootLevelWithItAndItsEndBeyondIt) {
  // From end to start this line points to 180 degrees, so its normal is 270, for the probes above
  // it as well as the one below.
  Lines({L(20, 50, 120, 50)});
  struct Case {
    double px, py, x, y;
  } cases[] = {{70, 53, 70, 50}, {123, 51, 120, 50}, {17, 48, 20, 50}};
  for (const Case& c : cases) {
    const Hit h = At(c.px, c.py);
    ASSERT_EQ(h.accepted, 1) << c.px;
    EXPECT_EQ(h.type, kApfLine);
    EXPECT_EQ(h.index, 0);
    EXPECT_NEAR(h.x, c.x, 1e-4) << c.px;
    EXPECT_NEAR(h.y, c.y, 1e-4) << c.px;
    // The normal: the direction from the end to the start turned by 90 degrees.
    EXPECT_NEAR(h.degrees, 270, 1e-3);
  }
}

TEST_F(HitTest, TiesGoToTheLaterKindAndWithinAKindToTheLowerNumber) {
  // Two lines 3 below and 3 above the point.
  Lines({L(0, 97, 200, 97), L(0, 103, 200, 103)});
  Hit h = At(100, 100);
  ASSERT_EQ(h.accepted, 1);
  EXPECT_EQ(h.type, kApfLine);
  EXPECT_EQ(h.index, 0);
  EXPECT_NEAR(h.y, 97, 1e-4);
  // The right half of a circle 3 to the left, as far as the lines: the
  // arc, a later kind.
  Arc(50, 100, 47, 270, 90);
  h = At(100, 100);
  ASSERT_EQ(h.accepted, 1);
  EXPECT_EQ(h.type, kApfArc);
  EXPECT_EQ(h.index, 0);
  EXPECT_NEAR(h.x, 97, 1e-9);
  EXPECT_NEAR(h.degrees, 0, 1e-3);
  // A little nearer to the first line: the line again.
  h = At(99.9, 99.9);
  // The line is 2.9 away and the arc about 2.9001, so even this small difference outranks the
  // later kind.
  EXPECT_EQ(h.type, kApfLine);
}

TEST_F(HitTest, ArcsClampTheDirectionToTheirNearerEnd) {
  struct Case {
    double start, end, direction, expected;
  } cases[] = {{350, 10, 170, 10}, {350, 10, 190, 350}, {10, 100, 5, 10}, {10, 100, 355, 100}, {10, 100, 40, 40}};
  for (const Case& c : cases) {
    Arc(100, 100, 10, c.start, c.end);
    const double px = 100 + 12 * std::cos(c.direction / kDegrees), py = 100 + 12 * std::sin(c.direction / kDegrees);
    // The wide radius is needed because a clamped point can be far from the probe: for direction
    // 170 clamped to 10 degrees it is about 21.7 away, which the default of 5 would reject.
    const Hit h = At(px, py, 25);
    ASSERT_EQ(h.accepted, 1) << c.start << " to " << c.end << " at " << c.direction;
    EXPECT_NEAR(h.degrees, c.expected, 1e-3) << c.start << " to " << c.end << " at " << c.direction;
    EXPECT_NEAR(h.x, 100 + 10 * std::cos(c.expected / kDegrees), 1e-4);
    EXPECT_NEAR(h.y, 100 + 10 * std::sin(c.expected / kDegrees), 1e-4);
  }
}

TEST_F(HitTest, TheSnapRadiusIsInPixelsInclusiveAndARejectionChangesNothing) {
  Lines({L(20, 50, 120, 50)});
  EXPECT_EQ(At(60, 55).accepted, 1);
  const Hit far = At(60, 55.1);
  EXPECT_EQ(far.accepted, 0);
  EXPECT_EQ(far.type, -9);
  EXPECT_EQ(far.index, -9);
  EXPECT_EQ(far.y, 55.1);
  EXPECT_EQ(far.degrees, -1);
  // Twice the scale: 2.5 drawing units are 5 pixels.
  CadMappingSettings m = DXFOverlay_GetMappingSettings();
  m.userScale = 2;
  DXFOverlay_SetMappingSettings(m);
  EXPECT_EQ(At(60, 52.5).accepted, 1);
  EXPECT_EQ(At(60, 52.6).accepted, 0);
  // Without a radius given, the one of the general settings.
  APF_SetEntitySnapRadius(1);
  double p[2] = {60, 51}, angle = 0;
  int type = 0, index = 0, status = 0;
  // The scale is still 2, so one drawing unit is 2 pixels: beyond a radius of 1, but just within
  // the radius of 2 set next. The rejection leaves p as it was, so the second call probes the same
  // point.
  EXPECT_EQ(APF_FindNearestEntity(image, drawing, p, &angle, &type, &index, &status), 0);
  APF_SetEntitySnapRadius(2);
  EXPECT_EQ(APF_FindNearestEntity(image, drawing, p, &angle, &type, &index, &status), 1);
}

TEST_F(HitTest, ASolidSkipsItsDegenerateEdgeAndKeepsTheOthersNumbers) {
  ASSERT_EQ(DXFOverlay_AllocSolids(slot, mirrored, 2), 0);
  drawing->solidCount = 2;
  // This solid only takes up edge numbers 0 to 3, so the triangle's edges start at 4.
  drawing->solids[0].corners[0] = {0, 0}, drawing->solids[0].corners[1] = {1, 0};
  drawing->solids[0].corners[2] = {0, 1}, drawing->solids[0].corners[3] = {1, 1};
  // A triangle: corners 3 and 4 are one point, so edge 2 (3-4) has no length.
  CadSolid& s = drawing->solids[1];
  s.corners[0] = {100, 100}, s.corners[1] = {150, 100}, s.corners[2] = {100, 150}, s.corners[3] = {100, 150};
  struct Case {
    // The last probe, (101, 151), is equally far from the left edge, the sloping edge and the
    // doubled corner. The lower number, 5, wins, and 6 is never reported.
    double px, py;
    int index;
  } cases[] = {{120, 98, 4}, {98, 120, 5}, {128, 124, 7}, {101, 151, 5}};
  for (const Case& c : cases) {
    const Hit h = At(c.px, c.py);
    ASSERT_EQ(h.accepted, 1) << c.px << ", " << c.py;
    EXPECT_EQ(h.type, kApfSolid);
    EXPECT_EQ(h.index, c.index) << c.px << ", " << c.py;
  }
}

TEST_F(HitTest, PolylineSegmentsAreNumberedOnOverThePolylinesOfTheirKind) {
  ASSERT_EQ(DXFOverlay_AllocPolylines(slot, mirrored, 2, 3), 0);
  drawing->polylineCount = 2;
  CadPolyline& a = drawing->polylines[0];
  a.vertexCount = 3;
  a.vertices[0] = {10, 10}, a.vertices[1] = {10, 60}, a.vertices[2] = {60, 60};
  // The second: a straight segment, then one bulged into a half circle
  // centred at (135, 60) over 0 to 180 degrees.
  CadPolyline& b = drawing->polylines[1];
  b.vertexCount = 3;
  b.vertices[0] = {110, 10}, b.vertices[1] = {110, 60}, b.vertices[2] = {160, 60};
  // A bulge is stored at the vertex where its segment starts. It is the tangent of a quarter of
  // the arc's angle, so 1 means 180 degrees. The matching arc is filled in by hand below.
  b.bulges[1] = 1;
  b.bulgeArcs[1].cx = 135, b.bulgeArcs[1].cy = 60, b.bulgeArcs[1].radius = 25;
  b.bulgeArcs[1].startAngle = 0, b.bulgeArcs[1].endAngle = 180;
  struct Case {
    // The numbers continue from the first polyline's two segments. The last probe is 28 from the
    // arc's centre, so 3 outside its radius; the straight chord would be 28 away and out of reach.
    double px, py;
    int index;
    double degrees;
  } cases[] = {{12, 30, 0, 0}, {30, 62, 1, 270}, {112, 30, 2, 0}, {135, 88, 3, 90}};
  for (const Case& c : cases) {
    const Hit h = At(c.px, c.py);
    ASSERT_EQ(h.accepted, 1) << c.index;
    EXPECT_EQ(h.type, kApfPolylineSegment);
    EXPECT_EQ(h.index, c.index);
    EXPECT_NEAR(h.degrees, c.degrees, 1e-2) << c.index;
  }
}

TEST_F(HitTest, ACustomPointsListIsFoundAtItsVerticesOnly) {
  ASSERT_EQ(DXFOverlay_AllocPointLists(slot, mirrored, 2, 2), 0);
  drawing->pointListCount = 2;
  drawing->pointLists[0].pointCount = 2;
  drawing->pointLists[0].points[0] = {20, 20}, drawing->pointLists[0].points[1] = {180, 20};
  drawing->pointLists[1].pointCount = 2;
  drawing->pointLists[1].points[0] = {20, 180}, drawing->pointLists[1].points[1] = {180, 180};
  // The probe is 1 above the line joining two vertices but 80 from the nearer one.
  EXPECT_EQ(At(100, 21).accepted, 0);
  const Hit h = At(178, 183);
  ASSERT_EQ(h.accepted, 1);
  EXPECT_EQ(h.type, kApfPointList);
  // This is not a running count over vertices, which would give 3.
  EXPECT_EQ(h.index, 1);
  EXPECT_EQ(h.x, 180);
  EXPECT_EQ(h.y, 180);
  // The direction from the vertex to the point.
  EXPECT_NEAR(h.degrees, std::atan2(3.0, -2.0) * kDegrees, 1e-3);
}

TEST_F(HitTest, CirclesSplinesAndEllipsesAreFound) {
  ASSERT_EQ(DXFOverlay_AllocCircles(slot, mirrored, 1), 0);
  drawing->circleCount = 1;
  drawing->circles[0].cx = 50, drawing->circles[0].cy = 50, drawing->circles[0].radius = 20;
  ASSERT_EQ(DXFOverlay_AllocEllipses(slot, mirrored, 1), 0);
  drawing->ellipseCount = 1;
  CadEllipse& e = drawing->ellipses[0];
  // The lengths are full axes: the top lies at 50 + 20 / 2 = 60, where the probe at y 63 lands.
  e.cx = 150, e.cy = 50, e.majorLength = 40, e.minorLength = 20, e.endParam = 2 * 3.14159265358979;
  ASSERT_EQ(DXFOverlay_AllocSplines(slot, mirrored, 1, 4, 8), 0);
  drawing->splineCount = 1;
  CadSpline& s = drawing->splines[0];
  s.degree = 3, s.controlPointCount = 4, s.knotCount = 8;
  // Evenly spaced points on one level make the curve a straight line at y 150, so the expected
  // point is known exactly. A cubic with 4 control points needs 4 + 3 + 1 = 8 knots.
  const NXR_POINT_2Dd points[4] = {{20, 150}, {60, 150}, {100, 150}, {140, 150}};
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int k = 0; k < 4; ++k) s.controlPoints[k] = points[k], s.weights[k] = 1;
  for (int k = 0; k < 8; ++k) s.knots[k] = knots[k];
  struct Case {
    double px, py;
    int type;
    double x, y;
  } cases[] = {{50, 73, kApfCircle, 50, 70}, {80, 152, kApfSpline, 80, 150}, {150, 63, kApfEllipse, 150, 60}};
  for (const Case& c : cases) {
    const Hit h = At(c.px, c.py);
    ASSERT_EQ(h.accepted, 1) << c.type;
    EXPECT_EQ(h.type, c.type);
    EXPECT_EQ(h.index, 0);
    EXPECT_NEAR(h.x, c.x, 0.5) << c.type;
    EXPECT_NEAR(h.y, c.y, 0.5) << c.type;
  }
}

TEST_F(HitTest, WithoutImageOrDrawingOrEntitiesNothingIsFound) {
  Lines({L(0, 0, 100, 0)});
  double p[2] = {10, 1}, angle = 0;
  int type = 7, index = 7, status = 0;
  EXPECT_EQ(APF_FindNearestEntityWithin(nullptr, drawing, p, &angle, &type, &index, &status, 5), 0);
  EXPECT_EQ(status, 20);
  EXPECT_EQ(APF_FindNearestEntityWithin(image, nullptr, p, &angle, &type, &index, &status, 5), 0);
  EXPECT_EQ(status, 15);
  // The lines stay allocated and only the count drops. An empty drawing is no error: the status is
  // 0 and the outputs keep their values.
  drawing->lineCount = 0;
  EXPECT_EQ(APF_FindNearestEntityWithin(image, drawing, p, &angle, &type, &index, &status, 5), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p[1], 1);
  EXPECT_EQ(type, 7);
}

}  // namespace
}  // namespace app::cadtest
