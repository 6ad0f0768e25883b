// The image stack shared by the window and the automatic build: the image
// library's focus structure and the names and positions beside it, under
// one lock.
#include <cmath>

#include "nxr/image.h"
#include "toolwindows/focus_blending_state.h"

namespace app {

// Holds one stack for the whole program, created on first use, and guards it so that the build
// thread can add images while the window reads them. The library's components, names_ and z_ run
// in parallel: one index means the same image in all three, so they must change together under
// lock_. The first image added creates the library structure and fixes the size, which lasts until
// Destroy. Methods lock for themselves and do not call one another. Those that return a status
// give 0 for success.
FocusStack& FocusBlending_Stack() {
  static FocusStack stack;
  return stack;
}

// The count may be out of date by the caller's next call, since each call locks separately; the
// methods that take an index therefore check it again.
int FocusStack::Count() {
  std::lock_guard hold(lock_);
  return static_cast<int>(z_.size());
}

int FocusStack::Width() {
  std::lock_guard hold(lock_);
  return width_;
}

int FocusStack::Height() {
  std::lock_guard hold(lock_);
  return height_;
}

// The image stays the caller's, who destroys or shows it afterwards. If the first image is 640 x
// 480, a later one of 1280 x 960 is refused with 21.
int FocusStack::Add(ImageBuffer* image, float zMetres, const std::string& name) {
  int s1 = 0, s2 = 0;
  const int w = NXR_GetImageWidth(image, &s1), h = NXR_GetImageHeight(image, &s2);
  if (s1 != 0 || s2 != 0) return s1 != 0 ? s1 : s2;
  std::lock_guard hold(lock_);
  if (handle_ && (w != width_ || h != height_)) return 21;
  if (!handle_) {
    int status = 0;
    handle_ = NXR_PerfectFocusCreateStructure(w, h, &status);
    // The 5 stands in when the library gives no structure and no error code either, so that the
    // failure cannot be taken for success.
    if (!handle_) return status != 0 ? status : 5;
    width_ = w, height_ = h;
  }
  int status = 0;
  NXR_PerfectFocusLoadComponentImage(handle_, image, zMetres, &status);
  if (status != 0) return status;
  // Recorded only after the library has accepted the image; otherwise the indexes would part from
  // its components.
  names_.push_back(name);
  z_.push_back(zMetres);
  return 0;
}

// Later images move down by one: after removing 1, the former 2 is 1. Removing the last image
// keeps the structure, so the size stays fixed until Destroy.
int FocusStack::Remove(int index) {
  std::lock_guard hold(lock_);
  if (!handle_ || index < 0 || index >= static_cast<int>(z_.size())) return 15;
  const int status = NXR_PerfectFocusUnLoadComponentImage(handle_, index);
  if (status != 0) return status;
  names_.erase(names_.begin() + index);
  z_.erase(z_.begin() + index);
  return 0;
}

// May be called on an empty stack. Clearing handle_ lets the next Add create a structure of
// another size.
void FocusStack::Destroy() {
  std::lock_guard hold(lock_);
  if (handle_) NXR_PerfectFocusDestroyStructure(handle_);
  handle_ = nullptr;
  width_ = height_ = 0;
  names_.clear();
  z_.clear();
}

// The caller owns the returned buffer and must destroy it or hand it on. A bad index, an empty
// stack or a library error gives null, and zMetres may be null.
ImageBuffer* FocusStack::Image(int index, float* zMetres) {
  std::lock_guard hold(lock_);
  if (!handle_ || index < 0 || index >= static_cast<int>(z_.size())) return nullptr;
  int status = 0;
  float z = 0.0f;
  ImageBuffer* image = NXR_PerfectFocusGetComponentImage(handle_, index, &z, &status);
  if (zMetres) *zMetres = z;
  return status == 0 ? image : nullptr;
}

// A bad index gives 0, which cannot be told from a real height of 0.
float FocusStack::Position(int index) {
  std::lock_guard hold(lock_);
  return index >= 0 && index < static_cast<int>(z_.size()) ? z_[static_cast<size_t>(index)] : 0.0f;
}

// The library keeps a component's height as it was loaded: the component
// and those after it are loaded again, in their order, with the new height.
int FocusStack::SetPosition(int index, float zMetres) {
  std::lock_guard hold(lock_);
  const int n = static_cast<int>(z_.size());
  if (!handle_ || index < 0 || index >= n) return 15;
  if (z_[static_cast<size_t>(index)] == zMetres) return 0;
  std::vector<ImageBuffer*> tail;
  int status = 0;
  // Copies are taken before anything is unloaded. For index 1 of 4 images they are 1, 2 and 3,
  // unloaded as 3, 2, 1 and loaded again as 1, 2, 3, so the order is kept.
  for (int k = index; k < n && status == 0; ++k) {
    float z = 0.0f;
    tail.push_back(NXR_PerfectFocusGetComponentImage(handle_, k, &z, &status));
  }
  // Going from the end keeps the remaining, lower indexes valid while components disappear.
  if (status == 0)
    for (int k = n - 1; k >= index && status == 0; --k) status = NXR_PerfectFocusUnLoadComponentImage(handle_, k);
  if (status == 0) {
    // Stored before the loop below, which takes each height from z_.
    z_[static_cast<size_t>(index)] = zMetres;
    for (int k = index; k < n && status == 0; ++k)
      NXR_PerfectFocusLoadComponentImage(handle_, tail[static_cast<size_t>(k - index)], z_[static_cast<size_t>(k)],
                                         &status);
  }
  for (ImageBuffer* image : tail)
    if (image) NXR_DestroyImageBuffer(image);
  return status;
}

// An empty name also marks a grabbed image that has no file yet; the save code relies on this.
std::string FocusStack::Name(int index) {
  std::lock_guard hold(lock_);
  return index >= 0 && index < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(index)] : std::string();
}

