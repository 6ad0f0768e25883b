// One fuzz target: a body that takes one input and must return normally for
// every input. The body registers itself under the target's name and
// builds once for two programs:
//  - its libFuzzer program, which links it alone and hands each input to
//    the one target registered (fuzz_main.cpp);
//  - the replay test of the normal test run, which links every body and
//    finds each by its name, so every saved input keeps running without
//    clang.
// A body that finds the library misbehaving without crashing (a wrong
// answer, lost data) calls QN_FUZZ_CHECK, which aborts in both programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qnfuzz {

using Body = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
  const char* name;
  Body body;
};

// Targets linked into this program, in registration order.
const std::vector<Target>& Targets();
bool Register(const char* name, Body body);

// Aborts with the condition and the place, so the input is kept as a crash.
[[noreturn]] void Fail(const char* condition, const char* file, int line);

// A folder of this process's own under the temporary folder, made once;
// readers that only take paths get their input written there.
const std::string& ScratchFolder();
// Writes bytes to ScratchFolder()/name and returns the full path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// Splits an input holding several files at each kSeparator; the separator
// is a line of its own so that a mutator keeps it intact more often than a
// length prefix.
inline constexpr std::string_view kSeparator = "\n--qnfuzz-file--\n";
std::vector<std::string_view> SplitFiles(const std::uint8_t* data, std::size_t size);

}  // namespace qnfuzz

#define QN_FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::qnfuzz::Fail(#condition, __FILE__, __LINE__))

#define QN_FUZZ_ENTRY(name) \
  [[maybe_unused]] static const bool qnFuzzRegistered_##name = ::qnfuzz::Register(#name, QnFuzzBody_##name);

// QN_FUZZ_TARGET(bmp) { ...body using data and size...; return 0; }
#define QN_FUZZ_TARGET(name)                                                   \
  static int QnFuzzBody_##name(const std::uint8_t* data, std::size_t size);   \
  QN_FUZZ_ENTRY(name)                                                          \
  static int QnFuzzBody_##name(const std::uint8_t* data, std::size_t size)
