// PIXCI driver: binding the vendor library, opening and closing the board,
// camera selection, the crop and the camera format file.
#include <cstring>
#include <new>

#include "nxr/acquisition.h"
#include "nxr/acquisition/pixci.h"
#include "nxr/acquisition/pixci_state.h"
#include "nxr/acquisition/rotated_camera.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/image.h"

namespace nxr::acq::pixci {
namespace {

// Brings the board up and down and keeps the one PixciState that the other PIXCI code works on.
// Initialize loads the library, fills the procedure table, opens the board and sizes the frame
// memory, undoing the earlier steps if a later one fails; Shutdown reverses this after ending any
// capture thread. The crop is stored in the board's own orientation, and width and height are
// swapped at the public calls while the camera is mounted turned. Changes to the crop and the
// rotation buffer happen under frameLock, because frame reads use them from other threads.
constexpr const char* kDefaultLibrary = "XCLIBW64.dll";

template <class Proc>
bool Resolve(plat::Library* library, const char* name, Proc* proc) {
  // The address is stored even when it is null, so a missing procedure leaves a null entry in the
  // table.
  void* address = plat::GetProcAddress(library, name);
  *proc = reinterpret_cast<Proc>(address);
  return address != nullptr;
}

// Resolves the procedures in the driver's order; false at the first one
// the library lacks.
bool ResolveProcedures(plat::Library* lib, Procedures* p) {
  // The chain stops at the first missing name and leaves the table partly filled, which is why
  // Initialize calls Unbind on failure.
  return Resolve(lib, "pxd_PIXCIopen", &p->PIXCIopen) && Resolve(lib, "pxd_PIXCIclose", &p->PIXCIclose) &&
         Resolve(lib, "pxd_goLive", &p->goLive) && Resolve(lib, "pxd_goLivePair", &p->goLivePair) &&
         Resolve(lib, "pxd_goUnLive", &p->goUnLive) && Resolve(lib, "pxd_imageBdim", &p->imageBdim) &&
         Resolve(lib, "pxd_renderStretchDIBits", &p->renderStretchDIBits) &&
         Resolve(lib, "pxd_imageCdim", &p->imageCdim) && Resolve(lib, "pxd_imageXdim", &p->imageXdim) &&
         Resolve(lib, "pxd_imageYdim", &p->imageYdim) && Resolve(lib, "pxd_goSnap", &p->goSnap) &&
         Resolve(lib, "pxd_readuchar", &p->readuchar) && Resolve(lib, "pxd_doSnap", &p->doSnap) &&
         Resolve(lib, "pxd_capturedBuffer", &p->capturedBuffer) &&
         Resolve(lib, "pxd_serialConfigure", &p->serialConfigure) &&
         Resolve(lib, "pxd_serialRead", &p->serialRead) && Resolve(lib, "pxd_serialWrite", &p->serialWrite) &&
         Resolve(lib, "pxd_eventCapturedFieldCreate", &p->eventCapturedFieldCreate) &&
         Resolve(lib, "pxd_eventCapturedFieldClose", &p->eventCapturedFieldClose) &&
         Resolve(lib, "pxd_setExsyncPrin", &p->setExsyncPrin) && Resolve(lib, "pxd_getExsync", &p->getExsync) &&
         Resolve(lib, "pxd_getPrin", &p->getPrin) && Resolve(lib, "pxd_xclibEscaped", &p->xclibEscaped) &&
         Resolve(lib, "pxd_xclibEscape", &p->xclibEscape) &&
         Resolve(lib, "pxd_setExsyncPrincMode", &p->setExsyncPrincMode) &&
         Resolve(lib, "pxd_getExsyncMode", &p->getExsyncMode) &&
         Resolve(lib, "pxd_getPrincMode", &p->getPrincMode) && Resolve(lib, "pxd_mesgFault", &p->mesgFault) &&
         Resolve(lib, "pxd_SILICONVIDEO_setVideoAndTriggerMode", &p->SILICONVIDEO_setVideoAndTriggerMode) &&
         Resolve(lib, "pxd_SILICONVIDEO_getExposure", &p->SILICONVIDEO_getExposure) &&
         Resolve(lib, "pxd_SILICONVIDEO_setExposure", &p->SILICONVIDEO_setExposure);
}

// Clears the table along with the handle: the pointers would lead into unloaded code, and null
// entries are what the "not bound" tests elsewhere look for. Close the board first, as PIXCIclose
// is lost here too.
void Unbind(PixciState& s) {
  if (s.library) plat::FreeLibrary(s.library);
  s.library = nullptr;
  s.pxd = Procedures{};
}

int OpenBoard(PixciState& s) {
  if (s.formatFileFlag) {
    // Conversion may rewrite the file on disk, so it has to finish before the library opens that
    // file. An empty path passes through it as success.
    if (int converted = ConvertFormatFile(s.formatFile)) return converted;
    return s.pxd.PIXCIopen(nullptr, nullptr, s.formatFile.c_str()) < 0 ? int{NXR_PX_OPEN_FAILED} : int{NXR_OK};
  }
  return s.pxd.PIXCIopen("", "default", nullptr) < 0 ? int{NXR_PX_OPEN_FAILED} : int{NXR_OK};
}

// May be called when no buffer exists. Callers hold frameLock, since ReadFrame may be using the
// buffer on the capture thread.
void DestroyRotationBuffer(PixciState& s) {
  if (s.rotationPresent) NXR_DestroyImageBuffer(s.rotationBuffer);
  s.rotationBuffer = nullptr;
  s.rotationPresent = 0;
}

// Uses the crop unswapped, the way the board delivers it; ReadFrame turns it into the caller's
// image. The old pointer is overwritten, so DestroyRotationBuffer must run first.
int CreateRotationBuffer(PixciState& s) {
  int status = NXR_OK;
  s.rotationBuffer = NXR_CreateImageBuffer(s.cropWidth, s.cropHeight, &status);
  s.rotationPresent = s.rotationBuffer ? 1 : 0;
  return s.rotationBuffer ? NXR_OK : (status ? status : NXR_OUT_OF_MEMORY);
}

bool Rotated() { return RotatedCameraFlag() != 0; }

}  // namespace

PixciState& State() {
  // Created on the first call and shared by all callers until the program ends, so its settings
  // outlive a Shutdown.
  static PixciState state;
  return state;
}

int Initialize(int libraryFlag, const char* libraryFile) {
  PixciState& s = State();
  if (s.initialized) return NXR_ACQ_ALREADY_INITIALIZED;
  // Flag 0 selects the default library and ignores libraryFile; with any other flag a null name
  // becomes an empty one.
  s.libraryFile = libraryFlag == 0 ? kDefaultLibrary : (libraryFile ? libraryFile : "");
  s.library = plat::LoadLibrary(s.libraryFile);
  if (!s.library) return NXR_PX_LIBRARY_NOT_LOADED;
  if (!ResolveProcedures(s.library, &s.pxd)) {
    Unbind(s);
    return NXR_PX_PROCEDURE_MISSING;
  }
  if (int opened = OpenBoard(s)) {
    Unbind(s);
    return opened;
  }
  s.pxd.imageBdim();
  s.bufferMode = 1;
  // The crop starts as the whole frame.
  s.cropX = s.cropY = 0;
  s.cropWidth = s.pxd.imageXdim();
  s.cropHeight = s.pxd.imageYdim();
  {
    std::lock_guard<std::mutex> lock(s.frameLock);
    try {
      // Sized once for the full frame. SetCroppedSize never resizes it, which works because an
      // accepted crop cannot exceed the frame.
      s.frameMemory.assign(static_cast<size_t>(nxr::RowStride(s.cropWidth)) * s.cropHeight, 0);
    } catch (const std::bad_alloc&) {
      // The board must be closed before Unbind, which clears the pointer used for closing.
      s.pxd.PIXCIclose();
      Unbind(s);
      return NXR_OUT_OF_MEMORY;
    }
    if (Rotated()) {
      DestroyRotationBuffer(s);
      if (int created = CreateRotationBuffer(s)) {
        s.frameMemory = {};
        s.pxd.PIXCIclose();
        Unbind(s);
        return created;
      }
    }
  }
  // Set last, so calls that test this flag refuse until the frame memory and any rotation buffer
  // are ready.
  s.initialized = 1;
  return NXR_OK;
}

int Shutdown() {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.PIXCIclose) return NXR_PX_PROCEDURE_NOT_BOUND;
  // A capture thread must not outlive the board it reads.
  if (s.captureThread.started()) {
    s.stopCapture = 1;
    s.captureThread.Join();
  }
  EndHandOver(false);  // the caller's image may be gone by now
  s.pxd.PIXCIclose();
  s.initialized = 0;
  Unbind(s);
  std::lock_guard<std::mutex> lock(s.frameLock);
  s.frameMemory = {};
  DestroyRotationBuffer(s);
  for (int& flag : s.live) flag = 0;
  return NXR_OK;
}

