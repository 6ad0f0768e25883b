/*
 * Checks the library's Fourier transforms against sums worked out directly in double precision.
 * Dft is the reference, and Interleave turns its complex values into the real, imaginary float
 * pairs that the one-dimensional calls use. The plane transform takes separate real and imaginary
 * arrays instead, along with plans and scratch space from the caller. Neither direction divides by
 * the length, so a round trip grows by n. The remaining tests cover the one-sided power spectrum,
 * filtering by a response given as points, and refused input that has to leave the data as it was.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "nxr/fft.h"
#include "nxr/numerics/fft_plan.h"
#include "numerics_fixture.h"

namespace {

using Fft = InitializedLibrary;
using Complex = std::complex<double>;

// Direct transform with exp(sign * 2 pi i j k / n), for comparison.
std::vector<Complex> Dft(const std::vector<Complex>& x, int sign) {
  const int n = static_cast<int>(x.size());
  std::vector<Complex> out(n);
  // The elements of out start at zero. The angle is multiplied from left to right and becomes a
  // double at M_PI, so j * k is never formed as an int. The work grows with n squared, about four
  // million terms for the longest length used here, 2048.
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j) out[k] += x[j] * std::polar(1.0, sign * 2 * M_PI * j * k / n);
  return out;
}

std::vector<float> Interleave(const std::vector<Complex>& x) {
  std::vector<float> out;
  for (const Complex& c : x) {
    out.push_back(static_cast<float>(c.real()));
    out.push_back(static_cast<float>(c.imag()));
  }
  return out;
}

TEST_F(Fft, UnusableLengthsLeaveTheDataAlone) {
  for (int n : {0, 1, 3, 6}) {
    // Twelve floats hold six complex values, enough for the largest n in the list.
    std::vector<float> data(12, 1.5f);
    EXPECT_EQ(NXR_FFT_Complex(data.data(), n, 0), NXR_FFT_BAD_LENGTH) << n;
    // The spectrum is directed back into the input, so anything written despite the refusal would
    // show in the check below.
    EXPECT_EQ(NXR_FFT_ComputePowerSpectrum(data.data(), n, data.data()), NXR_FFT_BAD_LENGTH) << n;
    for (float v : data) ASSERT_EQ(v, 1.5f);
  }
  float one = 1.0f;
  const NXR_POINT_2Df flat[] = {{0, 1}, {1, 1}};
  EXPECT_EQ(NXR_FFT_ConvolveRealDataWithFrequencyFunction(&one, 1, flat, 2), NXR_FFT_BAD_LENGTH);
}

TEST_F(Fft, ImpulseTransformsToOnes) {
  // A single 1 at index 0 meets the factor exp(0) = 1 in every bin, so all four outputs are 1 +
  // 0i. An impulse anywhere else would give turning phases.
  std::vector<float> data = {1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(NXR_FFT_Complex(data.data(), 4, 0), NXR_OK);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(data[2 * k], 1.0f, 1e-6f);
    EXPECT_NEAR(data[2 * k + 1], 0.0f, 1e-6f);
  }
}

TEST_F(Fft, MatchesTheDirectTransformInBothDirections) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int n : {2, 8, 64}) {
    std::vector<Complex> x(n);
    for (Complex& c : x) c = {value(random), value(random)};
    for (int inverse : {0, 1}) {
      std::vector<float> data = Interleave(x);
      ASSERT_EQ(NXR_FFT_Complex(data.data(), n, inverse), NXR_OK);
      // The forward transform (inverse = 0) uses the positive exponent and the inverse the
      // negative one. Many other libraries do it the other way round, so the sign matters when
      // comparing with them.
      const std::vector<float> expected = Interleave(Dft(x, inverse ? -1 : 1));
      for (int i = 0; i < 2 * n; ++i) ASSERT_NEAR(data[i], expected[i], 1e-4f) << n << " " << i;
    }
  }
}

// Lengths whose passes are all radix 4, and odd powers of two that close
// with a radix-2 pass; long enough for every vector width of the passes.
TEST_F(Fft, LongTransformsAgreeWithTheDirectSumInDouble) {
  std::mt19937 random(12);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int n : {4, 32, 256, 1024, 2048}) {
    std::vector<Complex> x(n);
    for (Complex& c : x) c = {value(random), value(random)};
    for (int inverse : {0, 1}) {
      std::vector<float> data = Interleave(x);
      ASSERT_EQ(NXR_FFT_Complex(data.data(), n, inverse), NXR_OK);
      const std::vector<Complex> expected = Dft(x, inverse ? -1 : 1);
      // Rounding grows with log n times the root-mean-square input (~0.8).
      const double tolerance = 1e-6 * std::sqrt(static_cast<double>(n)) * std::log2(n);
      for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(data[2 * k], expected[k].real(), tolerance) << n << " " << k;
        ASSERT_NEAR(data[2 * k + 1], expected[k].imag(), tolerance) << n << " " << k;
      }
    }
  }
}

// The 2-D engine under the pattern search: rows of fewer points than a
// block, square and oblong planes, both signs, against the separable sum.
TEST_F(Fft, PlaneTransformsAgreeWithTheDirectSumInDouble) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  const struct {
    int rows, cols;
  } shapes[] = {{8, 32}, {64, 64}, {32, 128}, {128, 16}};
  for (const auto& shape : shapes) {
    const int rows = shape.rows, cols = shape.cols;
    std::vector<Complex> x(static_cast<std::size_t>(rows) * cols);
    for (Complex& c : x) c = {value(random), value(random)};
    for (int sign : {-1, 1}) {
      // The transform overwrites re and im, so x keeps the input for the direct sum.
      std::vector<float> re(x.size()), im(x.size());
      for (std::size_t k = 0; k < x.size(); ++k) {
        re[k] = static_cast<float>(x[k].real());
        im[k] = static_cast<float>(x[k].imag());
      }
      // A row has cols points and a column has rows points, so each plan takes the other
      // dimension's count. On the oblong shapes a mix-up would give wrong lengths; on 64 x 64 it
      // would go unnoticed.
      const nxr::fft::Plan* rowPlan = nxr::fft::PlanFor(cols);
      const nxr::fft::Plan* colPlan = nxr::fft::PlanFor(rows);
      ASSERT_TRUE(rowPlan && colPlan);
      // The caller owns the scratch space, and its size depends on both dimensions.
      std::vector<float> scratch(nxr::fft::Transform2DScratch(rows, cols));
      nxr::fft::Transform2D(*rowPlan, *colPlan, re.data(), im.data(), sign, scratch.data());
      // Rows, then columns, by the direct sum.
      std::vector<Complex> y(x.size());
      for (int r = 0; r < rows; ++r) {
        const std::vector<Complex> row(x.begin() + r * cols, x.begin() + (r + 1) * cols);
        const std::vector<Complex> t = Dft(row, sign);
        std::copy(t.begin(), t.end(), y.begin() + r * cols);
      }
      for (int c = 0; c < cols; ++c) {
        std::vector<Complex> column(rows);
        // Points of one column lie cols entries apart in the row-by-row layout. They are taken
        // from y, which already holds the transformed rows.
        for (int r = 0; r < rows; ++r) column[r] = y[static_cast<std::size_t>(r) * cols + c];
        const std::vector<Complex> t = Dft(column, sign);
        for (int r = 0; r < rows; ++r) y[static_cast<std::size_t>(r) * cols + c] = t[r];
      }
      // Each output sums all rows * cols inputs, so the size of the whole plane takes the place of
      // n: for 64 x 64 the limit is 1e-6 * 64 * 12, about 7.7e-4.
      const double tolerance = 1e-6 * std::sqrt(static_cast<double>(x.size())) * std::log2(x.size());
      for (std::size_t k = 0; k < x.size(); ++k) {
        ASSERT_NEAR(re[k], y[k].real(), tolerance) << rows << "x" << cols << " " << k;
        ASSERT_NEAR(im[k], y[k].imag(), tolerance) << rows << "x" << cols << " " << k;
      }
    }
  }
}

TEST_F(Fft, UnplannableLengthsHaveNoPlan) {
  for (int n : {0, 1, 3, 6, -4}) EXPECT_EQ(nxr::fft::PlanFor(n), nullptr) << n;
  ASSERT_NE(nxr::fft::PlanFor(8), nullptr);
  // Asking twice for one length returns the same pointer, so callers share a plan.
  EXPECT_EQ(nxr::fft::PlanFor(8), nxr::fft::PlanFor(8));
  EXPECT_EQ(nxr::fft::PlanLength(*nxr::fft::PlanFor(8)), 8);
}

TEST_F(Fft, ForwardThenInverseScalesByN) {
  std::vector<float> data(2 * 16), original;
  // Gives small whole numbers from -2 to 2 in a scrambled order, for example 0 - 2 = -2 for i = 0
  // and 2 - 2 = 0 for i = 1.
  for (int i = 0; i < 32; ++i) data[i] = static_cast<float>((i * 7) % 5) - 2.0f;
  original = data;
  ASSERT_EQ(NXR_FFT_Complex(data.data(), 16, 0), NXR_OK);
  ASSERT_EQ(NXR_FFT_Complex(data.data(), 16, 1), NXR_OK);
  // Neither call divides by the length, so a caller who wants the input back has to divide by 16.
  for (int i = 0; i < 32; ++i) EXPECT_NEAR(data[i], 16 * original[i], 1e-4f);
}

TEST_F(Fft, PowerSpectrum) {
  // A real sequence of 8 has 8 / 2 + 1 = 5 one-sided bins. They start at -1, a value no power can
  // have, so a bin left unwritten fails.
  std::vector<float> ones(8, 1.0f), spectrum(5, -1.0f);
  ASSERT_EQ(NXR_FFT_ComputePowerSpectrum(ones.data(), 8, spectrum.data()), NXR_OK);
  // The eight ones add up to 8, and 8 squared is 64. Bin 0 has no mirror image, so it is not
  // doubled as bin 1 is below.
  EXPECT_NEAR(spectrum[0], 64.0f, 1e-4f);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(spectrum[k], 0.0f, 1e-4f);

  // A cosine at bin 1 of amplitude 1: |X[1]| = n/2, doubled for the
  // one-sided spectrum.
  std::vector<float> wave(8);
  for (int j = 0; j < 8; ++j) wave[j] = static_cast<float>(std::cos(2 * M_PI * j / 8));
  ASSERT_EQ(NXR_FFT_ComputePowerSpectrum(wave.data(), 8, spectrum.data()), NXR_OK);
  EXPECT_NEAR(spectrum[1], 32.0f, 1e-4f);
  EXPECT_NEAR(spectrum[0], 0.0f, 1e-4f);
  EXPECT_NEAR(spectrum[2], 0.0f, 1e-4f);
}

TEST_F(Fft, FlatResponsesPassOrBlockEverything) {
  const std::vector<float> input = {3, -1, 4, 1, -5, 9, 2};
  // Each point pairs a frequency with a gain. The frequency runs from 0 to 1, where 1 is half the
  // sampling rate.
  const NXR_POINT_2Df pass[] = {{0, 1}, {1, 1}};
  const NXR_POINT_2Df block[] = {{0, 0}, {0.5f, 0}, {1, 0}};
  std::vector<float> data = input;
  ASSERT_EQ(NXR_FFT_ConvolveRealDataWithFrequencyFunction(data.data(), 7, pass, 2), NXR_OK);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(data[i], input[i], 1e-5f);
  // Filters the output of the first call, which still equals the input, so the zeros must come
  // from the blocking response and not from empty data.
  ASSERT_EQ(NXR_FFT_ConvolveRealDataWithFrequencyFunction(data.data(), 7, block, 3), NXR_OK);
  for (float v : data) EXPECT_NEAR(v, 0.0f, 1e-6f);
}

TEST_F(Fft, FilteringPadsSymmetricallyToAPowerOfTwo) {
  // Five values in a work length of 8: one zero before, two after. The
  // reference applies the same gains to the padded sequence directly.
  const std::vector<float> input = {1, 2, 3, 4, 5};
  const NXR_POINT_2Df lowPass[] = {{0, 1}, {1, 0}};
  std::vector<Complex> padded(8);
  // The 8 - 5 = 3 zeros are split as 3 / 2 = 1 in front and the other 2 behind, so input i sits at
  // index 1 + i.
  for (int i = 0; i < 5; ++i) padded[1 + i] = input[i];
  std::vector<Complex> spectrum = Dft(padded, 1);
  // Bins k and 8 - k hold the same frequency with opposite signs and need the same gain for the
  // output to stay real. Bins 1 and 7 get 1 - 1/4 = 0.75, and bin 4, the highest frequency, gets
  // 0.
  for (int k = 0; k < 8; ++k) spectrum[k] *= 1.0 - std::min(k, 8 - k) / 4.0;
  const std::vector<Complex> expected = Dft(spectrum, -1);

  std::vector<float> data = input;
  ASSERT_EQ(NXR_FFT_ConvolveRealDataWithFrequencyFunction(data.data(), 5, lowPass, 2), NXR_OK);
  // The reference inverse is unscaled and is divided by 8 here, whereas the library's filter has
  // already done its own scaling. The offset of 1 skips the zero in front.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(data[i], expected[1 + i].real() / 8, 1e-5f) << i;
}

TEST_F(Fft, InvalidResponsePointsLeaveTheSequence) {
  const NXR_POINT_2Df notFromZero[] = {{0.1f, 1}, {1, 1}};
  const NXR_POINT_2Df notToOne[] = {{0, 1}, {0.9f, 1}};
  // The frequency 0.5 appears twice: the points have to increase strictly, so a vertical step is
  // refused.
  const NXR_POINT_2Df notIncreasing[] = {{0, 1}, {0.5f, 1}, {0.5f, 0}, {1, 1}};
  struct Case {
    const NXR_POINT_2Df* points;
    int count;
    int status;
  };
  // The last entry is wrong in two ways, with a single point that also does not start at 0. It
  // reports the bad length, so the count is judged before the points.
  const Case cases[] = {{notFromZero, 2, NXR_INVALID_PARAMETER},
                        {notToOne, 2, NXR_INVALID_PARAMETER},
                        {notIncreasing, 4, NXR_INVALID_PARAMETER},
                        {nullptr, 2, NXR_INVALID_PARAMETER},
                        {notFromZero, 1, NXR_FFT_BAD_LENGTH}};
  for (const Case& c : cases) {
    std::vector<float> data = {1, 2, 3, 4};
    EXPECT_EQ(NXR_FFT_ConvolveRealDataWithFrequencyFunction(data.data(), 4, c.points, c.count), c.status);
    EXPECT_EQ(data, (std::vector<float>{1, 2, 3, 4}));
  }
}

}  // namespace
