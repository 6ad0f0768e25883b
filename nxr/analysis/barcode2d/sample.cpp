// Module-grid sampling: the modules are counted and their pitch measured
// along the two timing edges by scanning lines parallel to them; one
// sampling point per module centre then votes over a small window of the
// grayscale plane. Rotation is absorbed by the located corners; module
// centres lie on straight lines at the measured mean pitch.
#include <algorithm>
#include <cmath>
#include <new>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/core/dispatch.h"

namespace nxr::barcode2d {
namespace {

struct EdgeScan {
  int count = 1;
  float sum = 0.0f;
  float minimum = 0.0f;
  float maximum = 0.0f;
};

class Plane {
 public:
  Plane(const BarCode2DStructure& tool, const ImageBuffer& image)
      : tool_(tool), image_(image), threshold_(tool.params.threshold) {}
  bool Inside(Vec p) const { return PixelInside(tool_, image_, p.x, p.y); }
  // The caller has checked Inside.
  bool Dark(Vec p) const { return Dark(Column(p.x), Row(p.y)); }
  // The pixel a coordinate rounds to, as Dark rounds it.
  static int Column(float x) { return static_cast<int>(std::floor(x + 0.5f)); }
  static int Row(float y) { return static_cast<int>(std::floor(y + 0.5f)); }
  // A whole-number threshold lies at or above a grey value exactly when it
  // lies at or above the value's level.
  bool Dark(int x, int y) const {
    return threshold_ >= tool_.plane[static_cast<std::size_t>(y) * image_.width + x];
  }
  // Asks for the rows of a window about p to be brought into the cache;
  // only a hint, so a window partly outside the image is clamped to it.
  void Prefetch(Vec p, int half) const {
    const int width = image_.width, height = image_.height;
    const int x = std::clamp(Column(std::clamp(p.x, 0.0f, static_cast<float>(width))), 0, width - 1);
    const int y = std::clamp(Row(std::clamp(p.y, 0.0f, static_cast<float>(height))), 0, height - 1);
    const int reach = std::min(half, height);  // a window's half side is not bounded yet
    for (int r = std::max(0, y - reach); r <= std::min(height - 1, y + reach); ++r)
      __builtin_prefetch(tool_.plane.data() + static_cast<std::size_t>(r) * width + x);
  }

