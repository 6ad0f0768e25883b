// The acquisition exports that take a frame-grabber type: the library
// test, the checks that come before the type, then the type's driver. A
// driver's answer is passed through unchanged.
#include "nxr/acquisition.h"
#include "nxr/acquisition/directshow.h"
#include "nxr/acquisition/pixci.h"
#include "nxr/acquisition/pseudo_devices.h"
#include "nxr/acquisition/rotated_camera.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/grabber32/families.h"
#include "nxr/grabber32/smart_cameras.h"

namespace nxr::acq {
namespace {

// Routes acquisition calls by type number to DirectShow, PIXCI, FlashBus, FlashPoint, Sony or
// pseudo-device code and holds no device state of its own. A call passes the library and range
// tests first, then a chain of type tests, and the first match makes the driver call. Status
// exports return the refusal, while value exports return a plain value and report through the
// status pointer. Whether the grabber itself has been initialised is not tested here, so that
// answer has to come from the driver. Operations that one family alone offers answer 105 for the
// remaining known types.
constexpr int kDirectShow = 6;
constexpr int kPixci = 7;

// Both ends are included, so twelve values pass, -1 for no hardware among them. Several exports
// end in an untested call to the Sony driver, so a type added to this range without its own branch
// would land there.
bool IsKnown(int type) { return type >= -1 && type <= 10; }

// The status an export answers before its driver runs: 1 before the
// library is initialised, 100 for an unknown type; 0 to go on.
int Refusal(int type) {
  // The library test goes first and hides a bad type: type 11 gives 1 before initialisation and
  // 100 after it.
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!IsKnown(type)) return NXR_ACQ_UNKNOWN_TYPE;
  return NXR_OK;
}

// For exports with a value result: writes the refusal and tells whether
// the export must return.
bool Refused(int type, int* status) {
  // The declaration doubles as the test, which works because NXR_OK is 0 and each refusal is not.
  // On a pass the status is not written, so the export or its driver still has to set it.
  if (int refusal = Refusal(type)) {
    SetStatus(status, refusal);
    return true;
  }
  return false;
}

// The value exports of one type: answered with the status, 0 otherwise.
int Unsupported(int* status) {
  SetStatus(status, NXR_ACQ_NOT_SUPPORTED);
  return 0;
}

}  // namespace
}  // namespace nxr::acq

using namespace nxr::acq;
using nxr::SetStatus;
namespace fb = nxr::grabber32;
namespace fp = nxr::grabber32::flashpoint;
namespace sony = nxr::grabber32::sony;

// ---- every type ----------------------------------------------------------------

