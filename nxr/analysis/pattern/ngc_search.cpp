// The NGC search: teaching a pattern, converting the search image, scoring
// every placement of the pattern in the region of interest, the matches
// with their sub-pixel positions, and the match getters and outlines.
//
// The scores of one row of placements (fixed row offset j, every column
// offset i) are accumulated together: for each sampled pattern pixel the
// same image row segment is multiplied into all of them, so the inner loop
// runs over contiguous floats. Each placement still sums its samples in the
// pattern's order (rows from the bottom, columns from the left), so the
// scores are the ones a placement-by-placement loop gives.
#include <cmath>
#include <cstdlib>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"

namespace nxr::pattern {
namespace {

// Offset of the peak of the parabola through (-1, a), (0, b), (1, c), as the
// library's three-point interpolation gives it: 0 unless b is the greatest,
// half-way toward an equal neighbour, 0 for a flat fit or beyond one pixel.
inline float PeakOffset(float a, float b, float c) {
  if (a > b || c > b) return 0.0f;
  if (a == b && b == c) return 0.0f;
  if (a == b) return -0.5f;
  if (b == c) return 0.5f;
  const float curvature = (a + c) * 0.5f - b;
  if (std::fabs(curvature) < 1e-10f) return 0.0f;
  const float offset = -((c - a) * 0.5f) / (2.0f * curvature);
  return (offset < -1.0f || offset > 1.0f) ? 0.0f : offset;
}

// Scores of the placements (0 .. nx - 1, j) into out. The inner loops run
// twice as wide in the AVX2 clone; AVX2 brings no fused multiply-add, so each
// product and sum is rounded as in the baseline clone and the scores agree.
[[gnu::target_clones("avx2", "default")]]
void ScoreRowDirect(const NGCStructure& ngc, int planeWidth, int left, int row0, int nx,
                    float patternSquares, float* pi, float* ii, float* out) {
  const NGCPatternStructure& p = *ngc.pattern;
  const int d = ngc.decimation;
  for (int i = 0; i < nx; ++i) pi[i] = ii[i] = 0.0f;
  for (int r = 0; r < p.height; r += d) {
    const float* image = ngc.searchPlane.data() + static_cast<std::ptrdiff_t>(row0 + r) * planeWidth + left;
    const float* pattern = p.data + static_cast<std::ptrdiff_t>(r) * p.width;
    for (int c = 0; c < p.width; c += d) {
      const float v = pattern[c];
      const float* __restrict src = image + c;
      for (int i = 0; i < nx; ++i) {
        pi[i] += v * src[i];
        ii[i] += src[i] * src[i];
      }
    }
  }
  for (int i = 0; i < nx; ++i) {
    const float norm = std::sqrt(patternSquares * ii[i]);
    out[i] = norm < 1e-10f ? 0.0f : std::fabs(pi[i]) / norm;
  }
}

[[gnu::target_clones("avx2", "default")]]
void ScoreRowAverage(const NGCStructure& ngc, int planeWidth, int left, int row0, int nx,
                     int samples, float patternSpread, float* pi, float* ii, float* mean,
                     float* out) {
  const NGCPatternStructure& p = *ngc.pattern;
  const int d = ngc.decimation;
  for (int i = 0; i < nx; ++i) pi[i] = ii[i] = mean[i] = 0.0f;
  for (int r = 0; r < p.height; r += d) {
    const float* image = ngc.searchPlane.data() + static_cast<std::ptrdiff_t>(row0 + r) * planeWidth + left;
    for (int c = 0; c < p.width; c += d) {
      const float* __restrict src = image + c;
      for (int i = 0; i < nx; ++i) mean[i] += src[i];
    }
  }
  const float n = static_cast<float>(samples);
  for (int i = 0; i < nx; ++i) mean[i] = samples > 0 ? mean[i] / n : 0.0f;
  for (int r = 0; r < p.height; r += d) {
    const float* image = ngc.searchPlane.data() + static_cast<std::ptrdiff_t>(row0 + r) * planeWidth + left;
    const float* pattern = p.data + static_cast<std::ptrdiff_t>(r) * p.width;
    for (int c = 0; c < p.width; c += d) {
      const float a = pattern[c] - p.mean;
      const float* __restrict src = image + c;
      for (int i = 0; i < nx; ++i) {
        const float b = src[i] - mean[i];
        pi[i] += a * b;
        ii[i] += b * b;
      }
    }
  }
  for (int i = 0; i < nx; ++i) {
    const float norm = std::sqrt(ii[i]) * patternSpread;
    out[i] = norm < 1e-10f ? 0.0f : std::fabs(pi[i]) / norm;
  }
}

int FindMatch(ImageBuffer* image, int index, NGCStructure** ngc) {
  if (const int s = analysis::CheckStructure(image, kNgcFamily, ngc)) return s;
  if (index < 0 || index >= (*ngc)->matchCount) return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

int DrawOutline(ImageBuffer* destination, const NGCStructure& ngc, int index) {
  const NgcMatch& m = ngc.matches[static_cast<std::size_t>(index)];
  const int x = draw::Trunc(m.x), y = draw::Trunc(m.y);
  return DrawRoiRectangle(destination, NXR_POINT_2Di{x, y},
                          NXR_POINT_2Di{x + ngc.pattern->width, y + ngc.pattern->height});
}

}  // namespace
}  // namespace nxr::pattern

using nxr::SetStatus;
using nxr::pattern::kNgcFamily;

int NXR_PatternMatchingNGCLoadPattern(ImageBuffer* image, ImageBuffer* pattern) {
  if (const int s = nxr::analysis::CheckImage(image)) return s;
  if (!pattern || pattern->width < 1 || pattern->height < 1) return NXR_NGC_NO_PATTERN;
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kNgcFamily, &ngc)) return s;
  NGCPatternStructure* p = ngc->pattern;
  if (!p) return NXR_NGC_NO_PATTERN;
  std::free(p->data);
  *p = NGCPatternStructure{pattern->width, pattern->height, nullptr, 0.0f};
  const std::size_t pixels = static_cast<std::size_t>(p->width) * p->height;
  p->data = static_cast<float*>(std::calloc(pixels, sizeof(float)));
  if (!p->data) return NXR_OUT_OF_MEMORY;
  const ROI whole{0, p->height - 1, p->width - 1, 0};
  nxr::ConvertRoiToGrayscalePlane(pattern, ngc->grayscaleVar, p->data, &whole);
  if (ngc->correlationKind != 1) {
    float sum = 0.0f;
    int count = 0;
    for (int r = 0; r < p->height; r += ngc->decimation)
      for (int c = 0; c < p->width; c += ngc->decimation, ++count)
        sum += p->data[static_cast<std::size_t>(r) * p->width + c];
    p->mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  }
  return NXR_OK;
}

