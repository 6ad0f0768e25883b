// JPEG image files through the codec loaded by name for every read and
// write. The library only converts between its bottom-up padded rows and the
// codec's top-down unpadded blue, green, red buffer.
#include "nxr/files/jpeg_file.h"

#include <cstring>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/jpegcodec/jpeg_codec.h"
#include "platform/library.h"

namespace nxr::files {
namespace {

constexpr unsigned kLargestQuality = 100;

// The name lives in a function-local static, built on first use and shared by the whole process. A
// change made through SetJpegCodecLibraryName takes effect at the next Bind.
std::string& CodecName() {
  static std::string name = "IJL20x64.DLL";
  return name;
}

// The loaded codec and its properties record for one read or write.
struct JpegCodec {
  // The function pointers below point into this module, so they may be called only between a
  // successful Bind and the matching Release.
  plat::Library* module = nullptr;
  JpegCodecInitFn init = nullptr;
  JpegCodecFreeFn free = nullptr;
  JpegCodecReadFn read = nullptr;
  JpegCodecWriteFn write = nullptr;
  JpegCodecVersionFn version = nullptr;
  JpegCodecErrorStrFn errorString = nullptr;
  // One record serves init, both read steps or the write, and free, so it must stay the same
  // object for the whole operation.
  JpegCodecProperties properties{};
};

template <class Fn>
bool Resolve(plat::Library* module, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(plat::GetProcAddress(module, name));
  return *out != nullptr;
}

// Binds all or nothing: on failure the module is unloaded and the record cleared, so the caller
// must not call Release afterwards.
int Bind(JpegCodec* codec) {
  codec->module = plat::LoadLibrary(CodecName());
  if (!codec->module) return NXR_JPEG_CODEC_NOT_FOUND;
  // The init call comes last in the chain. It runs only when every function, free included, was
  // found, so a record that was initialized can also be freed.
  if (!Resolve(codec->module, "ijlInit", &codec->init) ||
      !Resolve(codec->module, "ijlFree", &codec->free) ||
      !Resolve(codec->module, "ijlRead", &codec->read) ||
      !Resolve(codec->module, "ijlWrite", &codec->write) ||
      !Resolve(codec->module, "ijlGetLibVersion", &codec->version) ||
      !Resolve(codec->module, "ijlErrorStr", &codec->errorString) ||
      codec->init(&codec->properties) != 0) {
    plat::FreeLibrary(codec->module);
    *codec = JpegCodec{};
    return NXR_JPEG_CODEC_UNUSABLE;
  }
  return NXR_OK;
}

// Needs a codec that Bind accepted, since it calls free without a null check. The free call must
// come before the module is unloaded because its code lives there; the module is unloaded even
// when free reports an error.
int Release(JpegCodec* codec) {
  int result = NXR_OK;
  if (codec->free(&codec->properties) != 0) result = NXR_JPEG_CODEC_RELEASE_FAILED;
  plat::FreeLibrary(codec->module);
  *codec = JpegCodec{};
  return result;
}

// The codec's buffer: rows of 3 * width bytes, the picture's top row first.
std::size_t TransferBytes(int width, int height) {
  // Widening comes before the product: 40000 by 20000 pixels need 2,400,000,000 bytes, more than a
  // 32-bit int holds.
  return 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The record keeps only the pointer, so the buffer must outlive the codec call. Zero row padding
// has to match the size TransferBytes computes.
void SetPixelFields(JpegCodecProperties* p, unsigned char* buffer, int width, int height) {
  p->pixels = buffer;
  p->pixelWidth = width;
  p->pixelHeight = height;
  p->pixelRowPadding = 0;
  p->pixelChannels = 3;
  p->pixelOrder = JPEG_CODEC_ORDER_BGR;
  p->fileColorSpace = JPEG_CODEC_YCBCR;
}

}  // namespace

void SetJpegCodecLibraryName(const std::string& name) { CodecName() = name; }
const std::string& JpegCodecLibraryName() { return CodecName(); }

}  // namespace nxr::files

ImageBuffer* NXR_ReadJPEGImageFile(const char* path, int* status) try {
  namespace f = nxr::files;
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  f::JpegCodec codec;
  if (int result = f::Bind(&codec)) {
    nxr::SetStatus(status, result);
    return nullptr;
  }
  JpegCodecProperties& p = codec.properties;
  p.fileName = path;
  ImageBuffer* image = nullptr;
  std::vector<unsigned char> buffer;
  int result = NXR_OK;
  // Reading takes two steps: the parameters give the size and channel count needed to create the
  // image, and the pixels follow once there is a buffer for them.
  if (!path || codec.read(&p, JPEG_CODEC_READ_PARAMETERS) != 0)
    result = NXR_FILE_READ_FAILED;
  else if (p.fileChannels != 3)
    result = NXR_JPEG_NOT_THREE_CHANNELS;
  else
    image = NXR_CreateImageBuffer(p.fileWidth, p.fileHeight, &result);
  if (result == NXR_OK && !image) result = NXR_MISSING_RESULT;
  if (result == NXR_OK) {
    // Caught here rather than at the function's boundary, because the image and the codec still
    // have to be released below.
    try {
      buffer.resize(f::TransferBytes(image->width, image->height));
    } catch (const std::bad_alloc&) {
      result = NXR_OUT_OF_MEMORY;
    }
  }
  if (result == NXR_OK) {
    f::SetPixelFields(&p, buffer.data(), image->width, image->height);
    if (codec.read(&p, JPEG_CODEC_READ_IMAGE) != 0) result = NXR_FILE_READ_FAILED;
  }
  if (result == NXR_OK) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(image->width);
    // Row 0 of the buffer is the top of the picture and goes to the last memory row: with 480
    // rows, k = 0 fills row 479. Only rowBytes are copied, so row padding is left alone.
    for (int k = 0; k < image->height; ++k)
      std::memcpy(nxr::MemoryRow(image, image->height - 1 - k), buffer.data() + k * rowBytes, rowBytes);
  }
  // The release result is dropped here so that the caller sees the first error.
  if (result != NXR_OK) {
    if (image) NXR_DestroyImageBuffer(image);
    f::Release(&codec);
    nxr::SetStatus(status, result);
    return nullptr;
  }
  // A failed release shows up in the status only; the decoded image is still returned and belongs
  // to the caller.
  nxr::SetStatus(status, f::Release(&codec));
  return image;
} NXR_CATCH_INTO(status)

