// The snakes Structure on the image's snakes slot: parameters, region of
// interest, edge detection, the straight initial snake and the greedy pass.
#include "nxr/snakes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/core/tool_families.h"
#include "nxr/kernels/gradient.h"
#include "nxr/snakes/snakes_structure.h"

namespace nxr::snakes {
namespace {

int DestroyOp(ImageBuffer* image) { return NXR_SnakesDestroyStructure(image); }
int DuplicateOp(ImageBuffer* destination, const ImageBuffer* source) {
  return NXR_SnakesDuplicateStructure(destination, const_cast<ImageBuffer*>(source));
}

// Its initialiser registers the two operations when the program loads; the value itself is not
// read here.
const bool registered =
    RegisterToolFamily(kSnakes, ToolFamilyOps{NXR_NO_SNAKES, &DestroyOp, &DuplicateOp});

constexpr SnakesParameters kDefaults{3, 0, 0, 0.5f, 25, 1.0f, 0.5f, 0.5f};

// The shared region and grayscale helpers see a Structure only as void*. This accessor and the
// next give them typed access, which holds only for pointers taken from the snakes slot.
RoiRecord& RoiOf(void* structure) { return static_cast<SnakesStructure*>(structure)->roi; }
int& GrayscaleVariableOf(void* structure) {
  return static_cast<SnakesStructure*>(structure)->parameters.grayscaleVariable;
}

const ToolFamilyAccess kFamily{kSnakes, NXR_NO_SNAKES, RoiOf, GrayscaleVariableOf, nullptr,
                               NXR_NULL_DATA};

}  // namespace

SnakesStructure* Find(const ImageBuffer* image) {
  return FindStructure<SnakesStructure>(image, kSnakes);
}

int Check(const ImageBuffer* image, SnakesStructure** s) {
  return CheckStructure(image, kFamily, s);
}

ROI EffectiveRoi(const ImageBuffer* image, const SnakesStructure& s) {
  return nxr::EffectiveRoi(s.roi, image->width, image->height).Rect();
}

}  // namespace nxr::snakes

using nxr::SetStatus;
using nxr::snakes::Check;
using nxr::snakes::SnakesStructure;

int NXR_SnakesCreateStructure(ImageBuffer* image) try {
  if (const int check = nxr::CheckImage(image)) return check;
  std::size_t n = 0;
  // An element count that cannot be formed is reported as lack of memory, before anything is
  // allocated.
  if (!nxr::ElementCount(image->width, image->height, sizeof(float), &n)) return NXR_OUT_OF_MEMORY;
  SnakesStructure* s = nxr::NewOrNull<SnakesStructure>();
  if (!s) return NXR_OUT_OF_MEMORY;
  // The three planes hold one float per pixel and start at zero. If one cannot be had, deleting s
  // also frees those already assigned.
  if (!nxr::TryAssign(s->scalar, n, 0.0f) || !nxr::TryAssign(s->magnitude, n, 0.0f) ||
      !nxr::TryAssign(s->direction, n, 0.0f)) {
    delete s;
    return NXR_OUT_OF_MEMORY;
  }
  // Everything that can run out of memory is behind us here, so a failed creation leaves an
  // earlier Structure and its snake as they were.
  s->parameters = nxr::snakes::kDefaults;
  // A Structure already there is replaced, not leaked.
  delete nxr::snakes::Find(image);
  nxr::AttachStructure(image, nxr::kSnakes, s);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesDestroyStructure(ImageBuffer* image) try {
  SnakesStructure* s;
  if (const int status = Check(image, &s)) return status;
  // The slot is emptied and the pointer cast back to its real type, because deleting through void*
  // would not run the destructors of the vectors.
  delete static_cast<SnakesStructure*>(nxr::DetachStructure(image, nxr::kSnakes));
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  return nxr::DuplicateStructure<SnakesStructure>(destination, source, nxr::kSnakes, NXR_NO_SNAKES);
} NXR_CATCH_AS_STATUS

int NXR_SnakesIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kSnakes, status);
} NXR_CATCH_INTO(status)

int NXR_SnakesGetCalculationParameters(ImageBuffer* image, SnakesParameters* parameters) try {
  SnakesStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!parameters) return NXR_NULL_DATA;
  *parameters = s->parameters;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesSetCalculationParameters(ImageBuffer* image, const SnakesParameters* parameters) try {
  SnakesStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!parameters) return NXR_NULL_DATA;
  const SnakesParameters& p = *parameters;
  // The cast turns a negative value into a very large one, so a single comparison keeps the range
  // 0 to 3. The next check does the same for 0 to 7.
  if (static_cast<unsigned>(p.edgeOperator) > 3) return NXR_INVALID_PARAMETER;
  if (static_cast<unsigned>(p.grayscaleVariable) > 7) return NXR_INVALID_GRAYSCALE_VARIABLE;
  // The float tests are written as !(x > limit) so that NaN is refused too. Positive weights keep
  // every energy term active, and the half width must be at least 2.
  if (p.snakeMode != 0 || !(p.pointDensity > 0.05f) || p.searchHalfWidth <= 1 ||
      !(p.imageWeight > 0.0f) || !(p.continuityWeight > 0.0f) || !(p.curvatureWeight > 0.0f))
    return NXR_INVALID_PARAMETER;
  // Assigned only after every check has passed, so a refused call leaves the old parameters in
  // force.
  s->parameters = p;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, nxr::snakes::kFamily, roi);
} NXR_CATCH_AS_STATUS

