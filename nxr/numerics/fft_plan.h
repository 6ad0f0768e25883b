// Fast Fourier transforms of power-of-two lengths on split complex data (the
// real parts in one array, the imaginary parts in another), the engine under
// the exported FFT and the pattern search's correlations.
//
// A transform may be batched: `batch` independent sequences stored so that
// point k of sequence b sits at k * batch + b. The columns of a plane whose
// rows are `batch` floats wide are such a batch, so the column transforms of
// a 2-D transform run across whole rows at once, in vector registers.
#pragma once

#include <cstddef>

namespace nxr::fft {

// The twiddle factors of one length, built once and kept for the library's
// life; nullptr when n is not a power of two in [2, 2^30] or memory runs out.
struct Plan;
const Plan* PlanFor(int n);
int PlanLength(const Plan& plan);

// Transforms in place: X[k] = sum over j of x[j] * exp(sign * 2 pi i j k / n),
// sign +1 or -1, no scaling. workRe and workIm hold n * batch floats each.
void Transform(const Plan& plan, float* re, float* im, float* workRe, float* workIm,
               std::size_t batch, int sign);

// out (cols x rows) = in (rows x cols) transposed; the two must not overlap.
void Transpose(const float* in, float* out, int rows, int cols);

// 2-D transform in place of a rows x cols plane, rowPlan of length cols and
// colPlan of length rows, with the sign and scaling of Transform. The rows
// and then the columns are transformed in blocks of a few at a time copied
// into scratch, so that each block's transforms work in the cache and
// across the block in vector registers; scratch holds
// Transform2DScratch(rows, cols) floats.
std::size_t Transform2DScratch(int rows, int cols);
void Transform2D(const Plan& rowPlan, const Plan& colPlan, float* re, float* im, int sign,
                 float* scratch);

}  // namespace nxr::fft
