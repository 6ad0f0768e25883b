// NGC scores through Fourier-domain correlation.
//
// Placements are cut into square tiles of T x T image pixels (T a power of
// two) holding (T - width + 1) x (T - height + 1) placements each; within a
// tile the correlation of the image with the pattern has no wrap-around.
// Two tiles share one complex transform, one as the real part and one as
// the imaginary part: the pattern is real, so the two correlations come back
// apart in the two parts. Each tile is shifted by its own mean before the
// transform, which shrinks the rounding of the transform and is undone
// in the sums. The window sums (sum and sum of squares of the
// sampled pixels) come from integral images in double of the same tile,
// built with the decimation as their step, a few rows ahead of the rows of
// placements that read them.
//
// Pairs of tiles are independent and always paired the same way, so the
// scores do not depend on how many threads share them.
#include "nxr/analysis/pattern/ngc_fourier.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"
#include "nxr/pattern.h"
#include "nxr/numerics/fft_plan.h"

// The wide vectors below live in always-inlined helpers and never cross a
// call, so the note that their passing differs between instruction sets
// does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace nxr::pattern {

// Doubles between rows of an integral image of a T-tile: T + d and eight
// more, so that the rows the integrals are built in side by side (a power
// of two bytes apart otherwise, give or take a few) do not meet in the same
// cache sets and store buffers.
namespace {
std::size_t IntegralStride(int T, int d) { return static_cast<std::size_t>(T + d) + 8; }
// Rows the integrals are built at a time.
constexpr int kIntegralGroup = 8;
// Rows an integral ring holds: those a window spans (kh + 1, kh its height
// in rows of the integral, a multiple of d) and a group built ahead; for
// any pattern that fits a T-tile at most this many.
int RingRows(int kh) { return kh + kIntegralGroup; }
int MostRingRows(int T, int d) { return RingRows(T - 1 + d); }
}  // namespace

// One band's work memory for tiles of size t at decimation d.
struct FourierWork {
  int t = 0, d = 0;
  std::vector<float> re, im, scratch;
  std::vector<unsigned char> loose;  // a row of placement flags
  // A ring of the rows of a tile's integral images, IntegralStride apart:
  // sums, then squares. Only the rows one window spans are held, so that
  // they stay in the cache from being built to being read; whole integral
  // images of two tiles (megabytes) went out to memory and came back.
  std::vector<double> ring[2];
  bool Allocate(int size, int decimation) {
    const std::size_t points = static_cast<std::size_t>(size) * size;
    const std::size_t rows = static_cast<std::size_t>(MostRingRows(size, decimation)) * IntegralStride(size, decimation);
    try {
      re.assign(points, 0.0f);
      im.assign(points, 0.0f);
      scratch.assign(fft::Transform2DScratch(size, size), 0.0f);
      loose.assign(static_cast<std::size_t>(size), 0);
      for (auto& plane : ring) plane.assign(rows, 0.0);
    } catch (const std::bad_alloc&) {
      t = 0;
      return false;
    }
    t = size;
    d = decimation;
    return true;
  }
};


FourierWorkShelf::FourierWorkShelf() = default;
FourierWorkShelf::FourierWorkShelf(const FourierWorkShelf&) {}
FourierWorkShelf& FourierWorkShelf::operator=(const FourierWorkShelf&) { return *this; }
FourierWorkShelf::~FourierWorkShelf() = default;

