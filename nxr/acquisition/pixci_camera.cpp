// PIXCI camera controls: the camera's serial port, exposure and readout,
// the pixel clock and the trigger mode (through the library's escape
// interface), and the captured-field event.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "nxr/acquisition.h"
#include "nxr/acquisition/pixci.h"
#include "nxr/acquisition/pixci_state.h"
#include "nxr/core/library.h"

namespace nxr::acq::pixci {
namespace {

// Talks to the camera through the vendor procedures held in the shared PixciState, so Initialize
// must have succeeded before any of the public calls here do work. Serial, exposure and event
// calls forward to one procedure each or a short run of them and map its result to a driver
// status. The pixel clock and, for most camera kinds, the trigger mode have no such call: they
// open an Escape, let the library fill a VideoState, then read or patch fields at fixed byte
// offsets with Load and Store.
template <class T>
T Load(const uint8_t* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Copies bytes rather than casting the pointer, because a field's offset need not be aligned for
// its type.
template <class T>
void Store(uint8_t* record, size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// The video state record with its eleven sub-records, laid out as the
// library's get-state and define-state procedures expect.
class VideoState {
 public:
  // The low 16 bits of each sub-record's word are its size in bytes: a word of 0x00030040 would
  // give a block of 64 bytes. The main record then holds raw addresses of these blocks, so the
  // vectors must not be resized afterwards, and a copied VideoState would still point into the one
  // it was copied from.
  VideoState() : record_(xclib::kStateSize, 0) {
    Store(record_.data(), 0, xclib::kStateWord);
    for (int i = 0; i < 11; ++i) {
      const uint32_t word = xclib::kSubRecordWords[i];
      subRecords_[i].assign(word & 0xFFFF, 0);
      Store(subRecords_[i].data(), 0, word);
      Store(record_.data(), xclib::kSubRecordOffsets[i], subRecords_[i].data());
    }
  }
  void* record() { return record_.data(); }
  uint8_t* first() { return subRecords_[0].data(); }
  uint8_t* last() { return subRecords_[10].data(); }

 private:
  std::vector<uint8_t> record_;
  std::vector<uint8_t> subRecords_[11];
};

// An escape opened with pxd_xclibEscape and always ended.
class Escape {
 public:
  // Both escape procedures are called without a test, here and in the destructor, so callers check
  // that they are bound first. Only one member is kept by reference, the procedure table, which
  // must outlive the object.
  explicit Escape(const Procedures& pxd) : pxd_(pxd), services_(static_cast<uint8_t*>(pxd.xclibEscape(0, 0, 0))) {}
  ~Escape() { pxd_.xclibEscaped(0, 0, 0); }
  bool ok() const { return services_ != nullptr; }
  // Reads relative to services_, so it is valid only after ok() has returned true; the same holds
  // for defineState and services.
  xclib::StateProc getState() const { return Load<xclib::StateProc>(services_, xclib::kGetStateOffset); }
  xclib::StateProc defineState() const { return Load<xclib::StateProc>(services_, xclib::kDefineStateOffset); }
  void* services() const { return services_ + xclib::kServicesOffset; }

 private:
  const Procedures& pxd_;
  uint8_t* services_;
};

}  // namespace

int SerialConfigure(float baudRate, int dataBits, int parity, int stopBits) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.serialConfigure) return NXR_PX_PROCEDURE_NOT_BOUND;
  const int r = s.pxd.serialConfigure(s.unitMap, 0, baudRate, dataBits, parity, stopBits, 0, 0, 0);
  // The library's -1 is reported as a bad parameter, any other non-zero result as a serial
  // failure.
  if (r == -1) return NXR_INVALID_PARAMETER;
  return r ? int{NXR_ACQ_SERIAL_FAILED} : int{NXR_OK};
}

int SerialRead(char* buffer, int count) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!buffer || count <= 0) return NXR_INVALID_PARAMETER;
  if (!s.pxd.serialRead) return NXR_PX_PROCEDURE_NOT_BOUND;
  return s.pxd.serialRead(s.unitMap, 0, buffer, count) < 0 ? int{NXR_ACQ_SERIAL_FAILED} : int{NXR_OK};
}

int SerialWrite(const char* text) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!text) return NXR_INVALID_PARAMETER;
  if (!s.pxd.serialWrite) return NXR_PX_PROCEDURE_NOT_BOUND;
  // The length leaves out the terminating zero, so the camera receives the characters alone and an
  // empty text asks for a write of 0 bytes.
  const int r = s.pxd.serialWrite(s.unitMap, 0, text, static_cast<int>(std::strlen(text)));
  if (r == -1) return NXR_INVALID_PARAMETER;
  return r ? int{NXR_ACQ_SERIAL_FAILED} : int{NXR_OK};
}

int GetExposureAndReadout(int* exposure, int* readout) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.getExsync || !s.pxd.getPrin) return NXR_PX_PROCEDURE_NOT_BOUND;
  const unsigned exsync = s.pxd.getExsync(s.unitMap);
  const unsigned prin = s.pxd.getPrin(s.unitMap);
  // Both values are stored before either is judged, and either pointer may be null. With exsync 0
  // and prin 5 the caller gets both numbers along with NXR_PX_EXPOSURE_NOT_READ.
  if (exposure) *exposure = static_cast<int>(exsync);
  if (readout) *readout = static_cast<int>(prin);
  if (exsync == 0) return NXR_PX_EXPOSURE_NOT_READ;
  if (prin == 0) return NXR_PX_READOUT_NOT_READ;
  return NXR_OK;
}

