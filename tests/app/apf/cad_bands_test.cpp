// Tolerance bands read from the tolerance drawings: the normal-line search
// against each kind (with a shapely oracle table), its ties, hints and
// maximum tolerance, the bands of one record and of the whole drawing with
// their status lines and progress window, and the re-derivation.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apf/cad_bands.h"
#include "apf/ids.h"
#include "cad/dxf_parse.h"
#include "cad/overlay_toolbox_presets.h"
#include "common/session.h"
#include "common/textconv.h"
#include "entity_sections_fixture.h"
#include "platform/window.h"
#include "settings/ui_customisation.h"
#include "statusbox/statusbox.h"

namespace app::apftest {
namespace {

// A tolerance drawing held by the test, any kinds at once.
struct Tolerance {
  // Holds raw pointers into the vectors below, so it is current only after get() and until a list
  // next changes.
  CadDrawing d;
  std::vector<CadLine> lines;
  std::vector<CadCircle> circles;
  std::vector<CadArc> arcs;
  std::vector<CadPolyline> lw;
  // This list and the next two have one entry per polyline, matched by index.
  std::vector<std::vector<NXR_POINT_2Dd>> vertices;
  std::vector<std::vector<double>> bulges;
  std::vector<std::vector<CadArc>> bulgeArcs;

