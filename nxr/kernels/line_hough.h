// The line-Hough voting core shared by the measurement family's line and
// trace-width gauges and the image-processing line finder: an accumulator
// of straight lines in normal form over one region. Choosing which samples
// vote stays with each family. One accumulator belongs to one call.
#pragma once

#include <vector>

#include "nxr/core/allocation.h"
#include "nxr/measurement.h"
#include "nxr/types.h"

namespace nxr {

class LineHough {
 public:
  // Angles -pi/2 + k pi / angleCount for k = 0 .. angleCount - 1; distances
  // from -D to D, D the region's diagonal, in distancesPerPixel * floor(D)
  // rows. The region is in grid rows, both edges included. Status 0, or 5
  // when memory runs out.
  int Build(const ROI& region, int angleCount, int distancesPerPixel);

  // One vote per angle for the sample at (x, y), grid coordinates inside
  // the region.
  void Vote(int x, int y);

  int Votes(int row, int angle) const {
    return votes_[static_cast<std::size_t>(angle) * rows_ + row];
  }
  // The first strongest cell, angles before distance rows; (0, 0) without
  // votes.
  void Peak(int* row, int* angle) const;
  // The strongest row of an angle outside [centre - halfWidth, centre +
  // halfWidth]; the centre itself when no row outside has votes.
  int SecondPeak(int centre, int angle, int halfWidth) const;
  // The line of a cell, moved from the region's corner to the image origin.
  NormalFormLine Line(int row, int angle) const;

 private:
  float Theta(int angle) const;

  ROI region_{};
  int angles_ = 0;
  int rows_ = 0;
  float rowMin_ = 0.0f, rowStep_ = 0.0f;
  ZeroedArray<int> votes_;  // angle k holds rows 0 .. rows_ - 1
  std::vector<float> sines_, cosines_;
  std::vector<int> binOfAngle_;  // one sample's rows, before they are counted
};

}  // namespace nxr
