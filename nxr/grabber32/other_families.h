// The smart cameras (types 8 and 9): not built yet, so they never become
// initialised: initialisation fails (97) and every other operation gives
// the answer of a family that is not initialised.
#pragma once

namespace nxr::grabber32::other {

int Initialize();
// Most operations: 101.
int NotInitialized();
// Stopping live video and taking a live image: the smart cameras answer
// 101 as well (they do not look at a live flag first).
int NotLive(int type);

}  // namespace nxr::grabber32::other
