// The line-Hough voting core shared by the measurement family's line and
// trace-width gauges and the image-processing line finder: an accumulator
// of straight lines in normal form over one region. Choosing which samples
// vote stays with each family. One accumulator belongs to one call.
//
// The samples are kept and counted one angle at a time into a single
// column of distance rows, so no table of every cell is ever held: the
// strongest cell is taken from each column once it is counted, over the
// rows its votes reached.
#pragma once

#include <cstddef>
#include <vector>

#include "nxr/measurement.h"
#include "nxr/types.h"

namespace nxr {

class LineHough {
 public:
  // Angles -pi/2 + k pi / angleCount for k = 0 .. angleCount - 1; distances
  // from -D to D, D the region's diagonal, in distancesPerPixel * floor(D)
  // rows. The region is in grid rows, both edges included; room for
  // `samples` votes. Status 0, or 5 when memory runs out.
  int Build(const ROI& region, int angleCount, int distancesPerPixel, std::size_t samples);

  // The sample at (x, y), grid coordinates inside the region, votes once
  // per angle; at most `samples` of them.
  void Vote(int x, int y);

  // Counts every angle's votes and keeps the first strongest cell, angles
  // before distance rows; (0, 0) without votes.
  void Count();
  void Peak(int* row, int* angle, int* votes) const;
  // The strongest row of an angle outside [centre - halfWidth, centre +
  // halfWidth] and its votes; the centre itself when no row outside has
  // votes.
  int SecondPeak(int centre, int angle, int halfWidth, int* votes);
  // The line of a cell, moved from the region's corner to the image origin.
  NormalFormLine Line(int row, int angle) const;

 private:
  float Theta(int angle) const;
  // Angle k's votes into column_, the first strongest row into *best; the
  // column is left filled.
  int CountAngle(int k, int* best);

  ROI region_{};
  int angles_ = 0;
  int rows_ = 0;
  float rowMin_ = 0.0f, rowStep_ = 0.0f;
  std::vector<float> xs_, ys_;       // the samples from the region's corner
  std::size_t samples_ = 0;
  std::vector<int> column_;          // one angle's rows
  int low_ = 0, high_ = 0;           // the rows of column_ that may hold votes
  std::vector<int> rowOfSample_;     // a chunk of samples' rows at one angle
  std::vector<float> sines_, cosines_;
  int peakRow_ = 0, peakAngle_ = 0, peakVotes_ = 0;
};

}  // namespace nxr
