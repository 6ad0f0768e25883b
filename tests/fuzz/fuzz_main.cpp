// The libFuzzer entry of a program that links one target's body: every
// input goes to the one target registered.
#include <cstddef>
#include <cstdint>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qnfuzz::Body body = [] {
    if (qnfuzz::Targets().size() != 1) qnfuzz::Fail("one fuzz target linked", __FILE__, __LINE__);
    return qnfuzz::Targets().front().body;
  }();
  return body(data, size);
}