ROI NXR_SnakesGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, nxr::snakes::kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_SnakesClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, nxr::snakes::kFamily);
} NXR_CATCH_AS_STATUS

int NXR_SnakesSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, nxr::snakes::kFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_SnakesGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, nxr::snakes::kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_SnakesEdgeDetect(ImageBuffer* image) try {
  SnakesStructure* s;
  if (const int status = Check(image, &s)) return status;
  // The calls below write through the data pointers of these planes, so empty ones are refused
  // first.
  if (s->scalar.empty() || s->magnitude.empty() || s->direction.empty()) return NXR_NO_SNAKES;
  const ROI roi = nxr::snakes::EffectiveRoi(image, *s);
  // Neither failure is reported; the planes then keep what they held.
  if (nxr::ConvertRoiToGrayscalePlane(image, s->parameters.grayscaleVariable, s->scalar.data(),
                                      &roi) == 0) {
    // The gradient step is handed the scalar plane that the conversion has just filled, so the two
    // calls cannot change places. The magnitude written here is what
    // NXR_SnakesCarryOutCalculations later reads as edge strength.
    const nxr::GradientPlanes out{s->magnitude.data(), s->direction.data(), nullptr, nullptr, 1, 0};
    nxr::ComputeGradient(s->parameters.edgeOperator, image, roi, out, s->scalar.data(), 0);
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesPrepCalculations(ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second) try {
  SnakesStructure* s;
  if (const int status = Check(image, &s)) return status;
  const float dx = second.x - first.x, dy = second.y - first.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Written with ! so that a NaN length from bad coordinates is refused as well.
  if (!(length >= 10.0f)) return NXR_SNAKES_SEGMENT_TOO_SHORT;
  // Rounds length times density to the nearest count: a length of 100 at density 0.5 gives
  // floor(50.5) = 50 points. With the shortest length of 10 and a density above 0.05 the result is
  // still at least 1.
  const float wanted = std::floor(length * s->parameters.pointDensity + 0.5f);
  // Far beyond any image; refused before the count can overflow.
  if (!(wanted <= 1e7f)) return NXR_INVALID_PARAMETER;
  s->points.clear();
  s->next.clear();
  const int count = static_cast<int>(wanted);
  if (!nxr::TryAssign(s->points, static_cast<std::size_t>(count)) ||
      !nxr::TryAssign(s->next, static_cast<std::size_t>(count))) {
    // Both arrays are emptied together, so a later pass reports that there are no points instead
    // of working on half a snake.
    s->points.clear();
    s->next.clear();
    return NXR_OUT_OF_MEMORY;
  }
  for (int i = 0; i < count; ++i) {
    // A snake of one point sits on the first end instead of dividing by zero.
    const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    // Divides the segment evenly with both ends included: for 50 points t runs from 0/49 to 49/49,
    // so the last point lands on second.
    s->points[i] = NXR_POINT_2Df{first.x + t * dx, first.y + t * dy};
  }
  // The pass writes only the points it moves, so next must start out equal to points.
  s->next = s->points;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesCarryOutCalculations(ImageBuffer* image, int iterations) try {
  // Moves the inner points towards strong edges while keeping them evenly spaced and the line
  // smooth. It needs the points from NXR_SnakesPrepCalculations and the magnitudes from
  // NXR_SnakesEdgeDetect; with a magnitude plane still all zero, no point moves.
  SnakesStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (s->points.empty()) return NXR_SNAKES_NO_POINTS;
  if (s->next.size() != s->points.size()) return NXR_SNAKES_NO_WORKING_ARRAY;
  if (iterations < 1) return NXR_SNAKES_BAD_ITERATIONS;
  // Refers to the stored points, which stay unchanged until the loop has ended. Each choice
  // therefore sees the old positions of its neighbours, and the order in which points are visited
  // does not affect the result.
  const std::vector<NXR_POINT_2Df>& p = s->points;
  const int n = static_cast<int>(p.size());
  const int w = image->width;
  const ROI roi = nxr::snakes::EffectiveRoi(image, *s);
  const SnakesParameters& par = s->parameters;
  const int half = par.searchHalfWidth;

  float total = 0.0f;
  for (int i = 0; i + 1 < n; ++i) total += std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
  const float dbar = total / static_cast<float>(n);

  // The first and last points are skipped: they have only one neighbour and stay anchored. A snake
  // of one or two points therefore passes through unchanged.
  for (int i = 1; i + 1 < n; ++i) {
    const NXR_POINT_2Df before = p[i - 1], after = p[i + 1];
    const int cx = static_cast<int>(std::floor(p[i].x + 0.5f));
    const int cy = static_cast<int>(std::floor(p[i].y + 0.5f));
    // The candidates: the search square inside the ROI's interior.
    const int x0 = std::max(cx - half, roi.left + 1), x1 = std::min(cx + half, roi.right - 1);
    const int y0 = std::max(cy - half, roi.bottom + 1), y1 = std::min(cy + half, roi.top - 1);
    // Half the sum of the squared deviations from dbar. With dbar = 10 and distances of 12 and 9
    // this is (4 + 1) * 0.5 = 2.5.
    auto continuity = [&](float qx, float qy) {
      const float a = dbar - std::hypot(qx - after.x, qy - after.y);
      const float b = dbar - std::hypot(qx - before.x, qy - before.y);
      return (a * a + b * b) * 0.5f;
    };
    // Squared length of the second difference, zero when q is midway between its neighbours. For
    // neighbours (0, 0) and (10, 0), q = (5, 2) gives 0 + 16 = 16.
    auto curvature = [&](float qx, float qy) {
      const float ax = before.x - 2.0f * qx + after.x, ay = before.y - 2.0f * qy + after.y;
      return ax * ax + ay * ay;
    };
    // The first scan finds the extremes over the candidates, which the second scan needs to bring
    // the three terms to a common scale. The first candidate seeds them, so the zeros here never
    // take part.
    float maxContinuity = 0.0f, maxCurvature = 0.0f, minEdge = 0.0f, maxEdge = 0.0f;
    bool any = false;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        const float qx = static_cast<float>(x), qy = static_cast<float>(y);
        const float e = s->magnitude[static_cast<std::size_t>(y) * w + x];
        maxContinuity = any ? std::max(maxContinuity, continuity(qx, qy)) : continuity(qx, qy);
        maxCurvature = any ? std::max(maxCurvature, curvature(qx, qy)) : curvature(qx, qy);
        minEdge = any ? std::min(minEdge, e) : e;
        maxEdge = any ? std::max(maxEdge, e) : e;
        any = true;
      }
    const float edgeRange = maxEdge - minEdge;
    // These three values are divisors below, so a point whose candidates give one near zero is
    // left alone.
    if (!any || !(std::fabs(edgeRange) > 1e-10f) || !(std::fabs(maxContinuity) > 1e-10f) ||
        !(std::fabs(maxCurvature) > 1e-10f))
      continue;  // nothing to choose between: the point stays
    float best = 0.0f;
    bool have = false;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        const float qx = static_cast<float>(x), qy = static_cast<float>(y);
        const float e = s->magnitude[static_cast<std::size_t>(y) * w + x];
        // Each term lies between 0 and 1 before its weight, and edge strength is subtracted
        // because strong edges should win. With all weights 1, terms of 0.2, 0.9 and 0.1 give 0.2
        // - 0.9 + 0.1 = -0.6.
        const float energy = par.continuityWeight * continuity(qx, qy) / maxContinuity -
                             par.imageWeight * (e - minEdge) / edgeRange +
                             par.curvatureWeight * curvature(qx, qy) / maxCurvature;
        // The flag accepts the first candidate whatever its energy. The strict comparison then
        // keeps the earlier candidate on a tie, that is the smaller x and, within a column, the
        // smaller y.
        if (!have || energy < best) {
          best = energy, have = true;
          s->next[i] = NXR_POINT_2Df{qx, qy};
        }
      }
  }
  // Publishes all moves at once and leaves the two arrays equal again, as the next call expects.
  s->points = s->next;
  return 0;
} NXR_CATCH_AS_STATUS

NXR_POINT_2Df* NXR_GetSnakesPoints(ImageBuffer* image, int* count, int* status) try {
  // Cleared before any check, so each error return below leaves a count of 0 beside the null
  // pointer.
  SetStatus(count, 0);
  SnakesStructure* s;
  if (const int st = Check(image, &s)) return SetStatus(status, st), nullptr;
  if (s->points.empty()) return SetStatus(status, NXR_SNAKES_NO_POINTS), nullptr;
  // The caller gets its own block and the Structure keeps no pointer to it, so later passes do not
  // alter it.
  auto* copy = static_cast<NXR_POINT_2Df*>(std::malloc(s->points.size() * sizeof(NXR_POINT_2Df)));
  if (!copy) return SetStatus(status, NXR_OUT_OF_MEMORY), nullptr;
  std::memcpy(copy, s->points.data(), s->points.size() * sizeof(NXR_POINT_2Df));
  SetStatus(count, static_cast<int>(s->points.size()));
  SetStatus(status, 0);
  return copy;
} NXR_CATCH_INTO(status)
