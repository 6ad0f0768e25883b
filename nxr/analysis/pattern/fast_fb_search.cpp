// The fast FB search: the pattern's edge pixels are filed under their grey
// level and keep their edge direction, so a search edge pixel pairing with
// an entry of similar grey level already knows the rotation (the difference
// of the two directions) and one accumulator serves all rotations. The
// orientation of the match is estimated afterwards, by one of three methods.
#include <algorithm>
#include <cmath>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

namespace nxr::pattern {
namespace {

// Angle of the principal axis of the weighted spread of the pixels that
// forEach visits (x, y, weight); pi/2 when the spread has no cross term.
template <typename ForEach>
float EdgeAxisAngle(ForEach&& forEach) {
  // forEach is run twice, first for the centre and then for the spread about it, so it must visit
  // the same pixels with the same weights both times.
  float sw = 0.0f, sx = 0.0f, sy = 0.0f;
  forEach([&](float x, float y, float w) {
    sw += w;
    sx += w * x;
    sy += w * y;
  });
  const bool weighted = std::fabs(sw) > 1e-10f;
  const float mx = weighted ? sx / sw : sx, my = weighted ? sy / sw : sy;
  float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
  forEach([&](float x, float y, float w) {
    sxx += w * (x - mx) * (x - mx);
    syy += w * (y - my) * (y - my);
    sxy += w * (x - mx) * (y - my);
  });
  // The division cancels in the angle, but it keeps the test on sxy below from depending on the
  // total weight.
  if (weighted) {
    sxx /= sw;
    syy /= sw;
    sxy /= sw;
  }
  // Also the way out when nothing was visited, and the guard for the division by sxy.
  if (std::fabs(sxy) < 1e-10f) return kPi / 2.0f;
  const float d = syy - sxx;
  // The slope of the longer axis, as an angle between -pi/2 and pi/2; it names an axis, not a
  // direction along it. Pixels on the line y = x have sxx = syy = sxy, so d = 0 and the slope is
  // 1, an angle of pi/4.
  return std::atan((d + std::sqrt(std::fabs(d * d + 4.0f * sxy * sxy))) / (2.0f * sxy));
}

// Plain weighted mean of directions in [0, 2 pi), no wrap-around handling.
template <typename ForEach>
float MeanEdgeDirection(ForEach&& forEach) {
  float sw = 0.0f, sb = 0.0f;
  forEach([&](float beta, float w) {
    sw += w;
    sb += w * beta;
  });
  // Without any weight the result is pi/2, the same fallback as in EdgeAxisAngle.
  return std::fabs(sw) > 1e-10f ? sb / sw : kPi / 2.0f;
}

// Gives the unrotated pattern's own angle, which the analysis later subtracts from the angle found
// in the image. The two can be compared only if both come from the same method and weighting.
float PatternOrientation(const FastFBPatternStructure& p, const PatternGradient& g, float minimumEdgeMagnitude,
                         int uniformWeight, int method) {
  const int pixels = p.width * p.height;
  float greatest = 0.0f;
  for (int k = 0; k < pixels; ++k) greatest = std::fmax(greatest, std::fabs(g.magnitude[k]));
  // The threshold is a fraction of the strongest edge: a greatest magnitude of 200 and a minimum
  // of 0.25 keep pixels from 50 up.
  const float t = greatest * minimumEdgeMagnitude;
  auto weight = [&](int k) { return uniformWeight == 1 ? 1.0f : std::fabs(g.magnitude[k]); };
  if (method == 2)
    return MeanEdgeDirection([&](auto&& visit) {
      for (int k = 0; k < pixels; ++k)
        if (std::fabs(g.magnitude[k]) >= t) visit(g.direction[k], weight(k));
    });
  return EdgeAxisAngle([&](auto&& visit) {
    for (int r = 0; r < p.height; ++r)
      for (int c = 0; c < p.width; ++c) {
        const int k = r * p.width + c;
        if (std::fabs(g.magnitude[k]) >= t)
          visit(static_cast<float>(c), static_cast<float>(r), weight(k));
      }
  });
}

// Casts every vote of the voters; cast(voter, column, row) receives the
// accumulator cell of each vote that lands inside the accumulator.
template <typename Cast>
void Vote(const FastFBStructure& fb, int planeWidth, const nxr::GridRegion& region,
          Cast&& cast) {
  // Depends on the caller having checked the pattern's entries and the two tables, as nothing is
  // tested here. The votes follow only from the voters and the pattern, so a second run repeats
  // them exactly; MatchOrientation relies on that.
  const FastFBPatternStructure& p = *fb.pattern;
  const float* sine = SineTable();
  const float* cosine = CosineTable();
  const float factor = TableIndexFactor();
  const int range = fb.grayscaleLevelVariationRange;
  for (std::size_t k = 0; k < fb.voters.size(); ++k) {
    const Voter& v = fb.voters[k];
    // Voters are stored relative to the region's left column and bottom row, while the search
    // plane covers the whole image.
    const float g = fb.searchPlane[static_cast<std::size_t>(region.bottom + v.y) * planeWidth +
                                   region.left + v.x];
    // A grey value of 100.4 and a range of 5 open bins 95 to 105. The clamps keep the bins inside
    // 0 to 255.
    const int low = std::max(static_cast<int>(g - static_cast<float>(range)), 0);
    const int high = std::min(static_cast<int>(g + static_cast<float>(range)), 255);
    for (int bin = low; bin <= high; ++bin) {
      // An entry is three floats: the distance to the cell voted for, the angle of that offset,
      // and the edge direction in the pattern.
      const float* e = p.entries[bin];
      for (int n = 0; n < p.entryCounts[bin]; ++n, e += 3) {
        // The offset's angle is corrected by the difference of the two edge directions. With e[1]
        // = 1.0, e[2] = 0.5 and a voter direction of 0.8, gamma is 0.7. Wrapping keeps it within
        // one turn, as the table index needs.
        const float gamma = WrapAngle(e[1] - (v.direction - e[2]), kTwoPi);
        const int index = static_cast<int>(gamma * factor);
        // The offset is truncated toward zero: a distance of 10 at a cosine of 0.707 moves the
        // vote by 7 columns.
        const int column = v.x + static_cast<int>(e[0] * cosine[index]);
        const int row = v.y + static_cast<int>(e[0] * sine[index]);
        // Cells are counted from the region's corner like the voters, so a vote for a point
        // outside is dropped before it can write past the accumulator.
        if (column < 0 || column >= fb.accumulatorWidth || row < 0 || row >= fb.accumulatorHeight)
          continue;
        cast(k, column, row);
      }
    }
  }
}

// Orientation of the match at accumulator cell (column, row), before the
// pattern's own orientation is taken off.
float MatchOrientation(const FastFBStructure& fb, int planeWidth, int planeHeight,
                       const nxr::GridRegion& region, float threshold, float x, float y,
                       int bestColumn, int bestRow) {
  // Looks at a square window around the match whose side is the pattern's longer one. For a 40 x
  // 20 pattern and x = 100 the columns run from 80 to 119.
  const FastFBPatternStructure& p = *fb.pattern;
  const int side = std::max(p.width, p.height);
  const int half = side / 2;
  int x0 = static_cast<int>(x - static_cast<float>(half));
  int y0 = static_cast<int>(y - static_cast<float>(half));
  int x1 = x0 + side - 1, y1 = y0 + side - 1;
  // Clipped only after x1 and y1 are set, so that a window cut off at the left or bottom does not
  // shift the other way.
  x0 = std::max(x0, region.left);
  y0 = std::max(y0, region.bottom);
  x1 = std::min(x1, region.right);
  y1 = std::min(y1, region.top);
  const float* magnitude = fb.magnitudePlane.data();
  auto at = [planeWidth](int cx, int cy) { return static_cast<std::size_t>(cy) * planeWidth + cx; };
  auto weight = [&](std::size_t k) {
    return fb.edgeWeighting == 1 ? 1.0f : std::fabs(magnitude[k]);
  };

  if (fb.orientationMethod == 2)
    return MeanEdgeDirection([&](auto&& visit) {
      for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
          const std::size_t k = at(cx, cy);
          // Uses the threshold handed in by the caller, not one taken from the window as in the
          // last method below.
          if (!(std::fabs(magnitude[k]) >= threshold)) continue;
          visit(WrapAngle(std::atan2(fb.gradientXPlane[k], fb.gradientYPlane[k]), kTwoPi),
                weight(k));
        }
    });

