// The derivative-of-Gaussian kernel tables of the kernel gradient: built
// once when the library initialises, released when it shuts down, read-only
// in between.
#pragma once

namespace nxr {

// Size and spread of the kernel tables; fixed.
constexpr int kGradientKernelSize = 3;
constexpr float kGradientKernelSpread = 0.25f;
// Border width of every gradient operator.
constexpr int kGradientHalfWidth = (kGradientKernelSize - 1) / 2;

struct DerivativeKernelTables {
  float** y;           // derivative along rows (y), [r][c] at offsets (r - hw, c - hw)
  float** x;           // derivative along columns (x)
  float** yStretched;  // the same sampled 1/cos(45 degrees) further apart
  float** xStretched;
};

// Allocates and fills the four tables; 5 as soon as one cannot be made (the
// tables made before it stay). Registered with the library's initialisation.
int BuildDerivativeKernels();
// Releases the tables; the library must still count as initialised.
void ReleaseDerivativeKernels();

// The tables, or null while any of them is missing.
const DerivativeKernelTables* DerivativeKernels();

}  // namespace nxr
