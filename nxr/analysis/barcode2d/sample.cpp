// Module-grid sampling: the modules are counted and their pitch measured
// along the two timing edges by scanning lines parallel to them; one
// sampling point per module centre then votes over a small window of the
// grayscale plane. Rotation is absorbed by the located corners; module
// centres lie on straight lines at the measured mean pitch.
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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
  // What Inside asks of one coordinate: that it and the pixel it rounds to
  // lie in [low, high) (the ROI's or the image's), and that pixel within
  // the image's side as well.
  struct Axis {
    float low, high, side;
  };
  Axis Columns() const {
    const float side = static_cast<float>(image_.width);
    if (tool_.roi.flag == 1)
      return {static_cast<float>(tool_.roi.left), static_cast<float>(tool_.roi.right), side};
    return {0.0f, side, side};
  }
  Axis Rows() const {
    const float side = static_cast<float>(image_.height);
    if (tool_.roi.flag == 1)
      return {static_cast<float>(tool_.roi.bottom), static_cast<float>(tool_.roi.top), side};
    return {0.0f, side, side};
  }
  const std::uint8_t* Levels() const { return tool_.plane.data(); }
  std::size_t LevelCount() const { return tool_.plane.size(); }
  int Width() const { return image_.width; }
  int Threshold() const { return threshold_; }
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

// The lanes' coordinates plus a half, rounded down: the pixel each rounds
// to. Every lane is written through a full mask, which keeps GCC from
// believing an undefined source is read.
[[gnu::target("avx512f")]] inline __m512 RoundedCoordinate(__m512 v) {
  return _mm512_maskz_roundscale_ps(__mmask16{0xffff}, _mm512_add_ps(v, _mm512_set1_ps(0.5f)),
                                    _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// The pixel index (column or row) each lane's coordinate rounds to, as
// Plane::Column and Plane::Row round it; the lanes lie inside the image.
[[gnu::target("avx512f")]] inline __m512i RoundedPixel(__m512 v) {
  return _mm512_maskz_cvttps_epi32(__mmask16{0xffff}, RoundedCoordinate(v));
}

// Darkness of the points s + along * j, j = first .. first + 15 (those of
// `lanes`), one bit each from the lowest: the same points and pixels as
// Plane::Dark of each. The points lie inside the image.
[[gnu::target("avx512f")]] __mmask16 DarkSixteen(const Plane& plane, Vec s, Vec along, int first,
                                                 __mmask16 lanes) {
  const __m512 steps = _mm512_add_ps(_mm512_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f,
                                                    9.f, 10.f, 11.f, 12.f, 13.f, 14.f, 15.f),
                                     _mm512_set1_ps(static_cast<float>(first)));
  const __m512i x = RoundedPixel(
      _mm512_add_ps(_mm512_set1_ps(s.x), _mm512_mul_ps(_mm512_set1_ps(along.x), steps)));
  const __m512i y = RoundedPixel(
      _mm512_add_ps(_mm512_set1_ps(s.y), _mm512_mul_ps(_mm512_set1_ps(along.y), steps)));
  const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(y, _mm512_set1_epi32(plane.Width())), x);
  const __m512i levels = _mm512_and_si512(
      _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, at, plane.Levels(), 1),
      _mm512_set1_epi32(0xff));
  return _mm512_mask_cmple_epi32_mask(lanes, levels, _mm512_set1_epi32(plane.Threshold()));
}

// The runs of one scan line, told only where the colour changes. A run's
// length is measured from its first point to its last of the colour, and
// the points are s + along * j, so only the changes' steps need keeping.
class LineRuns {
 public:
  LineRuns(Vec s, Vec along, bool colour, float& run)
      : s_(s), along_(along), colour_(colour), carried_(run), run_(run), startPoint_(s) {}
  bool Colour() const { return colour_; }
  // Point j is the first of the other colour.
  void Change(int j) {
    // The run held more than its first point: it ends at the point before.
    if (j - 1 > start_) run_ = Length(Point(j - 1) - startPoint_);
    if (line_.minimum == 0.0f || line_.minimum > run_) line_.minimum = run_;
    if (run_ > line_.maximum) line_.maximum = run_;
    const Vec point = Point(j);
    if (j != 1) {
      run_ = Length(point - startPoint_);
      ++line_.count;
      line_.sum += run_;
    }
    colour_ = !colour_;
    start_ = j;
    startPoint_ = point;
  }
  // The line's last point is `last`; the run carried on is handed back.
  const EdgeScan& Finish(int last) {
    if (last > start_) run_ = Length(Point(last) - startPoint_);
    carried_ = run_;
    return line_;
  }

