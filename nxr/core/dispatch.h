// How the library's vectorised kernels meet the processor they run on.
//
// A kernel marked NXR_VECTOR_CLONES is compiled three times, for AVX-512
// (the x86-64-v4 level: F, BW, DQ, VL), AVX2 and the x86-64 baseline, and
// the loader picks the widest the processor has. The library is built with
// floating-point contraction off, so no clone fuses a multiply with its add
// although the AVX-512 level has fused instructions; the clones vectorise
// across outputs and keep each output's operations in source order, so all
// three give the same bits.
#pragma once

#if defined(__x86_64__)
#define NXR_VECTOR_CLONES [[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]]
#else
#define NXR_VECTOR_CLONES
#endif
