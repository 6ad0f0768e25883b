#include "measstep/cable_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace app {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

float Direction(NXR_POINT_2Df p, NXR_POINT_2Df centre) { return std::atan2(p.y - centre.y, p.x - centre.x); }

// Into [-pi, pi] by one turn.
float Wrapped(float angle) {
  if (angle < -kPi) return angle + kTwoPi;
  if (angle > kPi) return angle - kTwoPi;
  return angle;
}

bool InSector(float phi, float a, float b) {
  if (a < b) return a < phi && phi < b;
  if (a > b) return phi > a || phi < b;  // the sector crosses the +-pi direction
  return false;
}

}  // namespace

int ProgTbxMeas_CableStrandCount(int stored) { return std::clamp(stored, 1, kCableMaxStrands); }

bool ProgTbxMeas_FindNearestOuterPixels(const CablePixels& inner, const CablePixels& outer, CableNearest* nearest) {
  if (inner.empty() || outer.empty()) return false;
  try {
    nearest->outer.assign(inner.size(), 0);
    nearest->d2.assign(inner.size(), 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Whole-pixel coordinates: the differences are exact as integers.
  std::vector<std::int64_t> ox, oy;
  try {
    ox.reserve(outer.size()), oy.reserve(outer.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (const NXR_POINT_2Df& o : outer) ox.push_back(std::llround(o.x)), oy.push_back(std::llround(o.y));

  float globalMinimum = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    const std::int64_t x = std::llround(inner[i].x), y = std::llround(inner[i].y);
    float best = 0;
    size_t bestIndex = 0;
    for (size_t o = 0; o < ox.size(); ++o) {
      const std::int64_t dx = x - ox[o], dy = y - oy[o];
      const float d2 = static_cast<float>(dx * dx + dy * dy);
      if (o == 0 || d2 <= best) best = d2, bestIndex = o;
    }
    nearest->outer[i] = static_cast<int>(bestIndex);
    nearest->d2[i] = best;
    // The pair (0, 0) starts the search; of the pairs at the minimum the last
    // one wins, which within one inner pixel is its nearest outer pixel.
    if (i == 0) {
      const std::int64_t dx = x - ox[0], dy = y - oy[0];
      globalMinimum = static_cast<float>(dx * dx + dy * dy);
      nearest->minInner = 0, nearest->minOuter = 0;
    }
    if (best <= globalMinimum) {
      globalMinimum = best;
      nearest->minInner = static_cast<int>(i), nearest->minOuter = static_cast<int>(bestIndex);
    }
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
    float theta = theta0 + static_cast<float>(j) * delta;
    if (theta > kPi) theta -= kTwoPi;
    const float a = Wrapped(theta - delta / 2), b = Wrapped(theta + delta / 2);
    int best = -1;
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
  if (!*tooFew) step = std::max(count / m, 1);
  std::vector<int> positions;
  for (int k = 0; k < m && static_cast<std::int64_t>(k) * step < count; ++k) positions.push_back(k * step);
  return positions;
}

int ProgTbxMeas_IsPointNearPerimeter(NXR_POINT_2Df point, const NXR_POINT_2Df* pixels, int count) {
  if (!pixels) return 0;
  for (int i = 0; i < count; ++i)
    if (std::fabs(pixels[i].x - point.x) <= 2 && std::fabs(pixels[i].y - point.y) <= 2) return 1;
  return 0;
}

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
  const double theta = std::atan2(static_cast<double>(q.y) - s.centre.y, static_cast<double>(q.x) - s.centre.x);
  const double c = std::cos(theta), sn = std::sin(theta);
  bool previousAbove = false, havePrevious = false;
  NXR_POINT_2Df previous{};
  int risings = 0;
  // The image ends every ray: a rounded sample outside it is not read.
  const std::int64_t longest = 2 * (static_cast<std::int64_t>(s.width) + s.height) + 2;
  for (std::int64_t step = 1; step <= longest; ++step) {
    const NXR_POINT_2Df p{static_cast<float>(s.centre.x + (d + static_cast<double>(step)) * c),
                          static_cast<float>(s.centre.y + (d + static_cast<double>(step)) * sn)};
    const bool last = p.x <= static_cast<float>(s.roi.left) || p.x >= static_cast<float>(s.roi.right) ||
                      p.y >= static_cast<float>(s.roi.top) || p.y <= static_cast<float>(s.roi.bottom);
    const double column = std::floor(static_cast<double>(p.x) + 0.5), row = std::floor(static_cast<double>(p.y) + 0.5);
    if (column < 0 || row < 0 || column >= s.width || row >= s.height) break;
    const auto at = static_cast<size_t>(row) * static_cast<size_t>(s.width) + static_cast<size_t>(column);
    const bool above = s.plane[at] > s.upper;
    const bool rising = above && !previousAbove, falling = !above && previousAbove;
    bool end = false;
    switch (s.code) {
      case 21:
        if (falling && Near(p, s.shieldInner)) found.a = true, found.A = p;
        if (rising && havePrevious && Near(previous, s.shieldOuter)) found.b = true, found.B = previous;
        break;
      case 22:
        if (rising && !found.a) found.a = true, found.A = p;
        if (falling && Near(p, s.shieldInner)) found.b = true, found.B = previous, end = true;
        break;
      case 24:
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
