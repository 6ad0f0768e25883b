// Stockham transforms: radix-4 passes (one radix-2 pass closes an odd power
// of two) that read one buffer and write the other, so the output comes out
// in natural order with no bit-reversal pass. A pass over sub-length L with
// s = n / L interleaved sub-sequences combines the points p, p + L/4,
// p + L/2 and p + 3L/4 of each and writes them to 4p .. 4p + 3; the s
// sub-sequences (times the batch) are contiguous, so the inner loop runs
// over them in vector registers. Twiddles are computed in double once per
// length and stored per pass in the order the pass reads them.
#include "nxr/numerics/fft_plan.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "nxr/core/dispatch.h"

// The wide vectors below live in always-inlined helpers and never cross a
// call, so the note that their passing differs between instruction sets
// does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace nxr::fft {

struct Plan {
  int n = 0;
  // Per radix-4 pass, from sub-length n down: six arrays of L/4 floats,
  // cos and sin of 2 pi p r / L for r = 1, 2, 3.
  std::vector<float> twiddles;
};

namespace {

constexpr int kLongestLog2 = 30;

std::unique_ptr<Plan> BuildPlan(int n) {
  auto plan = std::make_unique<Plan>();
  plan->n = n;
  std::size_t total = 0;
  for (int length = n; length >= 4; length /= 4) total += 6 * static_cast<std::size_t>(length / 4);
  plan->twiddles.resize(total);
  float* w = plan->twiddles.data();
  for (int length = n; length >= 4; length /= 4) {
    const int m = length / 4;
    for (int r = 1; r <= 3; ++r) {
      float* c = w + static_cast<std::size_t>(2 * (r - 1)) * m;
      float* s = c + m;
      for (int p = 0; p < m; ++p) {
        // p * r < length, so the angle is reduced exactly before the sine.
        const double angle = 2.0 * M_PI * static_cast<double>(p * r) / static_cast<double>(length);
        c[p] = static_cast<float>(std::cos(angle));
        s[p] = static_cast<float>(std::sin(angle));
      }
    }
    w += 6 * static_cast<std::size_t>(m);
  }
  return plan;
}

// Sixteen floats: one AVX-512 register, two AVX2 or four SSE ones in the
// other clones. Every operation is per lane, so all clones give the same bits.
typedef float Lanes __attribute__((vector_size(64)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);

// The radix-4 butterfly on the points a, a + step, a + 2 step, a + 3 step
// (T a float or a vector of them), written to y, y + out, y + 2 out, y + 3 out
// with the twiddles w1, w2, w3 (cosine, signed sine).
template <int Sign, typename T>
[[gnu::always_inline]] inline void Butterfly4(const float* ar, const float* ai, std::size_t step,
                                              float* yr, float* yi, std::size_t out, float w1c,
                                              float w1s, float w2c, float w2s, float w3c,
                                              float w3s) {
  const T a_r = LoadLanes<T>(ar), a_i = LoadLanes<T>(ai);
  const T b_r = LoadLanes<T>(ar + step), b_i = LoadLanes<T>(ai + step);
  const T c_r = LoadLanes<T>(ar + 2 * step), c_i = LoadLanes<T>(ai + 2 * step);
  const T d_r = LoadLanes<T>(ar + 3 * step), d_i = LoadLanes<T>(ai + 3 * step);
  const T t0r = a_r + c_r, t0i = a_i + c_i, t1r = a_r - c_r, t1i = a_i - c_i;
  const T t2r = b_r + d_r, t2i = b_i + d_i, t3r = b_r - d_r, t3i = b_i - d_i;
  // Sign i (b - d).
  const T ur = Sign > 0 ? -t3i : t3i, ui = Sign > 0 ? t3r : -t3r;
  const T z1r = t1r + ur, z1i = t1i + ui, z2r = t0r - t2r, z2i = t0i - t2i;
  const T z3r = t1r - ur, z3i = t1i - ui;
  StoreLanes(yr, t0r + t2r);
  StoreLanes(yi, t0i + t2i);
  StoreLanes(yr + out, z1r * w1c - z1i * w1s);
  StoreLanes(yi + out, z1r * w1s + z1i * w1c);
  StoreLanes(yr + 2 * out, z2r * w2c - z2i * w2s);
  StoreLanes(yi + 2 * out, z2r * w2s + z2i * w2c);
  StoreLanes(yr + 3 * out, z3r * w3c - z3i * w3s);
  StoreLanes(yi + 3 * out, z3r * w3s + z3i * w3c);
}

// One radix-4 pass: m = L / 4 groups, q points per sub-sequence block.
// Sign is the exponent's sign; the twiddle for it is cos + i Sign sin.
template <int Sign>
[[gnu::always_inline]] inline void Radix4(const float* __restrict xr, const float* __restrict xi,
                                          float* __restrict yr, float* __restrict yi,
                                          std::size_t m, std::size_t q,
                                          const float* __restrict w) {
  const float* c1 = w;
  const float* s1 = w + m;
  const float* c2 = w + 2 * m;
  const float* s2 = w + 3 * m;
  const float* c3 = w + 4 * m;
  const float* s3 = w + 5 * m;
  if (q == 1) {
    // The first pass of a single sequence: the loop runs over the groups,
    // which read contiguous points and twiddles.
    for (std::size_t p = 0; p < m; ++p) {
      const float ar = xr[p], ai = xi[p], br = xr[p + m], bi = xi[p + m];
      const float cr = xr[p + 2 * m], ci = xi[p + 2 * m], dr = xr[p + 3 * m], di = xi[p + 3 * m];
      const float t0r = ar + cr, t0i = ai + ci, t1r = ar - cr, t1i = ai - ci;
      const float t2r = br + dr, t2i = bi + di, t3r = br - dr, t3i = bi - di;
      const float ur = -Sign * t3i, ui = Sign * t3r;
      const float z1r = t1r + ur, z1i = t1i + ui, z2r = t0r - t2r, z2i = t0i - t2i;
      const float z3r = t1r - ur, z3i = t1i - ui;
      const float w1s = Sign * s1[p], w2s = Sign * s2[p], w3s = Sign * s3[p];
      yr[4 * p] = t0r + t2r;
      yi[4 * p] = t0i + t2i;
      yr[4 * p + 1] = z1r * c1[p] - z1i * w1s;
      yi[4 * p + 1] = z1r * w1s + z1i * c1[p];
      yr[4 * p + 2] = z2r * c2[p] - z2i * w2s;
      yi[4 * p + 2] = z2r * w2s + z2i * c2[p];
      yr[4 * p + 3] = z3r * c3[p] - z3i * w3s;
      yi[4 * p + 3] = z3r * w3s + z3i * c3[p];
    }
    return;
  }
  for (std::size_t p = 0; p < m; ++p) {
    const float w1c = c1[p], w1s = Sign * s1[p], w2c = c2[p], w2s = Sign * s2[p];
    const float w3c = c3[p], w3s = Sign * s3[p];
    const float* ar = xr + p * q;
    const float* ai = xi + p * q;
    float* y0r = yr + 4 * p * q;
    float* y0i = yi + 4 * p * q;
    const std::size_t mq = m * q;
    std::size_t k = 0;
    for (; k + kLanes <= q; k += kLanes)
      Butterfly4<Sign, Lanes>(ar + k, ai + k, mq, y0r + k, y0i + k, q, w1c, w1s, w2c, w2s, w3c, w3s);
    for (; k < q; ++k)
      Butterfly4<Sign, float>(ar + k, ai + k, mq, y0r + k, y0i + k, q, w1c, w1s, w2c, w2s, w3c, w3s);
  }
}

// The closing radix-2 pass of an odd power of two: sub-length 2, no twiddle.
[[gnu::always_inline]] inline void Radix2(const float* __restrict xr, const float* __restrict xi,
                                          float* __restrict yr, float* __restrict yi,
                                          std::size_t q) {
  std::size_t k = 0;
  for (; k + kLanes <= q; k += kLanes) {
    const Lanes ar = LoadLanes<Lanes>(xr + k), ai = LoadLanes<Lanes>(xi + k);
    const Lanes br = LoadLanes<Lanes>(xr + k + q), bi = LoadLanes<Lanes>(xi + k + q);
    StoreLanes(yr + k, ar + br);
    StoreLanes(yi + k, ai + bi);
    StoreLanes(yr + k + q, ar - br);
    StoreLanes(yi + k + q, ai - bi);
  }
  for (; k < q; ++k) {
    const float ar = xr[k], ai = xi[k], br = xr[k + q], bi = xi[k + q];
    yr[k] = ar + br;
    yi[k] = ai + bi;
    yr[k + q] = ar - br;
    yi[k + q] = ai - bi;
  }
}

// Returns true when the result ended in the work buffers.
template <int Sign>
[[gnu::always_inline]] inline bool Passes(const Plan& plan, float* re, float* im, float* workRe,
                                          float* workIm, std::size_t batch) {
  float *xr = re, *xi = im, *yr = workRe, *yi = workIm;
  const float* w = plan.twiddles.data();
  std::size_t q = batch;
  int length = plan.n;
  for (; length >= 4; length /= 4) {
    const std::size_t m = static_cast<std::size_t>(length / 4);
    Radix4<Sign>(xr, xi, yr, yi, m, q, w);
    w += 6 * m;
    q *= 4;
    std::swap(xr, yr);
    std::swap(xi, yi);
  }
  if (length == 2) {
    Radix2(xr, xi, yr, yi, q);
    std::swap(xr, yr);
    std::swap(xi, yi);
  }
  return xr != re;
}

NXR_VECTOR_KERNEL(bool, ForwardPasses, (const Plan& plan, float* re, float* im, float* workRe, float* workIm,
                  std::size_t batch),
                  (plan, re, im, workRe, workIm, batch)) {
  return Passes<1>(plan, re, im, workRe, workIm, batch);
}

NXR_VECTOR_KERNEL(bool, BackwardPasses, (const Plan& plan, float* re, float* im, float* workRe, float* workIm,
                  std::size_t batch),
                  (plan, re, im, workRe, workIm, batch)) {
  return Passes<-1>(plan, re, im, workRe, workIm, batch);
}

}  // namespace

const Plan* PlanFor(int n) {
  if (n < 2 || (n & (n - 1)) != 0 || n > (1 << kLongestLog2)) return nullptr;
  static std::mutex lock;
  static std::array<std::unique_ptr<Plan>, kLongestLog2 + 1> plans;
  const int log2 = __builtin_ctz(static_cast<unsigned>(n));
  std::lock_guard<std::mutex> hold(lock);
  if (!plans[log2]) {
    try {
      plans[log2] = BuildPlan(n);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return plans[log2].get();
}

int PlanLength(const Plan& plan) { return plan.n; }

namespace {
// The passes of Transform; true when the result ended in the work buffers.
bool TransformPasses(const Plan& plan, float* re, float* im, float* workRe, float* workIm,
                     std::size_t batch, int sign) {
  return sign > 0 ? ForwardPasses(plan, re, im, workRe, workIm, batch)
                  : BackwardPasses(plan, re, im, workRe, workIm, batch);
}
}  // namespace

void Transform(const Plan& plan, float* re, float* im, float* workRe, float* workIm,
               std::size_t batch, int sign) {
  const bool inWork = TransformPasses(plan, re, im, workRe, workIm, batch, sign);
  if (inWork) {
    const std::size_t bytes = static_cast<std::size_t>(plan.n) * batch * sizeof(float);
    std::memcpy(re, workRe, bytes);
    std::memcpy(im, workIm, bytes);
  }
}

namespace {

typedef float Quad __attribute__((vector_size(16)));

// out (4 x 4, rows `outStride` apart) = in (4 x 4, rows `inStride` apart)
// transposed, in registers.
[[gnu::always_inline]] inline void Transpose4(const float* in, std::size_t inStride, float* out,
                                              std::size_t outStride) {
  const Quad a = LoadLanes<Quad>(in), b = LoadLanes<Quad>(in + inStride);
  const Quad c = LoadLanes<Quad>(in + 2 * inStride), d = LoadLanes<Quad>(in + 3 * inStride);
  const Quad ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
  const Quad ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Quad cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
  const Quad cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  StoreLanes(out, __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5));
  StoreLanes(out + outStride, __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7));
  StoreLanes(out + 2 * outStride, __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5));
  StoreLanes(out + 3 * outStride, __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7));
}

}  // namespace

