// ReadBarcode: scan lines across the located band (or horizontally across
// the ROI), a profile of the grayscale plane along each, smoothing, a second
// derivative, and edges where a negative and a positive lobe of the second
// derivative pair up; then the symbology's decoder and the vote.
#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"

namespace nxr::barcode1d {
namespace {

// Appends the edges found with threshold(k) at sample k.
template <typename Threshold>
void ScanLobes(const ScanProfile& profile, int mode, Threshold threshold,
               std::vector<float>& edges, std::vector<float>& strengths) {
  // Tracks the extremes of the second derivative since the last edge, plus the value and index of
  // its latest negative and latest positive sample. An edge is emitted at the first sample where
  // both extremes exceed the threshold, whichever lobe came first.
  const std::vector<float>& d2 = profile.secondDerivative;
  float lowest = 0.0f, highest = 0.0f, vNeg = 0.0f, vPos = 0.0f;
  int pNeg = 0, pPos = 0;
  for (int k = 0; k < profile.Length(); ++k) {
    const float v = d2[k];
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    if (v < 0.0f) vNeg = v, pNeg = k;
    if (v > 0.0f) vPos = v, pPos = k;
    const float t = threshold(k);
    if (!(lowest < 0.0f && highest > 0.0f && -lowest > t && highest > t)) continue;
    float position = 0.0f;
    // Mode 0 puts the edge where a straight line between the latest samples of opposite sign
    // crosses zero. With -30 at sample 10 and 10 at sample 11 the position is 10 + 30 / 40 =
    // 10.75; mode 1 takes the midpoint, 10.5.
    if (mode == 0) {
      const bool negFirst = pPos > pNeg;
      const int lo = negFirst ? pNeg : pPos, hi = negFirst ? pPos : pNeg;
      const float vLo = std::fabs(negFirst ? vNeg : vPos), vHi = std::fabs(negFirst ? vPos : vNeg);
      position = static_cast<float>(lo) +
                 (vLo + vHi > 0.0f ? vLo / (vLo + vHi) : 0.0f) * static_cast<float>(hi - lo);
    } else if (mode == 1) {
      position = static_cast<float>(pNeg + pPos) / 2.0f;
    }
    edges.push_back(position);
    // Strength is the peak-to-peak swing, which DetectProfileEdges averages per zone. The resets
    // below start a new pair, so the rest of the lobe that completed this edge can serve as the
    // first half of the next one.
    strengths.push_back(highest - lowest);
    lowest = highest = vNeg = vPos = 0.0f;
    pNeg = pPos = k;
  }
}

}  // namespace

// Takes the diagonal of the box of pixels the line covers and adds one. A horizontal line from 0
// to 100 gives gx = 101, gy = 1, a root of about 101.005 and so 102 samples. Even a line of zero
// length gets 2.
int ProfileLength(const ScanLine& line) {
  const int gx = static_cast<int>(std::fabs(line.x2 - line.x1) + 1.0f);
  const int gy = static_cast<int>(std::fabs(line.y2 - line.y1) + 1.0f);
  return static_cast<int>(std::sqrt(static_cast<float>(gx * gx + gy * gy))) + 1;
}

namespace {

// A scan line's samples, lane by lane in the vector clones: every sample is
// the same float operations as one at a time, so the clones agree.
struct LineSampling {
  const float* grey;
  int width, height;
  float x1, y1, dx, dy;
  int n;
  float At(int k, float* x, float* y) const {
    const float f = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
    *x = x1 + f * dx;
    *y = y1 + f * dy;
    return f;
  }
};

NXR_VECTOR_KERNEL(void, SampleNearest, (const LineSampling& s, float* out),
                  (s, out)) {
  for (int k = 0; k < s.n; ++k) {
    float x, y;
    s.At(k, &x, &y);
    // Adding 0.5 before the cut rounds to the nearest pixel, 12.6 to column 13 and 12.4 to column
    // 12. The clamp makes samples off the plane repeat the border pixel.
    const int col = std::clamp(static_cast<int>(x + 0.5f), 0, s.width - 1);
    const int row = std::clamp(static_cast<int>(y + 0.5f), 0, s.height - 1);
    out[k] = s.grey[static_cast<std::ptrdiff_t>(row) * s.width + col];
  }
}

// Samples whose 2 x 2 neighbourhood leaves the plane keep their value; they
// read the plane's first pixels instead, and the result is dropped.
NXR_VECTOR_KERNEL(void, SampleBilinear, (const LineSampling& s, float* out),
                  (s, out)) {
  const float lastX = static_cast<float>(s.width - 1), lastY = static_cast<float>(s.height - 1);
  for (int k = 0; k < s.n; ++k) {
    float x, y;
    s.At(k, &x, &y);
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    // Both columns and both rows must exist, so a sample exactly on the last column counts as
    // outside: with width 100, x = 99 would need column 100, while x = 98.5 uses columns 98 and
    // 99.
    const bool inside = fx0 >= 0.0f && fx0 + 1.0f <= lastX && fy0 >= 0.0f && fy0 + 1.0f <= lastY;
    const int ix = inside ? static_cast<int>(fx0) : 0, iy = inside ? static_cast<int>(fy0) : 0;
    const float fx = x - fx0, fy = y - fy0;
    const float* r0 = s.grey + static_cast<std::ptrdiff_t>(iy) * s.width + ix;
    const float* r1 = r0 + s.width;
    const float g00 = r0[0], g10 = r0[1], g01 = r1[0], g11 = r1[1];
    const float value = g00 + (g10 - g00) * fx + (g01 - g00) * fy + (g11 - g10 - g01 + g00) * fx * fy;
    out[k] = inside ? value : out[k];
  }
}

}  // namespace

void SampleProfile(const BarCode1DStructure& tool, int width, int height, const ScanLine& line,
                   ScanProfile& profile) {
  // The extents are cut to whole pixels while the start keeps its fraction: from 10.2 to 50.9 the
  // samples span 40, not 40.7. The profile must already have its final length, because the kernels
  // write n values through a bare pointer.
  const LineSampling s{tool.grey.data(),
                       width,
                       height,
                       line.x1,
                       line.y1,
                       static_cast<float>(static_cast<int>(line.x2 - line.x1)),
                       static_cast<float>(static_cast<int>(line.y2 - line.y1)),
                       profile.Length()};
  // The bilinear kernel reads a 2 x 2 block at the plane's origin even for samples it drops, so a
  // plane with a side below 2 must not reach it; raw then keeps the zeros ReadBarcode filled in.
  if (tool.calculation.sampling == 0)
    SampleNearest(s, profile.raw.data());
  else if (tool.calculation.sampling == 1 && width >= 2 && height >= 2)
    SampleBilinear(s, profile.raw.data());
}

void SmoothProfile(int kernel, ScanProfile& p) {
  const int n = p.Length();
  const std::vector<float>& r = p.raw;
  std::vector<float>& z = p.smoothed;
  // The kernels are not normalised, so the end samples, which lack neighbours, are multiplied by
  // the sum of the kernel's weights. For 1 2 1 that is 4: a flat profile of 50 becomes 200 inside
  // and at the ends, with no false step between them.
  auto ends = [&](int count, float factor) {
    for (int k = 0; k < count; ++k) {
      z[k] = r[k] * factor;
      z[n - 1 - k] = r[n - 1 - k] * factor;
    }
  };
  switch (kernel) {
    case 0:
      z = r;
      break;
    case 1:
    case 2:
      if (n < 3) break;
      for (int k = 1; k <= n - 2; ++k)
        z[k] = r[k - 1] + (kernel == 2 ? 2.0f * r[k] : 0.0f) + r[k + 1];
      ends(1, kernel == 2 ? 4.0f : 2.0f);
      break;
    case 3:
    case 4:
      if (n < 5) break;
      for (int k = 2; k <= n - 3; ++k)
        z[k] = kernel == 4 ? r[k - 2] + 4.0f * r[k - 1] + 6.0f * r[k] + 4.0f * r[k + 1] + r[k + 2]
                           : r[k - 2] + 3.0f * r[k - 1] + 3.0f * r[k + 1] + r[k + 2];
      ends(2, kernel == 4 ? 16.0f : 8.0f);
      break;
    default:
      break;
  }
}

void DifferentiateProfile(int kernel, ScanProfile& p) {
  const int n = p.Length();
  const std::vector<float>& z = p.smoothed;
  std::vector<float>& d = p.secondDerivative;
  // Every kernel is symmetric with weights that sum to 0, so flat stretches give 0. With kernel 0
  // the step 0, 0, 10, 10 gives 10 at sample 1 and -10 at sample 2, which mode 0 of ScanLobes
  // places at 1.5. End samples without enough neighbours keep the 0 they were allocated with.
  switch (kernel) {
    case 0:
      for (int k = 1; k <= n - 2; ++k) d[k] = z[k - 1] - 2.0f * z[k] + z[k + 1];
      break;
    case 1:
      if (n < 3) break;
      for (int k = 2; k <= n - 3; ++k)
        d[k] = z[k - 2] - 2.0f * z[k - 1] + 2.0f * z[k] - 2.0f * z[k + 1] + z[k + 2];
      break;
    case 2:
      if (n < 3) break;
      for (int k = 2; k <= n - 3; ++k) d[k] = z[k - 2] - 2.0f * z[k] + z[k + 2];
      break;
    case 3:
      if (n < 5) break;
      for (int k = 3; k <= n - 4; ++k)
        d[k] = z[k - 3] + z[k - 2] - 5.0f * z[k - 1] + 6.0f * z[k] - 5.0f * z[k + 1] + z[k + 2] +
               z[k + 3];
      break;
    case 4:
      if (n < 5) break;
      for (int k = 3; k <= n - 4; ++k)
        d[k] = z[k - 3] + 2.0f * z[k - 2] - z[k - 1] - 4.0f * z[k] - z[k + 1] + 2.0f * z[k + 2] +
               z[k + 3];
      break;
    default:
      break;
  }
}

void DetectProfileEdges(const BarCode1DCalculationParams& params, ScanProfile& p) {
  p.edges.clear();
  p.strengths.clear();
  float lowest = 0.0f, highest = 0.0f;
  for (float v : p.secondDerivative) lowest = std::min(lowest, v), highest = std::max(highest, v);
  // The threshold is a fraction of this profile's strongest lobe, so the gain of the unnormalised
  // kernels cancels out. A peak of 200 with lobeThreshold 0.1 asks for more than 20 on both sides.
  const float t = std::max(-lowest, highest) * params.lobeThreshold;
  const int mode = params.edgePositionMode;
  ScanLobes(p, mode, [t](int) { return t; }, p.edges, p.strengths);

  // Zone-adaptive second pass: each zone's threshold scales with the mean
  // strength of its first-pass edges, so faint stretches keep their edges.
  const int zones = params.thresholdZones;
  if (zones <= 1 || p.edges.size() <= 2) return;
  const float first = p.edges.front(), last = p.edges.back();
  std::vector<float> bounds(static_cast<std::size_t>(zones), 0.0f);
  for (int z = 1; z < zones; ++z)
    bounds[z] = first + static_cast<float>(z) * (last - first) / static_cast<float>(zones);
  // Zones are equal parts of the span between the first and last edge: from 100 to 400 with 3
  // zones the bounds are 200 and 300. Samples ahead of the first edge fall in zone 0, those beyond
  // the last edge in the last zone.
  auto zoneOf = [&](float x) {
    for (int z = zones - 1; z >= 1; --z)
      if (bounds[z] <= x) return z;
    return 0;
  };
  std::vector<float> sum(static_cast<std::size_t>(zones), 0.0f);
  std::vector<int> count(static_cast<std::size_t>(zones), 0);
  for (std::size_t i = 0; i < p.edges.size(); ++i) {
    const int z = zoneOf(p.edges[i]);
    sum[z] += p.strengths[i];
    ++count[z];
  }
  float largestMean = 0.0f;
  for (int z = 0; z < zones; ++z) {
    // An empty zone has no mean to scale by, so the first-pass edges stand. This return has to
    // come before they are cleared.
    if (count[z] == 0) return;
    sum[z] /= static_cast<float>(count[z]);
    largestMean = std::max(largestMean, sum[z]);
  }
  std::vector<float> zoneThreshold(static_cast<std::size_t>(zones));
  // Each emitted edge has a positive strength, so largestMean is above 0 here. The strongest zone
  // keeps t and no zone gets more: with t = 20 and means 200 and 50, the thresholds are 20 and 5.
  for (int z = 0; z < zones; ++z) zoneThreshold[z] = t * sum[z] / largestMean;
  p.edges.clear();
  p.strengths.clear();
  ScanLobes(p, mode, [&](int k) { return zoneThreshold[zoneOf(static_cast<float>(k))]; }, p.edges,
            p.strengths);
}

std::vector<ScanLine> LayScanLines(const BarCode1DStructure& tool,
                                   const nxr::GridRegion& roi, int count) {
  std::vector<ScanLine> lines(static_cast<std::size_t>(count));
  const Location& l = tool.location;
  // The scan direction is (c, -s) and its perpendicular (s, c). A line starts widthBackward along
  // the first from the centre and ends widthForward the other way, so its length is the sum of
  // both widths.
  const float d = l.theta + static_cast<float>(std::numbers::pi) / 2.0f;
  const float c = std::cos(d), s = std::sin(d);
  for (int i = 1; i <= count; ++i) {
    ScanLine& line = lines[i - 1];
    if (l.located == 1) {
      // Dividing by count + 1 leaves a gap at both borders of the band. With heights 30 forward
      // and 10 backward and 3 lines, the offsets from the centre are 20, 10 and 0.
      const float u = static_cast<float>(i) * (l.heightForward + l.heightBackward) /
                      static_cast<float>(count + 1);
      const float offset = l.heightForward - u;
      line = {l.cx + c * l.widthBackward + offset * s, l.cy - s * l.widthBackward + offset * c,
              l.cx - c * l.widthForward + offset * s, l.cy + s * l.widthForward + offset * c};
    } else {
      const float y = static_cast<float>(roi.bottom) +
                      static_cast<float>(i) * static_cast<float>(roi.top - roi.bottom) /
                          static_cast<float>(count + 1);
      line = {static_cast<float>(roi.left), y, static_cast<float>(roi.right), y};
    }
  }
  return lines;
}

}  // namespace nxr::barcode1d

