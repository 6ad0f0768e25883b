// The Motion Control step's Scan: Y runs continuously from one side of the
// rectangle between two corners to the other, X steps sideways by a field
// of view less the overlap, and the next sweep runs back. The raster runs
// on a thread of its own so that the program can go on (or wait) meanwhile;
// a pause ends the thread, and running the step again after the resume
// continues the interrupted sweep. The start and the run hooks are in
// run_hooks.h (ProgTbxStep_StartScan, _IsScanRunning, _RequestScanResume,
// _ResetScanState).
//
// Threads: the run thread starts the scan, waits for it and joins it at the
// run's end; the GUI thread's pause asks for the resume and its release of
// the pause forgets it; the scan thread writes the rest. Every field of the
// scan state is an atomic, and the corners, field of view and steps the
// thread works on are handed to it when it starts.
#pragma once

namespace app {

// The wait of a scan step that pauses until the motion is complete: until
// the scan ends or the program leaves the running state, grabbing images
// meanwhile when the step captures live video in triggered mode.
void ProgTbxStep_WaitForScanEnd(int stepIndex);
// The run's end: the scan stops sweeping and its thread is joined.
void ProgTbxStep_EndScanThread();
// 1 when step `stepIndex` is a Motion Control step whose operation is Scan.
int ProgTbxStep_IsScanStep(int stepIndex);

// What the scan state holds, for the tests.
struct ScanStateView {
  int running;
  int threadStarted;
  int resumePending;
  int sweepDirection;  // 1: towards corner 2's Y
  int stepPending;
  float lineX;
};
ScanStateView ProgTbxStep_ScanStateForTest();

}  // namespace app
