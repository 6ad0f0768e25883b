// Answers of the 32-bit frame-grabber families in this build.
#include "nxr/acquisition/grabber32.h"

#include "nxr/acquisition.h"

namespace nxr::acq::grabber32 {

int Initialize(int type) {
  return type == 0 || type == 2 ? int{NXR_ACQ_FAMILY_NOT_BOUND} : int{NXR_ACQ_FAMILY_LIBRARY_MISSING};
}

int NotInitialized() { return NXR_ACQ_NOT_INITIALIZED; }

int NotLive(int type) { return type <= 5 ? int{NXR_ACQ_NOT_LIVE} : int{NXR_ACQ_NOT_INITIALIZED}; }

}  // namespace nxr::acq::grabber32
