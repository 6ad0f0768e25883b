/*
 * Measures a cable's cross-section from lists of perimeter pixels and from a luminance plane. An
 * index of square cells over the outer perimeter gives the nearest outer pixel and squared
 * distance for each inner pixel. The sector search then takes those distances as its d2 input and
 * picks one inner pixel per angular sector. Such a pixel can serve as q for the ray cast, which
 * walks outward from the centre and turns brightness changes near the shield perimeters into
 * points. Results come back through return values and output arguments, with no state kept between
 * calls.
 */
#include "measstep/cable_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace app {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Lies in [-pi, pi], measured counterclockwise from +x with y up.
float Direction(NXR_POINT_2Df p, NXR_POINT_2Df centre) { return std::atan2(p.y - centre.y, p.x - centre.x); }

// Into [-pi, pi] by one turn.
float Wrapped(float angle) {
  if (angle < -kPi) return angle + kTwoPi;
  if (angle > kPi) return angle - kTwoPi;
  return angle;
}

// Both edges are excluded, so a pixel exactly on a boundary belongs to neither neighbour. With
// edges a = 2.356 and b = -2.356, directions 3 and -3 are both inside, while 0 is not.
bool InSector(float phi, float a, float b) {
  if (a < b) return a < phi && phi < b;
  if (a > b) return phi > a || phi < b;  // the sector crosses the +-pi direction
  return false;
}

}  // namespace

int ProgTbxMeas_CableStrandCount(int stored) { return std::clamp(stored, 1, kCableMaxStrands); }

