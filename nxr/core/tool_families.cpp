// Registry of the tool families' structure operations.
#include "nxr/core/tool_families.h"

namespace nxr {
namespace {

struct Registry {
  ToolFamilyOps ops[kToolFamilyCount];
  bool registered[kToolFamilyCount];
};

// Function-local so that registration from other files' static
// initialisers finds it constructed.
Registry& GetRegistry() {
  static Registry registry{};
  return registry;
}

}  // namespace

bool RegisterToolFamily(ToolFamily family, const ToolFamilyOps& ops) {
  if (family < 0 || family >= kToolFamilyCount) return false;
  Registry& r = GetRegistry();
  r.ops[family] = ops;
  r.registered[family] = true;
  return true;
}

const ToolFamilyOps* GetToolFamily(ToolFamily family) {
  if (family < 0 || family >= kToolFamilyCount) return nullptr;
  Registry& r = GetRegistry();
  return r.registered[family] ? &r.ops[family] : nullptr;
}

}  // namespace nxr
