// Cross sections of selected entities: how many an entity gets, where they
// lie and which way their normals point (mirrored too), custom points lists
// of every size, uniform and linear bands, the search ends of negative
// tolerances, the refusals, and the true lengths of curves.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "entity_sections_fixture.h"

namespace app::apftest {
namespace {

class CrossSections : public EntityTest {};

// The count is trunc(length / decimation) + 2, with lengths in pixels. The limit applies to the
// result, not to the length: 999998 + 2 is exactly 1000000 and passes, while 999999 + 2 is refused
// with -1, as are negative and NaN lengths.
TEST(CrossSectionCount, IsTheTruncatedQuotientPlusTwoWithinItsLimits) {
  struct Case {
    double length;
    float decimation;
    std::int64_t n;
  };
  const Case cases[] = {
      {100, 3, 35},         // trunc(33.3) + 2
      {2, 3, 2},            // shorter than one step: its two ends
      {0, 3, 2},            //
      {100, 0.5f, 102},     // a decimation below 1 counts as 1
      {100, 0, 102},        //
      {100, -4, 102},       //
      {999998, 1, 1000000}, // the largest count
      {999999, 1, -1},      // one more is refused
      {2e6, 1, -1},         //
      {NAN, 3, -1},         //
      {-5, 3, -1},          //
  };
  for (const Case& c : cases)
    EXPECT_EQ(APF_CountCrossSections(c.length, c.decimation), c.n) << c.length << " / " << c.decimation;
}

TEST_F(CrossSections, ALineGetsEvenlySpacedSectionsAllAtTheMarkerAngle) {
  Lines({{1, 1, 2, 1}, {1, 2, 1.02, 2}});  // 100 and 2 pixels
  Data();
  const EntityPassFailRecord& r = Select(kApfLine, 0, 3, 30);
  ASSERT_EQ(r.crossSectionCount, 35);
  ASSERT_EQ(r.crossSectionsValid, 1);
  for (int i = 0; i < 35; ++i) {
    const EntityCrossSection& c = r.crossSections[i];
    // The 35 sections leave 34 gaps, so dividing by 34 puts the first section exactly on the
    // line's start and the last exactly on its end.
    EXPECT_NEAR(c.nominalX, 1 + i / 34.0, 1e-6) << i;
    EXPECT_FLOAT_EQ(c.nominalY, 1);
    EXPECT_FLOAT_EQ(c.angle, 30);
    EXPECT_EQ(c.bandValid, 1);
  }
  // Two pixels are shorter than one step of 3, so trunc(0.67) + 2 leaves just the two ends.
  const EntityPassFailRecord& shortLine = Select(kApfLine, 1);
  ASSERT_EQ(shortLine.crossSectionCount, 2);
  EXPECT_FLOAT_EQ(shortLine.crossSections[0].nominalX, 1);
  EXPECT_FLOAT_EQ(shortLine.crossSections[1].nominalX, 1.02f);
  // Built once: a second build leaves them as they are.
  EXPECT_EQ(APF_BuildEntityCrossSections(image, APF_GetEntityData(), kApfLine, 0), kCrossSectionsExist);
  EXPECT_EQ(r.crossSectionCount, 35);
}

TEST_F(CrossSections, AnEntityOfMoreThanAMillionSectionsIsRefusedBeforeAllocating) {
  Lines({{0, 1, 20000, 1}});  // 2,000,000 pixels
  Data();
  // At decimation 1 the line would need 2,000,002 sections. The refusal shows as a record that is
  // not valid and has an empty list.
  const EntityPassFailRecord& r = Select(kApfLine, 0, 1, 0, 0.03f, 0.03f, 5);
  EXPECT_EQ(r.crossSectionsValid, 0);
  EXPECT_TRUE(r.crossSections.empty());
}

TEST_F(CrossSections, WithoutADisplayedDrawingNothingIsBuilt) {
  Lines({{1, 1, 2, 1}});
  EntityPassFailData* data = Data();
  // The record is marked by hand because Select would build the sections while the drawing is
  // still there.
  EntityPassFailRecord& r = data->lineRecords[0];
  r.selected = 1;
  // The drawing goes only after the entity data has been made, so the result names the missing
  // drawing and not missing data, which has its own code below.
  DXFOverlay_FreeDrawingPair(Slot(), MirroredSlot());
  EXPECT_EQ(APF_BuildEntityCrossSections(image, data, kApfLine, 0), kNoDisplayedDrawing);
  EXPECT_EQ(r.crossSectionsValid, 0);
  EXPECT_EQ(APF_PlaceAllCrossSections(nullptr), kNoEntityData);
  EXPECT_EQ(APF_ComputeAllEntityBands(nullptr), kNoEntityData);
}

TEST_F(CrossSections, ACircleStartsAndEndsAtTheSamePointWithOutwardNormals) {
  Circle(3, 2, 1);
  Data();
  const EntityPassFailRecord& r = Select(kApfCircle, 0);
  const int n = r.crossSectionCount;
  // The circumference is about 628.3 pixels, which gives trunc(209.4) + 2 = 211 sections over 210
  // gaps. The last one therefore falls on 360 degrees, the first one's point.
  ASSERT_EQ(n, static_cast<int>(100 * 6.28318530717958 / 3) + 2);
  EXPECT_NEAR(r.crossSections[0].nominalX, r.crossSections[n - 1].nominalX, 1e-5);
  EXPECT_NEAR(r.crossSections[0].nominalY, r.crossSections[n - 1].nominalY, 1e-5);
  EXPECT_FLOAT_EQ(r.crossSections[0].nominalX, 4);
  // The last angle may come out just under 360 or just over 0. Adding 0.001 first takes 359.9999
  // past the wrap, so both cases end near 0.
  EXPECT_NEAR(std::fmod(r.crossSections[n - 1].angle + 0.001, 360.0), 0, 0.01);
  // The integer division picks section 52 of 210 steps, at 52 * 360 / 210 = 89.14 degrees. The
  // normal having the same angle as the position on the circle is what makes it outward.
  const EntityCrossSection& quarter = r.crossSections[(n - 1) / 4];
  EXPECT_NEAR(quarter.angle, (n - 1) / 4 * 360.0 / (n - 1), 1e-3);
}

TEST_F(CrossSections, MirroredLinesTurnTheirAngleAndArcsRunFromTheMirroredEnd) {
  Lines({{1, 1, 2, 1}});
  Arc(3, 2, 1, 0, 90);
  Data();
  Mirror(1);
  const EntityPassFailRecord& line = Select(kApfLine, 0, 3, 30);
  // A left-right reflection turns an angle a into 180 - a, so the marker's 30 becomes 150.
  for (const EntityCrossSection& c : line.crossSections) EXPECT_FLOAT_EQ(c.angle, 150);
  const EntityPassFailRecord& arc = Select(kApfArc, 0);
  const CadArc& m = DXFOverlay_GetMirroredDrawing(0)->arcs[0];
  // Reflecting the arc from 0 to 90 makes it span 90 to 180, so the image of its original start is
  // the mirrored arc's end. Starting there keeps section 0 on the same feature of the part. The
  // divisor turns degrees into radians.
  const double end = m.endAngle / 57.29578;
  EXPECT_NEAR(arc.crossSections[0].nominalX, m.cx + m.radius * std::cos(end), 1e-5);
  EXPECT_NEAR(arc.crossSections[0].nominalY, m.cy + m.radius * std::sin(end), 1e-5);
  // Placed again with the overlay as read: the line's angle is the marker's.
  Mirror(0);
  // A plain build would leave existing sections alone, so changing the overlay's mirroring needs a
  // rebuild. The records stay where they are, and the references taken above then read the new
  // sections.
  APF_RebuildEntityCrossSections();
  for (const EntityCrossSection& c : line.crossSections) EXPECT_FLOAT_EQ(c.angle, 30);
  EXPECT_NEAR(arc.crossSections[0].nominalX, 4, 1e-5);
  EXPECT_NEAR(arc.crossSections[0].nominalY, 2, 1e-5);
}

TEST_F(CrossSections, AReversedArcPointsItsNormalsInwards) {
  Arc(3, 2, 1, 0, 90);
  Data();
  EntityPassFailRecord& arc = Select(kApfArc, 0);
  EXPECT_NEAR(arc.crossSections[0].angle, 0, 1e-3);
  arc.reversed = 1;
  // The flag alone changes nothing; the normals turn by 180 degrees when the sections are placed
  // again.
  ASSERT_EQ(APF_PlaceCrossSectionsByType(APF_GetEntityData(), kApfArc, 0), 0);
  EXPECT_NEAR(arc.crossSections[0].angle, 180, 1e-3);
}

// Points heading down with a bend: the normals point to +x on average.
std::vector<NXR_POINT_2Dd> BentList(int n) {
  // Each step goes down 0.1 and sideways by at most 0.3 * 0.15 = 0.045, so the heading stays
  // within about 24 degrees of straight down and no normal needs turning round.
  std::vector<NXR_POINT_2Dd> points;
  for (int i = 0; i < n; ++i) points.push_back({2 + 0.3 * std::sin(i * 0.15), 4 - i * 0.1});
  return points;
}
// The chord's heading plus a quarter turn is its left normal: straight down is -90, which gives 0.
// The sum lies between -90 and 270, so a single addition of 360 brings negative results into
// range, -5 becoming 355.
double ChordDegrees(const std::vector<NXR_POINT_2Dd>& p, int from, int to) {
  double a = (std::atan2(p[to].y - p[from].y, p[to].x - p[from].x) + 1.570796326794895) * 57.29578;
  return a < 0 ? a + 360 : a;
}

TEST_F(CrossSections, CustomPointListsOfEverySizeAreAllPlaced) {
  struct Case {
    int n;
    // The chord each section's normal comes from.
    int from(int i) const { return n >= 21 ? std::clamp(i, 10, n - 11) - 10 : std::max(0, i - 10); }
    // From 21 points on, the chord spans 20 steps and its window is shifted inwards near the ends:
    // with n = 30, section 0 uses points 0 to 20 and section 25 uses 9 to 29. Shorter lists cut
    // the window off instead: with n = 15, section 2 uses points 0 to 12.
    int to(int i) const { return n >= 21 ? std::clamp(i, 10, n - 11) + 10 : std::min(n - 1, i + 10); }
  };
  for (const Case c : {Case{21}, Case{11}, Case{15}, Case{30}, Case{2}}) {
    SCOPED_TRACE(c.n);
    // Each size starts from a fresh drawing pair, or the lists of earlier cases would still be in
    // it. The drawing pointer has to be fetched again, since the old one refers to the freed pair,
    // and the entity data is made anew after the list is added.
    DXFOverlay_FreeDrawingPair(Slot(), MirroredSlot());
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(Slot(), MirroredSlot()), 0);
    drawing = DXFOverlay_GetDrawing(0);
    const auto points = BentList(c.n);
    PointList(points);
    Data();
    const EntityPassFailRecord& r = Select(kApfPointList, 0);
    // A points list gets one section at each of its points, whatever the decimation.
    ASSERT_EQ(r.crossSectionCount, c.n);
    for (int i = 0; i < c.n; ++i) {
      EXPECT_FLOAT_EQ(r.crossSections[i].nominalX, static_cast<float>(points[i].x));
      EXPECT_NEAR(r.crossSections[i].angle, ChordDegrees(points, c.from(i), c.to(i)), 1e-3) << i;
    }
    if (c.n == 21) {  // one chord, from the first point to the last, for all
      for (int i = 0; i < 21; ++i) EXPECT_NEAR(r.crossSections[i].angle, ChordDegrees(points, 0, 20), 1e-3); }
  }
}

TEST_F(CrossSections, ListsHeadingTheOtherWayTurnTheirNormalsAndASinglePointGetsTheOffsetAlone) {
  std::vector<NXR_POINT_2Dd> up;
  for (int i = 0; i < 25; ++i) up.push_back({2, 1 + i * 0.1});
  PointList(up);
  Data();
  // Heading +y the left normal is 180 on average, past the quarter turn: turned to 0.
  for (const EntityCrossSection& c : Select(kApfPointList, 0).crossSections) EXPECT_NEAR(c.angle, 0, 1e-3);

  DXFOverlay_FreeDrawingPair(Slot(), MirroredSlot());
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(Slot(), MirroredSlot()), 0);
  drawing = DXFOverlay_GetDrawing(0);
  PointList({{2, 2}});
  Data();
  EntityPassFailRecord& one = Select(kApfPointList, 0);
  ASSERT_EQ(one.crossSectionCount, 1);
  EXPECT_FLOAT_EQ(one.crossSections[0].nominalX, 2);
  // A single point has no chord and so no heading to take a normal from.
  EXPECT_NEAR(one.crossSections[0].angle, 0, 1e-3);
  // Linear bands over one section take the beginning's tolerances.
  one.toleranceMode = 1;
  one.beginPositiveTolerance = 0.02f, one.endPositiveTolerance = 0.04f;
  APF_ComputeEntityBands(&one);
  EXPECT_FLOAT_EQ(one.crossSections[0].positiveTolerance, 0.02f);
  // The section's angle is 0, so its band end is 2 + 0.02 along x; the end tolerance of 0.04 plays
  // no part.
  EXPECT_NEAR(one.crossSections[0].positiveBandEnd.x, 2.02, 1e-6);
}

