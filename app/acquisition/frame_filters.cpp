// Placeholder bodies: the per-frame filters of live video, until they are built.
#include "acquisition/frame_filters.h"

namespace app {

void FrameFilters_ApplyToFrame(ImageBuffer*) {}  // placeholder: leaves the frame unfiltered
void FrameFilters_FreeNoiseReduction() {}  // placeholder: does nothing
void FrameFilters_FreeMedian() {}  // placeholder: does nothing
void FrameFilters_FreeSharpening() {}  // placeholder: does nothing

}  // namespace app
