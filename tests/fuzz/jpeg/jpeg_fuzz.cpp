// JPEG files as the image library reads them. The writer is lossy, so a
// written copy is only read again, not compared.
#include "fuzz_target.h"
#include "image_support.h"
#include "platform/library.h"

QN_FUZZ_TARGET(jpeg) {
  qnfuzz::StartImageLibrary();
  // The library loads the codec by name for each file and frees it after.
  // Held open here, it stays mapped: libFuzzer keeps the coverage counters
  // of every instrumented module it has seen and would write to unmapped
  // memory after an unload.
  static plat::Library* const codec = plat::LoadLibrary("IJL20x64.DLL");
  QN_FUZZ_CHECK(codec != nullptr);
  const std::string path = qnfuzz::WriteScratchFile("in.jpg", {reinterpret_cast<const char*>(data), size});
  int status = -1;
  qnfuzz::Image image(NXR_ReadJPEGImageFile(path.c_str(), &status));
  if (!image) {
    QN_FUZZ_CHECK(status != 0);
    return 0;
  }
  QN_FUZZ_CHECK(status == 0);
  const std::string copy = qnfuzz::ScratchFolder() + "/copy.jpg";
  if (NXR_WriteJPEGImageFile(image.get(), copy.c_str(), 75) == 0) {
    qnfuzz::Image again(NXR_ReadJPEGImageFile(copy.c_str(), &status));
    QN_FUZZ_CHECK(again != nullptr);
    QN_FUZZ_CHECK(NXR_GetImageWidth(again.get(), &status) == NXR_GetImageWidth(image.get(), &status));
    QN_FUZZ_CHECK(NXR_GetImageHeight(again.get(), &status) == NXR_GetImageHeight(image.get(), &status));
  }
  return 0;
}