int SetExposureAndReadout(int exposure, int readout) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.getExsyncMode || !s.pxd.getPrincMode || !s.pxd.setExsyncPrincMode || !s.pxd.setExsyncPrin) {
    return NXR_PX_PROCEDURE_NOT_BOUND;
  }
  const unsigned exsyncMode = s.pxd.getExsyncMode(s.unitMap);
  const unsigned princMode = s.pxd.getPrincMode(s.unitMap);
  // The current modes are read and written back unchanged before the new values are set. A failure
  // here leaves exposure and readout untouched.
  if (s.pxd.setExsyncPrincMode(s.unitMap, exsyncMode, princMode)) return NXR_PX_MODES_NOT_SET;
  if (s.pxd.setExsyncPrin(s.unitMap, static_cast<unsigned>(exposure), static_cast<unsigned>(readout))) {
    return NXR_PX_EXPOSURE_NOT_SET;
  }
  return NXR_OK;
}

float PixelClockFrequency(int* status) {
  PixciState& s = State();
  if (!s.initialized) return nxr::SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0.0f;
  if (!s.pxd.xclibEscaped || !s.pxd.xclibEscape) return nxr::SetStatus(status, NXR_PX_PROCEDURE_NOT_BOUND), 0.0f;
  // Lives until the function returns, so each return below also ends the escape.
  Escape escape(s.pxd);
  if (!escape.ok()) return nxr::SetStatus(status, NXR_PX_ESCAPE_UNAVAILABLE), 0.0f;
  VideoState state;
  xclib::StateProc get = escape.getState();
  if (!get) return nxr::SetStatus(status, NXR_PX_CLOCK_STATE_MISSING), 0.0f;
  get(escape.services(), 0, xclib::kVideoStateId, state.record());
  const int32_t frequency = Load<int32_t>(state.first(), xclib::kClockFrequencyOffset);
  const int32_t divisor = Load<int32_t>(state.first(), xclib::kClockDivisorOffset);
  nxr::SetStatus(status, NXR_OK);
  // The divisor is an integer, so this test catches only 0. A zero in either field yields 0.0 with
  // status NXR_OK; a frequency of 40000 and a divisor of 1000 yield 40.0.
  if (frequency == 0 || std::fabs(static_cast<double>(divisor)) <= 1e-10) return 0.0f;
  return static_cast<float>(frequency) / static_cast<float>(divisor);
}

int SetTriggerMode(int mode, int cameraKind) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  // The unsigned cast folds two tests into one: -1 becomes a huge value and is refused along with
  // 2 and above.
  if (static_cast<unsigned>(mode) > 1u) return NXR_INVALID_PARAMETER;
  const bool triggered = mode == 1;
  // Camera kind 1 has a dedicated library call and needs no escape; all other kinds go through the
  // video state below.
  if (cameraKind == 1) {
    if (!s.pxd.SILICONVIDEO_setVideoAndTriggerMode) return NXR_PX_PROCEDURE_NOT_BOUND;
    const int r = triggered ? s.pxd.SILICONVIDEO_setVideoAndTriggerMode(s.unitMap, 0, 'c', 's', 'b', 0, 0, 0, 0)
                            : s.pxd.SILICONVIDEO_setVideoAndTriggerMode(s.unitMap, 0, 'f', 0, 0, 0, 0, 0, 0);
    return r < 0 ? int{NXR_PX_TRIGGER_NOT_SET} : int{NXR_OK};
  }
  if (!s.pxd.xclibEscaped || !s.pxd.xclibEscape) return NXR_PX_PROCEDURE_NOT_BOUND;
  Escape escape(s.pxd);
  if (!escape.ok()) return NXR_PX_ESCAPE_UNAVAILABLE;
  VideoState state;
  xclib::StateProc get = escape.getState();
  if (!get) return NXR_PX_TRIGGER_STATE_MISSING;
  get(escape.services(), 0, xclib::kVideoStateId, state.record());
  // The state was read in full just above, so only these three fields change and the rest goes
  // back as the library gave it. Mode 1 stores 4, 4 and 2; mode 0 stores 1, 12 and 2.
  Store<int32_t>(state.first(), xclib::kTriggerModeOffset, triggered ? 4 : 1);
  Store<int16_t>(state.last(), xclib::kTriggerWord1Offset, triggered ? 4 : 12);
  Store<int16_t>(state.last(), xclib::kTriggerWord2Offset, 2);
  if (xclib::StateProc define = escape.defineState()) {
    define(escape.services(), 0, xclib::kVideoStateId, state.record());
  }
  return NXR_OK;
}

void* CreateCaptureEvent(int* status) {
  PixciState& s = State();
  if (!s.initialized) return nxr::SetStatus(status, NXR_ACQ_NOT_INITIALIZED), nullptr;
  if (!s.pxd.eventCapturedFieldCreate) return nxr::SetStatus(status, NXR_PX_PROCEDURE_NOT_BOUND), nullptr;
  // The event belongs to the library and is given back through FreeCaptureEvent. Do that before
  // Shutdown, since FreeCaptureEvent refuses once the driver is no longer initialised.
  void* event = s.pxd.eventCapturedFieldCreate(s.unitMap);
  nxr::SetStatus(status, event ? int{NXR_OK} : int{NXR_PX_EVENT_NOT_CREATED});
  return event;
}

int FreeCaptureEvent(void* event) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.eventCapturedFieldClose) return NXR_PX_PROCEDURE_NOT_BOUND;
  if (!event) return NXR_INVALID_PARAMETER;
  s.pxd.eventCapturedFieldClose(s.unitMap, event);
  return NXR_OK;
}

}  // namespace nxr::acq::pixci