namespace {

// Whole-pixel coordinates: the differences are exact as integers.
struct WholePixel {
  std::int64_t x, y;
};
WholePixel Whole(NXR_POINT_2Df p) { return {std::llround(p.x), std::llround(p.y)}; }

// Integer division truncates toward zero, so -1 / 5 gives 0; here it becomes -1, and -10 / 5 stays
// -2. The divisor must be positive.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}

// The outer pixels sorted into square cells of `cell` pixels from (x0, y0),
// a row of cells after another, each cell's pixels together with their list
// positions. There are at most about four cells per pixel, however long or
// thin the perimeter's box.
class OuterGrid {
 public:
  // The list must not be empty, since the box area is divided by its size; the caller checks this
  // first.
  explicit OuterGrid(const CablePixels& outer) {
    std::int64_t x1 = 0, y1 = 0;
    for (size_t o = 0; o < outer.size(); ++o) {
      const WholePixel p = Whole(outer[o]);
      if (o == 0) x0_ = x1 = p.x, y0_ = y1 = p.y;
      x0_ = std::min(x0_, p.x), x1 = std::max(x1, p.x), y0_ = std::min(y0_, p.y), y1 = std::max(y1, p.y);
    }
    const double n = static_cast<double>(outer.size());
    const double area = (static_cast<double>(x1 - x0_) + 1) * (static_cast<double>(y1 - y0_) + 1);
    // Aims at about one pixel per cell: 100 pixels in a 50 x 50 box give sqrt(2500 / 100) = 5,
    // hence 10 x 10 cells.
    cell_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(std::sqrt(area / n))));
    // Rounding up to whole cells can inflate the count for thin boxes. Ten pixels in a 4000 x 1
    // box start with cell 20 and 200 cells; the limit is 56, so the cell doubles to 40 (100 cells)
    // and then 80 (50 cells).
    const auto cells = [&] { return static_cast<double>((x1 - x0_) / cell_ + 1) * static_cast<double>((y1 - y0_) / cell_ + 1); };
    while (cells() > 4 * n + 16) cell_ *= 2;  // at most 63 doublings: one cell holds everything
    columns_ = (x1 - x0_) / cell_ + 1, rows_ = (y1 - y0_) / cell_ + 1;
    start_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
    // A counting sort: counts go one slot up, so that after the running sums cell c owns the
    // entries from start_[c] up to, but not including, start_[c + 1].
    for (const NXR_POINT_2Df& o : outer) ++start_[CellOf(Whole(o)) + 1];
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    pixels_.resize(outer.size());
    // The fill advances a copy, because start_ must keep the cell boundaries for the searches.
    std::vector<int> next(start_.begin(), start_.end() - 1);
    for (size_t o = 0; o < outer.size(); ++o) {
      const WholePixel p = Whole(outer[o]);
      pixels_[static_cast<size_t>(next[CellOf(p)]++)] = {p.x, p.y, static_cast<int>(o)};
    }
  }

  // The outer pixel with the smallest squared distance to q held as a float,
  // the last in list order of equal ones, as a search of every pixel finds
  // it: cells are searched in square rings round q's cell until a ring's
  // nearest possible pixel lies further than the best found. Every pixel of
  // that ring and beyond is at least ((r - 1) cell + 1) away along one axis,
  // and a float distance above the best's can neither beat nor equal it.
  void Nearest(WholePixel q, int* index, float* d2) const {
    // q may lie left of or below the box, where truncation would wrongly place it in cell 0.
    const std::int64_t cx = FloorDivide(q.x - x0_, cell_), cy = FloorDivide(q.y - y0_, cell_);
    // How many cells c lies beyond the grid along one axis, 0 when within it: -3 gives 3, and c
    // equal to count gives 1.
    const auto outside = [](std::int64_t c, std::int64_t count) { return c < 0 ? -c : c >= count ? c - count + 1 : 0; };
    // Rings before this one contain no grid cells, so a distant q skips them at once.
    const std::int64_t first = std::max(outside(cx, columns_), outside(cy, rows_));
    const std::int64_t last = std::max({cx, columns_ - 1 - cx, cy, rows_ - 1 - cy});
    bool found = false;
    float best = 0;
    int bestIndex = 0;
    const auto search = [&](std::int64_t column, std::int64_t row) {
      const std::int64_t c = row * columns_ + column;
      for (int e = start_[static_cast<size_t>(c)]; e < start_[static_cast<size_t>(c) + 1]; ++e) {
        const Entry& p = pixels_[static_cast<size_t>(e)];
        const std::int64_t dx = q.x - p.x, dy = q.y - p.y;
        const float d = static_cast<float>(dx * dx + dy * dy);
        // Entries are visited in cell order, not list order, so ties must be settled by the stored
        // index. The comparison uses the rounded float, so large distances that differ as integers
        // may still tie.
        if (!found || d < best || (d == best && p.index > bestIndex)) found = true, best = d, bestIndex = p.index;
      }
    };
    for (std::int64_t r = first; r <= last; ++r) {
      if (found && r >= 1) {
        // With cell 5, ring 3 is at least 2 * 5 + 1 = 11 away, so the search stops there once the
        // best squared distance is below 121. At exactly 121 it goes on, since a tie with a later
        // index would win.
        const std::int64_t gap = (r - 1) * cell_ + 1;
        if (static_cast<float>(gap * gap) > best) break;
      }
      const std::int64_t left = std::max<std::int64_t>(0, cx - r), right = std::min(columns_ - 1, cx + r);
      for (std::int64_t row = std::max<std::int64_t>(0, cy - r); row <= std::min(rows_ - 1, cy + r); ++row) {
        if (row == cy - r || row == cy + r) {
          for (std::int64_t column = left; column <= right; ++column) search(column, row);
        } else {
          // Between its top and bottom rows a ring has just its two side cells; the inner ones
          // were covered by smaller rings.
          if (cx - r >= 0 && cx - r < columns_) search(cx - r, row);
          if (r > 0 && cx + r >= 0 && cx + r < columns_) search(cx + r, row);
        }
      }
    }
    *index = bestIndex, *d2 = best;
  }

 private:
  struct Entry {
    std::int64_t x, y;
    int index;
  };
  size_t CellOf(WholePixel p) const {
    return static_cast<size_t>((p.y - y0_) / cell_ * columns_ + (p.x - x0_) / cell_);
  }

  std::int64_t x0_ = 0, y0_ = 0, cell_ = 1, columns_ = 1, rows_ = 1;
  std::vector<int> start_;
  std::vector<Entry> pixels_;
};

}  // namespace

