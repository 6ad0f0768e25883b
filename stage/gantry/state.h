// State of the gantry plug-in, one per process.
//
// Threads: the host is expected to call one operation at a time, but a
// stop may still arrive from its GUI thread while a worker's go-to waits;
// each vendor command therefore runs under `lock` with `inTransaction`
// set, and a stop lands between two commands.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "replies.h"
#include "settings.h"
#include "stage/dmc32.h"
#include "stage/fair_lock.h"
#include "stage/stage_interface.h"

namespace plat {
struct Library;
}

namespace gantrystage {

struct GantryAxisState {
  int32_t lastCounts = 0;
  int32_t speed = 30000;
  int32_t acceleration = 750000;
  int32_t deceleration = 0;
  int32_t forwardLimit = 25600000;
  int32_t backLimit = -25600000;
  int32_t travelCounts = 0;
};

struct GantryState {
  std::atomic<bool> initialized{false};
  plat::Library* library = nullptr;
  DmcCommandProc command = nullptr;
  DmcDownloadFromBufferProc download = nullptr;
  DmcOpenProc open = nullptr;
  DmcCloseProc close = nullptr;
  DmcHandle handle = nullptr;
  std::atomic<int32_t> lastVendorStatus{0};

  int axisCount = 0;
  const StageAxisRecord* axes = nullptr;  // the host's records, read at each use
  GantrySettings settings;
  std::array<GantryAxisState, kStageMaxAxes> axis{};

  qnstage::FairLock lock;
  std::atomic<bool> inTransaction{false};
};

GantryState& State();

inline constexpr const char* kErrorCaption = "Error!";
inline constexpr const char* kLibraryCaption = "Quarnel(r) ZoZuza - GALIL DMC Motion Controller Error";
inline constexpr const char* kLibraryFile = "DMC32.dll";
inline constexpr const char* kSettingsFile = "Quarnel.gsf";
inline constexpr int kFailure = 1;

// Loads the vendor library and resolves its procedures; shows the library
// message and returns false on failure (nothing stays loaded).
bool BindLibrary(plat::Window* owner);
// Releases the library and forgets the procedures.
void ReleaseLibrary(plat::Window* owner);

// One vendor command under the lock; the reply (empty when the controller
// answers nothing) and the vendor status. With no command procedure bound
// nothing is sent and the status is 0.
int32_t Command(const std::string& text, std::string* reply = nullptr);

// Stops the controller's program, turns the motors off, closes it and
// releases the library. 1 when it was not initialised and bound.
int ShutdownController(plat::Window* owner);

}  // namespace gantrystage
