// FlashPoint (type 3) and the smart cameras (8, 9):
// not built yet, so they never become initialised: initialisation fails
// (97) and every other operation gives the answer of a family that is not
// initialised.
#pragma once

namespace nxr::grabber32::other {

inline bool IsOther(int type) { return type == 3 || type == 8 || type == 9; }

int Initialize();
// Most operations: 101.
int NotInitialized();
// Stopping live video and taking a live image: type 3 first tests
// that their live video runs (104); the smart cameras answer 101.
int NotLive(int type);

}  // namespace nxr::grabber32::other