  void Line(double x1, double y1, double x2, double y2) {
    CadLine l;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    lines.push_back(l);
  }
  void Circle(double cx, double cy, double r) {
    CadCircle c;
    c.cx = cx, c.cy = cy, c.radius = r;
    circles.push_back(c);
  }
  void Arc(double cx, double cy, double r, double start, double end) {
    CadArc a;
    a.cx = cx, a.cy = cy, a.radius = r, a.startAngle = start, a.endAngle = end;
    arcs.push_back(a);
  }
  // A polyline of vertices with the bulge of each segment.
  void Polyline(std::vector<NXR_POINT_2Dd> v, std::vector<double> b) {
    // One bulge per vertex, with 0 for a straight segment; the last is never used, since a segment
    // needs the vertex after it.
    b.resize(v.size(), 0.0);
    std::vector<CadArc> a(v.size());
    for (std::size_t k = 0; k + 1 < v.size(); ++k)
      if (b[k] != 0) { EXPECT_EQ(DXFOverlay_SetLwPolylineBulgeArc(nullptr, v[k], v[k + 1], b[k], &a[k]), 0); }
    vertices.push_back(std::move(v)), bulges.push_back(std::move(b)), bulgeArcs.push_back(std::move(a));
  }
  // Sets the pointers anew each time, because adding an entity may reallocate a vector. The result
  // points to a member, so the Tolerance must outlive it; lw is filled completely before its own
  // address is taken.
  const CadDrawing* get() {
    lw.clear();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      CadPolyline p;
      p.vertexCount = static_cast<int>(vertices[i].size());
      p.vertices = vertices[i].data(), p.bulges = bulges[i].data(), p.bulgeArcs = bulgeArcs[i].data();
      lw.push_back(p);
    }
    d.lineCount = static_cast<int>(lines.size()), d.lines = lines.data();
    d.circleCount = static_cast<int>(circles.size()), d.circles = circles.data();
    d.arcCount = static_cast<int>(arcs.size()), d.arcs = arcs.data();
    d.lwPolylineCount = static_cast<int>(lw.size()), d.lwPolylines = lw.data();
    return &d;
  }
};

// Lifts the limits of same kind and maximum distance, so that a test built on this sees the
// geometry alone decide.
CadBandSettings Open() {
  CadBandSettings s;
  s.sameEntityType = 0;
  s.applyMaximumTolerance = 0;
  return s;
}

// Millimetres: a metre is 1000 drawing units.
constexpr float kMm = 1000.0f;

// Starting the error at -1 shows that the search itself sets it to 0, whether or not it finds a
// crossing.
int Find(const CadBandSettings& s, int type, Tolerance& t, double x, double y, double angle, ToleranceIntersection* out,
         ToleranceHint hint = {}) {
  int error = -1;
  const int found = APF_FindToleranceIntersectionWith(s, kMm, 0.01f, type, t.get(), x, y, angle, out, &error, hint);
  EXPECT_EQ(error, 0);
  return found;
}

class BandSearch : public EntityTest {};

TEST_F(BandSearch, MaximumToleranceAcceptsWhatLiesWithinIt) {
  CadBandSettings s;  // the defaults: 0.00127 m, same entity type
  struct Case {
    double offset;
    int found;
  };
  for (const Case c : {Case{1.2, 1}, Case{1.3, 0}, Case{-1.2, 1}, Case{-1.3, 0}}) {
    Tolerance t;
    t.Line(0, 1 + c.offset, 5, 1 + c.offset);
    ToleranceIntersection out;
    EXPECT_EQ(Find(s, kApfLine, t, 2, 1, 90, &out), c.found) << c.offset;
    if (c.found == 1) {
      EXPECT_NEAR(out.y, 1 + c.offset, 1e-6);
      EXPECT_EQ(out.kind, 0);
    } else {
      EXPECT_EQ(out.kind, -1);
      EXPECT_EQ(out.x, 2);
      EXPECT_EQ(out.y, 1);
    }
  }
}

// Ties are exact here: the tied entities go through the same routine with
// the same numbers.
TEST_F(BandSearch, TiesGoToTheLaterKindAndTheEarlierEntity) {
  Tolerance t;
  t.Line(0, 2, 5, 2);
  t.Polyline({{0, 2}, {5, 2}}, {});
  ToleranceIntersection out;
  ASSERT_EQ(Find(Open(), kApfLine, t, 1, 1, 90, &out), 1);
  EXPECT_EQ(out.kind, 2) << "the polyline follows the line in the kind order";
  // All three lists are cleared together because get() reads them by one index.
  t.vertices.clear(), t.bulges.clear(), t.bulgeArcs.clear();
  // Two entities of one kind at the same distance: the earlier stays.
  t.Circle(1, 3, 1.2);
  // The bottom of both circles is at y = 3 - 1.2 = 1.8, only 0.8 from the start, so they beat the
  // line at distance 1 and tie with each other.
  t.Circle(1, 3, 1.2);
  ASSERT_EQ(Find(Open(), kApfLine, t, 1, 1, 90, &out), 1);
  EXPECT_EQ(out.kind, 1);
  EXPECT_EQ(out.index, 0);
  // A strictly nearer entity later in its list replaces the first.
  t.Circle(1, 3, 1.5);
  // Radius 1.5 brings the bottom to y = 1.5, a distance of 0.5 against 0.8.
  ASSERT_EQ(Find(Open(), kApfLine, t, 1, 1, 90, &out), 1);
  EXPECT_EQ(out.index, 2);
  EXPECT_NEAR(out.y, 1.5, 1e-5);
}

TEST_F(BandSearch, ALineCountsUpToItsEndPointsOnly) {
  struct Case {
    double x1, x2;
    int found;
  };
  // The normal runs along x = 1: a line that ends exactly there is met, one that stops at 0.99 or
  // begins at 2 is not, so lines are not extended.
  for (const Case c : {Case{2, 3, 0}, Case{1, 3, 1}, Case{-1, 1, 1}, Case{-2, 0.99, 0}}) {
    Tolerance t;
    t.Line(c.x1, 2, c.x2, 2);
    ToleranceIntersection out;
    EXPECT_EQ(Find(Open(), kApfLine, t, 1, 1, 90, &out), c.found) << c.x1 << " " << c.x2;
  }
}

TEST_F(BandSearch, PolylineSegmentsAreChordsOrArcsOfTheirPolyline) {
  Tolerance t;
  t.Polyline({{10, 10}, {11, 10}}, {});
  t.Polyline({{0, 2}, {2, 2}, {4, 2}}, {0, 1});  // the second segment bulges down to y = 1
  ToleranceIntersection out;
  ASSERT_EQ(Find(Open(), kApfLwPolylineSegment, t, 1, 1.5, 90, &out), 1);
  EXPECT_EQ(out.kind, 2);
  // The point meets segment 0 of the second polyline, so an index of 1 shows that polylines are
  // counted here, not segments.
  EXPECT_EQ(out.index, 1);
  EXPECT_NEAR(out.y, 2, 1e-6);
  // From y = 1.5 the chord at 2 and the arc at 1 are equally far, 0.5 each, one ahead and one
  // behind. The answer 1 shows that the search looks both ways along the normal and leaves the
  // chord out.
  ASSERT_EQ(Find(Open(), kApfLwPolylineSegment, t, 3, 1.5, 90, &out), 1);
  EXPECT_EQ(out.index, 1);
  EXPECT_NEAR(out.y, 1, 1e-5) << "the arc, not its chord at y = 2";
}

TEST_F(BandSearch, SameTypeSearchesTheNominalsKindOrTheHintsOnly) {
  Tolerance t;
  t.Line(0, 2, 5, 2);
  t.Circle(1, 1, 0.5);
  CadBandSettings s = Open();
  s.sameEntityType = 1;
  ToleranceIntersection out;
  // With same type on, point lists and solids find nothing, although a line and a circle cross the
  // normal.
  EXPECT_EQ(Find(s, kApfPointList, t, 1, 1, 90, &out), 0);
  EXPECT_EQ(Find(s, kApfSolid, t, 1, 1, 90, &out), 0);
  // The circle crosses the normal at y = 1.5, nearer than the line at 2, yet the line wins because
  // only its kind is searched.
  ASSERT_EQ(Find(s, kApfLine, t, 1, 1, 90, &out), 1);
  EXPECT_EQ(out.kind, 0);
  ASSERT_EQ(Find(s, kApfLine, t, 1, 1, 90, &out, {1, 1, 0}), 1);
  EXPECT_EQ(out.kind, 1) << "the hint adds its kind";
  t.Line(0, 1.5, 5, 1.5);
  ASSERT_EQ(Find(s, kApfLine, t, 1, 1, 90, &out, {1, 0, 0}), 1);
  EXPECT_NEAR(out.y, 2, 1e-6) << "only the hinted entity is examined";
}

TEST_F(BandSearch, MissingImageOrDrawingIsAnError) {
  ToleranceIntersection out;
  int error = 0;
  Tolerance t;
  // The two failures have distinct codes, 20 for no image and 15 for no drawing, and neither
  // reports an intersection.
  EXPECT_EQ(APF_FindToleranceIntersection(nullptr, 0, t.get(), 1, 1, 90, &out, &error, {}), 0);
  EXPECT_EQ(error, 20);
  EXPECT_EQ(APF_FindToleranceIntersection(image, 0, nullptr, 1, 1, 90, &out, &error, {}), 0);
  EXPECT_EQ(error, 15);
}

// The crossings agree with shapely's on the committed fixtures, to the
// precision of the library's single-precision routines.
TEST_F(BandSearch, CrossingsAgreeWithTheOracle) {
  std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/apf/band_oracle.csv");
  ASSERT_TRUE(in) << "band_oracle.csv";
  std::string line;
  std::getline(in, line);
  int rows = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) f.push_back(cell);
    // Splitting with std::getline yields no cell after a trailing comma, so a row that ends in
    // empty coordinates comes out short; the padding makes each column index valid.
    f.resize(12);
    auto num = [&](int i) { return std::stod(f[static_cast<std::size_t>(i)]); };
    Tolerance t;
    int type = kApfLine;
    // Columns 1 to 5 hold the shape, 6 to 8 the start point and angle, 9 whether it is met, and 10
    // and 11 the expected crossing.
    if (f[0] == "line") t.Line(num(1), num(2), num(3), num(4));
    if (f[0] == "circle") t.Circle(num(1), num(2), num(3)), type = kApfCircle;
    if (f[0] == "arc") t.Arc(num(1), num(2), num(3), num(4), num(5)), type = kApfArc;
    if (f[0] == "bulge") t.Polyline({{num(1), num(2)}, {num(3), num(4)}}, {num(5)}), type = kApfLwPolylineSegment;
    ToleranceIntersection out;
    const int found = Find(Open(), type, t, num(6), num(7), num(8), &out);
    ASSERT_EQ(found, std::stoi(f[9])) << line;
    if (found == 1) {
      EXPECT_NEAR(out.x, num(10), 2e-5) << line;
      EXPECT_NEAR(out.y, num(11), 2e-5) << line;
    }
    ++rows;
  }
  // Keeps an empty or shortened table from passing with little or nothing compared.
  EXPECT_GE(rows, 12);
}

