// Library-wide state for the families inside the image library: the
// initialised test every export starts with, the calculation-abort flag,
// the sine/cosine tables, and the initialisation steps that belong to
// families built elsewhere in the library.
#pragma once

namespace nxr {

// The test every export makes first.
bool IsInitialized();

// True while the host asks long calculations to stop.
bool TerminateRequested();

// The most bytes one image may take (NXR_SetImageMemoryLimit).
long long ImageMemoryLimit();

// Writes a status through an optional out-parameter.
inline void SetStatus(int* status, int value) {
  if (status) *status = value;
}

// Sine and cosine of i * 2pi / 3600 for i = 0 ... 3600; null while the
// tables are not built.
constexpr int kTableStepsPerTurn = 3600;
const float* SineTable();
const float* CosineTable();
float TableIndexFactor();  // entries per radian

// Steps of initialisation and shut-down owned by other families. A family
// registers its operations from a static initialiser in its own file; an
// unregistered step is skipped.
struct DerivativeKernelOps {
  int (*build)();     // allocates and fills the gradient kernels; 5 when out of memory
  void (*release)();  // releases them (needs the library still initialised)
};
void RegisterDerivativeKernels(const DerivativeKernelOps& ops);
void RegisterWorkerThreadTable(void (*fill)());
void RegisterAviSupport(void (*set)(int enabled));

}  // namespace nxr
