// Processor-specific versions of hot row kernels.
//
// QN_CPU_CLONES compiles a kernel twice, for AVX2 and for any x86-64, and
// the loader picks one through a resolver that runs while the library is
// being loaded. ThreadSanitizer cannot run such code before it has started,
// so under it the kernels are compiled once, for any x86-64.
//
// Kernels written by hand for AVX2 beside a baseline version are chosen at
// the call with CpuHasAvx2(), which asks the processor once, on first use:
// no code runs before main.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QN_NO_CPU_CLONES 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QN_NO_CPU_CLONES 1
#endif

#if defined(QN_NO_CPU_CLONES)
#define QN_CPU_CLONES
#else
#define QN_CPU_CLONES [[gnu::target_clones("avx2", "default")]]
#endif

namespace nxr {

inline bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace nxr