// ---- bands of records -------------------------------------------------------
class CadBands : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    StatusBox_Initialize();
    // The pop-out form keeps every line, not just the last two.
    UiCustomisation_Settings().statusBoxPopOut = 1;
    StatusBox_ApplyPopOutSetting();
    App_ReplaceCurrentImage(image);
    for (int set : {kSetPositive, kSetNegative})
      ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetMirroredDrawingSlot(set)),
                0);
    OverlayToolboxSettings s = DXFOverlayToolbox_GetSettings();
    saved = s;
    s.bands = CadBandSettings{};
    DXFOverlayToolbox_SetSettings(s);
  }
  void TearDown() override {
    // The current image is taken back first, so the application no longer holds the fixture's
    // image when the base class tears down.
    App_TakeCurrentImage();
    DXFOverlayToolbox_SetSettings(saved);
    UiCustomisation_Settings().statusBoxPopOut = 0;
    StatusBox_ApplyPopOutSetting();
    StatusBox_Shutdown();
    EntityTest::TearDown();
  }
  // Horizontal LINEs y = c (mm) across the image in a tolerance set.
  void ToleranceLines(int set, const std::vector<double>& ys) {
    CadDrawing** slot = DXFOverlay_GetDrawingSlot(set);
    ASSERT_EQ(DXFOverlay_AllocLines(slot, DXFOverlay_GetMirroredDrawingSlot(set), static_cast<int>(ys.size())), 0);
    CadDrawing* d = *slot;
    d->lineCount = static_cast<int>(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) {
      d->lines[i].x1 = 0, d->lines[i].x2 = 6.4;
      d->lines[i].y1 = d->lines[i].y2 = ys[i];
    }
  }
  static std::vector<std::string> History() {
    std::vector<std::string> out;
    for (const std::u16string& l : StatusBox_History()) out.push_back(Utf16ToUtf8(l));
    return out;
  }
  static bool Posted(const std::string& text) {
    for (const std::string& l : History())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  OverlayToolboxSettings saved;
};

