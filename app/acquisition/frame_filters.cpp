// Placeholder bodies: the per-frame filters of live video, until it is built.
#include "acquisition/frame_filters.h"

namespace app {

void FrameFilters_FreeNoiseReduction() {}  // placeholder: does nothing
void FrameFilters_FreeMedian() {}  // placeholder: does nothing
void FrameFilters_FreeSharpening() {}  // placeholder: does nothing

}  // namespace app
