// AVI files read frame by frame as 24-bit images, and the support flag the
// library's initialisation switches on.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "nxr/arrays.h"
#include "nxr/avi.h"
#include "nxr/avi/mjpeg.h"
#include "nxr/avi/riff_avi.h"
#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/image.h"

struct AviHandle {
  nxr::avi::RiffAviFile file;
  int width = 0;
  int height = 0;
  unsigned int frameCount = 0;
  float frameRate = 0.0f;
  uint32_t compression = 0;
  BYTE* frameBuffer = nullptr;  // one sample, reused for every read
  int frameBufferSize = 0;
};

namespace nxr::avi {
namespace {

std::atomic<int> aviSupport{0};

// The most one frame may take, well above any camera's; a header declaring
// more is refused before anything is allocated for it.
constexpr long long kLargestFrameBytes = 1LL << 30;

int SetAviSupport(int on) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (on) {
    if (aviSupport.exchange(1) == 1) return NXR_AVI_ALREADY_ON;
  } else if (aviSupport.exchange(0) == 0) {
    return NXR_AVI_OFF;
  }
  return NXR_OK;
}

const bool kRegistered = (nxr::RegisterAviSupport([](int on) { SetAviSupport(on); }), true);

int OpenStatus(OpenStep step) {
  switch (step) {
    case OpenStep::kOk: return NXR_OK;
    case OpenStep::kNotOpened: return NXR_AVI_OPEN_FAILED;
    case OpenStep::kNoMainHeader: return NXR_AVI_FILE_INFO_FAILED;
    case OpenStep::kNoVideoStream: return NXR_AVI_NO_VIDEO_STREAM;
    case OpenStep::kNoStreamInfo: return NXR_AVI_STREAM_INFO_FAILED;
  }
  return NXR_AVI_OPEN_FAILED;
}

// The status every export starts with; 0 when it may go on.
int Refusal(bool takesHandle, const AviHandle* handle) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (aviSupport.load() != 1) return NXR_AVI_OFF;
  if (takesHandle && !handle) return NXR_AVI_NULL_HANDLE;
  return NXR_OK;
}

// Frame size from the stream's frame rectangle; a writer that left the
// rectangle empty still gives its size in the frame format.
void FrameSize(const VideoStream& v, int* width, int* height) {
  *width = std::abs(v.frame.right - v.frame.left);
  *height = std::abs(v.frame.bottom - v.frame.top);
  if (*width == 0 || *height == 0) {
    *width = std::abs(v.formatWidth);
    *height = std::abs(v.formatHeight);
  }
}

// How large the frame buffer is: the largest sample, which the file holds
// whole, so a lying header cannot make it large; for uncompressed frames
// never more than one frame, as a longer sample is no frame of this size.
long long FrameBufferBytes(const RiffAviFile& file, long long frameBytes, bool uncompressed) {
  long long bytes = static_cast<long long>(file.largestSample());
  if (uncompressed) bytes = std::min(bytes, frameBytes);
  return std::max(bytes, 1LL);
}

// Copies a frame of uncompressed rows into the image; false when the sample
// is too short for the rows it would have to hold.
bool CopyRows(const BYTE* frame, long read, int w, int h, ImageBuffer* image) {
  const long long stride = nxr::RowStride(w);
  const long long pixels = static_cast<long long>(w) * h;
  if (read >= 3 * pixels) {
    // 24-bit rows: the last stored row becomes the image's bottom row. Rows
    // are padded to 4 bytes when the sample holds the padding.
    const long long rowBytes = read >= stride * h ? stride : 3LL * w;
    for (int k = 0; k < h; ++k)
      std::memcpy(nxr::MemoryRow(image, k), frame + (h - 1 - k) * rowBytes, 3 * static_cast<size_t>(w));
    return true;
  }
  // 8-bit rows, each byte a grey level. Stored rows are padded to 4 bytes;
  // taking them packed would shear every frame whose width is not a
  // multiple of 4, so the padding is skipped when the frame holds it.
  if (read < pixels) return false;
  const long long padded = (w + 3) & ~3;
  const long long rowBytes = read >= padded * h ? padded : w;
  for (int k = 0; k < h; ++k) {
    const BYTE* in = frame + k * rowBytes;
    std::uint8_t* out = nxr::MemoryRow(image, k);
    for (int x = 0; x < w; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
  }
  return true;
}

}  // namespace
}  // namespace nxr::avi

using nxr::SetStatus;

