// Binding the digital I/O board library by name.
#include "io/board_library.h"

#include <mutex>

#include "platform/library.h"

namespace app {
namespace {

// Guards gLibrary and gProcs, which change together: the procedures are filled exactly while
// gLibrary is set.
std::mutex gLock;
plat::Library* gLibrary = nullptr;
BoardProcs gProcs;

// The cast is unchecked, so the signatures in BoardProcs must match what the library exports.
template <typename Proc>
bool Bind(plat::Library* library, const char* name, Proc* out) {
  *out = reinterpret_cast<Proc>(plat::GetProcAddress(library, name));
  return *out != nullptr;
}

}  // namespace

bool Board_Load() {
  std::lock_guard hold(gLock);
  if (gLibrary) return true;
  plat::Library* library = plat::LoadLibrary("CBW64.DLL");
  if (!library) return false;
  // Binding goes into a local table, so callers never see a partly filled one. One missing name
  // unloads the library again, and a later call starts afresh.
  BoardProcs p;
  const bool all = Bind(library, "DioBoard_ConfigPort", &p.configPort) && Bind(library, "DioBoard_BitIn", &p.bitIn) &&
                   Bind(library, "DioBoard_BitOut", &p.bitOut) && Bind(library, "DioBoard_AnalogIn", &p.analogIn) &&
                   Bind(library, "DioBoard_AnalogOut", &p.analogOut) &&
                   Bind(library, "cbC7266Config", &p.c7266Config) && Bind(library, "cbCLoad32", &p.cLoad32) &&
                   Bind(library, "cbCIn32", &p.cIn32) && Bind(library, "cbCConfigScan", &p.cConfigScan) &&
                   Bind(library, "cbCClear", &p.cClear);
  if (!all) {
    plat::FreeLibrary(library);
    return false;
  }
  gLibrary = library;
  gProcs = p;
  return true;
}

void Board_Free() {
  std::lock_guard hold(gLock);
  if (!gLibrary) return;
  plat::FreeLibrary(gLibrary);
  gLibrary = nullptr;
  // The old pointers would dangle once the library is unloaded.
  gProcs = BoardProcs{};
}

bool Board_IsLoaded() {
  std::lock_guard hold(gLock);
  return gLibrary != nullptr;
}

// The mutex is not recursive, so `call` must not use any Board_ function itself. Calls from
// several threads run one after another.
int32_t Board_Call(const std::function<int32_t(const BoardProcs&)>& call) {
  std::lock_guard hold(gLock);
  if (!gLibrary) return kNoLibrary;
  return call(gProcs);
}

}  // namespace app
