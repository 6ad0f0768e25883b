// The snakes Structure, shared by the calculation and drawing sources.
#pragma once

#include <vector>

#include "nxr/core/image_buffer.h"
#include "nxr/core/tool_structure.h"
#include "nxr/snakes.h"

namespace nxr::snakes {

struct SnakesStructure {
  RoiRecord roi;                                    // grid rows, top the larger row
  std::vector<float> scalar, magnitude, direction;  // w x h, (x, y) at x + y * w
  SnakesParameters parameters{};
  std::vector<NXR_POINT_2Df> points;
  std::vector<NXR_POINT_2Df> next;  // positions chosen during a pass
};

SnakesStructure* Find(const ImageBuffer* image);
// 1 not initialised, 20 null image, 2710 no Structure; on 0 *s is set.
int Check(const ImageBuffer* image, SnakesStructure** s);
// The stored ROI clamped to the image when the flag is 1, else the whole image.
ROI EffectiveRoi(const ImageBuffer* image, const SnakesStructure& s);

}  // namespace nxr::snakes