namespace {

// Bound on the transform's rounding of a correlation value, as a multiple
// of float epsilon x sqrt(log2 of the points) x the norms of the two
// operands; measured errors stay below a tenth of it.
constexpr double kRoundingFactor = 2.0;
// A placement whose rounding bound is above this part of its normaliser is
// summed directly: its score could be off by more than the bound allows.
constexpr double kLargestScoreError = 2e-5;
constexpr int kSmallestTile = 32, kLargestTile = 1024;

struct Tiling {
  int size = 0;         // T
  int across = 0;       // placements per tile along a row
  int up = 0;           // and along a column
  int tilesX = 0, tilesY = 0;
  int pairs = 0;
  double cost = 0.0;
};

int Samples(int length, int decimation) { return (length + decimation - 1) / decimation; }

Tiling ChooseTiling(int width, int height, int nx, int ny) {
  Tiling best;
  for (int t = kSmallestTile; t <= kLargestTile; t *= 2) {
    if (t < width || t < height) continue;
    Tiling candidate;
    candidate.size = t;
    candidate.across = t - width + 1;
    candidate.up = t - height + 1;
    candidate.tilesX = (nx + candidate.across - 1) / candidate.across;
    candidate.tilesY = (ny + candidate.up - 1) / candidate.up;
    // Tile numbers stay ints: a tiling of more tiles is no candidate.
    const long long tiles = static_cast<long long>(candidate.tilesX) * candidate.tilesY;
    if (tiles > (1LL << 30)) continue;
    candidate.pairs = static_cast<int>((tiles + 1) / 2);
    // Two 2-D transforms per pair plus the filling, product and sums.
    const double points = static_cast<double>(t) * t;
    candidate.cost = candidate.pairs * points * (10.0 * std::log2(static_cast<double>(t)) + 40.0);
    if (best.size == 0 || candidate.cost < best.cost) best = candidate;
  }
  return best;
}

// Placements whose scores are summed directly in double, the formula as it
// stands, kDirectLanes at a time: each is a lane that runs the formula's
// operations in order, so its score is the one it would have alone; side
// by side, the lanes' long chains of additions overlap instead of each
// waiting on its own. Loose placements are few and scattered (a flat window
// here and there), so they wait here, from any row of a tile, until a group
// is full.
constexpr int kDirectLanes = 8;
struct DirectGroup {
  const FourierSearch* s;
  int count = 0;
  int i[kDirectLanes] = {}, j[kDirectLanes] = {};