int NXR_PatternMatchingNGCPrepareAnalysis(ImageBuffer* image) {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kNgcFamily, &ngc)) return s;
  const nxr::analysis::GridRegion region =
      nxr::analysis::EffectiveRoi(ngc->roi, image->width, image->height);
  const ROI roi{region.left, region.top, region.right, region.bottom};
  return nxr::ConvertRoiToGrayscalePlane(image, ngc->grayscaleVar, ngc->searchPlane.data(), &roi);
}

int NXR_PatternMatchingNGCCarryOutAnalysis(ImageBuffer* image) {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kNgcFamily, &ngc)) return s;
  const NGCPatternStructure* p = ngc->pattern;
  if (!p || !p->data) return NXR_NGC_NO_PATTERN;
  const nxr::analysis::GridRegion region =
      nxr::analysis::EffectiveRoi(ngc->roi, image->width, image->height);
  const int w = region.right - region.left + 1, h = region.top - region.bottom + 1;
  if (w < p->width) return NXR_PATTERN_ROI_TOO_NARROW;
  if (h < p->height) return NXR_PATTERN_ROI_TOO_LOW;
  if (nxr::TerminateRequested()) return NXR_PATTERN_ABORTED;

  ngc->matchCount = 0;
  const int nx = w - p->width + 1, ny = h - p->height + 1;
  try {
    ngc->scores.resize(static_cast<std::size_t>(nx) * ny);
    ngc->sums.resize(3 * static_cast<std::size_t>(nx));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  float* const pi = ngc->sums.data();
  float* const ii = pi + nx;
  float* const mean = ii + nx;
  const int d = ngc->decimation;

  // The pattern's own sums are the same for every placement.
  float patternSquares = 0.0f, patternSpread = 0.0f;
  int samples = 0;
  for (int r = 0; r < p->height; r += d)
    for (int c = 0; c < p->width; c += d, ++samples) {
      const float v = p->data[static_cast<std::size_t>(r) * p->width + c];
      patternSquares += v * v;
      patternSpread += (v - p->mean) * (v - p->mean);
    }
  patternSpread = std::sqrt(patternSpread);

  // scores[j * nx + i]: placement with its bottom-left pixel at column
  // left + i, row bottom + j.
  for (int j = 0; j < ny; ++j) {
    if (nxr::TerminateRequested()) return NXR_PATTERN_ABORTED;
    float* out = ngc->scores.data() + static_cast<std::size_t>(j) * nx;
    if (ngc->correlationKind == 1)
      nxr::pattern::ScoreRowDirect(*ngc, image->width, region.left, region.bottom + j, nx,
                                   patternSquares, pi, ii, out);
    else
      nxr::pattern::ScoreRowAverage(*ngc, image->width, region.left, region.bottom + j, nx,
                                    samples, patternSpread, pi, ii, mean, out);
  }
  if (nxr::TerminateRequested()) return NXR_PATTERN_ABORTED;

  const float* score = ngc->scores.data();
  auto at = [score, nx](int i, int j) { return score[static_cast<std::size_t>(j) * nx + i]; };
  for (int i = 0; i < nx; ++i) {
    if (nxr::TerminateRequested()) return NXR_PATTERN_ABORTED;
    for (int j = 0; j < ny; ++j) {
      const float s = at(i, j);
      if (!(s >= ngc->matchThreshold)) continue;
      const float dx = (i > 0 && i < nx - 1) ? nxr::pattern::PeakOffset(at(i - 1, j), s, at(i + 1, j)) : 0.0f;
      const float dy = (j > 0 && j < ny - 1) ? nxr::pattern::PeakOffset(at(i, j - 1), s, at(i, j + 1)) : 0.0f;
      ngc->matches[static_cast<std::size_t>(ngc->matchCount++)] =
          nxr::pattern::NgcMatch{static_cast<float>(region.left + i) + dx,
                                 static_cast<float>(region.bottom + j) + dy, s};
    }
  }
  return NXR_OK;
}