TEST_F(CadBands, EveryEntityGetsBothBandsWithTheirStatusLines) {
  std::vector<std::array<double, 4>> lines;
  // The lines lie at y = 1, 1.4 and so on up to 3.8. With the default limit of 1.27, the tolerance
  // lines at 1.05 and 0.95 are within reach of the first four.
  for (int i = 0; i < 8; ++i) lines.push_back({1, 1 + 0.4 * i, 1.5, 1 + 0.4 * i});
  Lines(lines);
  Data();
  ToleranceLines(kSetPositive, {1.05});
  ToleranceLines(kSetNegative, {0.95});
  EXPECT_EQ(APF_ComputeToleranceBandsFromCad(), 0);
  EntityPassFailData* data = APF_GetEntityData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->selectedCount, 8);
  const EntityPassFailRecord& r = data->lineRecords[0];
  EXPECT_EQ(r.selected, 1);
  EXPECT_EQ(r.selectionOrder, 0);
  EXPECT_EQ(data->lineRecords[7].selectionOrder, 7);
  EXPECT_FLOAT_EQ(r.positiveTolerance, 0.01f);
  EXPECT_FLOAT_EQ(r.decimation, 3.0f);
  EXPECT_FLOAT_EQ(r.markerAngle, 90.0f) << "a line running along +x: its marker points up";
  ASSERT_GT(r.crossSectionCount, 0);
  for (const EntityCrossSection& c : r.crossSections) {
    EXPECT_EQ(c.bandValid, 1);
    EXPECT_NEAR(c.positiveBandEnd.y, 1.05, 1e-5);
    EXPECT_NEAR(c.negativeBandEnd.y, 0.95, 1e-5);
    // Tolerances are measured from the nominal, here 1.05 - 1 = 0.05; the vectors below carry the
    // direction, so the negative one has y = -0.05.
    EXPECT_NEAR(c.positiveTolerance, 0.05, 1e-5);
    EXPECT_NEAR(c.positiveBandVector.y, 0.05, 1e-5);
    EXPECT_NEAR(c.negativeBandVector.y, -0.05, 1e-5);
    EXPECT_NEAR(c.angle, 90, 1e-3);
  }
  // The upper lines meet no tolerance line within 1.27 mm.
  EXPECT_EQ(data->lineRecords[7].crossSections[0].positiveBandValid, 0);
  EXPECT_EQ(data->lineRecords[7].crossSections[0].positiveBandVector.x, 0);
  EXPECT_TRUE(Posted("Start Computing the positive && negative direction tolerance bands."));
  EXPECT_TRUE(Posted(
      "Total number of Entities to be considered for computing the positive && negative direction tolerance bands = 8"));
  // One of eight entities is 12.5 percent; the status counts from 1 although the records count
  // from 0.
  EXPECT_TRUE(Posted("12.500% done      (LINE 1 of 8)"));
  EXPECT_TRUE(Posted("100.000% done      (LINE 8 of 8)"));
  EXPECT_TRUE(Posted("Computing the positive && negative direction tolerance bands completed successfully."));
  EXPECT_EQ(APF_TolerancesProgressWindow(), nullptr);
  EXPECT_EQ(plat::FindWindow(kTolerancesProgressClass, nullptr), nullptr);
}