  if (fb.orientationMethod == 1) {
    // Method 1 works backwards: the votes are cast again, and those that reached the winning cell
    // are counted at the pixels that cast them. Only pixels that supported the match then shape
    // the axis.
    std::vector<float> votes;
    try {
      votes.assign(static_cast<std::size_t>(planeWidth) * planeHeight, 0.0f);
    } catch (const std::bad_alloc&) {
      return 0.0f;
    }
    Vote(fb, planeWidth, region, [&](std::size_t k, int column, int row) {
      if (column != bestColumn || row != bestRow) return;
      const Voter& v = fb.voters[k];
      // Turns the voter's region position into an image position, since votes is addressed like
      // the magnitude plane.
      votes[at(region.left + v.x, region.bottom + v.y)] += 1.0f;
    });
    return EdgeAxisAngle([&](auto&& visit) {
      for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
          const std::size_t k = at(cx, cy);
          if (!(votes[k] > 0.0f)) continue;
          visit(static_cast<float>(cx), static_cast<float>(cy),
                fb.edgeWeighting == 1 ? 1.0f : std::fabs(magnitude[k]) * votes[k]);
        }
    });
  }

  // The remaining method takes every strong edge pixel in the window, whether it voted or not. Its
  // threshold is relative to the strongest edge in the window, as PatternOrientation's is to the
  // strongest in the pattern.
  float greatest = 0.0f;
  for (int cy = y0; cy <= y1; ++cy)
    for (int cx = x0; cx <= x1; ++cx) greatest = std::fmax(greatest, magnitude[at(cx, cy)]);
  const float t0 = greatest * fb.minimumEdgeMagnitude;
  return EdgeAxisAngle([&](auto&& visit) {
    for (int cy = y0; cy <= y1; ++cy)
      for (int cx = x0; cx <= x1; ++cx) {
        const std::size_t k = at(cx, cy);
        if (std::fabs(magnitude[k]) >= t0)
          visit(static_cast<float>(cx), static_cast<float>(cy), weight(k));
      }
  });
}

}  // namespace
}  // namespace nxr::pattern

