// The ten numbered image buffers a running program fills and recalls, each
// with the stage position at which it was stored.
//
// The program's working image, its step structures, the recorded stage
// positions and the step-error report belong to the Program Toolbox, which
// sits above this subsystem: it registers them here. Until it does there is
// no working image, no positions and errors go to an "ERROR!" box.
//
// Threads: the program run thread and the GUI thread, one at a time (a
// program runs the steps; the GUI only clears and frees the table).
#pragma once

#include <vector>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

inline constexpr int kImageBufferCount = 10;
inline constexpr int kImageBufferAxes = 20;

// Filled by runtime (the Program Toolbox).
struct ProgramImageHooks {
  ImageBuffer* (*workingImage)() = nullptr;
  void (*setWorkingImage)(ImageBuffer* image) = nullptr;  // takes it; the caller destroyed the old one
  int (*createStepStructures)(int flag) = nullptr;        // 0 success
  std::vector<float> (*stagePositions)() = nullptr;       // one per configured axis
  void (*reportStepError)(const char* text) = nullptr;
};
void ImageBuffer_SetProgramHooks(const ProgramImageHooks& hooks);

void ImageBuffer_ClearTable();
void ImageBuffer_FreeAll();
// 0, 14 for n outside 0-9, 20 for a null image, 26 when the copy fails.
int ImageBuffer_Store(ImageBuffer* image, int n);
// 0, or 1 after a failure it reported as a step error.
int ImageBuffer_Recall(int n);

// What entry n holds (tests and the program's step dialogs).
bool ImageBuffer_InUse(int n);
ImageBuffer* ImageBuffer_Image(int n);
std::vector<float> ImageBuffer_Positions(int n);

}  // namespace app
