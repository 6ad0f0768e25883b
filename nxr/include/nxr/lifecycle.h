// Library lifecycle: initialisation, shut-down, version and build date, the
// calculation-abort flag and the host's debug-text registry.
#pragma once

#include "nxr/types.h"

// NXR_INVALID_CPU_CAP when the environment's QN_CPU_MAX names no
// instruction set (NXR_GetCpuCapError says which value).
NXR_API int NXR_Initialize();
NXR_API int NXR_IsLibraryInitialized();
NXR_API int NXR_Shutdown();

NXR_API float NXR_GetVersion(int* status, int* revision);
// version receives "8.05", revision "0"; empty strings before initialisation.
NXR_API int NXR_GetVersionString(char* version, char* revision);
// date receives the build date as day/month/year.
NXR_API int NXR_GetDateString(char* date);

// The most bytes one image may take: its bitmap rows and, when it has one,
// its plane of 16-bit samples. Creating, copying or reading an image that
// would take more answers 5 before anything is allocated; so do the
// structures sized like an image. 1 GiB unless set; 1 .. 2^31 - 1, else 15.
// Both work without initialisation.
NXR_API int NXR_SetImageMemoryLimit(long long bytes);
NXR_API long long NXR_GetImageMemoryLimit(int* status);

// The instruction set the kernels use: "AVX-512", "AVX2" or "portable",
// the widest the processor offers within QN_CPU_MAX ("avx512", "avx2" or
// "portable"), which the library reads once as it loads. The message about
// a refused QN_CPU_MAX, else null. Both work without initialisation.
NXR_API const char* NXR_GetInstructionSetInUse();
NXR_API const char* NXR_GetCpuCapError();

// These six work without initialisation.
NXR_API int NXR_SetTerminateAllCalculationsImmediatelyFlag(int flag);
NXR_API int NXR_GetTerminateAllCalculationsImmediatelyFlag(int* status);
NXR_API int NXR_ActivateDisactivateDebugStringFunctionality(int active);
NXR_API int NXR_IsDebugStringFunctionalityActive(int* status);
NXR_API int NXR_SetDebugStringPtr(void* text, int size);
NXR_API void* NXR_GetDebugStringPtr(int* size, int* status);

// Where the library's own message boxes go (the multi-processor timing
// results, the clad-counting messages). The program registers a sink that
// shows the box owned by `owner` and returns its answer; null unregisters.
// Without a sink nothing is shown. Works without initialisation.
typedef int (*NXR_MessageSink)(void* owner, const char* text, const char* caption,
                               unsigned flags);
NXR_API int NXR_RegisterMessageSink(NXR_MessageSink sink);
