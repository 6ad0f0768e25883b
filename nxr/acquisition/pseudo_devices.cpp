// Pseudo devices and the rotated-camera flag: the only state the dispatch
// keeps itself. The main program reads these from its live-video thread
// too, hence atomics.
#include "nxr/acquisition/pseudo_devices.h"

#include <atomic>

#include "nxr/acquisition.h"
#include "nxr/acquisition/rotated_camera.h"

namespace nxr::acq {
namespace {

std::atomic<int> noHardwareInitialized{0};
std::atomic<int> pseudoDeviceInitialized{0};
std::atomic<int> rotatedCamera{0};

std::atomic<int>& FlagOf(int type) {
  return type == pseudo::kNoHardware ? noHardwareInitialized : pseudoDeviceInitialized;
}

}  // namespace

int RotatedCameraFlag() { return rotatedCamera.load(); }
void StoreRotatedCameraFlag(int flag) { rotatedCamera = flag; }

namespace pseudo {

int Initialize(int type) {
  if (FlagOf(type).exchange(1) == 1) {
    return type == kNoHardware ? int{NXR_ACQ_PSEUDO_ALREADY_INITIALIZED} : int{NXR_ACQ_PSEUDO10_ALREADY_INITIALIZED};
  }
  return NXR_OK;
}

int Shutdown(int type) {
  if (FlagOf(type).exchange(0) == 0) {
    return type == kNoHardware ? int{NXR_ACQ_PSEUDO_NOT_INITIALIZED} : int{NXR_ACQ_PSEUDO10_NOT_INITIALIZED};
  }
  return NXR_OK;
}

int IsInitialized(int type) { return FlagOf(type).load(); }

}  // namespace pseudo
}  // namespace nxr::acq