AviHandle* NXR_AVIOpenFile(const char* path, int* status) try {
  if (int refusal = nxr::avi::Refusal(false, nullptr)) {
    SetStatus(status, refusal);
    return nullptr;
  }
  auto* handle = new (std::nothrow) AviHandle;
  if (!handle) {
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (int opened = nxr::avi::OpenStatus(handle->file.Open(path ? path : ""))) {
    delete handle;
    SetStatus(status, opened);
    return nullptr;
  }
  const nxr::avi::VideoStream& v = handle->file.video();
  nxr::avi::FrameSize(v, &handle->width, &handle->height);
  handle->frameCount = v.length;
  handle->frameRate = std::fabs(static_cast<double>(v.scale)) < 1e-10
                          ? static_cast<float>(v.rate)
                          : static_cast<float>(v.rate) / static_cast<float>(v.scale);
  handle->compression = v.compression;
  // Declared sides can make even the 64-bit product overflow: that is a
  // frame too large as well.
  long long frameBytes = 0;
  if (__builtin_mul_overflow((3LL * handle->width + 3) / 4 * 4, static_cast<long long>(handle->height), &frameBytes) ||
      frameBytes > nxr::avi::kLargestFrameBytes) {
    delete handle;
    SetStatus(status, NXR_AVI_STREAM_INFO_FAILED);
    return nullptr;
  }
  handle->frameBufferSize = static_cast<int>(
      nxr::avi::FrameBufferBytes(handle->file, frameBytes, v.compression == 0));
  int created = NXR_OK;
  handle->frameBuffer = NXR_CreateBYTEVector(handle->frameBufferSize, &created);
  if (!handle->frameBuffer) {
    delete handle;
    SetStatus(status, created);
    return nullptr;
  }
  SetStatus(status, NXR_OK);
  return handle;
} NXR_CATCH_INTO(status)

int NXR_AVICloseFile(AviHandle* handle) try {
  if (int refusal = nxr::avi::Refusal(true, handle)) return refusal;
  if (handle->frameBuffer) NXR_DestroyBYTEVector(handle->frameBuffer, nullptr);
  delete handle;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_AVIGetImageWidth(AviHandle* handle, int* status) try {
  if (int refusal = nxr::avi::Refusal(true, handle)) return SetStatus(status, refusal), 0;
  SetStatus(status, NXR_OK);
  return handle->width;
} NXR_CATCH_INTO(status)

int NXR_AVIGetImageHeight(AviHandle* handle, int* status) try {
  if (int refusal = nxr::avi::Refusal(true, handle)) return SetStatus(status, refusal), 0;
  SetStatus(status, NXR_OK);
  return handle->height;
} NXR_CATCH_INTO(status)

unsigned int NXR_AVIGetNumImages(AviHandle* handle, int* status) try {
  if (int refusal = nxr::avi::Refusal(true, handle)) return SetStatus(status, refusal), 0u;
  SetStatus(status, NXR_OK);
  return handle->frameCount;
} NXR_CATCH_INTO(status)

float NXR_AVIGetFrameRate(AviHandle* handle, int* status) try {
  if (int refusal = nxr::avi::Refusal(true, handle)) return SetStatus(status, refusal), 0.0f;
  SetStatus(status, NXR_OK);
  return handle->frameRate;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_AVIGetImage(AviHandle* handle, int position, int* status) try {
  if (int refusal = nxr::avi::Refusal(true, handle)) return SetStatus(status, refusal), nullptr;
  const bool mjpeg = nxr::avi::IsMjpeg(handle->compression);
  // Only frames that can be turned into pixels are read; the sample comes
  // first, so that a frame the file does not hold allocates no image.
  const long read = position < 0 || (handle->compression != 0 && !mjpeg)
                        ? -1
                        : handle->file.ReadSample(static_cast<size_t>(position), handle->frameBuffer,
                                                  static_cast<size_t>(handle->frameBufferSize));
  if (read < 0) return SetStatus(status, NXR_AVI_FRAME_READ_FAILED), nullptr;
  int created = NXR_OK;
  ImageBuffer* image = NXR_CreateImageBuffer(handle->width, handle->height, &created);
  if (!image) return SetStatus(status, created), nullptr;
  const bool decoded =
      mjpeg ? nxr::avi::DecodeMjpegFrame(handle->frameBuffer, static_cast<size_t>(read), image)
            : nxr::avi::CopyRows(handle->frameBuffer, read, handle->width, handle->height, image);
  if (!decoded) {
    NXR_DestroyImageBuffer(image);
    return SetStatus(status, NXR_AVI_FRAME_READ_FAILED), nullptr;
  }
  SetStatus(status, NXR_OK);
  return image;
} NXR_CATCH_INTO(status)

unsigned int NXR_AVIGetNumberOfImagesInFile(const char* path, int* status) try {
  if (int refusal = nxr::avi::Refusal(false, nullptr)) return SetStatus(status, refusal), 0u;
  nxr::avi::RiffAviFile file;
  if (int opened = nxr::avi::OpenStatus(file.Open(path ? path : ""))) return SetStatus(status, opened), 0u;
  SetStatus(status, NXR_OK);
  return file.video().length;
} NXR_CATCH_INTO(status)
