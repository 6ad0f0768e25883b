// The per-column steps of the clad-counting test: smoothing, differences,
// zero crossings of the second difference, alternating edges with their
// amplitudes, the stack's bounds and the layer thicknesses.
#include "nxr/analysis/customer/column_profile.h"

#include <algorithm>
#include <cmath>

namespace nxr::customer {
namespace {

constexpr int kRunLength = 15;
constexpr float kStackFraction = 0.6f;
constexpr float kRunFraction = 0.6f;
constexpr float kAmplitudeFraction = 0.5f;
constexpr float kPairSumRatio = 0.3f;
constexpr float kPairMinimumRatio = 0.3f;

int Trunc(float v) { return static_cast<int>(v); }

// Binomial 1-4-6-4-1 along the column; the two entries at each end, which
// lack a full window, keep their own values.
void Smooth(const std::vector<float>& lum, std::vector<float>& s) {
  const int h = static_cast<int>(lum.size());
  for (int k = 0; k < h; ++k) {
    if (k < 2 || k > h - 3) {
      s[k] = lum[k];
      continue;
    }
    s[k] = (lum[k - 2] + 4.0f * lum[k - 1] + 6.0f * lum[k] + 4.0f * lum[k + 1] + lum[k + 2]) / 16.0f;
  }
}

void Differences(const std::vector<float>& s, std::vector<float>& d1, std::vector<float>& d2) {
  const int h = static_cast<int>(s.size());
  std::fill(d1.begin(), d1.end(), 0.0f);
  std::fill(d2.begin(), d2.end(), 0.0f);
  for (int k = 1; k <= h - 2; ++k) d1[k] = (s[k + 1] - s[k - 1]) * 0.5f;
  for (int k = 2; k <= h - 3; ++k) d2[k] = s[k + 2] - 2.0f * s[k] + s[k - 2];
}

// Zero crossings of the second difference, placed by linear interpolation
// between the last negative and last positive samples.
int ZeroCrossings(const std::vector<float>& d2, std::vector<float>& out) {
  const int h = static_cast<int>(d2.size());
  int n = 0;
  float lowest = 0.0f, highest = 0.0f, negative = 0.0f, positive = 0.0f;
  int negativeRow = 0, positiveRow = 0;
  for (int k = 0; k < h; ++k) {
    const float v = d2[k];
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    if (v < 0.0f) negative = v, negativeRow = k;
    if (v > 0.0f) positive = v, positiveRow = k;
    if (lowest < 0.0f && highest > 0.0f) {
      const bool negativeFirst = negativeRow <= positiveRow;
      const int e = negativeFirst ? negativeRow : positiveRow;
      const int l = negativeFirst ? positiveRow : negativeRow;
      const float ve = std::fabs(negativeFirst ? negative : positive);
      const float vl = std::fabs(negativeFirst ? positive : negative);
      out[n++] = static_cast<float>(e) + static_cast<float>(l - e) * ve / (ve + vl);
      lowest = highest = negative = positive = 0.0f;
      negativeRow = positiveRow = k;
    }
  }
  return n;
}

// Edges alternate in the sign of the first difference; of a run of
// crossings of one sign the steepest stays (the later one on a tie).
int Edges(const std::vector<float>& crossings, int n, const std::vector<float>& d1,
          std::vector<float>& edges) {
  if (n == 0) return 0;
  int c = 0;
  edges[c++] = crossings[0];
  int p = Trunc(crossings[0]);
  for (int i = 1; i < n; ++i) {
    const float z = crossings[i];
    const float a = d1[Trunc(z)], b = d1[p];
    if ((a >= 0.0f) != (b >= 0.0f)) {
      edges[c++] = z;
      p = Trunc(z);
    } else if (std::fabs(a) >= std::fabs(b)) {
      edges[c - 1] = z;
      p = Trunc(z);
    }
  }
  return c;
}

void Amplitudes(const std::vector<float>& s, const std::vector<float>& edges, int c,
                std::vector<float>& amplitudes) {
  const int h = static_cast<int>(s.size());
  for (int m = 0; m < c; ++m) {
    const int lo = m == 0 ? 0 : Trunc(edges[m - 1]) + 1;
    const int hi = m == c - 1 ? h - 1 : Trunc(edges[m + 1]) - 1;
    float least = s[Trunc(edges[m])], most = least;
    for (int k = std::max(lo, 0); k <= std::min(hi, h - 1); ++k) {
      least = std::min(least, s[k]);
      most = std::max(most, s[k]);
    }
    amplitudes[m] = most - least;
  }
}

// Follows a bright run from `from` in direction `step` (+1 up, -1 down);
// true when it reached the run length, *length the samples it covered.
bool FollowRun(const std::vector<float>& s, int from, int step, float threshold, int* length) {
  const int h = static_cast<int>(s.size());
  int n = 0;
  float most = s[from];
  bool found = false;
  for (;;) {
    const int at = from + step * n;
    most = std::max(most, s[at]);
    if (step > 0 ? at >= h - 1 : at <= 0) break;
    ++n;
    if (n >= kRunLength) {
      found = true;
      threshold = kRunFraction * most;
    }
    if (s[from + step * n] < threshold) break;
  }
  *length = n;
  return found;
}

// The first bright band of at least the run length from the bottom and from
// the top, each followed while it stays above a fraction of its own peak.
void StackBounds(const std::vector<float>& s, ColumnResult& r) {
  const int h = static_cast<int>(s.size());
  const float threshold = kStackFraction * *std::max_element(s.begin(), s.end());
  bool lowerFound = false, upperFound = false;
  for (int p = 0; p < h - 1;) {
    if (s[p] < threshold) {
      ++p;
      continue;
    }
    int length = 0;
    if (FollowRun(s, p, 1, threshold, &length)) {
      r.start = p + length;
      lowerFound = true;
      break;
    }
    p += length;
  }
  for (int q = h - 1; q > 0;) {
    if (s[q] < threshold) {
      --q;
      continue;
    }
    int length = 0;
    if (FollowRun(s, q, -1, threshold, &length)) {
      r.end = q - length;
      upperFound = true;
      break;
    }
    q -= length;
  }
  r.valid = lowerFound && upperFound && r.start < r.end;
}

int RoundHalfUp(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// Layer thicknesses between the stack's outer edges: every edge to the next
// edge of the same kind, leaving out thin interfaces much fainter than a
// neighbouring one.
void Layers(ProfileWork& w, int c, ColumnResult& r) {
  std::vector<int>& flags = w.flags;
  const std::vector<float>& e = w.edges;
  const std::vector<float>& a = w.amplitudes;
  const std::vector<float>& d1 = w.d1;
  int m = -1;
  for (int i = 0; i <= c - 2; ++i)
    if (e[i] >= static_cast<float>(r.start)) {
      m = i;
      break;
    }
  if (m < 0) return;
  if (d1[RoundHalfUp(e[m])] > 0.0f) --m;
  int k = -1;
  for (int i = c - 1; i >= 1; --i)
    if (e[i] <= static_cast<float>(r.end)) {
      k = i;
      break;
    }
  if (k < 0) return;
  if (d1[RoundHalfUp(e[k])] < 0.0f) ++k;
  // Stepping outside the column's edges leaves no edge to measure from.
  if (m < 0 || k > c - 1 || m >= k) return;

  float largest = 0.0f;
  for (int i = m; i <= k; ++i) largest = std::max(largest, a[i]);
  const float limit = kAmplitudeFraction * largest;
  while (a[m] < limit) {
    if (++m > k) return;
  }
  while (k > m && a[k] < limit) --k;
  if (k <= m) return;

  // Every edge from m to k starts unflagged, so that an unpaired edge left
  // over from an even span is kept.
  std::fill(flags.begin() + m, flags.begin() + k + 1, 0);
  const int pairs = (k - m + 1) / 2 - 2;
  for (int p = 0; p <= pairs; ++p) {
    const int b = m + 1 + 2 * p;
    const float sum = a[b] + a[b + 1], low = std::min(a[b], a[b + 1]);
    bool weak = false;
    if (p > 0 && (kPairSumRatio * (a[b - 2] + a[b - 1]) > sum ||
                  kPairMinimumRatio * std::min(a[b - 2], a[b - 1]) > low))
      weak = true;
    if (p < pairs && (kPairSumRatio * (a[b + 2] + a[b + 3]) > sum ||
                      kPairMinimumRatio * std::min(a[b + 2], a[b + 3]) > low))
      weak = true;
    flags[b] = flags[b + 1] = weak ? 1 : 0;
  }

  std::vector<int> kept;
  for (int i = m; i <= k; ++i)
    if (flags[i] == 0) kept.push_back(i);
  for (std::size_t i = 0; i + 2 < kept.size(); ++i) r.layers.push_back(e[kept[i + 2]] - e[kept[i]]);
  if (!r.layers.empty()) r.stackThickness = e[k] - e[m];
}

}  // namespace

ProfileWork::ProfileWork(int h)
    : smooth(h), d1(h), d2(h), crossings(h), edges(h), amplitudes(h), flags(h) {}

ColumnResult AnalyseColumn(const std::vector<float>& luminance, ProfileWork& work) {
  ColumnResult r;
  Smooth(luminance, work.smooth);
  Differences(work.smooth, work.d1, work.d2);
  const int n = ZeroCrossings(work.d2, work.crossings);
  const int c = Edges(work.crossings, n, work.d1, work.edges);
  Amplitudes(work.smooth, work.edges, c, work.amplitudes);
  StackBounds(work.smooth, r);
  if (r.valid) Layers(work, c, r);
  return r;
}

}  // namespace nxr::customer