using nxr::barcode1d::BarCode1DStructure;
using nxr::barcode1d::ScanLine;

int NXR_1DBarCodeReadBarcode(ImageBuffer* image, char* text, int textSize, float* score) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = nxr::barcode1d::FindTool(image, &tool)) return status;
  if ((text == nullptr && textSize > 0) || score == nullptr) return NXR_INVALID_PARAMETER;
  const BarCode1DCalculationParams& params = tool->calculation;
  const int n = params.scanLines;
  // Earlier results go first, so a reading that stops before new lines are laid leaves no stale
  // ones for the drawing functions, which test linesMade.
  tool->linesMade = false;
  tool->lines.clear();
  tool->segments.clear();
  tool->success.clear();
  tool->lineDirection.clear();
  if (n <= 0) return NXR_1DBARCODE_NO_SCAN_LINES;
  const nxr::GridRegion roi =
      nxr::EffectiveRoi(tool->roi, image->width, image->height);
  nxr::barcode1d::ScanProfileSet set;
  try {
    tool->lines = nxr::barcode1d::LayScanLines(*tool, roi, n);
    // Segments start as the full lines, and the last loop shortens those that decoded. linesMade
    // is set once the four vectors have equal length, because DrawSegments uses one index for
    // segments and success.
    tool->segments = tool->lines;
    tool->success.assign(static_cast<std::size_t>(n), 0);
    tool->lineDirection.assign(static_cast<std::size_t>(n), 1);
    tool->linesMade = true;
    set.lines = n;
    // Profiles 0 to n - 1 read the lines forwards and n to 2n - 1 the same lines backwards, hence
    // r % n for the length below.
    set.profiles.resize(static_cast<std::size_t>(params.reverseReading != 0 ? 2 * n : n));
    for (std::size_t r = 0; r < set.profiles.size(); ++r) {
      const int length = nxr::barcode1d::ProfileLength(tool->lines[r % n]);
      nxr::barcode1d::ScanProfile& p = set.profiles[r];
      p.raw.assign(static_cast<std::size_t>(length), 0.0f);
      p.smoothed.assign(static_cast<std::size_t>(length), 0.0f);
      p.secondDerivative.assign(static_cast<std::size_t>(length), 0.0f);
      p.edges.reserve(static_cast<std::size_t>(length));
      p.strengths.reserve(static_cast<std::size_t>(length));
    }
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  for (int j = 0; j < n; ++j) {
    nxr::barcode1d::ScanProfile& p = set.profiles[j];
    nxr::barcode1d::SampleProfile(*tool, image->width, image->height, tool->lines[j], p);
    nxr::barcode1d::SmoothProfile(params.smoothingKernel, p);
    if (params.reverseReading == 1) {
      // The smoothing kernels are symmetric, so reversing the smoothed samples equals smoothing
      // the reversed ones. ScanLobes depends on the order of samples, so the reversed profile gets
      // its own edge scan below.
      nxr::barcode1d::ScanProfile& back = set.profiles[n + j];
      std::reverse_copy(p.raw.begin(), p.raw.end(), back.raw.begin());
      std::reverse_copy(p.smoothed.begin(), p.smoothed.end(), back.smoothed.begin());
    }
  }
  for (nxr::barcode1d::ScanProfile& p : set.profiles) {
    nxr::barcode1d::DifferentiateProfile(params.derivativeKernel, p);
    nxr::barcode1d::DetectProfileEdges(params, p);
  }

  int status = NXR_OK;
  switch (tool->symbology.symbology) {
    case 0:
      status = nxr::barcode1d::DecodeAndVote(*tool, set,
                                             nxr::barcode1d::DecodeInterleaved2of5Profile, text,
                                             textSize, score);
      break;
    case 1:
      status = nxr::barcode1d::DecodeAndVote(*tool, set, nxr::barcode1d::DecodeCode39Profile,
                                             text, textSize, score);
      break;
    default:
      break;  // no decoder: the caller's text and score stay as they are
  }

  // The winning lines' decoded stretches in image coordinates.
  const bool located = tool->location.located == 1;
  for (int i = 0; i < n; ++i) {
    if (tool->success[i] != 1) continue;
    const ScanLine& line = tool->lines[i];
    ScanLine& seg = tool->segments[i];
    const float length = static_cast<float>(set.profiles[i].Length());
    // For a line that decoded, seg holds positions in samples along its profile. They become
    // fractions of the profile here, before seg is overwritten with image coordinates.
    const float ps = seg.x1 / length, pe = seg.x2 / length;
    const float dx = line.x2 - line.x1, dy = line.y2 - line.y1;
    if (tool->lineDirection[i] == 1) {
      // Without a location the line is horizontal and the sample positions are added to x as
      // pixels: a stretch from 30 to 80 on a line starting at 20 becomes 50 to 100.
      if (located)
        seg = {line.x1 + dx * ps, line.y1 + dy * ps, line.x1 + dx * pe, line.y1 + dy * pe};
      else
        seg = {line.x1 + seg.x1, line.y1, line.x1 + seg.x2, line.y2};
    } else {
      // A reversed profile counts from the line's end. On a line from 0 to 100 with ps = 0.1 and
      // pe = 0.4 the stretch is 60 to 90, again in the line's own direction.
      if (located)
        seg = {line.x2 - dx * pe, line.y2 - dy * pe, line.x2 - dx * ps, line.y2 - dy * ps};
      else
        seg = {line.x2 - dx * pe, line.y1, line.x2 - dx * ps, line.y2};
    }
  }
  return status;
} NXR_CATCH_AS_STATUS
