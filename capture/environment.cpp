// Device environment: start-up and shut-down of the library, the device
// enumeration with its name table, and the backend the library runs on.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "state.h"
#include "videosim.h"

namespace nxrcap {
namespace {

std::mutex& BackendMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<VideoBackend>& InstalledBackend() {
  static std::shared_ptr<VideoBackend> backend;
  return backend;
}

// Names are kept to the table's 1024 bytes with their terminating zero; a
// longer name is cut at a character boundary so that it stays valid UTF-8.
std::string FitName(const std::string& name) {
  constexpr std::size_t kMax = kCapDeviceNameBytes - 1;
  if (name.size() <= kMax) return name;
  std::size_t end = kMax;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

}  // namespace

Library& Lib() {
  static Library library;
  return library;
}

void UseBackend(std::shared_ptr<VideoBackend> backend) {
  std::lock_guard lock(BackendMutex());
  InstalledBackend() = std::move(backend);
}

// A station without a camera asks for the simulator explicitly; otherwise
// the library uses Video4Linux2, which finds no device when none is
// plugged in rather than pretending there is one.
std::shared_ptr<VideoBackend> CurrentBackend() {
  std::lock_guard lock(BackendMutex());
  if (!InstalledBackend()) {
    const char* choice = std::getenv("QN_VIDEO_BACKEND");
    if (choice && std::string_view(choice) == "sim")
      InstalledBackend() = videosim::MakeStationBackend();
    else
      InstalledBackend() = MakeV4l2Backend();
  }
  return InstalledBackend();
}

void ResetProperties(std::array<int, kCapturePropertyCount>& record) {
  record.fill(0);
  for (int i = 0; i < kCapturePropertyCount; ++i) {
    if (i == kCapPropColorEnable || i == kCapPropBacklightCompensation) continue;
    // Pairs are (flags, value): the flags sit at the even offsets of each
    // group, which shift by one after the single ColorEnable entry.
    bool isFlags = i < kCapPropColorEnable    ? i % 2 == 0
                   : i < kCapPropBacklightCompensation ? i % 2 == 1
                                                       : i % 2 == 0;
    if (isFlags) record[static_cast<std::size_t>(i)] = kCapFlagsNotSet;
  }
}

int Reenumerate(VideoBackend& backend) {
  Library& lib = Lib();
  Enumeration found = backend.Enumerate();
  lib.deviceCount = 0;
  for (std::string& name : lib.names) name.clear();
  if (found.status == Enumeration::Status::kNoEnumerator) return kCapNoEnumerator;
  if (found.status == Enumeration::Status::kNoDevices) return kCapNoVideoDevices;
  // Devices beyond the table's 50 entries are not offered.
  for (const std::optional<std::string>& name : found.names) {
    if (lib.deviceCount == kNameEntries) break;
    if (name) lib.names[static_cast<std::size_t>(lib.deviceCount)] = FitName(*name);
    ++lib.deviceCount;
  }
  return kCapOk;
}

}  // namespace nxrcap

using namespace nxrcap;

NXRCAP_API int DirectXStartupEnvironment() {
  Library& lib = Lib();
  for (std::string& name : lib.names) name.clear();
  for (Slot& slot : lib.slots) {
    slot.deviceNumber = 0;
    slot.restoreFormat = 0;
    // A router held by a bound slot belongs to that slot's device: start-up
    // does not dismantle slots in use.
    if (!slot.device) {
      slot.router.reset();
      slot.crossbarPresent = 0;
    }
    slot.format = {};
    ResetProperties(slot.properties);
  }
  if (Reenumerate(*CurrentBackend()) != kCapOk) lib.deviceCount = 0;
  return kCapOk;
}

NXRCAP_API int DirectXShutdownEnvironment() { return kCapOk; }

NXRCAP_API int DirectXGetNumberOfInstalledDevices(int* status) {
  if (status) *status = kCapOk;
  return Lib().deviceCount;
}

NXRCAP_API int DirectXGetDeviceName(int slot, char* name) {
  Library& lib = Lib();
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  if (lib.deviceCount <= 0) return kCapNoObject;
  if (!name) return kCapMissingInterface;
  int device = lib.slots[static_cast<std::size_t>(slot)].deviceNumber;
  if (device < 0 || device >= kNameEntries) return kCapInvalidSlot;
  const std::string& entry = lib.names[static_cast<std::size_t>(device)];
  std::memcpy(name, entry.c_str(), entry.size() + 1);
  return kCapOk;
}
