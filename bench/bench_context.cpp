// Every benchmark's context says which instruction set the image library's
// kernels use (QN_CPU_MAX may cap it), so that a figure is never read as the
// wrong path's. A refused cap ends the run before any figure is taken: the
// library has said why on the error output as it loaded.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "nxr/lifecycle.h"

namespace {

[[maybe_unused]] const bool kInstructionSet = [] {
  if (NXR_GetCpuCapError()) std::exit(2);
  benchmark::AddCustomContext("nxr_instruction_set", NXR_GetInstructionSetInUse());
  return true;
}();

}  // namespace
