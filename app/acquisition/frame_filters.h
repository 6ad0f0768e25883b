// The per-frame filters every acquired frame passes, on the image it was
// grabbed into and in this order: dead-pixel repair, grey conversion,
// sharpening, median and noise reduction (the distortion correction follows
// them). The switches and parameters are the capture settings.
//
// Threads: the chain runs on whichever thread acquired the frame (live
// video, the GUI thread's single grab, a running program's capture steps).
// The three filters with a work vector hold that vector's own lock around
// its re-creation and the library call, so two threads filtering at once
// take turns on it; nothing is allocated per frame while the size stays.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct ImageBuffer;

namespace app {

// The whole chain up to the distortion correction.
void FrameFilters_ApplyToFrame(ImageBuffer* image);

// The corrections above acquisition that the chain applies (correction
// registers them as the program loads; their calibrations grab frames, so
// they sit above the grabbing): the dead-pixel repair, first of the
// filters, and the distortion correction after them; a frame grabbed while
// the dead-pixel calibration waits for its dark frame passes no chain, and
// live video stays on while the radial distortion calibration is open.
// Unregistered: nothing repaired or corrected, nothing calibrating.
// Filled by correction (the frame corrections).
struct FrameCorrectionHooks {
  void (*repairDeadPixels)(ImageBuffer* image) = nullptr;
  void (*correctDistortion)(ImageBuffer* image) = nullptr;
  int (*isDarkFrameCalibrating)() = nullptr;
  int (*isRadialCalibrationOpen)() = nullptr;
};
void FrameFilters_SetCorrectionHooks(const FrameCorrectionHooks& hooks);

// The window argument is not used; library statuses are not reported.
void FrameFilters_ApplyDeadPixelCorrection(plat::Window* window, ImageBuffer* image);
void FrameFilters_ApplyGrayscaleTransform(plat::Window* window, ImageBuffer* image);
void FrameFilters_ApplySharpening(plat::Window* window, ImageBuffer* image);
void FrameFilters_ApplyMedian(plat::Window* window, ImageBuffer* image);
void FrameFilters_ApplyNoiseReduction(plat::Window* window, ImageBuffer* image);

void FrameFilters_FreeNoiseReduction();
void FrameFilters_FreeMedian();
void FrameFilters_FreeSharpening();

// What a filter's work vector holds (tests): present and the element count
// it was made for; the address shows whether it was re-created.
struct FrameFilterVectorInfo {
  int present = 0;
  std::uint32_t count = 0;
  const float* vector = nullptr;
};
FrameFilterVectorInfo FrameFilters_SharpeningVector();
FrameFilterVectorInfo FrameFilters_MedianVector();
FrameFilterVectorInfo FrameFilters_NoiseReductionVector();

}  // namespace app