  void Add(int column, int row) {
    i[count] = column;
    j[count] = row;
    if (++count == kDirectLanes) Flush();
  }
  void Flush() {
    if (count > 0) Score();
    count = 0;
  }
  void Score() const;
};

// The group's lanes in one vector: one AVX-512 register, two AVX2 or four
// SSE ones in the clones. Each lane's operations are those of the formula
// in order, so every clone gives the same bits.
typedef double DirectLanes __attribute__((vector_size(8 * kDirectLanes)));

// Sums of the formula for the placements whose bottom-left pixels are
// origin[0 .. kDirectLanes - 1]: pi and ii per lane, pp once.
struct DirectSums {
  double pi[kDirectLanes], ii[kDirectLanes], pp;
};

// The sample at offset at of each lane's window.
template <typename V>
[[gnu::always_inline]] inline V LaneSamples(const float* const* origin, std::ptrdiff_t at) {
  V v;
  for (int l = 0; l < kDirectLanes; ++l) v[l] = origin[l][at];
  return v;
}

template <typename V>
[[gnu::always_inline]] inline DirectSums SumDirectly(const FourierSearch& search,
                                                     const float* const* origin) {
  const int d = search.decimation;
  V mean = {};
  if (!search.direct) {
    int samples = 0;
    for (int r = 0; r < search.height; r += d)
      for (int c = 0; c < search.width; c += d, ++samples)
        mean += LaneSamples<V>(origin, static_cast<std::ptrdiff_t>(r) * search.stride + c);
    mean /= static_cast<double>(samples);
  }
  const double patternMean = search.direct ? 0.0 : search.patternMean;
  V pi = {}, ii = {};
  double pp = 0.0;
  for (int r = 0; r < search.height; r += d)
    for (int c = 0; c < search.width; c += d) {
      const double a = search.pattern[static_cast<std::ptrdiff_t>(r) * search.width + c] - patternMean;
      const V b = LaneSamples<V>(origin, static_cast<std::ptrdiff_t>(r) * search.stride + c) - mean;
      pi += a * b;
      ii += b * b;
      pp += a * a;
    }
  DirectSums sums;
  std::memcpy(sums.pi, &pi, sizeof sums.pi);
  std::memcpy(sums.ii, &ii, sizeof sums.ii);
  sums.pp = pp;
  return sums;
}

NXR_VECTOR_KERNEL(DirectSums, SumDirectlyInLanes, (const FourierSearch& search, const float* const* origin),
                  (search, origin)) {
  return SumDirectly<DirectLanes>(search, origin);
}

void DirectGroup::Score() const {
  const FourierSearch& search = *s;
  const float* origin[kDirectLanes];
  for (int l = 0; l < kDirectLanes; ++l) {
    const int k = std::min(l, count - 1);
    origin[l] = search.plane + static_cast<std::ptrdiff_t>(j[k]) * search.stride + i[k];
  }
  const DirectSums sums = SumDirectlyInLanes(search, origin);
  for (int l = 0; l < count; ++l) {
    const double norm = std::sqrt(sums.pp * sums.ii[l]);
    search.scores[static_cast<std::ptrdiff_t>(j[l]) * search.nx + i[l]] =
        norm < 1e-10 ? 0.0f : static_cast<float>(std::fabs(sums.pi[l]) / norm);
  }
}

// What every pair of tiles reads.
struct Shared {
  const FourierSearch* s;
  Tiling tiling;
  const fft::Plan* plan;
  const PatternSpectrum* spectrum;
  int samplesAcross = 0, samplesUp = 0, samples = 0;
  double roundingScale = 0.0;  // bound per unit of the operands' norms
};

struct TileSpan {
  int i0, j0;        // first placement
  int across, up;    // placements it scores
  int cols, rows;    // image pixels it reads
  double shift;      // its mean, taken off every pixel
  double energy;     // sum of the shifted pixels squared
};

// Copies a tile, shifted by its mean, into plane (T x T, zeros beyond the
// region's pixels).
TileSpan FillTile(const Shared& sh, int tile, float* plane) {
  const FourierSearch& s = *sh.s;
  const Tiling& t = sh.tiling;
  TileSpan span{};
  span.i0 = (tile % t.tilesX) * t.across;
  span.j0 = (tile / t.tilesX) * t.up;
  span.across = std::min(t.across, s.nx - span.i0);
  span.up = std::min(t.up, s.ny - span.j0);
  span.cols = span.across + s.width - 1;
  span.rows = span.up + s.height - 1;
  const std::size_t T = static_cast<std::size_t>(t.size);
  // The shift only has to be near the mean: every fourth pixel both ways.
  double sum = 0.0;
  int counted = 0;
  for (int y = 0; y < span.rows; y += 4) {
    const float* row = s.plane + static_cast<std::ptrdiff_t>(span.j0 + y) * s.stride + span.i0;
    for (int x = 0; x < span.cols; x += 4, ++counted) sum += row[x];
  }
  const float shift = static_cast<float>(sum / counted);
  span.shift = shift;
  // The energy only feeds the rounding bound: float lanes are enough.
  constexpr int kAcc = 16;
  float energy[kAcc] = {};
  for (int y = 0; y < t.size; ++y) {
    float* out = plane + y * T;
    if (y >= span.rows) {
      std::fill(out, out + T, 0.0f);
      continue;
    }
    const float* row = s.plane + static_cast<std::ptrdiff_t>(span.j0 + y) * s.stride + span.i0;
    // Rounded like the transform's own operations, within its bound; the
    // window sums are taken of these very values.
    for (int x = 0; x < span.cols; ++x) out[x] = row[x] - shift;
    std::fill(out + span.cols, out + T, 0.0f);
    for (std::size_t x = 0; x < T; x += kAcc)
      for (int k = 0; k < kAcc; ++k) energy[k] += out[x + k] * out[x + k];
  }
  double total = 0.0;
  for (float e : energy) total += e;
  span.energy = total;
  return span;
}

// Integral images with step d of the tile's shifted pixels: G(Y, X) sums
// the pixels (y, x) with y <= Y - d, y = Y - d (mod d), and likewise x.
// Row Y lies in the ring at Y modulo its rows; it needs row Y - d, so rows
// are built upwards, kIntegralGroup at a time.
struct IntegralRing {
  double* g;
  double* q;
  std::size_t stride;
  int rows;
  double* Sums(int y) const { return g + static_cast<std::size_t>(y % rows) * stride; }
  double* Squares(int y) const { return q + static_cast<std::size_t>(y % rows) * stride; }
};

// Builds rows [y0, y1) of the integral images, the rows below them built.
// The pixels are taken from the search plane and shifted again as the tile
// was filled (the same float operation, so the same values): the tile's
// plane holds its transform by now. The prefix along a row is a chain of
// dependent additions, so the group's rows run their chains side by side;
// the sums down the columns then vectorise.
void BuildIntegralRows(const Shared& sh, const TileSpan& span, const IntegralRing& ring, int y0,
                       int y1) {
  const FourierSearch& s = *sh.s;
  const int d = s.decimation;
  const int cols = span.cols + d;
  const float shift = static_cast<float>(span.shift);
  for (int y = y0; y < std::min(y1, d); ++y)
    for (int x = 0; x < cols; ++x) ring.Sums(y)[x] = ring.Squares(y)[x] = 0.0;
  for (int top = std::max(y0, d); top < y1; top += kIntegralGroup) {
    const int count = std::min(kIntegralGroup, y1 - top);
    double* g[kIntegralGroup];
    double* q[kIntegralGroup];
    const float* pixels[kIntegralGroup];
    for (int k = 0; k < count; ++k) {
      g[k] = ring.Sums(top + k);
      q[k] = ring.Squares(top + k);
      // pixels[k][x] is the pixel of column x - d.
      pixels[k] = s.plane + static_cast<std::ptrdiff_t>(span.j0 + top + k - d) * s.stride + span.i0 - d;
      for (int x = 0; x < d; ++x) g[k][x] = q[k][x] = 0.0;
    }
    for (int x = d; x < cols; ++x)
      for (int k = 0; k < count; ++k) {
        const double v = pixels[k][x] - shift;
        g[k][x] = g[k][x - d] + v;
        q[k][x] = q[k][x - d] + v * v;
      }
    for (int k = 0; k < count; ++k) {
      const double* gu = ring.Sums(top + k - d);
      const double* qu = ring.Squares(top + k - d);
      for (int x = d; x < cols; ++x) {
        g[k][x] += gu[x];
        q[k][x] += qu[x];
      }
    }
  }
}

// The formula over one row of placements, without branches, vectorised
// across the placements (each keeps its operations in source order, so
// every clone gives the same bits); loose flags the placements whose
// rounding bound is not tight enough.
struct RowTerms {
  const double *g0, *g1, *q0, *q1;  // integral rows at the window's bottom and top
  int kw;                           // the window's width in integral columns
  const float* corr;
  double shift, samples, weightSum, weightSquares, spread, limit;
};
NXR_VECTOR_KERNEL(void, ScoreRow, (bool direct, const RowTerms& t, int across, float* __restrict out,
                  unsigned char* __restrict loose),
                  (direct, t, across, out, loose)) {
  const double* __restrict g0 = t.g0;
  const double* __restrict g1 = t.g1;
  const double* __restrict q0 = t.q0;
  const double* __restrict q1 = t.q1;
  const float* __restrict corr = t.corr;
  const int kw = t.kw;
  const double c = t.shift, n = t.samples, weightSum = t.weightSum, weightSquares = t.weightSquares;
  const double spread = t.spread, limit = t.limit;
  if (direct) {
    for (int ii = 0; ii < across; ++ii) {
      const double sum = g1[ii + kw] - g0[ii + kw] - g1[ii] + g0[ii];
      const double squares = q1[ii + kw] - q0[ii + kw] - q1[ii] + q0[ii];
      const double numerator = corr[ii] + c * weightSum;
      const double imageSquares = squares + 2.0 * c * sum + n * c * c;
      const double norm = std::sqrt(weightSquares * std::max(imageSquares, 0.0));
      const bool tight = norm >= 1e-10 && norm >= limit;
      out[ii] = static_cast<float>(std::fabs(numerator) / (tight ? norm : 1.0));
      loose[ii] = tight ? 0 : 1;
    }
  } else {
    for (int ii = 0; ii < across; ++ii) {
      const double sum = g1[ii + kw] - g0[ii + kw] - g1[ii] + g0[ii];
      const double squares = q1[ii + kw] - q0[ii + kw] - q1[ii] + q0[ii];
      const double offset = sum / n;  // the window's mean less the shift
      const double numerator = corr[ii] - offset * weightSum;
      const double norm = std::sqrt(std::max(squares - sum * offset, 0.0)) * spread;
      const bool tight = norm >= 1e-10 && norm >= limit;
      out[ii] = static_cast<float>(std::fabs(numerator) / (tight ? norm : 1.0));
      loose[ii] = tight ? 0 : 1;
    }
  }
}

// Scores of one tile from its correlation (part, T x T, over T^2 already);
// placements whose rounding bound is too loose are summed directly after.
void ScoreTileRows(const Shared& sh, const TileSpan& span, const float* part, double bound,
                   const IntegralRing& ring, unsigned char* loose) {
  const FourierSearch& s = *sh.s;
  DirectGroup direct{&s};
  const int d = s.decimation;
  const int T = sh.tiling.size;
  const int kh = sh.samplesUp * d;
  const int integralRows = span.rows + d;
  RowTerms terms{};
  terms.kw = sh.samplesAcross * d;
  terms.shift = span.shift;
  terms.samples = sh.samples;
  terms.weightSum = sh.spectrum->weightSum;
  terms.weightSquares = sh.spectrum->weightSquares;
  terms.spread = std::sqrt(sh.spectrum->weightSquares);
  terms.limit = bound / kLargestScoreError;
  int built = 0;
  for (int jj = 0; jj < span.up; ++jj) {
    while (built <= jj + kh) {
      const int end = std::min(built + kIntegralGroup, integralRows);
      BuildIntegralRows(sh, span, ring, built, end);
      built = end;
    }
    float* out = s.scores + static_cast<std::ptrdiff_t>(span.j0 + jj) * s.nx + span.i0;
    terms.g0 = ring.Sums(jj);
    terms.g1 = ring.Sums(jj + kh);
    terms.q0 = ring.Squares(jj);
    terms.q1 = ring.Squares(jj + kh);
    terms.corr = part + static_cast<std::size_t>(jj) * T;
    ScoreRow(s.direct, terms, span.across, out, loose);
    // Eight flags are tested at once: most rows have no loose placement.
    for (int ii = 0; ii < span.across; ii += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, loose + ii, static_cast<std::size_t>(std::min(8, span.across - ii)));
      if (!eight) continue;
      for (int k = ii; k < std::min(ii + 8, span.across); ++k)
        if (loose[k]) direct.Add(span.i0 + k, span.j0 + jj);
    }
  }
  direct.Flush();
}

