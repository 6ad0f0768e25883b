// Which instruction set the library's kernels may use: what the processor
// offers, capped by QN_CPU_MAX. The variable is read once, as the library
// loads, so that every choice a process makes agrees with every other.
#include "nxr/core/cpu_level.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nxr {
namespace {

CpuLevel ProcessorLevel() {
#if defined(__x86_64__)
  // The AVX-512 clones are built for the x86-64-v4 level.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2"))
    return CpuLevel::kAvx512;
  if (__builtin_cpu_supports("avx2")) return CpuLevel::kAvx2;
#endif
  return CpuLevel::kPortable;
}

struct Cap {
  CpuLevel level = CpuLevel::kPortable;
  std::string error;
};

Cap ReadCap() {
  Cap cap;
  cap.level = ProcessorLevel();
  const char* text = std::getenv("QN_CPU_MAX");
  if (!text || !*text) return cap;
  CpuLevel most = CpuLevel::kPortable;
  if (!ParseCpuLevel(text, &most)) {
    // The widest path is not taken on a misspelt cap: whoever set it meant
    // to narrow the choice, and the message says what was refused.
    cap.error = std::string("QN_CPU_MAX=\"") + text +
                "\" is not an instruction set of the image library (avx512, avx2 or portable).";
    cap.level = CpuLevel::kPortable;
    return cap;
  }
  if (most < cap.level) cap.level = most;
  return cap;
}

const Cap& TheCap() {
  static const Cap cap = ReadCap();
  return cap;
}

// Read as the library loads, and said at once when it is wrong: every
// process that loads the library (the program, a test, a benchmark) names
// the refused value on its error output before anything runs.
[[maybe_unused]] const bool kCapRead = [] {
  if (!TheCap().error.empty()) std::fprintf(stderr, "%s\n", TheCap().error.c_str());
  return true;
}();

}  // namespace

bool ParseCpuLevel(const char* text, CpuLevel* level) {
  if (!text) return false;
  static constexpr struct {
    const char* name;
    CpuLevel level;
  } kNames[] = {{"avx512", CpuLevel::kAvx512}, {"avx2", CpuLevel::kAvx2}, {"portable", CpuLevel::kPortable}};
  for (const auto& n : kNames)
    if (std::strcmp(text, n.name) == 0) {
      *level = n.level;
      return true;
    }
  return false;
}

CpuLevel CpuLevelInUse() { return TheCap().level; }

const char* CpuCapError() { return TheCap().error.empty() ? nullptr : TheCap().error.c_str(); }

const char* CpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::kAvx512: return "AVX-512";
    case CpuLevel::kAvx2: return "AVX2";
    default: return "portable";
  }
}

}  // namespace nxr
