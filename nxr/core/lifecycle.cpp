// Library lifecycle: the initialised flag, version and date, the abort flag,
// the debug-text registry and the sine/cosine tables built at start-up.
#include "nxr/lifecycle.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "nxr/core/boundary.h"
#include "nxr/core/cpu_level.h"
#include "nxr/core/library.h"

namespace nxr {
namespace {

constexpr float kVersion = 8.05f;
constexpr int kRevision = 0;
constexpr int kBuildDay = 6, kBuildMonth = 5, kBuildYear = 2025;
constexpr float kTwoPi = 6.2831855f;
// Well above any camera's frame; an image within the largest limit still
// has every sample index within int.
constexpr long long kDefaultImageMemoryLimit = 1LL << 30;
// The value is 2147483647, one byte short of 2 GiB. NXR_SetImageMemoryLimit accepts this value
// itself and refuses the next one up.
constexpr long long kLargestImageMemoryLimit = 0x7FFFFFFF;

// One instance holds everything. The fields below the atomics have no synchronisation of their
// own; the table fields change only while the tables are built or released.
struct LibraryState {
  // The host may poll and set the flags from any thread.
  std::atomic<int> initialized{0};
  std::atomic<int> terminateAllCalculations{0};
  std::atomic<long long> imageMemoryLimit{kDefaultImageMemoryLimit};
  int debugTextActive = 0;
  void* debugText = nullptr;
  int debugTextSize = 0;

  float* sine = nullptr;
  float* cosine = nullptr;
  float indexFactor = 0.0f;
  int tablesBuilt = 0;

  // These hooks stay null until a family registers, so each one is tested before it is called.
  DerivativeKernelOps kernels{nullptr, nullptr};
  void (*fillWorkerThreadTable)() = nullptr;
  void (*setAviSupport)(int) = nullptr;
};

// The function-local static is constructed on first use, so a family registering from a static
// initialiser in another file finds it ready whatever the link order.
LibraryState& State() {
  static LibraryState state;
  return state;
}

// Each table has 3601 entries, so a full turn has its own entry and index 3600 needs no wrapping.
// If the second allocation fails, the first is given back, so either both tables exist or neither
// does.
int BuildSineCosineTables() {
  LibraryState& s = State();
  s.sine = new (std::nothrow) float[kTableStepsPerTurn + 1];
  if (!s.sine) return NXR_OUT_OF_MEMORY;
  s.cosine = new (std::nothrow) float[kTableStepsPerTurn + 1];
  if (!s.cosine) {
    delete[] s.sine;
    s.sine = nullptr;
    return NXR_OUT_OF_MEMORY;
  }
  // About 572.96 entries per radian: a quarter turn of 1.5708 radians lands on entry 900, where
  // the sine is 1.
  s.indexFactor = static_cast<float>(kTableStepsPerTurn) / kTwoPi;
  for (int i = 0; i <= kTableStepsPerTurn; ++i) {
    float angle = (static_cast<float>(i) / static_cast<float>(kTableStepsPerTurn)) * kTwoPi;
    s.sine[i] = std::sin(angle);
    s.cosine[i] = std::cos(angle);
  }
  // Set last, because SineTable and CosineTable hand out their pointers on the strength of this
  // flag.
  s.tablesBuilt = 1;
  return NXR_OK;
}

int ReleaseSineCosineTables() {
  LibraryState& s = State();
  // After a failed build or an earlier release this returns before touching the pointers.
  if (s.tablesBuilt != 1) return NXR_TABLES_NOT_BUILT;
  delete[] s.sine;
  delete[] s.cosine;
  s.sine = nullptr;
  s.cosine = nullptr;
  s.tablesBuilt = 0;
  return NXR_OK;
}

// Writes text into a caller buffer whose size the caller vouches for.
void WriteText(char* out, const char* text) {
  if (out) std::strcpy(out, text);
}

}  // namespace

bool IsInitialized() { return State().initialized.load() == 1; }
// Only the value 1 asks for a stop; any other value is stored and reported by the getter but does
// not count here.
bool TerminateRequested() { return State().terminateAllCalculations.load() == 1; }
long long ImageMemoryLimit() { return State().imageMemoryLimit.load(); }

const float* SineTable() { return State().tablesBuilt ? State().sine : nullptr; }
const float* CosineTable() { return State().tablesBuilt ? State().cosine : nullptr; }
// Release leaves the factor as it was, so test the table pointers, not this, to learn whether the
// tables exist.
float TableIndexFactor() { return State().indexFactor; }

// A later registration replaces the earlier one. A build step registered after NXR_Initialize has
// run waits for the next initialisation.
void RegisterDerivativeKernels(const DerivativeKernelOps& ops) { State().kernels = ops; }
void RegisterWorkerThreadTable(void (*fill)()) { State().fillWorkerThreadTable = fill; }
void RegisterAviSupport(void (*set)(int)) { State().setAviSupport = set; }

}  // namespace nxr

using nxr::SetStatus;
using nxr::State;

