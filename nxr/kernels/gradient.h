// The four gradient operators on a float plane. Each clears its output
// planes, then fills the interior of the ROI (the ring of kGradientHalfWidth
// inside the ROI and everything outside stay 0). Planes are w x h floats,
// sample (x, y) at x + y * w, y an internal row.
#pragma once

#include <cstdint>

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
// Whether the code names one of the Sobel operators (0, 2 or 3).
constexpr bool IsSobelOperator(int edgeOperator) {
  return edgeOperator == 0 || edgeOperator == 2 || edgeOperator == 3;
}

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

 private:
  int operator_ = 0;
  const DerivativeKernelTables* tables_ = nullptr;
  KernelCoefficients coefficients_{};
  bool zeroMiddles_ = false;
};

// The largest of each block of kGradientBlockColumns samples of a row of
// `width` samples, none of them NaN, into out[0 .. GradientBlocksPerRow(width) - 1].
void GradientRowBlockMaxima(const float* row, int width, float* out);

// Bounds of the Sobel operators' block maxima for a search that only needs
// to know which blocks may hold a strong edge: the grey values (each in
// 0 .. 255) rounded to steps of 1 / kQuantisedGreyScale, and the operator
// taken exactly in integers over them. The float magnitude over the grey
// values then lies within SobelQuantisedSlack(op) of the integer one over
// kQuantisedGreyScale, for every pixel and so for every block's maximum.
constexpr int kQuantisedGreyScale = 32;

// out[x] = grey[x] x kQuantisedGreyScale rounded to the nearest integer
// (ties to even), x in 0 .. width - 1.
void QuantiseGreyRow(const float* grey, int width, std::int16_t* out);

// The largest integer magnitude of the Sobel operator (0 both components,
// 2 horizontal, 3 vertical) over quantised rows, for each block of
// kGradientBlockColumns columns of the interior row mid whose neighbours are
// down and up, its first and last columns taken as 0, into
// out[0 .. GradientBlocksPerRow(width) - 1]. Every sum fits 16 bits: a
// component is at most 4 x 255 x kQuantisedGreyScale.
void SobelQuantisedBlockMaxima(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                               const std::int16_t* up, int width, std::uint16_t* out);
// The plain loop and the AVX2 and AVX-512 (BW) kernels that
// SobelQuantisedBlockMaxima picks on processors with them, exposed for the
// test that compares them.
void SobelQuantisedBlockMaximaPlain(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                                    const std::int16_t* up, int width, std::uint16_t* out);
void SobelQuantisedBlockMaximaAvx2(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                                   const std::int16_t* up, int width, std::uint16_t* out);
void SobelQuantisedBlockMaximaAvx512(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                                     const std::int16_t* up, int width, std::uint16_t* out);

// How far the float Sobel magnitude of grey values in 0 .. 255 lies at most
// from the integer one over their quantised values, divided by
// kQuantisedGreyScale. Each grey value is within 1 / (2 kQuantisedGreyScale)
// of its quantised one and each component weighs eight of them at most,
// so a component moves by 1/8 at most; the float sums, below 2048, round
// off less than 2^-11 more. Hence 1/8 + 1/64 a component.
float SobelQuantisedSlack(int edgeOperator);

}  // namespace nxr