int IsInitialized(int* status) {
  nxr::SetStatus(status, NXR_OK);
  return State().initialized.load();
}

int SetCameraNumber(int camera) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  // Cameras 0..8 have live flags and a bit in the unit map; another number
  // would address neither.
  if (camera < 0 || camera >= kCameras) return NXR_INVALID_PARAMETER;
  s.camera = camera;
  // Camera 3 gives unit map 8. The live flag is looked up by the camera selected at the time, so
  // select the same camera again before stopping its video.
  s.unitMap = 1 << camera;
  return NXR_OK;
}

int GetCameraNumber(int* status) {
  PixciState& s = State();
  if (!s.initialized) return nxr::SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  nxr::SetStatus(status, NXR_OK);
  return s.camera;
}

namespace {
int FrameDimension(int* status, bool width) {
  PixciState& s = State();
  if (!s.initialized) return nxr::SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  nxr::SetStatus(status, NXR_OK);
  // The comparison acts as an exclusive or. On a 1024 by 768 board mounted turned, asking for the
  // width compares true with true and returns the Y dimension, 768.
  return (width != Rotated()) ? s.pxd.imageXdim() : s.pxd.imageYdim();
}
int CropDimension(int* status, bool width, int fallback) {
  PixciState& s = State();
  if (!s.initialized) return nxr::SetStatus(status, NXR_ACQ_NOT_INITIALIZED), fallback;
  nxr::SetStatus(status, NXR_OK);
  return (width != Rotated()) ? s.cropWidth : s.cropHeight;
}
}  // namespace

