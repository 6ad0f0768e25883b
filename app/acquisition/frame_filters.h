// The per-frame filters of live video, as the rest of the program calls it. Until it is
// built no filter is allocated; each body in frame_filters.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void FrameFilters_FreeNoiseReduction();
void FrameFilters_FreeMedian();
void FrameFilters_FreeSharpening();

}  // namespace app
