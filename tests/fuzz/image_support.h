// What the image-file targets share: the library started once, and an
// image's pixels for comparing a written file with what was read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NXRx64.h"
#include "fuzz_target.h"

namespace qnfuzz {

inline void StartImageLibrary() {
  static const bool started = NXR_Initialize() == 0;
  (void)started;
}

struct ImageDeleter {
  void operator()(ImageBuffer* image) const {
    if (image) NXR_DestroyImageBuffer(image);
  }
};
using Image = std::unique_ptr<ImageBuffer, ImageDeleter>;

inline std::vector<std::uint8_t> Pixels(ImageBuffer* image) {
  int status = 0;
  const int width = NXR_GetImageWidth(image, &status);
  const int height = NXR_GetImageHeight(image, &status);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  if (NXR_GetImageData(image, pixels.data(), width, height) != 0) pixels.clear();
  return pixels;
}

// Reads `path` with `read`; an image that comes back must say OK and have
// a size. Written back with `write` and read again, it must come back with
// the same pixels.
template <typename Read, typename Write>
void CheckReadAndRoundTrip(const std::string& path, const std::string& copyPath, Read read, Write write) {
  int status = -1;
  Image image(read(path.c_str(), &status));
  if (!image) {
    QN_FUZZ_CHECK(status != 0);
    return;
  }
  QN_FUZZ_CHECK(status == 0);
  QN_FUZZ_CHECK(NXR_GetImageWidth(image.get(), &status) > 0 && NXR_GetImageHeight(image.get(), &status) > 0);
  if (write(image.get(), copyPath.c_str()) != 0) return;  // a size the format cannot hold
  Image again(read(copyPath.c_str(), &status));
  QN_FUZZ_CHECK(again != nullptr);
  QN_FUZZ_CHECK(Pixels(again.get()) == Pixels(image.get()));
}

}  // namespace qnfuzz