void ScoreTile(const Shared& sh, const TileSpan& span, const float* part, double bound,
               const IntegralRing& ring, unsigned char* loose) {
  if (sh.spectrum->weightSquares == 0.0) {
    // A flat pattern: no normaliser, every score 0 as the formula says.
    for (int jj = 0; jj < span.up; ++jj) {
      float* out = sh.s->scores + static_cast<std::ptrdiff_t>(span.j0 + jj) * sh.s->nx + span.i0;
      std::fill(out, out + span.across, 0.0f);
    }
  } else {
    ScoreTileRows(sh, span, part, bound, ring, loose);
  }
}

// Scores the tiles 2k and 2k + 1 (the latter when there is one).
void ScorePair(const Shared& sh, int pair, FourierWork& w) {
  const int T = sh.tiling.size;
  const std::size_t points = static_cast<std::size_t>(T) * T;
  const int tiles = sh.tiling.tilesX * sh.tiling.tilesY;
  const TileSpan a = FillTile(sh, 2 * pair, w.re.data());
  TileSpan b{};
  const bool second = 2 * pair + 1 < tiles;
  if (second)
    b = FillTile(sh, 2 * pair + 1, w.im.data());
  else
    std::fill(w.im.begin(), w.im.end(), 0.0f);
  fft::Transform2D(*sh.plan, *sh.plan, w.re.data(), w.im.data(), -1, w.scratch.data());
  float* xr = w.re.data();
  float* xi = w.im.data();
  const float* pr = sh.spectrum->re.data();
  const float* pi = sh.spectrum->im.data();
  for (std::size_t k = 0; k < points; ++k) {
    const float r = xr[k] * pr[k] - xi[k] * pi[k];
    const float i = xr[k] * pi[k] + xi[k] * pr[k];
    xr[k] = r;
    xi[k] = i;
  }
  fft::Transform2D(*sh.plan, *sh.plan, w.re.data(), w.im.data(), 1, w.scratch.data());
  const double bound = sh.roundingScale * std::sqrt(a.energy + b.energy);
  const IntegralRing ring{w.ring[0].data(), w.ring[1].data(), IntegralStride(T, sh.s->decimation),
                          RingRows(sh.samplesUp * sh.s->decimation)};
  ScoreTile(sh, a, w.re.data(), bound, ring, w.loose.data());
  if (second) ScoreTile(sh, b, w.im.data(), bound, ring, w.loose.data());
}

