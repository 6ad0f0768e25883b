/*
 * Keeps four independent slots, each an atomic pointer to a caller's table beside a default-built
 * inert one. A setter notes the registration, then stores the pointer without copying the table; a
 * getter loads the pointer and returns a reference to that table, or to the inert one when it is
 * null. Callers therefore need no test for a missing table, and one role can be set or cleared
 * without touching the other three.
 */
#include "cad/pass_fail_hooks.h"

#include <atomic>

#include "common/registration_points.h"

namespace app {
namespace {

// One registered table of static storage, or the inert one.
template <class Table>
struct Slot {
  const Table inert{};
  std::atomic<const Table*> registered{nullptr};

  void Set(const Table* table) { registered.store(table); }
  const Table& Get() const {
    // Loaded once into a local: a second load for the return could find null if another thread
    // cleared the slot after the test.
    const Table* t = registered.load();
    return t != nullptr ? *t : inert;
  }
};

// Set by other files' initialisers as the program loads: constant
// initialisation keeps them ready before any of those runs.
constinit Slot<CadPassFailResultHooks> gResults;
constinit Slot<CadPassFailEntityHooks> gEntities;
constinit Slot<CadPassFailWindowHooks> gWindows;
constinit Slot<CadPassFailFileHooks> gFiles;

}  // namespace

void DXFOverlay_SetPassFailResultHooks(const CadPassFailResultHooks* hooks) {
  App_NoteRegistration("DXFOverlay_SetPassFailResultHooks", hooks != nullptr);
  gResults.Set(hooks);
}
void DXFOverlay_SetPassFailEntityHooks(const CadPassFailEntityHooks* hooks) {
  App_NoteRegistration("DXFOverlay_SetPassFailEntityHooks", hooks != nullptr);
  gEntities.Set(hooks);
}
void DXFOverlay_SetPassFailWindowHooks(const CadPassFailWindowHooks* hooks) {
  App_NoteRegistration("DXFOverlay_SetPassFailWindowHooks", hooks != nullptr);
  gWindows.Set(hooks);
}
void DXFOverlay_SetPassFailFileHooks(const CadPassFailFileHooks* hooks) {
  App_NoteRegistration("DXFOverlay_SetPassFailFileHooks", hooks != nullptr);
  gFiles.Set(hooks);
}

const CadPassFailResultHooks& DXFOverlay_PassFailResults() { return gResults.Get(); }
const CadPassFailEntityHooks& DXFOverlay_PassFailEntities() { return gEntities.Get(); }
const CadPassFailWindowHooks& DXFOverlay_PassFailWindows() { return gWindows.Get(); }
const CadPassFailFileHooks& DXFOverlay_PassFailFiles() { return gFiles.Get(); }

}  // namespace app
