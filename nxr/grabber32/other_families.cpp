// Answers of the families not built yet.
#include "nxr/grabber32/other_families.h"

#include "nxr/acquisition.h"

namespace nxr::grabber32::other {

int Initialize() { return NXR_ACQ_FAMILY_LIBRARY_MISSING; }

int NotInitialized() { return NXR_ACQ_NOT_INITIALIZED; }

int NotLive(int type) { return type <= 5 ? int{NXR_ACQ_NOT_LIVE} : int{NXR_ACQ_NOT_INITIALIZED}; }

}  // namespace nxr::grabber32::other