 private:
  const BarCode2DStructure& tool_;
  const ImageBuffer& image_;
  int threshold_;
};

// Scans lines from a + i * unit(toward - a) to far + i * unit(farToward - far)
// for i = 0 .. floor(|toward - a| / 16), keeping the line whose runs are the
// most uniform. run carries over between lines and between the two scans.
NXR_VECTOR_CLONES
int ScanEdge(const Plane& plane, Vec a, Vec toward, Vec far, Vec farToward, float& run,
             EdgeScan* best) {
  const float length = Length(toward - a);
  Vec inward, farInward;
  if (!Unit(toward - a, &inward)) return NXR_2DBARCODE_NOT_LOCATED;
  const int offsets = static_cast<int>(std::floor(length * 0.0625f));
  *best = EdgeScan{1, 0.0f, 0.0f, length};
  for (int i = 0; i <= offsets; ++i) {
    const float offset = static_cast<float>(i);
    if (!Unit(farToward - far, &farInward)) return NXR_2DBARCODE_NOT_LOCATED;
    const Vec s = a + inward * offset;
    const Vec t = far + farInward * offset;
    Vec along;
    if (!Unit(t - s, &along)) return NXR_2DBARCODE_NOT_LOCATED;
    const float distance = Length(t - s);
    if (!plane.Inside(s)) return NXR_2DBARCODE_OUTSIDE;
    // Each coordinate of the line's points moves one way from s (every
    // rounding keeps the order), and inside is an interval of x and one of
    // y, so when the last point is inside, every point is. A line too long
    // to count its steps exactly in floats checks each point.
    const bool allInside = distance < 16777216.0f;
    if (allInside && distance >= 1.0f && !plane.Inside(s + along * std::floor(distance)))
      return NXR_2DBARCODE_OUTSIDE;
    EdgeScan line;
    bool colour = plane.Dark(s);
    Vec runStart = s;
    // A run's length is read only where the colour changes and after the
    // line, so the last point of the colour is kept and measured then.
    Vec runLast = s;
    bool unmeasured = false;
    for (int j = 1; static_cast<float>(j) <= distance; ++j) {
      const Vec q = s + along * static_cast<float>(j);
      if (!allInside && !plane.Inside(q)) return NXR_2DBARCODE_OUTSIDE;
      const bool dark = plane.Dark(q);
      if (dark == colour) {
        runLast = q;
        unmeasured = true;
        continue;
      }
      if (unmeasured) run = Length(runLast - runStart), unmeasured = false;
      if (line.minimum == 0.0f || line.minimum > run) line.minimum = run;
      if (run > line.maximum) line.maximum = run;
      if (j != 1) {
        run = Length(q - runStart);
        ++line.count;
        line.sum += run;
      }
      colour = dark;
      runStart = q;
    }
    if (unmeasured) run = Length(runLast - runStart);
    // A line ending in a run longer than twice its longest completed run
    // left the timing pattern.
    if (best->maximum - best->minimum > line.maximum - line.minimum &&
        2.0f * line.maximum >= run)
      *best = line;
  }
  return NXR_OK;
}

// One vote per module centre over a window of the plane: '1' where the
// dark share reaches darkFraction. Rounding coordinates to pixels is most of
// the work, so the wider clones use their rounding instruction.
NXR_VECTOR_CLONES
int VoteModules(const Plane& plane, const CornerModules& m, float hp, float vp, int half,
                float darkFraction, int rows, int columns, unsigned char* grid) {
  // Sized once the first window is known to lie inside the region.
  std::vector<int> windowColumns, windowRows;
  // The plane has usually left the nearer caches by now and a module row
  // crosses many of its rows, so the next module row's windows are asked
  // for while this one is voted on.
  const auto prefetchRow = [&](int i) {
    Vec rs, re, along;
    if (i >= rows || ModuleRow(m, vp, i, &rs, &re) != NXR_OK || !Unit(re - rs, &along)) return;
    for (int j = 0; j < columns; ++j) plane.Prefetch(rs + along * (static_cast<float>(j) * hp), half);
  };
  prefetchRow(0);
  for (int i = 0; i < rows; ++i) {
    Vec rs, re, along;
    if (const int s = ModuleRow(m, vp, i, &rs, &re)) return s;
    if (!Unit(re - rs, &along)) return NXR_2DBARCODE_NOT_LOCATED;
    prefetchRow(i + 1);
    for (int j = 0; j < columns; ++j) {
      const Vec p = rs + along * (static_cast<float>(j) * hp);
      if (!plane.Inside(p)) return NXR_2DBARCODE_OUTSIDE;
      // Inside tests x and y separately, each monotonic, so the window lies
      // inside exactly when its four corners do.
      const float left = p.x - static_cast<float>(half), right = p.x + static_cast<float>(half);
      const float bottom = p.y - static_cast<float>(half), top = p.y + static_cast<float>(half);
      if (!plane.Inside({left, bottom}) || !plane.Inside({right, bottom}) ||
          !plane.Inside({left, top}) || !plane.Inside({right, top}))
        return NXR_2DBARCODE_OUTSIDE;
      // A window's pixel rounds from the centre plus its offset, computed
      // once per column and per row of the window.
      if (windowColumns.empty()) {
        try {
          windowColumns.resize(static_cast<std::size_t>(2 * half + 1));
          windowRows.resize(windowColumns.size());
        } catch (const std::bad_alloc&) {
          return NXR_OUT_OF_MEMORY;
        }
      }
      for (int d = -half; d <= half; ++d) {
        windowColumns[static_cast<std::size_t>(d + half)] = Plane::Column(p.x + static_cast<float>(d));
        windowRows[static_cast<std::size_t>(d + half)] = Plane::Row(p.y + static_cast<float>(d));
      }
      int dark = 0;
      for (const int y : windowRows)
        for (const int x : windowColumns) dark += plane.Dark(x, y);
      const int light = (2 * half + 1) * (2 * half + 1) - dark;
      grid[static_cast<std::size_t>(i) * columns + j] =
          static_cast<float>(dark) >= static_cast<float>(dark + light) * darkFraction ? '1'
                                                                                       : '0';
    }
  }
  return NXR_OK;
}

float Pitch(const EdgeScan& scan) {
  return scan.count > 1 ? scan.sum / static_cast<float>(scan.count - 1) : 0.0f;
}

}  // namespace

int ComputeCornerModuleCentres(const BarCode2DLocationInfo& location, float hp, float vp,
                               CornerModules* out) {
  const Vec p0 = ToVec(location.firstEnd), p1 = ToVec(location.secondEnd);
  const Vec c = ToVec(location.corner), p3 = ToVec(location.oppositeCorner);
  Vec u;
  if (!Unit(p3 - p0, &u)) return NXR_2DBARCODE_NOT_LOCATED;
  Vec m0 = p0 + u * (0.5f * hp), m3 = p3 - u * (0.5f * hp);
  if (!Unit(p1 - c, &u)) return NXR_2DBARCODE_NOT_LOCATED;
  Vec mc = c + u * (0.5f * hp), m1 = p1 - u * (0.5f * hp);
  if (!Unit(mc - m0, &u)) return NXR_2DBARCODE_NOT_LOCATED;
  m0 = m0 + u * (0.5f * vp);
  mc = mc - u * (0.5f * vp);
  if (!Unit(m1 - m3, &u)) return NXR_2DBARCODE_NOT_LOCATED;
  m3 = m3 + u * (0.5f * vp);
  m1 = m1 - u * (0.5f * vp);
  *out = CornerModules{m0, m1, mc, m3};
  return NXR_OK;
}

int ModuleRow(const CornerModules& m, float vp, int row, Vec* start, Vec* end) {
  Vec down, downFar;
  if (!Unit(m.corner - m.firstEnd, &down) || !Unit(m.secondEnd - m.opposite, &downFar))
    return NXR_2DBARCODE_NOT_LOCATED;
  const float d = static_cast<float>(row) * vp;
  *start = m.firstEnd + down * d;
  *end = m.opposite + downFar * d;
  return NXR_OK;
}

int SampleModuleGrid(ImageBuffer* image, BarCode2DStructure& tool) {
  const BarCode2DLocationInfo& location = tool.location;
  BarCode2DParsingResults& parse = tool.parse;
  if (location.located != 1) return NXR_2DBARCODE_NOT_LOCATED;
  parse.parsed = 0;
  const Plane plane(tool, *image);
  const Vec p0 = ToVec(location.firstEnd), p1 = ToVec(location.secondEnd);
  const Vec c = ToVec(location.corner), p3 = ToVec(location.oppositeCorner);

  float run = 0.0f;
  EdgeScan columns, rows;
  if (const int s = ScanEdge(plane, p0, c, p3, p1, run, &columns)) return s;
  parse.horizontalPitch = Pitch(columns);
  parse.columns = columns.count;
  parse.columnScanMaximumRun = columns.maximum;
  parse.columnScanMinimumRun = columns.minimum;
  if (const int s = ScanEdge(plane, p1, c, p3, p0, run, &rows)) return s;
  parse.verticalPitch = Pitch(rows);
  parse.rows = rows.count;
  parse.rowScanMaximumRun = rows.maximum;
  parse.rowScanMinimumRun = rows.minimum;

  const float hp = parse.horizontalPitch, vp = parse.verticalPitch;
  CornerModules m;
  if (const int s = ComputeCornerModuleCentres(location, hp, vp, &m)) return s;
  if (parse.moduleGrid != nullptr) return NXR_2DBARCODE_NOT_LOCATED;
  try {
    tool.grid.assign(static_cast<std::size_t>(parse.rows) * parse.columns, '0');
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  parse.moduleGrid = tool.grid.data();

  int half = tool.params.windowHalfSize;
  if (tool.params.windowMode == 0) {
    int side = static_cast<int>(std::floor(std::min(hp, vp) * tool.params.windowFraction));
    if (side % 2 == 0 && side != 0) side -= 1;
    half = static_cast<int>(std::floor(side * 0.5));
  }
  if (const int s = VoteModules(plane, m, hp, vp, half, tool.params.darkFraction, parse.rows,
                                 parse.columns, tool.grid.data()))
    return s;
  parse.parsed = 1;
  return NXR_OK;
}

}  // namespace nxr::barcode2d