// Empty lists leave the result untouched, but a failed allocation may leave it partly filled, so
// use it only after true.
bool ProgTbxMeas_FindNearestOuterPixels(const CablePixels& inner, const CablePixels& outer, CableNearest* nearest) {
  if (inner.empty() || outer.empty()) return false;
  try {
    nearest->outer.assign(inner.size(), 0);
    nearest->d2.assign(inner.size(), 0.0f);
    const OuterGrid grid(outer);
    float globalMinimum = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
      const WholePixel q = Whole(inner[i]);
      float best = 0;
      int bestIndex = 0;
      grid.Nearest(q, &bestIndex, &best);
      nearest->outer[i] = bestIndex;
      nearest->d2[i] = best;
      // The pair (0, 0) starts the search; of the pairs at the minimum the
      // last one wins, which within one inner pixel is its nearest outer
      // pixel.
      if (i == 0) {
        const WholePixel o = Whole(outer[0]);
        const std::int64_t dx = q.x - o.x, dy = q.y - o.y;
        globalMinimum = static_cast<float>(dx * dx + dy * dy);
        nearest->minInner = 0, nearest->minOuter = 0;
      }
      if (best <= globalMinimum) {
        globalMinimum = best;
        nearest->minInner = static_cast<int>(i), nearest->minOuter = bestIndex;
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::vector<int> ProgTbxMeas_CableSectorPixels(const CablePixels& inner, const std::vector<float>& d2,
                                               NXR_POINT_2Df centre, float theta0, int strands) {
  strands = ProgTbxMeas_CableStrandCount(strands);
  std::vector<int> chosen(static_cast<size_t>(strands), -1);
  std::vector<float> phi(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) phi[i] = Direction(inner[i], centre);
  const float delta = kTwoPi / static_cast<float>(strands);
  for (int j = 1; j < strands; ++j) {
    // theta0 must lie in [-pi, pi] for the single subtraction below to suffice. With 4 strands and
    // theta0 = 0, sectors 1 to 3 are centred near pi/2, pi and -pi/2.
    float theta = theta0 + static_cast<float>(j) * delta;
    if (theta > kPi) theta -= kTwoPi;
    const float a = Wrapped(theta - delta / 2), b = Wrapped(theta + delta / 2);
    int best = -1;
    // The strict comparison keeps the first of equal distances, and the d2 bound guards against a
    // table shorter than the pixel list.
    for (size_t i = 0; i < inner.size() && i < d2.size(); ++i)
      if (InSector(phi[i], a, b) && (best < 0 || d2[i] < d2[static_cast<size_t>(best)])) best = static_cast<int>(i);
    chosen[static_cast<size_t>(j)] = best;
  }
  return chosen;
}

std::vector<int> ProgTbxMeas_CableSamplePositions(int count, bool* tooFew) {
  int m = std::min(std::max(count, 0) / 10, 100);
  int step = 1;
  *tooFew = m < 10;
  // 250 pixels give 25 samples at 0, 10, ... 240; 1999 give 100 samples 19 apart, ending at 1881.
  // With 57 the step stays 1 and positions 0 to 4 are taken; below 10 pixels the list is empty.
  if (!*tooFew) step = std::max(count / m, 1);
  std::vector<int> positions;
  for (int k = 0; k < m && static_cast<std::int64_t>(k) * step < count; ++k) positions.push_back(k * step);
  return positions;
}

// The tolerance is a square, not a circle, so a pixel offset by (2, 2) still counts.
int ProgTbxMeas_IsPointNearPerimeter(NXR_POINT_2Df point, const NXR_POINT_2Df* pixels, int count) {
  if (!pixels) return 0;
  for (int i = 0; i < count; ++i)
    if (std::fabs(pixels[i].x - point.x) <= 2 && std::fabs(pixels[i].y - point.y) <= 2) return 1;
  return 0;
}

// Points (0, 0) and (3, 4) are 5 apart and give 9.
float ProgTbxMeas_CableThicknessPixels(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  return static_cast<float>(static_cast<double>(distance) + 4.0);
}

namespace {

bool Near(NXR_POINT_2Df p, const CablePixels* list) {
  return list && ProgTbxMeas_IsPointNearPerimeter(p, list->data(), static_cast<int>(list->size())) == 1;
}

}  // namespace

CableRayPoints ProgTbxMeas_CableCastRay(const CableRayScene& s, NXR_POINT_2Df q) {
  CableRayPoints found;
  const float dx = q.x - s.centre.x, dy = q.y - s.centre.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  // When q equals the centre the direction is 0 and the ray runs along +x.
  const double theta = std::atan2(static_cast<double>(q.y) - s.centre.y, static_cast<double>(q.x) - s.centre.x);
  const double c = std::cos(theta), sn = std::sin(theta);
  bool previousAbove = false, havePrevious = false;
  NXR_POINT_2Df previous{};
  int risings = 0;
  // The image ends every ray: a rounded sample outside it is not read.
  const std::int64_t longest = 2 * (static_cast<std::int64_t>(s.width) + s.height) + 2;
  for (std::int64_t step = 1; step <= longest; ++step) {
    // Each sample is computed afresh from the centre, so rounding errors do not build up along the
    // ray.
    const NXR_POINT_2Df p{static_cast<float>(s.centre.x + (d + static_cast<double>(step)) * c),
                          static_cast<float>(s.centre.y + (d + static_cast<double>(step)) * sn)};
    const bool last = p.x <= static_cast<float>(s.roi.left) || p.x >= static_cast<float>(s.roi.right) ||
                      p.y >= static_cast<float>(s.roi.top) || p.y <= static_cast<float>(s.roi.bottom);
    const double column = std::floor(static_cast<double>(p.x) + 0.5), row = std::floor(static_cast<double>(p.y) + 0.5);
    // Tested while still in double: a negative value must not reach the conversion to size_t
    // below.
    if (column < 0 || row < 0 || column >= s.width || row >= s.height) break;
    const auto at = static_cast<size_t>(row) * static_cast<size_t>(s.width) + static_cast<size_t>(column);
    const bool above = s.plane[at] > s.upper;
    // A first sample above the limit counts as a rise. A fall implies an earlier sample, so the
    // cases using previous on a fall need no havePrevious test, unlike those on a rise.
    const bool rising = above && !previousAbove, falling = !above && previousAbove;
    bool end = false;
    switch (s.code) {
      case 21:
        // A is the first sample no longer above the limit, and B the last one before a rise, so
        // both lie just outside the bright stretch.
        if (falling && Near(p, s.shieldInner)) found.a = true, found.A = p;
        if (rising && havePrevious && Near(previous, s.shieldOuter)) found.b = true, found.B = previous;
        break;
      case 22:
        // Here both points lie on bright samples: A is the first above the limit, B the last
        // before the fall.
        if (rising && !found.a) found.a = true, found.A = p;
        if (falling && Near(p, s.shieldInner)) found.b = true, found.B = previous, end = true;
        break;
      case 24:
        // The increment comes first in the condition so that each rise is counted, even one far
        // from the shield's perimeter.
        if (rising && ++risings >= 2 && havePrevious && Near(previous, s.shieldOuter))
          found.a = true, found.A = previous, end = true;
        break;
      default:  // 25
        if (falling && Near(p, s.shieldInner)) found.a = true, found.A = previous, end = true;
        break;
    }
    if (end || last) break;
    previousAbove = above, previous = p, havePrevious = true;
  }
  return found;
}

}  // namespace app
