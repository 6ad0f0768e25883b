// AVI files: the header walk at open, then frames from the first, the last
// and one past the end.
#include "fuzz_target.h"
#include "image_support.h"

QN_FUZZ_TARGET(avi) {
  qnfuzz::StartImageLibrary();
  const std::string path = qnfuzz::WriteScratchFile("in.avi", {reinterpret_cast<const char*>(data), size});
  int status = -1;
  NXR_AVIGetNumberOfImagesInFile(path.c_str(), &status);
  AviHandle* avi = NXR_AVIOpenFile(path.c_str(), &status);
  if (!avi) {
    QN_FUZZ_CHECK(status != 0);
    return 0;
  }
  QN_FUZZ_CHECK(status == 0);
  const int width = NXR_AVIGetImageWidth(avi, &status);
  const int height = NXR_AVIGetImageHeight(avi, &status);
  const unsigned count = NXR_AVIGetNumImages(avi, &status);
  NXR_AVIGetFrameRate(avi, &status);
  // A few frames are enough: each is read the same way, and a file may
  // announce millions.
  const unsigned last = count == 0 ? 0 : count - 1;
  for (unsigned position : {0u, 1u, last, count}) {
    qnfuzz::Image frame(NXR_AVIGetImage(avi, static_cast<int>(position), &status));
    if (!frame) {
      QN_FUZZ_CHECK(status != 0);
      continue;
    }
    QN_FUZZ_CHECK(NXR_GetImageWidth(frame.get(), &status) == width);
    QN_FUZZ_CHECK(NXR_GetImageHeight(frame.get(), &status) == height);
  }
  NXR_AVICloseFile(avi);
  return 0;
}