TEST_F(CrossSections, LinearBandsRunFromTheBeginningToTheEndTolerances) {
  Lines({{1, 1, 2, 1}});  // 100 pixels, decimation 33: 5 sections
  Data();
  EntityPassFailRecord& r = Select(kApfLine, 0, 33, 90);
  ASSERT_EQ(r.crossSectionCount, 5);
  r.toleranceMode = 1;
  r.beginPositiveTolerance = 0.01f, r.endPositiveTolerance = 0.05f;
  r.beginNegativeTolerance = 0.05f, r.endNegativeTolerance = 0.01f;
  // Select computed the bands before the mode was changed, so they have to be computed again for
  // the linear tolerances to show.
  APF_ComputeEntityBandsByType(APF_GetEntityData(), kApfLine, 0);
  for (int i = 0; i < 5; ++i) {
    const EntityCrossSection& c = r.crossSections[i];
    // Section i takes the share i / 4 of the way from beginning to end: for i = 2 that is 0.01 +
    // 0.04 * 2 / 4 = 0.03. The negative side runs down from 0.05 and meets it at the same 0.03. At
    // 90 degrees the tolerances move only y.
    EXPECT_NEAR(c.positiveTolerance, 0.01 * (i + 1), 1e-7) << i;
    EXPECT_NEAR(c.negativeTolerance, 0.01 * (5 - i), 1e-7) << i;
    EXPECT_NEAR(c.positiveBandEnd.y, 1 + 0.01 * (i + 1), 1e-6);
    EXPECT_NEAR(c.negativeBandEnd.y, 1 - 0.01 * (5 - i), 1e-6);
    EXPECT_NEAR(c.positiveBandEnd.x, c.nominalX, 1e-6);
  }
}

