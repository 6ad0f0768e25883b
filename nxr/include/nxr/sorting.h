// In-place ascending sorts of 32-bit keys that carry up to two companion
// arrays along, so that records spread over parallel arrays stay together.
// Not stable. Status 0, or 5 when the pending-range stack (2,499 ranges)
// would overflow; the arrays then hold a permutation with the companions
// still aligned. Only the two single-array sorts require an initialised
// library (status 1 otherwise).
#pragma once

#include "nxr/types.h"

NXR_API int NXR_QuickSortF(int n, float* keys);
NXR_API int NXR_QuickSortFF(int n, float* keys, float* companion);
NXR_API int NXR_QuickSortFFF(int n, float* keys, float* companion1, float* companion2);
NXR_API int NXR_QuickSortFI(int n, float* keys, int* companion);
NXR_API int NXR_QuickSortFII(int n, float* keys, int* companion1, int* companion2);
NXR_API int NXR_QuickSortI(int n, int* keys);
NXR_API int NXR_QuickSortIF(int n, int* keys, float* companion);
NXR_API int NXR_QuickSortII(int n, int* keys, int* companion);
NXR_API int NXR_QuickSortIII(int n, int* keys, int* companion1, int* companion2);