 private:
  Vec Point(int j) const { return j == 0 ? s_ : s_ + along_ * static_cast<float>(j); }

  Vec s_, along_;
  bool colour_;
  float& carried_;  // the run carries over between lines and scans
  float run_;
  int start_ = 0;
  Vec startPoint_;
  EdgeScan line_;
};

// Scans lines from a + i * unit(toward - a) to far + i * unit(farToward - far)
// for i = 0 .. floor(|toward - a| / 16), keeping the line whose runs are the
// most uniform. run carries over between lines and between the two scans.
// Where the processor has AVX-512, the colours of sixteen points are read
// at a time.
NXR_VECTOR_KERNEL(int, ScanEdge, (const Plane& plane, Vec a, Vec toward, Vec far, Vec farToward, float& run,
                  EdgeScan* best),
                  (plane, a, toward, far, farToward, run, best)) {
  const float length = Length(toward - a);
  Vec inward, farInward;
  if (!Unit(toward - a, &inward)) return NXR_2DBARCODE_NOT_LOCATED;
  const int offsets = static_cast<int>(std::floor(length * 0.0625f));
  // The gather's indices are 32-bit.
  const bool sixteen = CpuHasAvx512F() && plane.LevelCount() <= static_cast<std::size_t>(INT32_MAX);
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
    LineRuns runs(s, along, plane.Dark(s), run);
    int last = 0;
    if (sixteen && allInside) {
      last = distance >= 1.0f ? static_cast<int>(std::floor(distance)) : 0;
      for (int j = 1; j <= last; j += 16) {
        const auto lanes =
            static_cast<__mmask16>(last - j >= 15 ? 0xffff : (1u << (last - j + 1)) - 1);
        const unsigned dark = DarkSixteen(plane, s, along, j, lanes);
        // Bit k: point j + k differs from the point before it.
        unsigned changes = (dark ^ ((dark << 1) | (runs.Colour() ? 1u : 0u))) & lanes;
        while (changes != 0) {
          const int k = __builtin_ctz(changes);
          runs.Change(j + k);
          changes &= changes - 1;
        }
      }
    } else {
      for (int j = 1; static_cast<float>(j) <= distance; ++j) {
        const Vec q = s + along * static_cast<float>(j);
        if (!allInside && !plane.Inside(q)) return NXR_2DBARCODE_OUTSIDE;
        if (plane.Dark(q) != runs.Colour()) runs.Change(j);
        last = j;
      }
    }
    const EdgeScan& line = runs.Finish(last);
    // A line ending in a run longer than twice its longest completed run
    // left the timing pattern.
    if (best->maximum - best->minimum > line.maximum - line.minimum &&
        2.0f * line.maximum >= run)
      *best = line;
  }
  return NXR_OK;
}

// Windows up to this half side are voted on sixteen modules at a time.
constexpr int kMostSixteenHalf = 3;

// Lanes of the coordinates whose pixels Plane::Inside would accept, in the
// same order of operations.
[[gnu::target("avx512f")]] inline __mmask16 AxisInside(__m512 v, const Plane::Axis& axis) {
  const __m512 low = _mm512_set1_ps(axis.low), high = _mm512_set1_ps(axis.high);
  const __m512 rounded = RoundedCoordinate(v);
  __mmask16 in = _mm512_cmp_ps_mask(v, low, _CMP_GE_OQ) & _mm512_cmp_ps_mask(v, high, _CMP_LT_OQ);
  in &=
      _mm512_cmp_ps_mask(rounded, low, _CMP_GE_OQ) & _mm512_cmp_ps_mask(rounded, high, _CMP_LT_OQ);
  in &= _mm512_cmp_ps_mask(rounded, _mm512_setzero_ps(), _CMP_GE_OQ) &
        _mm512_cmp_ps_mask(rounded, _mm512_set1_ps(axis.side), _CMP_LT_OQ);
  return in;
}

