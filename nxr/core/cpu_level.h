// The instruction set the library's kernels may use (nxr/core/dispatch.h):
// the widest the processor offers, capped by the environment variable
// QN_CPU_MAX ("avx512", "avx2" or "portable"; unset, no cap), read once as
// the library loads. Any other value is refused with a message on the error
// output at load, NXR_Initialize fails with NXR_INVALID_CPU_CAP, and the
// kernels keep to the portable path meanwhile.
#pragma once

namespace nxr {

enum class CpuLevel : int { kPortable = 0, kAvx2 = 1, kAvx512 = 2 };

// The level a QN_CPU_MAX value names; false for any other text.
bool ParseCpuLevel(const char* text, CpuLevel* level);
CpuLevel CpuLevelInUse();
// The message about a refused QN_CPU_MAX; null when it was unset or valid.
const char* CpuCapError();
// "AVX-512", "AVX2" or "portable".
const char* CpuLevelName(CpuLevel level);

}  // namespace nxr