TEST_F(CrossSections, ANegativeToleranceMovesItsBandEndAcrossAndItsSearchEndStaysOnItsSide) {
  // The factor is set before the sections are built, because their search ends are computed from
  // it.
  Settings([](APFSettings& s) { s.searchRangeFactor = 2; });
  Lines({{1, 1, 1, 2}});
  Data();
  EntityPassFailRecord& r = Select(kApfLine, 0, 3, 0, -0.01f, 0.03f);
  r.markerX = 1, r.markerY = 1.5f;
  // The marker has its own point and band, apart from the sections, so moving it needs this call
  // before its ends are read.
  APF_ComputeAllEntityMarkerGeometry();
  for (const EntityCrossSection& c : r.crossSections) {
    // From x = 1 the positive band end is 1 + (-0.01) = 0.99, but its search end is 1.01, on the
    // positive side. The negative side is the ordinary case: 1 - 0.03 = 0.97, searched to 1 - 2 *
    // 0.03 = 0.94.
    EXPECT_NEAR(c.positiveBandEnd.x, 0.99, 1e-6);
    EXPECT_NEAR(c.positiveSearchEnd.x, 1.01, 1e-6);
    EXPECT_NEAR(c.negativeBandEnd.x, 0.97, 1e-6);
    EXPECT_NEAR(c.negativeSearchEnd.x, 0.94, 1e-6);
    EXPECT_DOUBLE_EQ(c.nominalD.y, c.nominalY);
  }
  EXPECT_NEAR(r.markerPositiveEnd.x, 0.99, 1e-6);
  EXPECT_NEAR(r.markerPositiveSearchEnd.x, 1.01, 1e-6);
  EXPECT_NEAR(r.markerNegativeSearchEnd.x, 0.94, 1e-6);
  EXPECT_DOUBLE_EQ(r.markerPoint.y, 1.5f);
}

