// The measurement Structure hung on an image's measurement slot, and the
// checks and effective-ROI rule every operation of the family starts with.
#pragma once

#include <vector>

#include "nxr/core/image_buffer.h"
#include "nxr/core/tool_structure.h"
#include "nxr/measurement.h"

namespace nxr::gauge {

struct MeasurementStructure {
  RoiRecord roi;  // grid rows, as stored (clamped only when used)
  std::vector<float> workPlane;  // w x h edge magnitudes, (x, y) at x + y * w
  int minimumTraceWidthFlag = 0;
  float minimumTraceWidth = 0.0f;  // current linear units
  BestFitParameters bestFit{0, 0.1f};
  float lineWidthHighFraction = 0.4f;
  float lineWidthLowFraction = 0.2f;
};

// The image's Structure, or null when the slot is empty.
MeasurementStructure* FindMeasurement(const ImageBuffer* image);

// The usual preamble: 1 not initialised, 20 null image, 60 no Structure;
// on 0 *structure is set.
int CheckMeasurement(const ImageBuffer* image, MeasurementStructure** structure);

// The stored ROI clamped to the image when the flag is exactly 1, else the
// whole image; internal rows. A stored ROI wholly outside the image clamps
// to an empty one (RoiIsEmpty), which no gauge may read.
ROI EffectiveRoi(const ImageBuffer* image, const MeasurementStructure& structure);
inline bool RoiIsEmpty(const ROI& roi) { return roi.right < roi.left || roi.top < roi.bottom; }

}  // namespace nxr::gauge