// Whether the kept spectrum was made from this pattern for this search.
bool SpectrumCurrent(const FourierSearch& s, int T, const PatternSpectrum& kept) {
  const std::size_t pixels = static_cast<std::size_t>(s.width) * s.height;
  return kept.size == T && kept.width == s.width && kept.height == s.height &&
         kept.decimation == s.decimation && kept.direct == s.direct && (s.direct || kept.mean == s.patternMean) &&
         kept.values.size() == pixels && std::equal(kept.values.begin(), kept.values.end(), s.pattern);
}

// The pattern's correlated values at its samples (zero between them), and
// their spectrum, conjugated and scaled so the inverse needs nothing more.
bool MakeSpectrum(const FourierSearch& s, const fft::Plan& plan, int T, PatternSpectrum* out) {
  out->size = 0;
  const std::size_t points = static_cast<std::size_t>(T) * T;
  const std::size_t pixels = static_cast<std::size_t>(s.width) * s.height;
  std::vector<float> re, im, scratch;
  try {
    re.assign(points, 0.0f);
    im.assign(points, 0.0f);
    scratch.assign(fft::Transform2DScratch(T, T), 0.0f);
    out->values.assign(s.pattern, s.pattern + pixels);
    out->re.resize(points);
    out->im.resize(points);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int d = s.decimation;
  const double mean = s.direct ? 0.0 : s.patternMean;
  double weightSum = 0.0, weightSquares = 0.0;
  for (int r = 0; r < s.height; r += d)
    for (int c = 0; c < s.width; c += d) {
      const float v = static_cast<float>(s.pattern[static_cast<std::ptrdiff_t>(r) * s.width + c] - mean);
      re[static_cast<std::size_t>(r) * T + c] = v;
      weightSum += v;
      weightSquares += static_cast<double>(v) * v;
    }
  fft::Transform2D(plan, plan, re.data(), im.data(), -1, scratch.data());
  const float scale = 1.0f / static_cast<float>(points);
  for (std::size_t k = 0; k < points; ++k) {
    out->re[k] = re[k] * scale;
    out->im[k] = -im[k] * scale;
  }
  out->weightSum = weightSum;
  out->weightSquares = weightSquares;
  out->width = s.width;
  out->height = s.height;
  out->decimation = d;
  out->direct = s.direct;
  out->mean = s.patternMean;
  out->size = T;
  return true;
}

}  // namespace

