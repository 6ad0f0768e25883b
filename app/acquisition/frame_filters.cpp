/*
 * Runs a grabbed image through a fixed chain of in-place corrections, each step checking its own
 * capture setting. Dead-pixel repair and distortion correction are reached through registered
 * function pointers, while grey conversion and the other filters call the NXR library directly.
 * Sharpening, median and noise reduction each own a lazily made scratch plane, which lives until
 * the frame's pixel count changes or its Free function is called. Freeing is not final, since the
 * next frame through that filter makes the plane again.
 */
#include "acquisition/frame_filters.h"

#include <atomic>
#include <mutex>

#include "acquisition/internal.h"
#include "acquisition/state.h"
#include "common/registration_points.h"
#include "nxr/arrays.h"
#include "nxr/enhance.h"
#include "nxr/filters.h"
#include "nxr/image.h"

namespace app {
namespace {

// One filter's scratch plane, kept from frame to frame. A creation that
// failed still counts as present without storage: the library then refuses
// the call on every frame of that size instead of the chain retrying an
// allocation per frame.
struct WorkVector {
  std::mutex lock;
  int present = 0;
  std::uint32_t count = 0;
  float* vector = nullptr;

  // Caller holds the lock. Clearing present as well as the pointer makes the next For() create a
  // plane, even for an unchanged count.
  void FreeLocked() {
    if (present && vector) {
      int status = 0;
      NXR_DestroyFloatVector(vector, &status);
    }
    vector = nullptr;
    present = 0;
    count = 0;
  }

  // Caller holds the lock. The plane for an image of w x h, re-made when
  // the frame size changed.
  float* For(ImageBuffer* image) {
    int s1 = 0, s2 = 0;
    const std::int64_t w = NXR_GetImageWidth(image, &s1);
    const std::int64_t h = NXR_GetImageHeight(image, &s2);
    // The product is taken in 64 bits so that a huge frame cannot wrap: 50000 x 50000 gives
    // 2500000000, which is above INT32_MAX and becomes 0 below. A failed size query or a negative
    // side also ends as 0, and 0 means no plane is requested.
    const std::int64_t c64 = (s1 || s2 || w < 0 || h < 0) ? 0 : w * h;
    const auto c = static_cast<std::uint32_t>(c64 > INT32_MAX ? 0 : c64);
    // Only the pixel count is compared, so 640 x 480 and 480 x 640 (both 307200) share one plane.
    // Testing present first tells a plane never made from one recorded with count 0.
    if (present && count == c) return vector;
    if (present) FreeLocked();
    int status = 0;
    vector = c ? NXR_CreateFloatVector(static_cast<int>(c), &status) : nullptr;
    if (status != 0) vector = nullptr;
    present = 1;
    count = c;
    return vector;
  }

