// Fixtures written and read back by an independent DXF library
// (scripts/dxf_fixtures.py): every expected record must hold for what our
// reader stores, and every malformed file must end with its messages.
#include <cmath>
#include <fstream>
#include <sstream>

#include "cad_fixture.h"

namespace app::cadtest {
namespace {

using Fixtures = CadTest;

const fs::path kData = fs::path(QN_TEST_DATA_DIR) / "dxf";
constexpr double kTwoPi = 6.283185307179586;

// The names are those used in the .expected files. An unknown name gives -1, which no real count
// equals, so a misspelt record fails instead of passing.
int Count(const CadDrawing* d, const std::string& kind) {
  if (kind == "line") return d->lineCount;
  if (kind == "circle") return d->circleCount;
  if (kind == "lwpolyline") return d->lwPolylineCount;
  if (kind == "polyline") return d->polylineCount;
  if (kind == "arc") return d->arcCount;
  if (kind == "spline") return d->splineCount;
  if (kind == "text") return d->textCount;
  if (kind == "mtext") return d->mtextCount;
  if (kind == "ellipse") return d->ellipseCount;
  if (kind == "tolerance") return d->toleranceCount;
  if (kind == "solid") return d->solidCount;
  return -1;
}

// Null for kinds without an entry here, such as text, which the caller must test for. The index is
// not checked against the count, so records must name entities that exist.
const CadAppearance* Look(const CadDrawing* d, const std::string& kind, int i) {
  if (kind == "line") return &d->lines[i].look;
  if (kind == "circle") return &d->circles[i].look;
  if (kind == "lwpolyline") return &d->lwPolylines[i].look;
  if (kind == "polyline") return &d->polylines[i].look;
  if (kind == "arc") return &d->arcs[i].look;
  if (kind == "spline") return &d->splines[i].look;
  if (kind == "ellipse") return &d->ellipses[i].look;
  if (kind == "solid") return &d->solids[i].look;
  return nullptr;
}

// Whether `angle` lies on the counter-clockwise sweep from `start` to `end`.
bool OnSweep(double angle, double start, double end, double period, double tolerance) {
  // Equal start and end count as a full turn, since a sweep of 0 becomes a whole period. From 350
  // to 10 degrees, fmod gives -340 and the sweep becomes 20; an angle of 5 then lies at 15, which
  // is on it.
  double sweep = std::fmod(end - start, period);
  if (sweep <= 0) sweep += period;
  double at = std::fmod(angle - start, period);
  if (at < 0) at += period;
  // An angle a hair before the start wraps round to almost a full period. The second test accepts
  // it, so rounding at the start point does no harm.
  return at <= sweep + tolerance || at >= period - tolerance;
}

// How far (x, y) lies from the circular arc; infinity when off its sweep.
double ArcDistance(const CadArc& a, double x, double y, double angleTolerance) {
  const double angle = std::atan2(y - a.cy, x - a.cx) * 180 / M_PI;
  // Infinity fails any upper bound, so a point on the right circle but off the arc is rejected by
  // the same single comparison. Angles are in degrees here.
  if (!OnSweep(angle, a.startAngle, a.endAngle, 360, angleTolerance)) return INFINITY;
  return std::fabs(std::hypot(x - a.cx, y - a.cy) - a.radius);
}

// Turns the point back by the ellipse's rotation into its own axes, then compares it with the
// curve point of the same parameter. The stored lengths are full axes, so they are halved.
double EllipseDistance(const CadEllipse& e, double x, double y) {
  const double c = std::cos(-e.rotation), s = std::sin(-e.rotation);
  const double u = (x - e.cx) * c - (y - e.cy) * s, v = (x - e.cx) * s + (y - e.cy) * c;
  const double a = e.majorLength / 2, b = e.minorLength / 2;
  // The parameter is not the polar angle: with a = 2 and b = 1, the point at t = 45 degrees is
  // seen at about 26.6 degrees. Dividing by the half axes first gives t, in radians like
  // startParam and endParam.
  const double t = std::atan2(v / b, u / a);
  if (!OnSweep(t, e.startParam, e.endParam, kTwoPi, 1e-9)) return INFINITY;
  return std::hypot(u - a * std::cos(t), v - b * std::sin(t));
}

// Checks the drawing now in set 0, so the fixture must have been loaded just before; `loaded` is
// that load's result. Each line of the file is a keyword followed by its fields.
void CheckFixture(const std::string& name, int loaded) {
  SCOPED_TRACE(name);
  std::ifstream in(kData / (name + ".expected"));
  ASSERT_TRUE(in) << name;
  const CadDrawing* d = DXFOverlay_GetDrawing(0);
  ASSERT_NE(d, nullptr);
  // Distances to curves are judged relative to the larger side of the drawing, so one tolerance
  // suits small and large fixtures.
  const double size = std::max(d->maxX - d->minX, d->maxY - d->minY);
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    std::istringstream r(line);
    std::string what;
    r >> what;
    ++checked;
    if (what == "result") {
      int code;
      r >> code;
      EXPECT_EQ(loaded, code);
    } else if (what == "units") {
      int code;
      r >> code;
      EXPECT_EQ(d->units, code);
    } else if (what == "count") {
      std::string kind;
      int n;
      r >> kind >> n;
      EXPECT_EQ(Count(d, kind), n) << kind;
    } else if (what == "extents") {
      double x0, y0, x1, y1;
      r >> x0 >> y0 >> x1 >> y1;
      EXPECT_NEAR(d->minX, x0, 1e-3);
      EXPECT_NEAR(d->minY, y0, 1e-3);
      EXPECT_NEAR(d->maxX, x1, 1e-3);
      EXPECT_NEAR(d->maxY, y1, 1e-3);
    } else if (what == "line") {
      int i;
      double x1, y1, x2, y2;
      r >> i >> x1 >> y1 >> x2 >> y2;
      // Compared without tolerance: the expected file must write enough digits to give back the
      // same double.
      EXPECT_EQ(d->lines[i].x1, x1);
      EXPECT_EQ(d->lines[i].y1, y1);
      EXPECT_EQ(d->lines[i].x2, x2);
      EXPECT_EQ(d->lines[i].y2, y2);
    } else if (what == "circle") {
      int i;
      double x, y, radius;
      r >> i >> x >> y >> radius;
      EXPECT_NEAR(d->circles[i].cx, x, 1e-12);
      EXPECT_NEAR(d->circles[i].cy, y, 1e-12);
      EXPECT_EQ(d->circles[i].radius, radius);
    } else if (what == "colour" || what == "style") {
      std::string kind;
      int i, a, g = 0, b = 0;
      // `a` is the red part in a colour record and the line style in a style record; green and
      // blue follow for colours alone.
      r >> kind >> i >> a;
      const CadAppearance* look = Look(d, kind, i);
      ASSERT_NE(look, nullptr) << line;
      if (what == "colour") {
        r >> g >> b;
        EXPECT_EQ(look->colorGiven, 1) << line;
        EXPECT_EQ(look->color.r, a) << line;
        EXPECT_EQ(look->color.g, g) << line;
        EXPECT_EQ(look->color.b, b) << line;
      } else {
        EXPECT_EQ(look->linetypeGiven, 1) << line;
        EXPECT_EQ(look->lineStyle, a) << line;
      }
    } else if (what == "arcpoint") {
      int i;
      double x, y;
      r >> i >> x >> y;
      EXPECT_LE(ArcDistance(d->arcs[i], x, y, 1e-9), 1e-9 * size) << line;
    } else if (what == "ellipsepoint") {
      int i;
      double x, y;
      r >> i >> x >> y;
      EXPECT_LE(EllipseDistance(d->ellipses[i], x, y), 1e-9 * size) << line;
    } else if (what == "vertex" || what == "bulgepoint") {
      std::string kind;
      int i, j;
      double x, y;
      r >> kind >> i >> j >> x >> y;
      // Both polyline kinds share one type, so the same checks serve them. `j` counts vertices in
      // a vertex record and bulge arcs in a bulgepoint record.
      const CadPolyline& p = kind == "lwpolyline" ? d->lwPolylines[i] : d->polylines[i];
      if (what == "vertex") {
        EXPECT_NEAR(p.vertices[j].x, x, 1e-12) << line;
        EXPECT_NEAR(p.vertices[j].y, y, 1e-12) << line;
      } else {
        // Bulge arc angles are kept in single precision.
        EXPECT_LE(ArcDistance(p.bulgeArcs[j], x, y, 1e-4), 1e-6 * size) << line;
      }
    } else if (what == "control") {
      int i, j;
      double x, y;
      r >> i >> j >> x >> y;
      EXPECT_EQ(d->splines[i].controlPoints[j].x, x);
      EXPECT_EQ(d->splines[i].controlPoints[j].y, y);
    } else if (what == "weight") {
      int i, j;
      double w;
      r >> i >> j >> w;
      EXPECT_EQ(d->splines[i].weights[j], w);
    } else if (what == "knots") {
      int i;
      r >> i;
      std::vector<double> knots;
      // The record carries no count: values are read up to the end of the line, and their number
      // is itself checked before the knots are compared.
      for (double k; r >> k;) knots.push_back(k);
      ASSERT_EQ(d->splines[i].knotCount, static_cast<int>(knots.size()));
      for (size_t k = 0; k < knots.size(); ++k) EXPECT_NEAR(d->splines[i].knots[k], knots[k], 1e-12) << k;
      EXPECT_EQ(d->splines[i].box.valid, 1);
    } else if (what == "text") {
      std::string kind;
      int i;
      double x, y, h;
      r >> kind >> i >> x >> y >> h;
      double gx = 0, gy = 0, gh = 0;
      if (kind == "text") gx = d->texts[i].x, gy = d->texts[i].y, gh = d->texts[i].height;
      if (kind == "mtext") gx = d->mtexts[i].x, gy = d->mtexts[i].y, gh = d->mtexts[i].height;
      if (kind == "tolerance") gx = d->tolerances[i].x, gy = d->tolerances[i].y, gh = d->tolerances[i].height;
      EXPECT_NEAR(gx, x, 1e-6) << line;
      EXPECT_NEAR(gy, y, 1e-6) << line;
      EXPECT_NEAR(gh, h, 1e-6) << line;
    } else if (what == "mtext") {
      int i;
      std::string text;
      // Reads a single word, so the expected text of an mtext record cannot contain spaces.
      r >> i >> text;
      EXPECT_EQ(Utf16ToUtf8(d->mtexts[i].text), text);
    } else {
      ADD_FAILURE() << "unknown record: " << line;
    }
  }
  // Keeps an empty or cut-off expected file from passing without having checked anything.
  EXPECT_GT(checked, 10);
}

TEST_F(Fixtures, EveryRecordOfTheIndependentReaderHolds) {
  for (const char* name : {"entities_r12", "entities_r2018"}) {
    // Inches before each load, so the millimetres found after the loop must come from the file
    // read last. The R2018 fixture therefore has to stay at the end of the list.
    Units_SetUnits(kUnitInch, kAngleDegrees);
    const int loaded = Load((kData / (std::string(name) + ".dxf")).string());
    CheckFixture(name, loaded);
  }
  EXPECT_EQ(Units_GetLinearUnit(), kUnitMillimeter);  // the R2018 fixture's $INSUNITS 4
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
}

TEST_F(Fixtures, MalformedFilesEndWithTheirMessages) {
  std::ifstream in(kData / "malformed" / "expected.txt");
  ASSERT_TRUE(in);
  std::string line;
  int files = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream r(line);
    // Fields are separated by tabs because messages contain spaces: file name, result code, then
    // one "caption|text" field for each message box.
    for (std::string f; std::getline(r, f, '\t');) fields.push_back(f);
    ASSERT_GE(fields.size(), 3u) << line;
    SCOPED_TRACE(fields[0]);
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    // One OK is queued for each message expected, to answer the boxes in turn.
    for (size_t i = 2; i < fields.size(); ++i) plat::test::Answer("messagebox", plat::kIdOk);
    EXPECT_EQ(Load((kData / "malformed" / fields[0]).string()), std::stoi(fields[1]));
    std::string expected, got;
    for (size_t i = 2; i < fields.size(); ++i) expected += fields[i] + "\n";
    for (const Box& b : Boxes()) got += b.caption + "|" + b.text + "\n";
    // One comparison covers the number, order, captions and wording of the boxes.
    EXPECT_EQ(got, expected);
    ++files;
  }
  EXPECT_GE(files, 20);
}

}  // namespace
}  // namespace app::cadtest
