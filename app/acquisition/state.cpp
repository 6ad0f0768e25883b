// The one acquisition state and capture-settings record of the process.
#include "acquisition/state.h"

#include <algorithm>

#include "acquisition/acquisition.h"

namespace app {

AcquisitionState& Acquisition_State() {
  static AcquisitionState state;
  return state;
}

CaptureSettings& Acquisition_CaptureSettings() {
  static CaptureSettings settings;
  return settings;
}

int Acquisition_ClampAveragingCount(int count) { return std::clamp(count, 2, 20); }

int Acquisition_GetConfiguredDeviceType() { return Acquisition_State().deviceType; }
int Acquisition_IsDeviceInitialized() { return Acquisition_State().initialised.load(); }

}  // namespace app
