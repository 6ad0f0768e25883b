// Set-up the image benchmarks share: the image library started before the
// first benchmark, and OpenCV held to one thread while a peer is timed.
#pragma once

#include <opencv2/core.hpp>

#include "NXRx64.h"

namespace bench {

// The library with one worker thread for frames up to width x height.
struct OneThreadLibrary {
  OneThreadLibrary(int width, int height) {
    NXR_Initialize();
    NXR_SetupMultiProcessorSupport(1, width, height, nullptr, 0);
  }
};

// OpenCV on one thread for the object's lifetime.
struct OneCvThread {
  int previous = cv::getNumThreads();
  OneCvThread() { cv::setNumThreads(1); }
  ~OneCvThread() { cv::setNumThreads(previous); }
};

}  // namespace bench
