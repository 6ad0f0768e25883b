#include "cad/pass_fail_hooks.h"

#include <atomic>

#include "common/registration_points.h"

namespace app {
namespace {
const CadPassFailHooks kInert;
std::atomic<const CadPassFailHooks*> gHooks{nullptr};
}  // namespace

void DXFOverlay_SetPassFailHooks(const CadPassFailHooks* hooks) {
  App_NoteRegistration("DXFOverlay_SetPassFailHooks", hooks != nullptr);
  gHooks.store(hooks);
}

const CadPassFailHooks& DXFOverlay_PassFail() {
  const CadPassFailHooks* h = gHooks.load();
  return h != nullptr ? *h : kInert;
}

}  // namespace app