int NativeWidth(int* status) { return FrameDimension(status, true); }
int NativeHeight(int* status) { return FrameDimension(status, false); }
// 640 here and 480 below are returned, with an error status, while the driver is not initialised.
int CroppedWidth(int* status) { return CropDimension(status, true, 640); }
int CroppedHeight(int* status) { return CropDimension(status, false, 480); }

int SetCroppedSize(NXR_POINT_2Di origin, NXR_SIZE_2Di size) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  const int width = NativeWidth(nullptr), height = NativeHeight(nullptr);
  // Wide arithmetic: huge values must not wrap into an accepted crop, and a
  // negative origin or size would read outside the frame memory.
  if (origin.x < 0 || origin.y < 0 || size.width <= 0 || size.height <= 0 ||
      static_cast<long long>(origin.x) + size.width > width ||
      static_cast<long long>(origin.y) + size.height > height) {
    return NXR_ACQ_CROP_OUTSIDE_FRAME;
  }
  // ReadFrame holds the same lock, so it never sees a half-changed crop.
  std::lock_guard<std::mutex> lock(s.frameLock);
  if (Rotated()) {
    // On a 1024 by 768 board mounted turned, origin (100, 200) and size 300 by 400 become cropX
    // 200, cropY 100, cropWidth 400 and cropHeight 300. The rotation buffer keeps its old size
    // until CreateCompatibleImage rebuilds it, so call that after changing the crop.
    s.cropX = origin.y, s.cropY = origin.x, s.cropWidth = size.height, s.cropHeight = size.width;
  } else {
    s.cropX = origin.x, s.cropY = origin.y, s.cropWidth = size.width, s.cropHeight = size.height;
  }
  return NXR_OK;
}

ImageBuffer* CreateCompatibleImage(int* status) {
  PixciState& s = State();
  if (!s.initialized) return nxr::SetStatus(status, NXR_ACQ_NOT_INITIALIZED), nullptr;
  {
    std::lock_guard<std::mutex> lock(s.frameLock);
    DestroyRotationBuffer(s);
    if (Rotated()) {
      if (int created = CreateRotationBuffer(s)) return nxr::SetStatus(status, created), nullptr;
    }
  }
  const bool rotated = Rotated();
  // The image has the caller's orientation: a stored crop of 400 by 300 gives a 300 by 400 image
  // when turned. The driver keeps no pointer to it.
  return NXR_CreateImageBuffer(rotated ? s.cropHeight : s.cropWidth, rotated ? s.cropWidth : s.cropHeight,
                               status);
}

int SetFormatFile(const char* path) {
  PixciState& s = State();
  const char* text = path ? path : "";
  if (std::strlen(text) > kFormatPathLimit) return NXR_INVALID_PARAMETER;
  // Only remembered here; it takes effect when Initialize or ReadInFormatFile next opens the
  // board.
  s.formatFile = text;
  s.formatFileFlag = 1;
  return NXR_OK;
}

int UnsetFormatFile() {
  State().formatFileFlag = 0;
  return NXR_OK;
}

int ReadInFormatFile() {
  PixciState& s = State();
  if (!s.pxd.PIXCIclose) return NXR_PX_PROCEDURE_NOT_BOUND;
  // The format is handed over only when the board is opened, hence the close and reopen. After
  // UnsetFormatFile this returns to the default format.
  s.pxd.PIXCIclose();
  return OpenBoard(s);
}

int SetBufferMode(int mode) {
  if (static_cast<unsigned>(mode) > 1u) return NXR_INVALID_PARAMETER;
  // Mode 0 uses one buffer, mode 1 a pair. Set it after Initialize, which resets it to 1, and
  // before video starts, because GoLive and LiveBuffer both read it and must agree.
  State().bufferMode = mode;
  return NXR_OK;
}

}  // namespace nxr::acq::pixci
