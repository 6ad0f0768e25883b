// One-dimensional spectral routines in single precision: the in-place
// complex FFT, the power spectrum of a real sequence and the filtering of a
// real sequence by a piecewise-linear frequency response.
#pragma once

#include "nxr/types.h"

enum NxrFftStatus : int {
  NXR_FFT_BAD_LENGTH = 2600,  // below 2, or not a power of two where one is needed
};

// data: n complex points as 2n interleaved floats (real, imaginary). The
// forward transform (inverse == 0) uses exp(+2 pi i j k / n), the inverse
// exp(-...); neither scales, so forward then inverse multiplies by n.
NXR_API int NXR_FFT_Complex(float* data, int n, int inverse);
// spectrum: n/2 + 1 floats; P[0] and P[n/2] are |X|^2, the others 2 |X|^2.
NXR_API int NXR_FFT_ComputePowerSpectrum(const float* data, int n, float* spectrum);
// Filters n real values in place by the gains of the response points (x from
// 0 to 1 = half the sampling rate, strictly increasing). The sequence is
// padded with zeros on both sides to the next power of two.
NXR_API int NXR_FFT_ConvolveRealDataWithFrequencyFunction(float* data, int n,
                                                          const NXR_POINT_2Df* response,
                                                          int count);
