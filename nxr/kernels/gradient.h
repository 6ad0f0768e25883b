// The four gradient operators on a float plane. Each clears its output
// planes, then fills the interior of the ROI (the ring of kGradientHalfWidth
// inside the ROI and everything outside stay 0). Planes are w x h floats,
// sample (x, y) at x + y * w, y an internal row.
#pragma once

#include "nxr/kernels/kernels.h"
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

// The kernel gradient's four tables copied out of their row pointers:
// [table][r][c], tables y, x, y stretched, x stretched.
struct KernelCoefficients {
  float c[4][kGradientKernelSize][kGradientKernelSize];
};

// The magnitude alone of one interior row, the values ComputeGradient
// writes there, for a caller that keeps only the input rows it needs: the
// input rows down (i - 1), mid (i) and up (i + 1), columns first .. last
// (each at least one from either end of the rows), into out[first .. last].
class GradientMagnitudeRows {
 public:
  // Operator by code as for ComputeGradient. Status 0, or 5 when the
  // kernel tables are missing.
  int Prepare(int edgeOperator);
  void Row(const float* down, const float* mid, const float* up, float* out, int first, int last) const;
  // The largest magnitude of each block of kGradientBlockColumns columns of
  // the interior row whose neighbours are down and up, its first and last
  // columns taken as 0: what GradientRowBlockMaxima gives of the row of
  // `width` samples that Row makes, the Sobel operators' without storing it.
  void BlockMaxima(const float* down, const float* mid, const float* up, int width, float* out) const;

 private:
  int operator_ = 0;
  const DerivativeKernelTables* tables_ = nullptr;
  KernelCoefficients coefficients_{};
  bool zeroMiddles_ = false;
};

// The largest of each block of kGradientBlockColumns samples of a row of
// `width` samples, none of them NaN, into out[0 .. GradientBlocksPerRow(width) - 1].
void GradientRowBlockMaxima(const float* row, int width, float* out);

}  // namespace nxr
