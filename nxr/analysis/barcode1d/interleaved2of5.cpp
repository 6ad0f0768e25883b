// Interleaved 2 of 5: a start of four narrow elements, digit pairs of five
// bars and five interleaved spaces (two wide of each five), a stop of wide
// bar, narrow space, narrow bar. The nominal narrow widths follow the
// symbol along the profile.
#include <algorithm>
#include <array>
#include <cmath>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"

namespace nxr::barcode1d {
namespace {

// Wide/narrow patterns of the digits 0 to 9 (1 = wide).
constexpr std::array<std::array<int, 5>, 10> kDigits{{
    {0, 0, 1, 1, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {1, 1, 0, 0, 0}, {0, 0, 1, 0, 1},
    {1, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 0}, {0, 1, 0, 1, 0},
}};

struct Nominal {
  float bar = 0.0f, space = 0.0f;
};

float Width(const std::vector<float>& q, int i) { return std::fabs(q[i + 1] - q[i]); }

bool IsStart(const std::vector<float>& q, int o, float rho, Nominal& nominal) {
  const float b1 = Width(q, o), s1 = Width(q, o + 1), b2 = Width(q, o + 2), s2 = Width(q, o + 3);
  auto close = [rho](float a, float b) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    return lo > 1e-10f && hi < rho * lo;
  };
  if (!close(b1, b2) || !close(s1, s2)) return false;
  nominal = {(b1 + b2) / 2.0f, (s1 + s2) / 2.0f};
  return true;
}

// One digit from five widths: the two widest are wide (equal widths keep
// element order, so the later of two equal ones counts as wide); returns
// the second-narrowest width as the new nominal narrow width.
char Digit(const std::array<float, 5>& widths, float& nominal) {
  std::array<int, 5> order{0, 1, 2, 3, 4};
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return widths[a] < widths[b]; });
  std::array<int, 5> pattern{};
  pattern[order[3]] = pattern[order[4]] = 1;
  nominal = widths[order[1]];
  for (int d = 0; d < 10; ++d)
    if (kDigits[d] == pattern) return static_cast<char>('0' + d);
  return '\0';  // unreachable with exactly two wide elements
}

bool IsStop(const std::vector<float>& q, int o, float rho, float sigma, const Nominal& nominal) {
  const float wide = Width(q, o), space = Width(q, o + 1), bar = Width(q, o + 2);
  return bar <= rho * nominal.bar && space <= rho * nominal.space && wide >= sigma * nominal.bar;
}

}  // namespace

bool DecodeInterleaved2of5Profile(const std::vector<float>& q,
                                  const BarCode1DCalculationParams& calculation,
                                  const BarCode1DSymbologyParams& symbology, DecodedProfile* out) {
  const int c = static_cast<int>(q.size());
  const float rho = calculation.i2of5RatioLimit, sigma = calculation.i2of5StopRatio;
  if (c < 5) return false;
  Nominal nominal;
  int o = 0;
  while (o <= c - 5 && !IsStart(q, o, rho, nominal)) o += 2;
  if (o > c - 5) return false;
  out->start = q[o];
  out->text.clear();
  o += 4;
  for (; o <= c - 11; o += 10) {
    std::array<float, 5> bars, spaces;
    for (int i = 0; i < 5; ++i) {
      bars[i] = Width(q, o + 2 * i);
      spaces[i] = Width(q, o + 2 * i + 1);
    }
    out->text.push_back(Digit(bars, nominal.bar));
    out->text.push_back(Digit(spaces, nominal.space));
  }
  if (!(o <= c - 4 && IsStop(q, o, rho, sigma, nominal))) return false;
  if (symbology.i2of5FixedLength == 1 &&
      static_cast<int>(out->text.size()) != symbology.i2of5Length)
    return false;
  out->end = q[o + 3];
  return true;
}

}  // namespace nxr::barcode1d