int NXR_PatternMatchingNGCGetNumMatches(ImageBuffer* image, int* status) {
  NGCStructure* ngc = nullptr;
  const int s = nxr::analysis::CheckStructure(image, kNgcFamily, &ngc);
  SetStatus(status, s);
  return s == NXR_OK ? ngc->matchCount : 0;
}

NXR_POINT_2Df NXR_PatternMatchingNGCGetMatchCoords(ImageBuffer* image, int index, int* status) {
  NGCStructure* ngc = nullptr;
  const int s = nxr::pattern::FindMatch(image, index, &ngc);
  SetStatus(status, s);
  if (s != NXR_OK) return {0.0f, 0.0f};
  const nxr::pattern::NgcMatch& m = ngc->matches[static_cast<std::size_t>(index)];
  if (image->coordinateSystemFlag == 0) return {m.x, m.y};
  const int patternHeight = ngc->pattern ? ngc->pattern->height : 0;
  return {m.x, static_cast<float>(image->height - patternHeight) - m.y};
}

float NXR_PatternMatchingNGCGetMatchScore(ImageBuffer* image, int index, int* status) {
  NGCStructure* ngc = nullptr;
  const int s = nxr::pattern::FindMatch(image, index, &ngc);
  SetStatus(status, s);
  return s == NXR_OK ? ngc->matches[static_cast<std::size_t>(index)].score : 0.0f;
}

int NXR_PatternMatchingNGCGetHighestScoreMatchNumber(ImageBuffer* image, int* status) {
  NGCStructure* ngc = nullptr;
  int s = nxr::analysis::CheckStructure(image, kNgcFamily, &ngc);
  if (s == NXR_OK && ngc->matchCount < 1) s = NXR_NGC_NO_MATCH;
  SetStatus(status, s);
  if (s != NXR_OK) return 0;
  int best = 0;
  for (int k = 1; k < ngc->matchCount; ++k)
    if (ngc->matches[static_cast<std::size_t>(k)].score >
        ngc->matches[static_cast<std::size_t>(best)].score)
      best = k;
  return best;
}

int NXR_PatternMatchingNGCDrawMatchOutline(ImageBuffer* image, int index) {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::pattern::FindMatch(image, index, &ngc)) return s;
  if (!ngc->pattern) return NXR_NGC_NO_PATTERN;
  return nxr::pattern::DrawOutline(image, *ngc, index);
}

int NXR_PatternMatchingNGCDrawMatchOutlineIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                   int index, int copyFlag) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!source || !destination) return NXR_NULL_IMAGE;
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::pattern::FindMatch(source, index, &ngc)) return s;
  if (!ngc->pattern) return NXR_NGC_NO_PATTERN;
  if (const int s = nxr::analysis::CheckSameSize(source, destination)) return s;
  if (copyFlag == 1) nxr::analysis::CopyPixelRows(source, destination);
  return nxr::pattern::DrawOutline(destination, *ngc, index);
}
