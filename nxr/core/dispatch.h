// How the library's vectorised kernels meet the processor they run on.
//
// A kernel defined with NXR_VECTOR_KERNEL is compiled three times, for
// AVX-512 (the x86-64-v4 level: F, BW, DQ, VL), AVX2 and the x86-64
// baseline, and its first call picks the widest that the processor offers
// within the cap QN_CPU_MAX sets (nxr/core/cpu_level.h). The library is
// built with floating-point contraction off, so no version fuses a multiply
// with its add although the AVX-512 level has fused instructions; the
// versions vectorise across outputs and keep each output's operations in
// source order, so all three give the same bits.
//
//   NXR_VECTOR_KERNEL(void, Scale, (const float* in, int n, float* out), (in, n, out)) {
//     for (int i = 0; i < n; ++i) out[i] = 2.0f * in[i];
//   }
//
// The body is one function, forced inline into a wrapper per level; the
// kernel itself calls the wrapper its first call chose. The choice is made
// at the call and not by the loader's clone resolver, which runs before
// the environment (and so the cap) can be read. Under ThreadSanitizer,
// which cannot run code before it has started, and off x86-64, the kernel
// is compiled once, for the baseline.
//
// Kernels written by hand for AVX2 beside a baseline version are chosen at
// the call with CpuHasAvx2(), CpuHasAvx512F(), CpuHasAvx512Bw() (byte and
// 16-bit lanes) or CpuHasAvx512Vbmi() (byte permutes across a whole
// register): what the processor has, within the same cap.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NXR_NO_VECTOR_CLONES 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define NXR_NO_VECTOR_CLONES 1
#endif

#include "nxr/core/cpu_level.h"

namespace nxr {

// The version of a kernel for the level in use.
template <typename Fn>
Fn PickKernel(Fn avx512, Fn avx2, Fn portable) {
  switch (CpuLevelInUse()) {
    case CpuLevel::kAvx512: return avx512;
    case CpuLevel::kAvx2: return avx2;
    default: return portable;
  }
}

}  // namespace nxr

#if defined(__x86_64__) && !defined(NXR_NO_VECTOR_CLONES)
#define NXR_VECTOR_KERNEL(ret, name, params, args)                                                  \
  [[gnu::always_inline]] static inline ret name##VectorBody params;                                 \
  [[gnu::target("arch=x86-64-v4")]] static ret name##VectorAvx512 params { return name##VectorBody args; } \
  [[gnu::target("avx2")]] static ret name##VectorAvx2 params { return name##VectorBody args; }     \
  static ret name##VectorPortable params { return name##VectorBody args; }                          \
  ret name params {                                                                                  \
    static ret(*const pick) params =                                                                 \
        ::nxr::PickKernel<ret(*) params>(&name##VectorAvx512, &name##VectorAvx2, &name##VectorPortable); \
    return pick args;                                                                                \
  }                                                                                                  \
  [[gnu::always_inline]] static inline ret name##VectorBody params
#else
#define NXR_VECTOR_KERNEL(ret, name, params, args) ret name params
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
  static const bool has = CpuLevelInUse() >= CpuLevel::kAvx2 && __builtin_cpu_supports("avx2");
  return has;
}

// Every processor with AVX2 we know of has the fused multiply-add too, but
// the two are separate features.
inline bool CpuHasAvx2Fma() {
  static const bool has =
      CpuLevelInUse() >= CpuLevel::kAvx2 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}

inline bool CpuHasAvx512F() {
  static const bool has = CpuLevelInUse() >= CpuLevel::kAvx512 && __builtin_cpu_supports("avx512f");
  return has;
}

inline bool CpuHasAvx512Bw() {
  static const bool has = CpuLevelInUse() >= CpuLevel::kAvx512 && __builtin_cpu_supports("avx512bw");
  return has;
}

inline bool CpuHasAvx512Vbmi() {
  static const bool has = CpuLevelInUse() >= CpuLevel::kAvx512 && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

inline bool CpuHasAvx512Cd() {
  static const bool has = CpuLevelInUse() >= CpuLevel::kAvx512 && __builtin_cpu_supports("avx512cd");
  return has;
}

}  // namespace nxr