NXR_VECTOR_KERNEL(void, Transpose, (const float* __restrict in, float* __restrict out, int rows, int cols),
                  (in, out, rows, cols)) {
  constexpr int kBlock = 16;
  const bool quads = rows % 4 == 0 && cols % 4 == 0;
  for (int r0 = 0; r0 < rows; r0 += kBlock) {
    const int r1 = r0 + kBlock < rows ? r0 + kBlock : rows;
    for (int c0 = 0; c0 < cols; c0 += kBlock) {
      const int c1 = c0 + kBlock < cols ? c0 + kBlock : cols;
      if (quads) {
        for (int c = c0; c < c1; c += 4)
          for (int r = r0; r < r1; r += 4)
            Transpose4(in + static_cast<std::size_t>(r) * cols + c, static_cast<std::size_t>(cols),
                       out + static_cast<std::size_t>(c) * rows + r, static_cast<std::size_t>(rows));
        continue;
      }
      for (int c = c0; c < c1; ++c)
        for (int r = r0; r < r1; ++r)
          out[static_cast<std::size_t>(c) * rows + r] = in[static_cast<std::size_t>(r) * cols + c];
    }
  }
}

namespace {
// Rows or columns per block: a cache line of floats, and at least one whole
// vector register in every pass.
constexpr int kBlock = 16;
}  // namespace

