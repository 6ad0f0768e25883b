// Placeholder bodies: the program's DDE server, until it is built. The
// measurement item text it will serve is kept here already.
#include "datagroups/dde_server.h"

#include <mutex>

namespace app {
namespace {
std::mutex gItemLock;
std::u16string gItemText;
}  // namespace

void DdeServer_Start() {}  // placeholder: does nothing
void DdeServer_Stop() {}  // placeholder: does nothing

void DDEServer_SetMeasurementItemText(const std::u16string& text) {
  std::lock_guard guard(gItemLock);
  gItemText = text;
}

std::u16string DDEServer_GetMeasurementItemText() {
  std::lock_guard guard(gItemLock);
  return gItemText;
}

}  // namespace app
