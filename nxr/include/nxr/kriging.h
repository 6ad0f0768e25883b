// Scattered-data interpolation in any number of dimensions by dual kriging:
// a weighted sum of a covariance of the distance to every sample plus a
// polynomial drift (full tensor product of degree p in each coordinate).
//
// Sample table: one row per sample, the d coordinates, the value (column d)
// and the nugget (column d + 1), added to the sample's own diagonal entry;
// 0 makes the interpolator pass through the sample. The caller keeps the
// table and passes the same d, N, table, degree and model to every call.
#pragma once

#include "nxr/types.h"

enum NxrKrigingStatus : int {
  NXR_KRIGING_NULL_HANDLE = 2650,
  NXR_KRIGING_TOO_FEW_SAMPLES = 2651,  // (p + 1)^d drift terms need more samples
  NXR_KRIGING_SOLVE_FAILED = 2652,
};

// Covariance models C(h).
enum NxrKrigingModel : int {
  NXR_KRIGING_LINEAR_DECAY = 0,  // max(0, 1 - h/2)
  NXR_KRIGING_LINEAR = 1,        // h (also every unlisted code)
  NXR_KRIGING_THIN_PLATE = 2,    // h^2 ln(h + 1e-10)
  NXR_KRIGING_CUBIC = 3,         // h^3
  NXR_KRIGING_GAUSSIAN = 4,      // exp(-h^2)
};

// A float vector (made by the array allocators) of N sample weights followed
// by the drift coefficients.
typedef float* KrigingFunction;

NXR_API int NXR_CreateKrigingFunction(int d, int n, float** samples, int degree, int model,
                                      KrigingFunction* handle);
NXR_API int NXR_InterpolateUsingKrigingFunction(int d, int n, float** samples, int degree,
                                                int model, const float* weights,
                                                const float* point, float* result);

// Interpolators over one set of samples with several values each (a stage
// map's X and Y corrections): the count tables hold the same coordinates
// and nuggets row by row and differ in their values. The system is
// factored once; handles[i] gets the weights NXR_CreateKrigingFunction
// makes of tables[i], to the bit. 15 (invalid parameter) when the tables
// do not share their samples; the argument checks leave the handles
// untouched, a build that fails (5, 2652) leaves every one null.
NXR_API int NXR_CreateKrigingFunctions(int d, int n, float** const* tables, int count, int degree,
                                       int model, KrigingFunction* handles);
// Evaluates count interpolators over the same samples at one point, with
// the samples' coordinates given as d columns of N floats: one pass makes
// the covariance to each sample for all of them. results[i] is functions[i]'s
// value; it may differ from NXR_InterpolateUsingKrigingFunction's in its
// last bits, the sum over the samples being taken in 16 interleaved partial
// sums. results are untouched on failure.
NXR_API int NXR_InterpolateUsingKrigingFunctions(int d, int n, const float* const* columns, int degree,
                                                 int model, int count, const KrigingFunction* functions,
                                                 const float* point, float* results);
NXR_API int NXR_DestroyKrigingFunction(int d, int n, int degree, KrigingFunction* handle);