// The votes of one module row, sixteen module centres at a time: the same
// centres, window pixels, counts and comparison as the one-module loop of
// VoteModules. A window's levels are read four bytes at a time through a
// gather, whose lowest byte is the pixel's; the plane ends in spare bytes
// for the last pixel's read.
[[gnu::target("avx512f")]] int VoteRowSixteen(const Plane& plane, Vec rs, Vec along, float hp,
                                              int half, float darkFraction, int columns,
                                              unsigned char* grid) {
  const Plane::Axis across = plane.Columns(), down = plane.Rows();
  const __m512 step = _mm512_set1_ps(hp), offset = _mm512_set1_ps(static_cast<float>(half));
  const int side = 2 * half + 1;
  const __m512 needed = _mm512_set1_ps(static_cast<float>(side * side) * darkFraction);
  const __m512i width = _mm512_set1_epi32(plane.Width());
  const __m512i threshold = _mm512_set1_epi32(plane.Threshold());
  const __m512i byte = _mm512_set1_epi32(0xff), one = _mm512_set1_epi32(1);
  const __m512i light = _mm512_set1_epi32('0'), dark = _mm512_set1_epi32('1');
  const __m512 firstLanes = _mm512_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f,
                                           11.f, 12.f, 13.f, 14.f, 15.f);
  for (int j = 0; j < columns; j += 16) {
    const auto lanes =
        static_cast<__mmask16>(columns - j >= 16 ? 0xffff : (1u << (columns - j)) - 1);
    const __m512 distance =
        _mm512_mul_ps(_mm512_add_ps(firstLanes, _mm512_set1_ps(static_cast<float>(j))), step);
    const __m512 x =
        _mm512_add_ps(_mm512_set1_ps(rs.x), _mm512_mul_ps(_mm512_set1_ps(along.x), distance));
    const __m512 y =
        _mm512_add_ps(_mm512_set1_ps(rs.y), _mm512_mul_ps(_mm512_set1_ps(along.y), distance));
    // Inside tests each axis on its own, monotonically, so a window lies
    // inside when its lower left and upper right corners do, and then so
    // does its centre.
    const __mmask16 inside = AxisInside(_mm512_sub_ps(x, offset), across) &
                             AxisInside(_mm512_add_ps(x, offset), across) &
                             AxisInside(_mm512_sub_ps(y, offset), down) &
                             AxisInside(_mm512_add_ps(y, offset), down);
    if ((inside & lanes) != lanes) return NXR_2DBARCODE_OUTSIDE;
    __m512i windowColumns[2 * kMostSixteenHalf + 1];
    for (int d = -half; d <= half; ++d)
      windowColumns[d + half] =
          RoundedPixel(_mm512_add_ps(x, _mm512_set1_ps(static_cast<float>(d))));
    __m512i count = _mm512_setzero_si512();
    for (int d = -half; d <= half; ++d) {
      const __m512i row = _mm512_mullo_epi32(
          RoundedPixel(_mm512_add_ps(y, _mm512_set1_ps(static_cast<float>(d)))), width);
      for (int c = 0; c < side; ++c) {
        const __m512i at = _mm512_add_epi32(row, windowColumns[c]);
        const __m512i levels = _mm512_and_si512(
            _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, at, plane.Levels(), 1),
            byte);
        count = _mm512_mask_add_epi32(count, _mm512_mask_cmple_epi32_mask(lanes, levels, threshold),
                                      count, one);
      }
    }
    const __mmask16 votes =
        _mm512_cmp_ps_mask(_mm512_maskz_cvtepi32_ps(lanes, count), needed, _CMP_GE_OQ);
    _mm512_mask_cvtepi32_storeu_epi8(grid + j, lanes, _mm512_mask_blend_epi32(votes, light, dark));
  }
  return NXR_OK;
}

// One vote per module centre over a window of the plane: '1' where the
// dark share reaches darkFraction. Rounding coordinates to pixels is most of
// the work, so the wider clones use their rounding instruction, and small
// windows are voted on sixteen modules at a time where the processor
// allows.
NXR_VECTOR_KERNEL(int, VoteModules, (const Plane& plane, const CornerModules& m, float hp, float vp, int half,
                  float darkFraction, int rows, int columns, unsigned char* grid),
                  (plane, m, hp, vp, half, darkFraction, rows, columns, grid)) {
  // The gather's indices are 32-bit.
  const bool sixteen = CpuHasAvx512F() && half <= kMostSixteenHalf &&
                       plane.LevelCount() <= static_cast<std::size_t>(INT32_MAX);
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
    unsigned char* votes = grid + static_cast<std::size_t>(i) * columns;
    if (sixteen) {
      if (const int s = VoteRowSixteen(plane, rs, along, hp, half, darkFraction, columns, votes))
        return s;
      continue;
    }
    for (int j = 0; j < columns; ++j) {
      const Vec p = rs + along * (static_cast<float>(j) * hp);
      // Inside tests x and y separately, each monotonic, so the window lies
      // inside exactly when its lower left and upper right corners do, and
      // then so does its centre.
      const float left = p.x - static_cast<float>(half), right = p.x + static_cast<float>(half);
      const float bottom = p.y - static_cast<float>(half), top = p.y + static_cast<float>(half);
      if (!plane.Inside({left, bottom}) || !plane.Inside({right, top}))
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
      votes[j] =
          static_cast<float>(dark) >= static_cast<float>(dark + light) * darkFraction ? '1' : '0';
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