  // The address is a snapshot: once the lock is released another thread may free the plane, so
  // compare it but don't read through it.
  FrameFilterVectorInfo Info() {
    std::lock_guard<std::mutex> hold(lock);
    return {present, count, vector};
  }
};

WorkVector& Sharpening() {
  static WorkVector v;
  return v;
}
WorkVector& Median() {
  static WorkVector v;
  return v;
}
WorkVector& NoiseReduction() {
  static WorkVector v;
  return v;
}

// Waits for a filter call in progress on this plane, which holds the same lock.
void Free(WorkVector& v) {
  std::lock_guard<std::mutex> hold(v.lock);
  v.FreeLocked();
}

// Set once as the program loads, read per frame on the grabbing threads.
struct CorrectionHooks {
  std::atomic<void (*)(ImageBuffer*)> repairDeadPixels{nullptr};
  std::atomic<void (*)(ImageBuffer*)> correctDistortion{nullptr};
  std::atomic<int (*)()> isDarkFrameCalibrating{nullptr};
  std::atomic<int (*)()> isRadialCalibrationOpen{nullptr};
};
// constinit puts the null pointers in place before any dynamic initialiser runs, so hooks
// registered from another file's static constructor are not overwritten later.
constinit CorrectionHooks gCorrections;

}  // namespace

void FrameFilters_SetCorrectionHooks(const FrameCorrectionHooks& hooks) {
  App_NoteRegistration("FrameFilters_SetCorrectionHooks", hooks.repairDeadPixels != nullptr);
  gCorrections.repairDeadPixels.store(hooks.repairDeadPixels);
  gCorrections.correctDistortion.store(hooks.correctDistortion);
  gCorrections.isDarkFrameCalibrating.store(hooks.isDarkFrameCalibrating);
  gCorrections.isRadialCalibrationOpen.store(hooks.isRadialCalibrationOpen);
}

namespace acq {

void CorrectDistortion(ImageBuffer* image) {
  // Loaded once into a local, so the pointer tested is the pointer called.
  if (void (*correct)(ImageBuffer*) = gCorrections.correctDistortion.load()) correct(image);
}
int IsDarkFrameCalibrating() {
  int (*calibrating)() = gCorrections.isDarkFrameCalibrating.load();
  return calibrating != nullptr ? calibrating() : 0;
}
int IsRadialCalibrationOpen() {
  int (*open)() = gCorrections.isRadialCalibrationOpen.load();
  return open != nullptr ? open() : 0;
}

}  // namespace acq

void FrameFilters_ApplyToFrame(ImageBuffer* image) {
  FrameFilters_ApplyDeadPixelCorrection(nullptr, image);
  FrameFilters_ApplyGrayscaleTransform(nullptr, image);
  FrameFilters_ApplySharpening(nullptr, image);
  FrameFilters_ApplyMedian(nullptr, image);
  FrameFilters_ApplyNoiseReduction(nullptr, image);
}

void FrameFilters_ApplyDeadPixelCorrection(plat::Window*, ImageBuffer* image) {
  // Any non-zero value switches this step on, whereas the steps below run only when their switch
  // is exactly 1.
  if (!Acquisition_CaptureSettings().deadPixelOn) return;
  if (void (*repair)(ImageBuffer*) = gCorrections.repairDeadPixels.load()) repair(image);
}

void FrameFilters_ApplyGrayscaleTransform(plat::Window*, ImageBuffer* image) {
  const CaptureSettings& c = Acquisition_CaptureSettings();
  if (c.grayscaleOn != 1) return;
  NXR_TransformToGrayscale(image, c.grayscaleVariable);
}

void FrameFilters_ApplySharpening(plat::Window*, ImageBuffer* image) {
  const CaptureSettings& c = Acquisition_CaptureSettings();
  if (c.sharpeningOn != 1) return;
  WorkVector& v = Sharpening();
  std::lock_guard<std::mutex> hold(v.lock);
  // The lock must span both For() and the library call, or another thread could replace the plane
  // while it is in use.
  NXR_FastImageSharpening(image, c.grayscaleOn, c.sharpening, v.For(image));
}

void FrameFilters_ApplyMedian(plat::Window*, ImageBuffer* image) {
  if (Acquisition_CaptureSettings().medianOn != 1) return;
  WorkVector& v = Median();
  std::lock_guard<std::mutex> hold(v.lock);
  NXR_FastMedianFilter(image, 1, v.For(image));
}

void FrameFilters_ApplyNoiseReduction(plat::Window*, ImageBuffer* image) {
  const CaptureSettings& c = Acquisition_CaptureSettings();
  if (c.noiseReductionOn != 1) return;
  WorkVector& v = NoiseReduction();
  std::lock_guard<std::mutex> hold(v.lock);
  NXR_FastNoiseReductionFilter(image, c.grayscaleOn, 1.0f, c.noiseRange, v.For(image));
}

void FrameFilters_FreeNoiseReduction() { Free(NoiseReduction()); }
void FrameFilters_FreeMedian() { Free(Median()); }
void FrameFilters_FreeSharpening() { Free(Sharpening()); }

FrameFilterVectorInfo FrameFilters_SharpeningVector() { return Sharpening().Info(); }
FrameFilterVectorInfo FrameFilters_MedianVector() { return Median().Info(); }
FrameFilterVectorInfo FrameFilters_NoiseReductionVector() { return NoiseReduction().Info(); }

}  // namespace app
