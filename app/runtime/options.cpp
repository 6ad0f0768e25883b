/*
 * Owns the process's single options record; a reset rebuilds it from the member defaults and
 * carries the watchdog's level and channel across.
 */
#include "runtime/options.h"

namespace app {
namespace {
ProgTbxOptions gOptions;
}  // namespace

ProgTbxOptions& ProgTbx_Options() { return gOptions; }

void ProgTbx_SetDefaultOptions() {
  const int level = gOptions.watchdogLevel;
  const int channel = gOptions.watchdogChannel;
  gOptions = ProgTbxOptions{};
  gOptions.watchdogLevel = level;
  gOptions.watchdogChannel = channel;
}

int ProgTbx_PauseLength(int ms) { return ms < 0 ? 0 : ms; }

}  // namespace app
