// BMP files as the image library reads them, and what it writes back.
#include "fuzz_target.h"
#include "image_support.h"

QN_FUZZ_TARGET(bmp) {
  qnfuzz::StartImageLibrary();
  const std::string path = qnfuzz::WriteScratchFile("in.bmp", {reinterpret_cast<const char*>(data), size});
  qnfuzz::CheckReadAndRoundTrip(path, qnfuzz::ScratchFolder() + "/copy.bmp", NXR_ReadWindowsBitmapFile,
                                NXR_WriteWindowsBitmapFile);
  return 0;
}
