// The instruction-set cap: QN_CPU_MAX narrows the kernels' choice, read once
// as the library loads, and a value that names no level is refused aloud.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "nxr/core/cpu_level.h"
#include "nxr/core/dispatch.h"
#include "nxr/lifecycle.h"
#include "nxr/types.h"

namespace {

using nxr::CpuLevel;

// The match is exact: case, a trailing blank or a mere prefix such as "avx" makes the text fail.
TEST(CpuLevelNames, OnlyTheThreeLevelsParse) {
  const struct {
    const char* text;
    bool parses;
    CpuLevel level;
  } kCases[] = {{"avx512", true, CpuLevel::kAvx512}, {"avx2", true, CpuLevel::kAvx2},
                {"portable", true, CpuLevel::kPortable}, {"AVX2", false, {}},
                {"avx2 ", false, {}},                    {"sse4", false, {}},
                {"", false, {}},                         {"avx", false, {}}};
  for (const auto& c : kCases) {
    CpuLevel level = CpuLevel::kAvx512;
    EXPECT_EQ(nxr::ParseCpuLevel(c.text, &level), c.parses) << '"' << c.text << '"';
    // The output is compared after a successful parse alone; what it holds after a refusal is left
    // open.
    if (c.parses) {
      EXPECT_EQ(level, c.level) << c.text;
    }
  }
  EXPECT_FALSE(nxr::ParseCpuLevel(nullptr, nullptr));
}

// What this processor offers, asked without the library.
CpuLevel ProcessorLevel() {
  // All four AVX-512 features are required together; a processor lacking one of them counts as
  // AVX2 if it has that, else as portable.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
    return CpuLevel::kAvx512;
  return __builtin_cpu_supports("avx2") ? CpuLevel::kAvx2 : CpuLevel::kPortable;
}

// The probe below, run in a fresh process of this executable with the cap
// given (the library reads it as it loads): everything it printed.
std::string Probe(const std::string& cap) {
  // readlink adds no terminator, so the path is later built from the returned length n.
  std::array<char, 4096> self{};
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return "no executable";
  // The cap must be in the child's environment before it starts. 2>&1 merges the error output into
  // the pipe, because the load-time message is looked for there too.
  const std::string command = "QN_CPU_MAX='" + cap + "' QN_CPU_PROBE=1 '" + std::string(self.data(), n) +
                              "' --gtest_filter=CpuCapProbe.Prints 2>&1";
  std::string out;
  // If the pipe cannot be opened the result stays empty, and the callers' searches then fail.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
    pclose(pipe);
  }
  return out;
}

TEST(CpuCapProbe, Prints) {
  // Without the variable that Probe sets, an ordinary run of the whole suite skips this.
  if (!std::getenv("QN_CPU_PROBE")) GTEST_SKIP() << "run by the cap tests in a process of its own";
  const char* error = NXR_GetCpuCapError();
  const int init = NXR_Initialize();
  // The callers search for runs of neighbouring fields, such as "init=0 error=none", so field
  // order and spacing must change together with them.
  std::printf("level=%s avx2=%d avx512bw=%d init=%d error=%s\n", NXR_GetInstructionSetInUse(),
              nxr::CpuHasAvx2() ? 1 : 0, nxr::CpuHasAvx512Bw() ? 1 : 0, init, error ? error : "none");
  if (init == NXR_OK) NXR_Shutdown();
}

TEST(CpuCap, EachCapNarrowsTheLevelToWhatTheProcessorHasWithinIt) {
  const CpuLevel processor = ProcessorLevel();
  for (const CpuLevel cap : {CpuLevel::kPortable, CpuLevel::kAvx2, CpuLevel::kAvx512}) {
    const std::string name = cap == CpuLevel::kAvx512 ? "avx512" : cap == CpuLevel::kAvx2 ? "avx2" : "portable";
    // Takes the lower of cap and processor, relying on the enum rising from portable to AVX-512. A
    // cap of avx512 on an AVX2 machine gives avx2.
    const CpuLevel expected = cap < processor ? cap : processor;
    const std::string out = Probe(name);
    EXPECT_NE(out.find(std::string("level=") + nxr::CpuLevelName(expected) + " "), std::string::npos) << name << ":\n" << out;
    EXPECT_NE(out.find(std::string("avx2=") + (expected >= CpuLevel::kAvx2 ? "1" : "0")), std::string::npos) << out;
    if (expected < CpuLevel::kAvx512) {
      EXPECT_NE(out.find("avx512bw=0"), std::string::npos) << out;
    }
    EXPECT_NE(out.find("init=0 error=none"), std::string::npos) << out;
  }
}

// A bad cap must not be ignored in favour of the processor's own level: the probe reports
// portable, both feature flags off, and an initialisation that returns the cap error.
TEST(CpuCap, AValueThatNamesNoLevelIsSaidAtLoadAndTheLibraryRefusesToStart) {
  for (const std::string bad : {"AVX2", "sse4", "avx-512"}) {
    const std::string out = Probe(bad);
    const std::string message =
        "QN_CPU_MAX=\"" + bad + "\" is not an instruction set of the image library (avx512, avx2 or portable).";
    // Once on the error output as the library loads, once as the probe's error.
    EXPECT_NE(out.find(message + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("level=portable avx2=0 avx512bw=0 init=" + std::to_string(NXR_INVALID_CPU_CAP) + " error=" + message),
              std::string::npos)
        << out;
  }
}

}  // namespace
