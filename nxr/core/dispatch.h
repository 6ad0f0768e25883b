// How the library's vectorised kernels meet the processor they run on.
//
// A kernel marked NXR_VECTOR_CLONES is compiled three times, for AVX-512
// (the x86-64-v4 level: F, BW, DQ, VL), AVX2 and the x86-64 baseline, and
// the loader picks the widest the processor has. The library is built with
// floating-point contraction off, so no clone fuses a multiply with its add
// although the AVX-512 level has fused instructions; the clones vectorise
// across outputs and keep each output's operations in source order, so all
// three give the same bits.
//
// The loader picks a clone through a resolver that runs while the library
// is being loaded; ThreadSanitizer cannot run such code before it has
// started, so under it the kernels are compiled once, for any x86-64.
// Kernels written by hand for AVX2 beside a baseline version are chosen at
// the call with CpuHasAvx2(), CpuHasAvx512F(), CpuHasAvx512Bw() (byte and
// 16-bit lanes) or CpuHasAvx512Vbmi() (byte permutes across a whole
// register), which ask the processor once, on first use.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NXR_NO_VECTOR_CLONES 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define NXR_NO_VECTOR_CLONES 1
#endif

#if defined(__x86_64__) && !defined(NXR_NO_VECTOR_CLONES)
#define NXR_VECTOR_CLONES [[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]]
#else
#define NXR_VECTOR_CLONES
#endif

#include <cstring>

namespace nxr {

// A vector of floats (a type declared with vector_size) loaded from or
// stored to memory of any alignment; inlined into each clone of its caller.
template <typename V>
[[gnu::always_inline]] inline V LoadLanes(const float* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
[[gnu::always_inline]] inline void StoreLanes(float* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

inline bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Every processor with AVX2 we know of has the fused multiply-add too, but
// the two are separate features.
inline bool CpuHasAvx2Fma() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}

inline bool CpuHasAvx512F() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

inline bool CpuHasAvx512Bw() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}

inline bool CpuHasAvx512Vbmi() {
  static const bool has =
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
}

inline bool CpuHasAvx512Cd() {
  static const bool has = __builtin_cpu_supports("avx512cd");
  return has;
}

}  // namespace nxr