TEST_F(CrossSections, SectionsBuiltWhileTheBandsCameFromTheToleranceDrawingsWaitForThem) {
  Lines({{1, 1, 2, 1}});
  Data();
  // This has to be set before Select builds the sections. They are then placed as usual, but all
  // three band flags stay 0 instead of being filled from the entity's uniform tolerances.
  APF_SetTolerancesReadIn(1);
  const EntityPassFailRecord& r = Select(kApfLine, 0);
  for (const EntityCrossSection& c : r.crossSections) EXPECT_EQ(c.bandValid + c.positiveBandValid + c.negativeBandValid, 0);
}

TEST_F(CrossSections, EveryPlacementMovesTheGenerationOn) {
  Lines({{1, 1, 2, 1}});
  Data();
  Select(kApfLine, 0);
  // Read after Select, which places sections itself. The check below asks only that the number
  // grows, not by how much.
  const std::uint64_t before = APF_CrossSectionGeneration();
  APF_RebuildEntityCrossSections();
  EXPECT_GT(APF_CrossSectionGeneration(), before);
}

// ---- curve lengths ---------------------------------------------------------------
// tests/data/apf/curve_lengths.txt, made by scripts/curve_lengths.py.
struct CurveRow {
  std::string kind;
  std::vector<double> values;
  double length = 0;
};
std::vector<CurveRow> CurveTable() {
  std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/apf/curve_lengths.txt");
  std::vector<CurveRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    CurveRow row;
    s >> row.kind;
    double v = 0;
    while (s >> v) row.values.push_back(v);
    // The last number of a row is its expected length and the rest describe the curve, so a row
    // needs at least one number: back() on an empty vector is undefined.
    row.length = row.values.back();
    row.values.pop_back();
    rows.push_back(row);
  }
  return rows;
}