int NXR_WriteJPEGImageFile(ImageBuffer* image, const char* path, unsigned quality) try {
  namespace f = nxr::files;
  if (const int check = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return check;
  // A negative quality converted to unsigned becomes a huge number and is refused by this same
  // test.
  if (quality > f::kLargestQuality) return NXR_INVALID_PARAMETER;
  // The pixels are copied before the codec is loaded, so running out of memory needs no codec
  // clean-up.
  std::vector<unsigned char> buffer;
  try {
    buffer.resize(f::TransferBytes(image->width, image->height));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(image->width);
  for (int k = 0; k < image->height; ++k)
    std::memcpy(buffer.data() + k * rowBytes, nxr::MemoryRow(image, image->height - 1 - k), rowBytes);

  f::JpegCodec codec;
  if (int result = f::Bind(&codec)) return result;
  JpegCodecProperties& p = codec.properties;
  f::SetPixelFields(&p, buffer.data(), image->width, image->height);
  p.fileName = path;
  p.fileWidth = image->width;
  p.fileHeight = image->height;
  p.fileChannels = 3;
  p.fileSubsampling = JPEG_CODEC_SUBSAMPLE_HALF;
  p.quality = static_cast<int>(quality);
  if (!path || codec.write(&p, JPEG_CODEC_WRITE_IMAGE) != 0) {
    f::Release(&codec);
    return NXR_FILE_WRITE_FAILED;
  }
  return f::Release(&codec);
} NXR_CATCH_AS_STATUS
