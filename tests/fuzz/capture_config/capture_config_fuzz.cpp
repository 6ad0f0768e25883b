// The capture configuration ("qnZozuza.cfg") and the per-camera stream
// formats ("qnZoZuza.dxs"): the input is the two files, split at the
// separator line. Neither parser may index past the nine camera slots, and
// what the reader accepts must survive being written and read again.
#include <string>

#include "acquisition/acquisition.h"
#include "fuzz_target.h"

QN_FUZZ_TARGET(capture_config) {
  const std::vector<std::string_view> files = qnfuzz::SplitFiles(data, size);
  if (!files.empty()) {
    app::AcquisitionState state;
    if (app::Acquisition_ParseVideoConfig(files[0], state)) {
      QN_FUZZ_CHECK(state.cameraCount >= 1 && state.cameraCount <= app::kMaxCameras);
      app::AcquisitionState back;
      QN_FUZZ_CHECK(app::Acquisition_ParseVideoConfig(app::Acquisition_FormatVideoConfig(state), back));
      QN_FUZZ_CHECK(back.deviceType == state.deviceType && back.cameraCount == state.cameraCount);
      if (state.deviceType == app::kTypeDirectX && state.configRead)
        for (int i = 0; i < state.cameraCount; ++i)
          QN_FUZZ_CHECK(back.slots[i].deviceNumber == state.slots[i].deviceNumber);
    }
  }
  if (files.size() > 1) {
    app::AcquisitionState state;
    app::Acquisition_ParseStreamFormats(files[1], state);
    for (const app::CameraSlot& slot : state.slots) {
      const bool usable = slot.format.width != 0 && slot.format.height != 0 && slot.format.bitCount != 0;
      QN_FUZZ_CHECK(slot.restore == (usable ? 1 : 0));
    }
  }
  return 0;
}
