// The live image stream of the PIXCI driver: double-buffered live video
// from which a caller takes each newly captured buffer once.
#include "nxr/acquisition.h"
#include "nxr/acquisition/pixci.h"
#include "nxr/acquisition/pixci_state.h"
#include "nxr/core/library.h"

namespace nxr::acq::pixci {

int StreamEnvironment() { return State().initialized ? int{NXR_OK} : int{NXR_ACQ_NOT_INITIALIZED}; }

int StartStream() {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  // Double buffering lets one buffer be taken while the board fills the other.
  s.streamBufferMode = s.bufferMode;
  s.bufferMode = 1;
  const int started = StartLiveVideo();
  s.imageTaken = 0;
  return started;
}

int IsNewStreamImageAvailable(int* status) {
  PixciState& s = State();
  if (!s.initialized) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  if (!s.pxd.capturedBuffer) return SetStatus(status, NXR_PX_PROCEDURE_NOT_BOUND), 0;
  const long buffer = s.pxd.capturedBuffer(s.unitMap);
  SetStatus(status, NXR_OK);
  if (buffer == 0 || (s.imageTaken && buffer == s.lastBufferTaken)) return 0;
  return 1;
}

int GetStreamImage(ImageBuffer* image) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.capturedBuffer) return NXR_PX_PROCEDURE_NOT_BOUND;
  const long buffer = s.pxd.capturedBuffer(s.unitMap);
  const int read = ImageDuringLiveVideo(image, true, buffer);
  s.lastBufferTaken = buffer;
  s.imageTaken = 1;
  return read;
}

int StopStream() {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  s.bufferMode = s.streamBufferMode;
  const int stopped = StopLiveVideo();
  s.imageTaken = 0;
  return stopped;
}

}  // namespace nxr::acq::pixci