using nxr::SetStatus;
using nxr::pattern::kFastFbFamily;
using FastFBSearch = nxr::pattern::FeatureSearch<FastFBStructure>;

int NXR_FastFBPatternMatchingLoadPattern(ImageBuffer* image, ImageBuffer* pattern,
                                         NXR_POINT_2Df referencePoint) try {
  // The callback adds what is particular to this search: the entries filed by grey level, then the
  // pattern's orientation from the same gradient. The orientation is worked out with the settings
  // in force at loading.
  return FastFBSearch::LoadPattern(
      image, pattern, referencePoint,
      [](FastFBPatternStructure* p, const nxr::pattern::PatternGradient& gradient,
         const FastFBStructure& fb) {
        const int s = nxr::pattern::FileFastFbEntries(p, gradient, fb);
        // The orientation is set only once the entries are filed; otherwise the filing status goes
        // back alone.
        if (s == NXR_OK)
          p->orientation = nxr::pattern::PatternOrientation(
              *p, gradient, fb.minimumEdgeMagnitude, fb.edgeWeighting, fb.orientationMethod);
        return s;
      });
} NXR_CATCH_AS_STATUS

int NXR_FastFBPatternMatchingPrepareAnalysis(ImageBuffer* image) try {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFastFbFamily, &fb)) return s;
  int w = 0, h = 0;
  if (const int s = nxr::pattern::AccumulatorSize(image, fb->roi, &w, &h)) return s;
  // The old accumulator is released first, so the two never occupy memory together. If the new one
  // cannot be made it stays empty, and the analysis refuses to run.
  fb->accumulator = std::vector<float>{};
  try {
    // The handler takes any standard exception, as an assign can fail with std::length_error as
    // well as std::bad_alloc.
    fb->accumulator.assign(static_cast<std::size_t>(w) * h, 0.0f);
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  // The sizes are stored only after the allocation has succeeded, as Vote tests its cells against
  // them.
  fb->accumulatorWidth = w;
  fb->accumulatorHeight = h;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

FBMatchResult NXR_FastFBPatternMatchingCarryOutAnalysis(ImageBuffer* image, int* status) try {
  const FBMatchResult none{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  auto fail = [&](int code) {
    SetStatus(status, code);
    return none;
  };
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFastFbFamily, &fb)) return fail(s);
  // An empty accumulator means that the preparation has not succeeded.
  if (fb->accumulator.empty() || fb->searchPlane.empty()) return fail(NXR_NO_FAST_FB_PATTERN);
  const FastFBPatternStructure* p = fb->pattern;
  if (!p || !p->data || !p->entryCounts || !p->entries) return fail(NXR_FAST_FB_NO_PATTERN);
  // Vote reads both tables without a test of its own.
  if (!nxr::SineTable() || !nxr::CosineTable()) return fail(NXR_TABLES_NOT_BUILT);

  nxr::GridRegion region;
  float threshold = 0.0f;
  if (const int s = FastFBSearch::FindVoters(image, fb, &region, &threshold)) return fail(s);

  const int w = fb->accumulatorWidth, h = fb->accumulatorHeight;
  // The accumulator is kept between analyses, so the votes of the last one must be cleared.
  std::fill(fb->accumulator.begin(), fb->accumulator.end(), 0.0f);
  float total = 0.0f;
  float* cells = fb->accumulator.data();
  // Vote passes on only votes that landed inside, so total is exactly the sum of all cells, which
  // the score relies on.
  nxr::pattern::Vote(*fb, image->width, region, [&](std::size_t k, int column, int row) {
    const float weight = fb->voters[k].weight;
    cells[static_cast<std::size_t>(row) * w + column] += weight;
    total += weight;
  });

  // The strict comparison keeps the first of equal cells, in the lowest row and then the lowest
  // column. With no vote the best cell stays at 0, 0.
  float best = 0.0f;
  int bestRow = 0, bestColumn = 0;
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column)
      if (cells[static_cast<std::size_t>(row) * w + column] > best) {
        best = cells[static_cast<std::size_t>(row) * w + column];
        bestRow = row, bestColumn = column;
      }
  // The score is the best cell over the mean cell. A best of 12, a total of 600 and an accumulator
  // of 100 x 50 give 12 / 600 * 5000 = 100, a peak a hundred times the mean.
  FBMatchResult result = none;
  // The cell is counted from the region's corner, so left and bottom are added to get an image
  // position.
  result.x = static_cast<float>(region.left + bestColumn);
  result.y = static_cast<float>(region.bottom + bestRow);
  // No vote at all leaves nothing to compare the best cell with.
  result.score = total > 0.0f ? best / total * static_cast<float>(w) * static_cast<float>(h) : 0.0f;
  // The difference of the two angles is the rotation of the match against the pattern; it is not
  // wrapped here.
  result.orientation =
      nxr::pattern::MatchOrientation(*fb, image->width, image->height, region, threshold, result.x,
                                     result.y, bestColumn, bestRow) -
      p->orientation;
  // Comes last because it is handed the result, whose position and orientation must be filled in
  // by then.
  result.correlation = nxr::pattern::MatchCorrelation(*fb, image->width, region, result);
  SetStatus(status, NXR_OK);
  return result;
} NXR_CATCH_INTO(status)
