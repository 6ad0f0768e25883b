// The per-frame filters of live video and grabs (grayscale, sharpening,
// median, noise reduction), as the rest of the program calls it. Until they
// are built no filter is allocated or applied; each body in frame_filters.cpp
// says what it does meanwhile.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

void FrameFilters_ApplyToFrame(ImageBuffer* image);
void FrameFilters_FreeNoiseReduction();
void FrameFilters_FreeMedian();
void FrameFilters_FreeSharpening();

}  // namespace app