void FocusStack::SetName(int index, const std::string& name) {
  std::lock_guard hold(lock_);
  if (index >= 0 && index < static_cast<int>(names_.size())) names_[static_cast<size_t>(index)] = name;
}

// Returns a copy, so the caller can walk through it without the lock.
std::vector<std::string> FocusStack::Names() {
  std::lock_guard hold(lock_);
  return names_;
}

ImageBuffer* FocusStack::Fuse(int algorithm, int* status) {
  std::lock_guard hold(lock_);
  if (!handle_) {
    *status = NXR_FOCUS_TOO_FEW_COMPONENTS;
    return nullptr;
  }
  *status = NXR_PerfectFocusSetAlgorithm(handle_, algorithm);
  if (*status != 0) return nullptr;
  // Grey levels as the library's focus routines take them by default: the
  // mean of the channels, measured by the Sobel operator.
  return NXR_PerfectFocusGetFullyFocusedImage(handle_, 0, 0, status);
}

int FocusStack::Smooth() {
  std::lock_guard hold(lock_);
  return handle_ ? NXR_PerfectFocusSmoothSurfaceMap(handle_) : NXR_FOCUS_NO_HANDLE;
}

int FocusStack::DrawSurface(ImageBuffer* image) {
  std::lock_guard hold(lock_);
  return NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(image, handle_);
}

// Takes image pixels and gives the height in the unit the images were loaded with, metres. The
// result counts only when *status is 0.
float FocusStack::HeightAt(float x, float y, int* status) {
  std::lock_guard hold(lock_);
  if (!handle_) {
    *status = NXR_FOCUS_NO_HANDLE;
    return 0.0f;
  }
  return NXR_PerfectFocusGetZPositionOnSurfaceMap(handle_, NXR_POINT_2Df{x, y}, status);
}

std::vector<float> FocusStack::SampleSurface(int step, int* columns, int* rows) {
  std::lock_guard hold(lock_);
  *columns = *rows = 0;
  if (!handle_ || step < 1) return {};
  // Counts the points from 0 that stay inside the image: a width of 640 and a step of 100 give 639
  // / 100 + 1 = 7 columns, at 0 to 600.
  const int c = (width_ - 1) / step + 1, r = (height_ - 1) / step + 1;
  std::vector<float> heights;
  heights.reserve(static_cast<size_t>(c) * static_cast<size_t>(r));
  for (int j = 0; j < r; ++j)
    for (int i = 0; i < c; ++i) {
      int status = 0;
      const float z = NXR_PerfectFocusGetZPositionOnSurfaceMap(
          handle_, NXR_POINT_2Df{static_cast<float>(i * step), static_cast<float>(j * step)}, &status);
      // A point without a height still gets an entry, 0, so the value for column i and row j stays
      // at j * columns + i.
      heights.push_back(status == 0 ? z : 0.0f);
    }
  *columns = c, *rows = r;
  return heights;
}

}  // namespace app
