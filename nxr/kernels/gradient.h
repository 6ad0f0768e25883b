// The four gradient operators on a float plane. Each clears its output
// planes, then fills the interior of the ROI (the ring of kGradientHalfWidth
// inside the ROI and everything outside stay 0). Planes are w x h floats,
// sample (x, y) at x + y * w, y an internal row.
#pragma once

#include "nxr/types.h"

namespace nxr {

// Columns of the blocks whose largest magnitudes a gradient can give.
constexpr int kGradientBlockColumns = 64;

// Outputs of one call: direction only with wantDirection 1, components only
// with wantComponents 1 (their pointers may be null otherwise). With
// blockMaxima, also the largest magnitude of each block of
// kGradientBlockColumns columns of every row (block b of row y, from column
// b x kGradientBlockColumns, at y x GradientBlocksPerRow(w) + b): what a
// search for strong edges needs to pass over flat areas, taken while the
// row is still at hand.
struct GradientPlanes {
  float* magnitude;
  float* direction;
  float* yComponent;
  float* xComponent;
  int wantDirection;
  int wantComponents;
  float* blockMaxima = nullptr;
};

inline int GradientBlocksPerRow(int width) {
  return (width + kGradientBlockColumns - 1) / kGradientBlockColumns;
}

// angleRange 1 wraps directions into [0, pi), any other value into [0, 2 pi).
// Status 0, 1 not initialised, 20 null image, 5 kernel tables missing.
int ComputeSobelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                         const float* input, int angleRange);
int ComputeKernelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                          const float* input, int angleRange);
int ComputeHorizontalSobelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                                   const float* input, int angleRange);
int ComputeVerticalSobelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                                 const float* input, int angleRange);

// Operator by code: 0 Sobel, 2 horizontal, 3 vertical, anything else the
// kernel gradient.
int ComputeGradient(int edgeOperator, const ImageBuffer* image, ROI roi,
                    const GradientPlanes& out, const float* input, int angleRange);

}  // namespace nxr