std::size_t Transform2DScratch(int rows, int cols) {
  return 4 * static_cast<std::size_t>(kBlock) * static_cast<std::size_t>(rows > cols ? rows : cols);
}

void Transform2D(const Plan& rowPlan, const Plan& colPlan, float* re, float* im, int sign,
                 float* scratch) {
  const int rows = colPlan.n, cols = rowPlan.n;
  const std::size_t longest = static_cast<std::size_t>(rows > cols ? rows : cols);
  float* bRe = scratch;
  float* bIm = bRe + kBlock * longest;
  float* wRe = bIm + kBlock * longest;
  float* wIm = wRe + kBlock * longest;
  // Rows: a block of rows transposed so that each row's points lie a block
  // apart, transformed as one batch, transposed back from whichever buffer
  // the passes ended in (an odd power of two ends in the work buffers).
  for (int r0 = 0; r0 < rows; r0 += kBlock) {
    const int b = rows - r0 < kBlock ? rows - r0 : kBlock;
    float* rowRe = re + static_cast<std::size_t>(r0) * cols;
    float* rowIm = im + static_cast<std::size_t>(r0) * cols;
    Transpose(rowRe, bRe, b, cols);
    Transpose(rowIm, bIm, b, cols);
    const bool inWork = TransformPasses(rowPlan, bRe, bIm, wRe, wIm, static_cast<std::size_t>(b), sign);
    Transpose(inWork ? wRe : bRe, rowRe, cols, b);
    Transpose(inWork ? wIm : bIm, rowIm, cols, b);
  }
  // Columns: a block of columns is already a batch once copied out. A whole
  // block's row is one cache line copied inline; a call to the library's
  // copy for each would cost more than the line.
  for (int c0 = 0; c0 < cols; c0 += kBlock) {
    const int b = cols - c0 < kBlock ? cols - c0 : kBlock;
    const std::size_t bytes = static_cast<std::size_t>(b) * sizeof(float);
    auto copy = [b, bytes](float* to, const float* from) {
      if (b == kBlock)
        std::memcpy(to, from, kBlock * sizeof(float));
      else
        std::memcpy(to, from, bytes);
    };
    for (int r = 0; r < rows; ++r) {
      copy(bRe + static_cast<std::size_t>(r) * b, re + static_cast<std::size_t>(r) * cols + c0);
      copy(bIm + static_cast<std::size_t>(r) * b, im + static_cast<std::size_t>(r) * cols + c0);
    }
    const bool inWork = TransformPasses(colPlan, bRe, bIm, wRe, wIm, static_cast<std::size_t>(b), sign);
    const float* outRe = inWork ? wRe : bRe;
    const float* outIm = inWork ? wIm : bIm;
    for (int r = 0; r < rows; ++r) {
      copy(re + static_cast<std::size_t>(r) * cols + c0, outRe + static_cast<std::size_t>(r) * b);
      copy(im + static_cast<std::size_t>(r) * cols + c0, outIm + static_cast<std::size_t>(r) * b);
    }
  }
}

}  // namespace nxr::fft
