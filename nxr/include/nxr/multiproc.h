// Multi-processor support: the number of worker threads to use for
// calculations split over processors, found by a timing benchmark or set
// directly, and the processor count of the machine.
#pragma once

#include "nxr/types.h"

enum NxrMultiProcessorStatus : int {
  NXR_MP_TIMING_FAILED = 2000,  // the high-resolution counter cannot be read
};

// threadCount > 0 is stored as it is. 0 runs the benchmark over a
// width x height area and keeps the count after which one more thread
// stops making it faster (at most 64 and at most height - 1). With
// showResults 1 every timing run is reported in a message box owned by
// owner. 15 for a negative count or a width or height below 4.
NXR_API int NXR_SetupMultiProcessorSupport(int threadCount, int width, int height,
                                           plat::Window* owner, int showResults);
NXR_API int NXR_GetNumberOfVirtualProcessorsBeingUsed(int* status);
NXR_API int NXR_GetNumberOfPhysicalProcessors(int* status);
