// The older frame grabbers (types 0-5) and smart cameras (8, 9). Their
// vendor libraries are bound only by the 32-bit build of the library, so
// here they never become initialised: initialisation fails and every other
// operation gives the answer of a family that is not initialised.
#pragma once

namespace nxr::acq::grabber32 {

inline bool IsGrabber32(int type) { return (type >= 0 && type <= 5) || type == 8 || type == 9; }

// 95 for types 0 and 2, 97 for the others.
int Initialize(int type);
// Most operations: 101.
int NotInitialized();
// Stopping live video and taking a live image: types 0-5 first test that
// their live video runs (104); the smart cameras answer 101.
int NotLive(int type);

}  // namespace nxr::acq::grabber32