TEST(CurveLengths, SplinesAndEllipsesMeasureTheirTrueLength) {
  NXR_Initialize();  // the curves are sampled by the library
  const auto rows = CurveTable();
  // A file that cannot be opened yields no rows, and the loop would then pass without testing a
  // curve; this check stops that.
  ASSERT_GE(rows.size(), 6u);
  for (const CurveRow& row : rows) {
    SCOPED_TRACE(row.kind + " " + std::to_string(row.length));
    const auto& v = row.values;
    double length = -1;
    if (row.kind == "ELLIPSE") {
      // centre x, y, major, minor, rotation, start, end
      CadEllipse e;
      e.cx = v[0], e.cy = v[1], e.majorLength = v[2], e.minorLength = v[3], e.rotation = v[4];
      e.startParam = v[5], e.endParam = v[6];
      length = APF_EllipseLength(e);
    } else {
      // degree, n, n control points (x y), n weights, knots
      CadSpline s;
      s.degree = static_cast<int>(v[0]);
      const int n = static_cast<int>(v[1]);
      std::vector<NXR_POINT_2Dd> points(n);
      // The knots start after the two leading numbers, 2n coordinates and n weights. With n = 4
      // the points take indices 2 to 9, the weights 10 to 13, and the knots run from 14 to the
      // end.
      std::vector<double> weights(n), knots(v.begin() + 2 + 3 * n, v.end());
      for (int i = 0; i < n; ++i) points[i] = {v[2 + 2 * i], v[3 + 2 * i]}, weights[i] = v[2 + 2 * n + i];
      // The spline gets pointers into the local vectors, so these must stay alive and keep their
      // size until the length has been taken.
      s.controlPointCount = n, s.controlPoints = points.data(), s.weights = weights.data();
      s.knotCount = static_cast<int>(knots.size()), s.knots = knots.data();
      length = APF_SplineLength(s);
    }
    // Comparing the ratio makes the margin relative, one part in a million, so short and long
    // curves are held to the same accuracy.
    EXPECT_NEAR(length / row.length, 1.0, 1e-6);
  }
}

}  // namespace
}  // namespace app::apftest