int NXR_Initialize() try {
  nxr::LibraryState& s = State();
  // A repeated call leaves here, before any step could allocate the kernels or tables a second
  // time.
  if (s.initialized.load() == 1) return NXR_ALREADY_INITIALIZED;
  // Tested before the flag is set, so a refused start leaves the library uninitialised.
  if (nxr::CpuCapError()) return NXR_INVALID_CPU_CAP;
  // The steps below already run as initialised: the kernels are made with
  // the library's own array allocators. Their failures are not reported.
  s.initialized = 1;
  if (s.kernels.build) s.kernels.build();
  if (s.fillWorkerThreadTable) s.fillWorkerThreadTable();
  nxr::BuildSineCosineTables();
  if (s.setAviSupport) s.setAviSupport(1);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

const char* NXR_GetInstructionSetInUse() try {
  return nxr::CpuLevelName(nxr::CpuLevelInUse());
} NXR_CATCH_AS_NOTHING

const char* NXR_GetCpuCapError() try { return nxr::CpuCapError(); } NXR_CATCH_AS_NOTHING

int NXR_IsLibraryInitialized() try { return nxr::IsInitialized() ? 1 : 0; } NXR_CATCH_AS_STATUS

int NXR_Shutdown() try {
  // The abort flag, memory limit, debug text and registered hooks survive a shutdown, so a later
  // NXR_Initialize can run the same steps again.
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  nxr::LibraryState& s = State();
  if (s.setAviSupport) s.setAviSupport(0);
  nxr::ReleaseSineCosineTables();
  // The kernel release refuses to work once the library is uninitialised.
  if (s.kernels.release) s.kernels.release();
  s.initialized = 0;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_GetVersion(int* status, int* revision) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  if (revision) *revision = nxr::kRevision;
  SetStatus(status, NXR_OK);
  return nxr::kVersion;
} NXR_CATCH_INTO(status)

int NXR_GetVersionString(char* version, char* revision) try {
  if (!nxr::IsInitialized()) {
    nxr::WriteText(version, "");
    nxr::WriteText(revision, "");
    return NXR_NOT_INITIALIZED;
  }
  // Both buffers are required here, whereas the uninitialised branch above empties whichever one
  // it is given.
  if (!version || !revision) return NXR_NULL_IMAGE;
  // Fixed-point text independent of the user's locale ("%.2f", "%.0f").
  char buffer[32];
  // to_chars writes no terminator, so the last byte is held back for it. Two decimals turn the
  // nearest float to 8.05 into "8.05".
  auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, nxr::kVersion,
                         std::chars_format::fixed, 2);
  *r.ptr = '\0';
  nxr::WriteText(version, buffer);
  r = std::to_chars(buffer, buffer + sizeof buffer - 1, static_cast<float>(nxr::kRevision),
                    std::chars_format::fixed, 0);
  *r.ptr = '\0';
  nxr::WriteText(revision, buffer);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_GetDateString(char* date) try {
  if (!nxr::IsInitialized()) {
    nxr::WriteText(date, "");
    return NXR_NOT_INITIALIZED;
  }
  if (!date) return NXR_NULL_IMAGE;
  char buffer[32];
  char* p = buffer;
  // Each call continues where the previous one ended, day first and without leading zeros.
  p = std::to_chars(p, buffer + 8, nxr::kBuildDay).ptr;
  *p++ = '/';
  p = std::to_chars(p, buffer + 16, nxr::kBuildMonth).ptr;
  *p++ = '/';
  p = std::to_chars(p, buffer + 31, nxr::kBuildYear).ptr;
  *p = '\0';
  nxr::WriteText(date, buffer);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_SetTerminateAllCalculationsImmediatelyFlag(int flag) try {
  // Works without initialisation, and the value stays until the host writes another.
  State().terminateAllCalculations = flag;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_GetTerminateAllCalculationsImmediatelyFlag(int* status) try {
  SetStatus(status, NXR_OK);
  return State().terminateAllCalculations.load();
} NXR_CATCH_INTO(status)

int NXR_ActivateDisactivateDebugStringFunctionality(int active) try {
  State().debugTextActive = active;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_IsDebugStringFunctionalityActive(int* status) try {
  SetStatus(status, NXR_OK);
  return State().debugTextActive;
} NXR_CATCH_INTO(status)

int NXR_SetDebugStringPtr(void* text, int size) try {
  // Only the address and size are kept; the text is not copied.
  State().debugText = text;
  State().debugTextSize = size;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

void* NXR_GetDebugStringPtr(int* size, int* status) try {
  if (size) *size = State().debugTextSize;
  SetStatus(status, NXR_OK);
  return State().debugText;
} NXR_CATCH_INTO(status)

int NXR_SetImageMemoryLimit(long long bytes) try {
  // A refused value leaves the former limit in force.
  if (bytes < 1 || bytes > nxr::kLargestImageMemoryLimit) return NXR_INVALID_PARAMETER;
  State().imageMemoryLimit = bytes;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

long long NXR_GetImageMemoryLimit(int* status) try {
  SetStatus(status, NXR_OK);
  return State().imageMemoryLimit.load();
} NXR_CATCH_INTO(status)
