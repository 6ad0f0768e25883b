// TIFF files as the image library reads them, and what it writes back.
#include "fuzz_target.h"
#include "image_support.h"

QN_FUZZ_TARGET(tiff) {
  qnfuzz::StartImageLibrary();
  const std::string path = qnfuzz::WriteScratchFile("in.tif", {reinterpret_cast<const char*>(data), size});
  qnfuzz::CheckReadAndRoundTrip(path, qnfuzz::ScratchFolder() + "/copy.tif", NXR_ReadTIFFImageFile,
                                NXR_WriteTIFFImageFile);
  return 0;
}