TEST_F(CadBands, AToleranceOnTheFarSideTurnsTheNormalTowardsIt) {
  Lines({{1, 1, 4, 1}});
  EntityPassFailData* data = Data();
  ToleranceLines(kSetPositive, {0.9});  // below the line, against its normal
  ToleranceLines(kSetNegative, {1.1});
  EntityPassFailRecord& r = Select(kApfLine, 0, 3, 90);
  // The negative drawing goes before the positive one. Both have the same type, so swapped
  // arguments would compile and measure each band against the wrong side.
  APF_ComputeEntityBandsFromCad(&r, kApfLine, drawing, DXFOverlay_GetDrawing(kSetNegative),
                                DXFOverlay_GetDrawing(kSetPositive));
  (void)data;
  for (const EntityCrossSection& c : r.crossSections) {
    ASSERT_EQ(c.bandValid, 1);
    // The positive tolerance line is below, so the angle turns by 180 from 90 to 270 and the
    // positive end lies at 0.9.
    EXPECT_NEAR(c.angle, 270, 1e-3);
    EXPECT_NEAR(c.positiveBandEnd.y, 0.9, 1e-5);
    EXPECT_NEAR(c.negativeBandEnd.y, 1.1, 1e-5);
  }
}

TEST_F(CadBands, MirroredVectorsAreThoseOfTheDrawingAsRead) {
  Lines({{1, 1, 2, 2}});  // a diagonal: its normal has an x part
  Data();
  CadBandSettings b;
  b.sameEntityType = 0;
  b.applyMaximumTolerance = 0;
  OverlayToolboxSettings s = DXFOverlayToolbox_GetSettings();
  s.bands = b;
  DXFOverlayToolbox_SetSettings(s);
  Mirror(1);
  EntityPassFailRecord& r = Select(kApfLine, 0, 3, 135);
  // Tolerance lines 0.1 either side of the mirrored line (x = 2c - 1 ..
  // 2c - 2, rising to the left).
  const double c = drawing->centreX;
  // Mirroring maps x to 2c - x, so the nominal from (1, 1) to (2, 2) falls on x + y = 2c. The
  // tolerance lines are x + y = 2c + 0.2 and 2c - 0.2, and they run 0.5 further in x and y at
  // either end, so normals near the ends still meet them.
  Tolerance positive, negative;
  positive.Line(2 * c - 0.5 + 0.1, 0.5 + 0.1, 2 * c - 2.5 + 0.1, 2.5 + 0.1);
  negative.Line(2 * c - 0.5 - 0.1, 0.5 - 0.1, 2 * c - 2.5 - 0.1, 2.5 - 0.1);
  APF_ComputeEntityBandsFromCad(&r, kApfLine, drawing, negative.get(), positive.get());
  std::vector<EntityPoint> mirroredEnds;
  for (const EntityCrossSection& x : r.crossSections) {
    ASSERT_EQ(x.bandValid, 1);
    // The stored vector belongs to the unmirrored drawing, so its x is the opposite of the one
    // measured here.
    EXPECT_NEAR(x.positiveBandVector.x, -(x.positiveBandEnd.x - x.nominalX), 1e-5);
    EXPECT_NEAR(x.positiveBandVector.y, x.positiveBandEnd.y - x.nominalY, 1e-5) << "y keeps its sign";
    // Copied because the rebuild below overwrites the ends.
    mirroredEnds.push_back(x.positiveBandEnd);
  }
  // Unmirrored, the ends are the mirror images of the ends found.
  Mirror(0);
  APF_SetTolerancesReadIn(1);
  // With the tolerances marked as read in, the rebuild derives the ends from the stored vectors;
  // an end found at x = 2c - 0.9 comes back at 0.9.
  APF_RebuildEntityCrossSections();
  for (std::size_t j = 0; j < r.crossSections.size(); ++j) {
    EXPECT_NEAR(r.crossSections[j].positiveBandEnd.x, 2 * c - mirroredEnds[j].x, 1e-4);
    EXPECT_NEAR(r.crossSections[j].positiveBandEnd.y, mirroredEnds[j].y, 1e-6);
  }
}