int NXR_AcquisitionInitializeFramegrabber(FrameGrabberType type, int libraryFlag,
                                          const char* libraryFile) try {
  // The library flag and file reach the PIXCI driver alone; for other types they are ignored
  // without an error. FlashBus and FlashPoint share one initialiser that takes the type, although
  // most later operations send them to separate functions.
  if (int refusal = Refusal(type)) return refusal;
  if (pseudo::IsPseudo(type)) return pseudo::Initialize(type);
  if (type == kDirectShow) return dshow::Initialize();
  if (type == kPixci) return pixci::Initialize(libraryFlag, libraryFile);
  if (fb::IsFlashBus(type) || fb::IsFlashPoint(type)) return fb::Initialize(type);
  return sony::Initialize(type);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionShutdownFramegrabber(FrameGrabberType type) try {
  // The branches mirror those of initialisation, so a type is shut down by the same driver that
  // started it. Keep the two chains in step when a type moves to another driver.
  if (int refusal = Refusal(type)) return refusal;
  if (pseudo::IsPseudo(type)) return pseudo::Shutdown(type);
  if (type == kDirectShow) return dshow::Shutdown();
  if (type == kPixci) return pixci::Shutdown();
  if (fb::IsFlashBus(type) || fb::IsFlashPoint(type)) return fb::Shutdown(type);
  return sony::Shutdown(type);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionIsFramegrabberInitialized(FrameGrabberType type, int* status) try {
  // This test stands before Refused, so an uninitialised library is reported in the return value,
  // as 1, with the status left unwritten. An unknown type takes the other path: 0 is returned and
  // 100 goes into the status.
  if (!nxr::IsInitialized()) return 1;
  if (Refused(type, status)) return 0;
  // The pseudo, FlashBus, FlashPoint and Sony calls below are given no status pointer, so success
  // has to be written beforehand. DirectShow and PIXCI receive the pointer and can replace it with
  // their own answer.
  SetStatus(status, NXR_OK);
  if (pseudo::IsPseudo(type)) return pseudo::IsInitialized(type);
  if (type == kDirectShow) return dshow::IsInitialized(status);
  if (type == kPixci) return pixci::IsInitialized(status);
  if (fb::IsFlashBus(type) || fb::IsFlashPoint(type)) return fb::IsInitialized(type);
  return sony::IsInitialized(type);
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_AcquisitionCreateCompatibleImageBuffer(FrameGrabberType type, int* status) try {
  if (Refused(type, status)) return nullptr;
  SetStatus(status, NXR_OK);
  // A pseudo type has no image to offer, yet the status stays at success. A null result is
  // therefore not proof of failure; the caller must read the status to tell the two apart.
  if (pseudo::IsPseudo(type)) return nullptr;
  if (type == kDirectShow) return dshow::CreateCompatibleImage(status);
  if (type == kPixci) return pixci::CreateCompatibleImage(status);
  if (fb::IsFlashBus(type)) return fb::CreateCompatibleImage(type, status);
  if (fb::IsFlashPoint(type)) return fp::CreateCompatibleImage(status);
  return sony::CreateCompatibleImage(type, status);
} NXR_CATCH_INTO(status)

int NXR_AcquisitionGetFramegrabberNativeImageWidth(FrameGrabberType type, int* status) try {
  if (!nxr::IsInitialized()) return 1;
  if (Refused(type, status)) return 0;
  // Pseudo types answer with the fixed width of 640 without calling a driver. This path writes
  // nothing to the status.
  if (pseudo::IsPseudo(type)) return pseudo::kWidth;
  if (type == kDirectShow) return dshow::NativeWidth(status);
  if (type == kPixci) return pixci::NativeWidth(status);
  if (fb::IsFlashBus(type)) return fb::NativeWidth(type, status);
  // FlashPoint functions in this namespace take no type, unlike the FlashBus and Sony ones, which
  // need it to tell the members of their family apart.
  if (fb::IsFlashPoint(type)) return fp::NativeWidth(status);
  return sony::NativeWidth(type, status);
} NXR_CATCH_INTO(status)

int NXR_AcquisitionGetFramegrabberNativeImageHeight(FrameGrabberType type, int* status) try {
  if (!nxr::IsInitialized()) return 1;
  if (Refused(type, status)) return 0;
  // The height follows the same path as the width, so a pseudo type reports a consistent 640 x 480
  // pair. A change to one chain belongs in the other too, or a caller sizing a buffer from both
  // would mix two sources.
  if (pseudo::IsPseudo(type)) return pseudo::kHeight;
  if (type == kDirectShow) return dshow::NativeHeight(status);
  if (type == kPixci) return pixci::NativeHeight(status);
  if (fb::IsFlashBus(type)) return fb::NativeHeight(type, status);
  if (fb::IsFlashPoint(type)) return fp::NativeHeight(status);
  return sony::NativeHeight(type, status);
} NXR_CATCH_INTO(status)

int NXR_AcquisitionGrabSingleImage(ImageBuffer* image, FrameGrabberType type, int waitMs) try {
  if (int refusal = Refusal(type)) return refusal;
  // Success without touching the image: the caller's buffer keeps whatever it held before. The
  // image pointer is not examined here for any type, and the wait time is handed on as given.
  if (pseudo::IsPseudo(type)) return NXR_OK;
  if (type == kDirectShow) return dshow::GrabSingleImage(image, waitMs);
  if (type == kPixci) return pixci::GrabSingleImage(image, waitMs);
  if (fb::IsFlashBus(type)) return fb::GrabSingleImage(type, image, waitMs);
  if (fb::IsFlashPoint(type)) return fp::GrabSingleImage(image, waitMs);
  return sony::GrabSingleImage(type, image, waitMs);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetImageDuringLiveVideo(ImageBuffer* image, FrameGrabberType type) try {
  if (int refusal = Refusal(type)) return refusal;
  // As with a single grab, a pseudo type reports success and leaves the buffer as it was.
  if (pseudo::IsPseudo(type)) return NXR_OK;
  if (type == kDirectShow) return dshow::ImageDuringLiveVideo(image);
  if (type == kPixci) return pixci::ImageDuringLiveVideo(image);
  if (fb::IsFlashBus(type)) return fb::ImageDuringLiveVideo(type, image);
  // FlashPoint is asked for an image during display, since its live video is run by the display
  // start and stop exports further down and not by the general live-video starts.
  if (fb::IsFlashPoint(type)) return fp::ImageDuringDisplay(image);
  return sony::ImageDuringLiveVideo(type, image);
} NXR_CATCH_AS_STATUS

// The live-video starts and stops: type 3 has none of them.
#define NXR_LIVE_START_STOP(Export, Params, DShowCall, PixciCall, FlashBusCall, SonyCall) \
  int Export Params try {                                                                   \
    if (int refusal = Refusal(type)) return refusal;                                        \
    if (pseudo::IsPseudo(type)) return NXR_OK;                                              \
    if (type == 3) return NXR_ACQ_NOT_SUPPORTED;                                            \
    if (type == kDirectShow) return DShowCall;                                              \
    if (type == kPixci) return PixciCall;                                                   \
    if (fb::IsFlashBus(type)) return FlashBusCall;                                          \
    return SonyCall;                                                                        \
  } NXR_CATCH_AS_STATUS

NXR_LIVE_START_STOP(NXR_AcquisitionStartLiveVideo, (FrameGrabberType type), dshow::StartLiveVideo(),
                    pixci::StartLiveVideo(), fb::StartLiveVideo(type), sony::StartLiveVideo(type))
NXR_LIVE_START_STOP(NXR_AcquisitionStopLiveVideo, (FrameGrabberType type), dshow::StopLiveVideo(),
                    pixci::StopLiveVideo(), fb::StopLiveVideo(type), sony::StopLiveVideo(type))
NXR_LIVE_START_STOP(NXR_AcquisitionStartCaptureLiveVideo, (ImageBuffer * image, FrameGrabberType type),
                    dshow::StartCaptureLiveVideo(image), pixci::StartCaptureLiveVideo(image),
                    fb::StartCaptureLiveVideo(type, image), sony::StartCaptureLiveVideo(type, image))
NXR_LIVE_START_STOP(NXR_AcquisitionStopCaptureLiveVideo, (FrameGrabberType type),
                    dshow::StopCaptureLiveVideo(), pixci::StopCaptureLiveVideo(), fb::StopCaptureLiveVideo(type),
                    sony::StopCaptureLiveVideo(type))
NXR_LIVE_START_STOP(NXR_AcquisitionStartCaptureAndDisplayLiveVideo,
                    (plat::Window * window, ImageBuffer* image, NXR_POINT_2Di origin, FrameGrabberType type),
                    dshow::StartCaptureAndDisplayLiveVideo(window, image, origin),
                    pixci::StartCaptureAndDisplayLiveVideo(window, image, origin),
                    fb::StartCaptureAndDisplayLiveVideo(type, window, image, origin),
                    sony::StartCaptureAndDisplayLiveVideo(type, window, image, origin))
NXR_LIVE_START_STOP(NXR_AcquisitionStopCaptureAndDisplayLiveVideo, (FrameGrabberType type),
                    dshow::StopCaptureAndDisplayLiveVideo(), pixci::StopCaptureLiveVideo(),
                    fb::StopCaptureLiveVideo(type), sony::StopCaptureLiveVideo(type))
#undef NXR_LIVE_START_STOP

// ---- types 6 and 7 -------------------------------------------------------------

int NXR_AcquisitionSetCameraNumber(FrameGrabberType type, int camera) try {
  if (int refusal = Refusal(type)) return refusal;
  // There is no pseudo-device branch here, so a type without hardware gets 105, where the grabs
  // answer success. The number is passed on without a range test.
  if (type == kDirectShow) return dshow::SetCameraNumber(camera);
  if (type == kPixci) return pixci::SetCameraNumber(camera);
  return NXR_ACQ_NOT_SUPPORTED;
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetCameraNumber(FrameGrabberType type, int* status) try {
  if (Refused(type, status)) return 0;
  if (type == kDirectShow) return dshow::GetCameraNumber(status);
  if (type == kPixci) return pixci::GetCameraNumber(status);
  return Unsupported(status);
} NXR_CATCH_INTO(status)

int NXR_AcquisitionSetRotatedCameraFlag(FrameGrabberType type, int flag) try {
  if (int refusal = Refusal(type)) return refusal;
  if (type == kDirectShow || type == kPixci) {
    // The flag is stored without the type, so types 6 and 7 share it: a value set through one also
    // applies to the other.
    StoreRotatedCameraFlag(flag);
    return NXR_OK;
  }
  // Type -1 accepts the call and drops the value, which lets a program without hardware run the
  // same setup sequence. Other types, further pseudo ones included, answer 105.
  return type == pseudo::kNoHardware ? int{NXR_OK} : int{NXR_ACQ_NOT_SUPPORTED};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetRotatedCameraFlag(FrameGrabberType type, int* status) try {
  if (!nxr::IsInitialized()) return 1;
  if (Refused(type, status)) return 0;
  if (type == kDirectShow || type == kPixci) {
    SetStatus(status, NXR_OK);
    return RotatedCameraFlag();
  }
  // Counterpart of the setter's dropped value: type -1 reads 0 even after a flag was set through
  // type 6 or 7.
  if (type == pseudo::kNoHardware) {
    SetStatus(status, NXR_OK);
    return 0;
  }
  return Unsupported(status);
} NXR_CATCH_INTO(status)

int NXR_AcquisitionDoesFramegrabberSupportRotatedCamera(FrameGrabberType type, int* status) try {
  if (Refused(type, status)) return 0;
  // Lack of support is a valid answer here, not an error. For type 0 the result is 0 with success
  // in the status, while type 11 gives 0 with 100.
  SetStatus(status, NXR_OK);
  return type == kDirectShow || type == kPixci ? 1 : 0;
} NXR_CATCH_INTO(status)

int NXR_AcquisitionDoesFramegrabberSupportLiveVideoImageCropping(FrameGrabberType type,
                                                                 int* status) try {
  if (Refused(type, status)) return 0;
  SetStatus(status, NXR_OK);
  return type == kPixci ? 1 : 0;
} NXR_CATCH_INTO(status)

int NXR_AcquisitionDoesFramegrabberSupportSingleBufferLiveVideoCapture(FrameGrabberType type,
                                                                       int* status) try {
  // Forwarding ties the two answers together: both are 1 for type 7 and 0 for the other known
  // types. If cropping ever reaches a type without single-buffer capture, this export needs its
  // own test.
  return NXR_AcquisitionDoesFramegrabberSupportLiveVideoImageCropping(type, status);
} NXR_CATCH_INTO(status)

// ---- type 7 only ------------------------------------------------------------------

#define NXR_PIXCI_ONLY(Export, Params, Call)         \
  int Export Params try {                            \
    if (int refusal = Refusal(type)) return refusal; \
    if (type != kPixci) return NXR_ACQ_NOT_SUPPORTED; \
    return Call;                                     \
  } NXR_CATCH_AS_STATUS

NXR_PIXCI_ONLY(NXR_AcquisitionSetCameraFormatFile, (FrameGrabberType type, const char* path),
               pixci::SetFormatFile(path))
NXR_PIXCI_ONLY(NXR_AcquisitionUnSetCameraFormatFile, (FrameGrabberType type), pixci::UnsetFormatFile())
NXR_PIXCI_ONLY(NXR_AcquisitionReadInCameraFormatFile, (FrameGrabberType type), pixci::ReadInFormatFile())
NXR_PIXCI_ONLY(NXR_AcquisitionSerialConfig,
               (FrameGrabberType type, float baudRate, int dataBits, int parity, int stopBits),
               pixci::SerialConfigure(baudRate, dataBits, parity, stopBits))
NXR_PIXCI_ONLY(NXR_AcquisitionSerialRead, (FrameGrabberType type, char* buffer, int count),
               pixci::SerialRead(buffer, count))
NXR_PIXCI_ONLY(NXR_AcquisitionSerialWrite, (FrameGrabberType type, const char* text), pixci::SerialWrite(text))
NXR_PIXCI_ONLY(NXR_AcquisitionGetCameraExposureAndReadoutValues,
               (FrameGrabberType type, int* exposure, int* readout),
               pixci::GetExposureAndReadout(exposure, readout))
NXR_PIXCI_ONLY(NXR_AcquisitionSetCameraExposureAndReadoutValues,
               (FrameGrabberType type, int exposure, int readout), pixci::SetExposureAndReadout(exposure, readout))
NXR_PIXCI_ONLY(NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes,
               (FrameGrabberType type, int mode, int cameraKind), pixci::SetTriggerMode(mode, cameraKind))
NXR_PIXCI_ONLY(NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize,
               (FrameGrabberType type, NXR_POINT_2Di origin, NXR_SIZE_2Di size), pixci::SetCroppedSize(origin, size))
#undef NXR_PIXCI_ONLY

float NXR_AcquisitionGetCameraPixelClockFrequency(FrameGrabberType type, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  // An unknown type is answered in the return value, as 100.0, and the status is not written.
  // Refused cannot stand in for these two tests, because it would put the 100 into the status.
  if (!IsKnown(type)) return 100.0f;
  if (type == kPixci) return pixci::PixelClockFrequency(status);
  SetStatus(status, NXR_ACQ_NOT_SUPPORTED);
  return 0.0f;
} NXR_CATCH_INTO(status)

int NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(FrameGrabberType type,
                                                                           int mode) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  // The cast turns a negative mode into a very large number, so one comparison leaves just 0 and
  // 1. The test precedes the type check: mode 2 with type 11 gives the invalid-parameter status,
  // not 100.
  if (static_cast<unsigned>(mode) > 1u) return NXR_INVALID_PARAMETER;
  if (int refusal = Refusal(type)) return refusal;
  if (type != kPixci) return NXR_ACQ_NOT_SUPPORTED;
  return pixci::SetBufferMode(mode);
} NXR_CATCH_AS_STATUS

// Cropping exists on type 7 alone; everything else reports the standard
// 640 x 480 with the reason in the status.
int NXR_AcquisitionGetFramegrabberCroppedImageWidth(FrameGrabberType type, int* status) try {
  // Even a refused call returns 640, before initialisation as well as for an unknown type. The
  // width is thus never a sign of failure, and a caller has to look at the status.
  if (Refused(type, status)) return pseudo::kWidth;
  if (type == kPixci) return pixci::CroppedWidth(status);
  SetStatus(status, NXR_ACQ_NOT_SUPPORTED);
  return pseudo::kWidth;
} NXR_CATCH_INTO(status)

int NXR_AcquisitionGetFramegrabberCroppedImageHeight(FrameGrabberType type, int* status) try {
  if (Refused(type, status)) return pseudo::kHeight;
  if (type == kPixci) return pixci::CroppedHeight(status);
  SetStatus(status, NXR_ACQ_NOT_SUPPORTED);
  return pseudo::kHeight;
} NXR_CATCH_INTO(status)

void* NXR_AcquisitionGetImageCaptureNotificationEventHandle(FrameGrabberType type,
                                                            int* status) try {
  if (Refused(type, status)) return nullptr;
  // The handle leaves as an untyped pointer and goes back through the freeing export below, with
  // type 7 again, since other types are turned away there.
  if (type == kPixci) return pixci::CreateCaptureEvent(status);
  SetStatus(status, NXR_ACQ_NOT_SUPPORTED);
  return nullptr;
} NXR_CATCH_INTO(status)

int NXR_AcquisitionFreeImageCaptureNotificationEventHandle(FrameGrabberType type, void* event) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  // A null event is rejected before the type is looked at, so null with type 11 gives the
  // invalid-parameter status. Refusal then repeats the library test, which has already passed, and
  // in effect checks the type.
  if (!event) return NXR_INVALID_PARAMETER;
  if (int refusal = Refusal(type)) return refusal;
  if (type != kPixci) return NXR_ACQ_NOT_SUPPORTED;
  return pixci::FreeCaptureEvent(event);
} NXR_CATCH_AS_STATUS

// ---- the live image stream: type 7, and type -1 without hardware -------------------

#define NXR_STREAM(Export, Params, Call)                    \
  int Export Params try {                                   \
    if (int refusal = Refusal(type)) return refusal;        \
    if (type == pseudo::kNoHardware) return NXR_OK;         \
    if (type != kPixci) return NXR_ACQ_NOT_SUPPORTED;       \
    return Call;                                            \
  } NXR_CATCH_AS_STATUS

NXR_STREAM(NXR_AcquisitionInitEnvironmentForLiveImageStreamCapture, (FrameGrabberType type),
           pixci::StreamEnvironment())
NXR_STREAM(NXR_AcquisitionShutdownEnvironmentForLiveImageStreamCapture, (FrameGrabberType type),
           pixci::StreamEnvironment())
NXR_STREAM(NXR_AcquisitionStartLiveImageStreamCapture, (FrameGrabberType type), pixci::StartStream())
NXR_STREAM(NXR_AcquisitionStopLiveImageStreamCapture, (FrameGrabberType type), pixci::StopStream())
NXR_STREAM(NXR_AcquisitionGetImageDuringLiveImageStreamCapture, (FrameGrabberType type, ImageBuffer* image),
           pixci::GetStreamImage(image))
#undef NXR_STREAM

int NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(FrameGrabberType type,
                                                                 int* status) try {
  if (Refused(type, status)) return 0;
  // Without hardware the stream starts and stops with success but never has a new image, so a
  // polling loop keeps running without an error.
  if (type == pseudo::kNoHardware) {
    SetStatus(status, NXR_OK);
    return 0;
  }
  // Asking does not use the image up. The driver compares the captured buffer with the last one
  // taken: after buffer 2 is fetched the answer is 0 until the board reports another, say 1, and
  // it then stays 1 until that one is fetched.
  if (type == kPixci) return pixci::IsNewStreamImageAvailable(status);
  return Unsupported(status);
} NXR_CATCH_INTO(status)

// ---- the 32-bit families' own operations ------------------------------------------

int NXR_AcquisitionStartDisplayLiveVideo(plat::Window* window, NXR_POINT_2Di origin, FrameGrabberType type) try {
  if (int refusal = Refusal(type)) return refusal;
  if (pseudo::IsPseudo(type)) return NXR_OK;
  // Display without capture exists for FlashPoint alone. Window and origin are passed on
  // unexamined.
  return fb::IsFlashPoint(type) ? fp::StartDisplay(window, origin) : NXR_ACQ_NOT_SUPPORTED;
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionStopDisplayLiveVideo(ImageBuffer* image, FrameGrabberType type) try {
  if (int refusal = Refusal(type)) return refusal;
  if (pseudo::IsPseudo(type)) return NXR_OK;
  // The stop takes an image, unlike the other live-video stops, and hands it to the driver
  // unexamined.
  return fb::IsFlashPoint(type) ? fp::StopDisplay(image) : NXR_ACQ_NOT_SUPPORTED;
} NXR_CATCH_AS_STATUS

namespace {

// The smart cameras' settings: 105 for every other type.
bool SmartCamera(int type, int* refusal) {
  *refusal = Refusal(type);
  // A refusal already found is kept, so 105 appears just when library and type are both in order:
  // type 6 gives 1 before initialisation and 105 after it.
  if (!*refusal && !sony::IsSmartCamera(type)) *refusal = NXR_ACQ_NOT_SUPPORTED;
  return *refusal == 0;
}

// The getter is a parameter so that the four value exports share one check. It must accept the
// type and the status pointer, and it runs only for a smart camera. Otherwise the refusal goes
// into the status and 0 is returned.
template <class Get>
int SmartCameraValue(int type, int* status, Get get) {
  int refusal;
  if (!SmartCamera(type, &refusal)) return SetStatus(status, refusal), 0;
  return get(type, status);
}

// Setters have no status pointer, so the refusal or the setter's own result is returned directly.
// The value is not range-checked on the way.
template <class Set>
int SmartCameraSetting(int type, int value, Set set) {
  int refusal;
  return SmartCamera(type, &refusal) ? set(type, value) : refusal;
}

}  // namespace

// The status is returned; the signal (1 good) comes through the out-parameter.
int NXR_AcquisitionIsThereAGoodVideoSignal(FrameGrabberType type, int* signal) try {
  // Refusal is tested along with the type, so a refused call skips both drivers and gets its
  // reason from the last line. Type 0 before initialisation ends there with 1; type 6 afterwards
  // finds no refusal and gets 105. In both cases the signal is left unwritten.
  if ((type == 0 || type == 4) && !Refusal(type)) return fb::VideoSignal(type, signal);
  if (fb::IsFlashPoint(type) && !Refusal(type)) return fp::VideoSignal(signal);
  return Refusal(type) ? Refusal(type) : NXR_ACQ_NOT_SUPPORTED;
} NXR_CATCH_AS_STATUS
int NXR_AcquisitionGetVideoInputFormatAndChannel(FrameGrabberType type, int* standard, int* input,
                                                 int* channel) try {
  // Type 5 is accepted in this branch, though not in the matching one of the signal test. On a
  // refusal none of the three outputs is written, so the caller should not read them unless the
  // status is success.
  if ((type == 0 || type == 4 || type == 5) && !Refusal(type)) {
    return fb::GetVideoInputFormat(type, standard, input, channel);
  }
  if (fb::IsFlashPoint(type) && !Refusal(type)) return fp::GetVideoInputFormat(standard, input, channel);
  return Refusal(type) ? Refusal(type) : NXR_ACQ_NOT_SUPPORTED;
} NXR_CATCH_AS_STATUS
int NXR_AcquisitionSetVideoInputFormatAndChannel(FrameGrabberType type, int standard, int input,
                                                 int channel) try {
  // The same types as in the getter, so a format that can be read can also be set. Keep both
  // conditions alike.
  if ((type == 0 || type == 4 || type == 5) && !Refusal(type)) {
    return fb::SetVideoInputFormat(type, standard, input, channel);
  }
  if (fb::IsFlashPoint(type) && !Refusal(type)) return fp::SetVideoInputFormat(standard, input, channel);
  return Refusal(type) ? Refusal(type) : NXR_ACQ_NOT_SUPPORTED;
} NXR_CATCH_AS_STATUS
// Before binding there is no camera-file procedure to call: not initialised.
int NXR_AcquisitionLoadCamFile(FrameGrabberType type, int cameraFile) try {
  // Camera files belong to types 1 and 2, exactly those left out of the FlashBus branch for input
  // formats.
  if ((type == 1 || type == 2) && !Refusal(type)) return fb::LoadCameraFile(type, cameraFile);
  return Refusal(type) ? Refusal(type) : NXR_ACQ_NOT_SUPPORTED;
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetShutterSpeed(FrameGrabberType type, int* status) try {
  // The result means something only together with the status: type 6 returns 0 with 105. The three
  // getters that follow work the same way.
  return SmartCameraValue(type, status, sony::GetShutterSpeed);
} NXR_CATCH_INTO(status)
int NXR_AcquisitionGetGain(FrameGrabberType type, int* status) try {
  return SmartCameraValue(type, status, sony::GetGain);
} NXR_CATCH_INTO(status)
int NXR_AcquisitionGetCDS(FrameGrabberType type, int* status) try {
  return SmartCameraValue(type, status, sony::GetCds);
} NXR_CATCH_INTO(status)
int NXR_AcquisitionGetClamp(FrameGrabberType type, int* status) try {
  return SmartCameraValue(type, status, sony::GetClamp);
} NXR_CATCH_INTO(status)
int NXR_AcquisitionSetShutterSpeed(FrameGrabberType type, int value) try {
  return SmartCameraSetting(type, value, sony::SetShutterSpeed);
} NXR_CATCH_AS_STATUS
int NXR_AcquisitionSetGain(FrameGrabberType type, int value) try {
  return SmartCameraSetting(type, value, sony::SetGain);
} NXR_CATCH_AS_STATUS
int NXR_AcquisitionSetCDS(FrameGrabberType type, int value) try {
  return SmartCameraSetting(type, value, sony::SetCds);
} NXR_CATCH_AS_STATUS
int NXR_AcquisitionSetClamp(FrameGrabberType type, int value) try {
  return SmartCameraSetting(type, value, sony::SetClamp);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetGammaAndThreshold(FrameGrabberType type, int* gamma, int* threshold) try {
  // Both outputs are cleared before any check, so a refused call leaves zeros and not stale
  // values: type 6 gives 0, 0 and 105. Either pointer may be null at this point; the driver then
  // receives the pointers as they came.
  if (gamma) *gamma = 0;
  if (threshold) *threshold = 0;
  int refusal;
  return SmartCamera(type, &refusal) ? sony::GetGammaAndThreshold(type, gamma, threshold) : refusal;
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionSetGammaAndThreshold(FrameGrabberType type, int gamma, int threshold) try {
  int refusal;
  // Two values do not fit the one-value helper used by the other setters, so the check is made
  // directly. Its order of answers is the same: library, type, then 105.
  return SmartCamera(type, &refusal) ? sony::SetGammaAndThreshold(type, gamma, threshold) : refusal;
} NXR_CATCH_AS_STATUS