bool PreferFourier(int width, int height, int decimation, int nx, int ny) {
  const double samples =
      static_cast<double>(Samples(width, decimation)) * Samples(height, decimation);
  if (samples < 64) return false;
  const Tiling t = ChooseTiling(width, height, nx, ny);
  if (t.size == 0) return false;
  // A direct sample costs this many of the tiling's cost units: measured on
  // a 64 x 64 pattern over 1280 x 1024, decimation 3 (direct sums in
  // 16-float registers 51 ms, tiles 25 ms).
  constexpr double kDirectSampleCost = 0.5;
  return t.cost < kDirectSampleCost * samples * nx * ny;
}

int ScoreThroughFourier(const FourierSearch& s) {
  Shared sh;
  sh.s = &s;
  sh.tiling = ChooseTiling(s.width, s.height, s.nx, s.ny);
  if (sh.tiling.size == 0) return NXR_INVALID_PARAMETER;
  sh.plan = fft::PlanFor(sh.tiling.size);
  if (!sh.plan) return NXR_OUT_OF_MEMORY;
  const int T = sh.tiling.size, d = s.decimation;
  const std::size_t points = static_cast<std::size_t>(T) * T;
  sh.samplesAcross = Samples(s.width, d);
  sh.samplesUp = Samples(s.height, d);
  sh.samples = sh.samplesAcross * sh.samplesUp;

  if (!SpectrumCurrent(s, T, *s.spectrum) && !MakeSpectrum(s, *sh.plan, T, s.spectrum))
    return NXR_OUT_OF_MEMORY;
  sh.spectrum = s.spectrum;
  sh.roundingScale = kRoundingFactor * std::ldexp(1.0, -24) *
                     std::sqrt(std::log2(static_cast<double>(points))) *
                     std::sqrt(sh.spectrum->weightSquares);

  std::atomic<int> status{NXR_OK};
  // The bands outnumber the threads; their work areas (megabytes each) are
  // handed on from band to band, and kept for the next search, rather than
  // made anew, so no more are made than ever ran at once.
  FourierWorkShelf& shelf = *s.work;
  try {
    std::lock_guard<std::mutex> lock(shelf.lock);
    shelf.works.reserve(nxr::kMostRowBands);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  nxr::ForEachRowBand(sh.tiling.pairs, 1, [&](int first, int end) {
    std::unique_ptr<FourierWork> w;
    {
      std::lock_guard<std::mutex> lock(shelf.lock);
      if (!shelf.works.empty()) {
        w = std::move(shelf.works.back());
        shelf.works.pop_back();
      }
    }
    if (!w) w.reset(new (std::nothrow) FourierWork);
    if (!w || ((w->t != T || w->d != d) && !w->Allocate(T, d))) {
      status.store(NXR_OUT_OF_MEMORY);
      return;
    }
    for (int pair = first; pair < end; ++pair) {
      if (status.load() != NXR_OK) break;
      if (nxr::TerminateRequested()) {
        status.store(NXR_PATTERN_ABORTED);
        break;
      }
      ScorePair(sh, pair, *w);
    }
    std::lock_guard<std::mutex> lock(shelf.lock);
    shelf.works.push_back(std::move(w));
  });
  return status.load();
}

}  // namespace nxr::pattern