TEST_F(CadBands, AMissingToleranceDrawingSelectsButComputesNoBand) {
  Lines({{1, 1, 4, 1}});
  Data();
  ToleranceLines(kSetPositive, {1.05});
  // Only the negative set is removed, so a positive tolerance line is still there to be met;
  // nothing is measured against it all the same.
  DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(kSetNegative), DXFOverlay_GetMirroredDrawingSlot(kSetNegative));
  APF_ComputeToleranceBandsFromCad();
  const EntityPassFailRecord& r = APF_GetEntityData()->lineRecords[0];
  EXPECT_EQ(r.selected, 1);
  EXPECT_GT(r.crossSectionCount, 0);
  EXPECT_EQ(r.crossSections[0].positiveTolerance, 0) << "no band was measured";
  EXPECT_TRUE(Posted("Error while computing the positive && negative direction tolerance bands."));
  EXPECT_FALSE(Posted("completed successfully"));
}

TEST_F(CadBands, SameTypeLeavesPointListsAndSolidsWithoutBands) {
  PointList({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  Data();
  ToleranceLines(kSetPositive, {1.05});
  ToleranceLines(kSetNegative, {0.95});
  // Same type is on by default and point lists match no tolerance kind, so lines only 0.05 away
  // give no band although the cross sections exist.
  APF_ComputeToleranceBandsFromCad();
  const EntityPassFailRecord& r = APF_GetEntityData()->pointListRecords[0];
  ASSERT_GT(r.crossSectionCount, 0);
  for (const EntityCrossSection& c : r.crossSections) {
    EXPECT_EQ(c.positiveBandValid, 0);
    EXPECT_EQ(c.negativeBandValid, 0);
  }
}

TEST_F(CadBands, TheProgressWindowShowsThePercentage) {
  // The class must be registered before the window is opened, and it is unregistered only after
  // the window has closed.
  APF_RegisterTolerancesProgressClass();
  APF_OpenTolerancesProgressWindow(nullptr);
  plat::Window* w = APF_TolerancesProgressWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::GetWindowText(w), "Pre-Computing Coefficients");
  EXPECT_EQ(plat::GetWindowText(plat::GetDlgItem(w, kTpReading)), "The system is reading in the tolerances from CAD");
  EXPECT_EQ(plat::GetWindowText(plat::GetDlgItem(w, kTpPercent)), "0.000% done");
  APF_SetTolerancesProgress(12.5f);
  EXPECT_EQ(plat::GetWindowText(plat::GetDlgItem(w, kTpPercent)), "12.500% done");
  APF_CloseTolerancesProgressWindow();
  EXPECT_EQ(APF_TolerancesProgressWindow(), nullptr);
  EXPECT_EQ(plat::FindWindow(kTolerancesProgressClass, nullptr), nullptr);
  APF_UnregisterTolerancesProgressClass();
}

TEST(BandStatus, LongTextsAreCutOnACharacterBoundary) {
  StatusBox_Initialize();
  // The whole text is 1022 + 4 = 1026 bytes. The cut would fall inside the first two-byte
  // character, so that character is dropped whole and the 1022 letters remain.
  std::string text(1022, 'a');
  text += "\xc3\xa9\xc3\xa9";  // é at bytes 1022-1023 straddles the limit
  APF_PostBandStatus(text);
  const std::string shown = Utf16ToUtf8(StatusBox_CurrentLine());
  EXPECT_EQ(shown, std::string(1022, 'a'));
  StatusBox_Shutdown();
}

}  // namespace
}  // namespace app::apftest
