// The general steps' services that the runtime and the steps share: the
// program's millisecond wait and the Motion Control step's series of points.
#pragma once

namespace app {

// Waits ms milliseconds by polling, checking the emergency stop and
// peeking messages each pass; returns early when the program is no longer
// running or its abort was requested.
void ProgTbxStep_WaitMilliseconds(int ms);

// Replaces a series of points by a zero-filled one of newCount rows of 20
// floats (none for newCount 0 or less). Failures go to the step-error
// report while a program runs, else to an "ERROR!" box; the count is then
// 0 and the handle null.
void ProgTbxStep_ResizePointSeries(float*** rows, int* count, int newCount);

}  // namespace app
