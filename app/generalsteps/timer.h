// The Timer step's stopwatch, with a seam for the counter it reads.
#pragma once

#include <cstdint>

namespace app {

// Tests give the counter and its frequency their own readers; null gives
// back the monotonic clock in nanoseconds.
void TimerStep_SetCounterForTest(bool (*counter)(int64_t* count), bool (*frequency)(int64_t* perSecond));

}  // namespace app
