// Capture graph: binding a device to the next slot, re-applying a stored
// format, applying and reading back the stored properties, the negotiated
// frame size, and dismantling a slot.
#include <cstdlib>
#include <cstring>

#include "device_choice.h"
#include "state.h"

namespace nxrcap {
namespace {

// The record's (flags, value) offsets of each property, by group; a flags
// offset of -1 marks the single-value entries.
struct PropertySlot {
  // Index into the 32-int record of the property's flags, or -1 when the property has no flags
  // entry.
  int flagsIndex;
  // Index of the value; for a single-value entry this same int also carries the "not set" mark of
  // -1.
  int valueIndex;
};
// The position in the table is the property number handed to the device, so the order of rows must
// not change. Row 9, for example, is Gain with flags at 16 and value at 17; rows 6 and 8 are the
// two single-value properties, at 12 and 15.
constexpr PropertySlot kProcAmpSlots[kProcAmpProperties] = {
    {0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {-1, 12}, {13, 14}, {-1, 15}, {16, 17}};
// Continues the record where the first table ends: property p has its flags at 18 + 2p and its
// value right after, so Focus (6) uses 30 and 31.
constexpr PropertySlot kCameraSlots[kCameraControlProperties] = {
    {18, 19}, {20, 21}, {22, 23}, {24, 25}, {26, 27}, {28, 29}, {30, 31}};

// Writes one group of the record to the device, skipping entries that are not set and properties
// whose range the device does not report. The results of Set are not collected, so one refused
// property does not keep the later ones from being tried.
void ApplyGroup(VideoDevice& device, PropertyGroup group, const PropertySlot* slots, int count,
                const std::array<int, kCapturePropertyCount>& record) {
  for (int p = 0; p < count; ++p) {
    const PropertySlot& at = slots[p];
    const bool single = at.flagsIndex < 0;
    // For a single-value entry the value doubles as the marker, so a stored -1 skips it just as
    // flags of -1 skip a pair.
    const int marker = record[static_cast<std::size_t>(single ? at.valueIndex : at.flagsIndex)];
    if (marker == kCapFlagsNotSet) continue;
    PropertyRange range;
    if (!device.GetRange(group, p, &range)) continue;
    int value = record[static_cast<std::size_t>(at.valueIndex)];
    // An out-of-range value becomes the device's default rather than the nearest limit: with a
    // range of 0..255 and a default of 128, a stored 300 is set as 128.
    if (value < range.minimum || value > range.maximum) value = range.defaultValue;
    if (single) {
      // Single-value entries store no mode, so they are set as manual.
      device.Set(group, p, value, kCapFlagsManual);
    } else if (marker == kCapFlagsAuto || marker == kCapFlagsManual) {
      device.Set(group, p, value, marker);
    }
  }
}

// The reverse of ApplyGroup: fills one group's entries from the device. A property that cannot be
// read is marked as not set, so a later ApplyGroup with the same record leaves it alone.
void ReadGroup(VideoDevice& device, PropertyGroup group, const PropertySlot* slots, int count,
               std::array<int, kCapturePropertyCount>& record) {
  for (int p = 0; p < count; ++p) {
    const PropertySlot& at = slots[p];
    PropertyRange range;
    int value = 0, flags = 0;
    const bool haveRange = device.GetRange(group, p, &range);
    // Get is asked only after GetRange succeeded.
    const bool read = haveRange && device.Get(group, p, &value, &flags);
    if (at.flagsIndex < 0) {
      record[static_cast<std::size_t>(at.valueIndex)] = read ? value : -1;
    } else {
      record[static_cast<std::size_t>(at.flagsIndex)] = read ? flags : kCapFlagsNotSet;
      // After a failed read the value is only a placeholder, since the flags entry beside it
      // already says not set.
      record[static_cast<std::size_t>(at.valueIndex)] = read ? value : range.defaultValue;
    }
  }
}

bool Matches(const StreamCaps& cap) { return cap.readable && cap.isVideo; }

// Re-applies the stored format: the first capability whose size and bit
// count equal the record, else the first video capability forced to the
// record's size. The stored properties follow. Every index is tried: each
// mode is listed once, so skipping some would make them unrestorable.
void RestoreFormat(int slotIndex) {
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  const CaptureDeviceFormat& want = slot.format;
  std::vector<StreamCaps> caps = slot.device->Capabilities();
  for (std::size_t i = 0; i < caps.size(); ++i) {
    VideoFormat f = caps[i].format;
    if (Matches(caps[i]) && f.width == want.width && f.height == want.height && f.bitCount == want.bitCount) {
      // The capability supplies the remaining fields, such as fourcc; only the frame interval
      // comes from the record. If the device refuses the format, the search goes on to the next
      // entry of the same size and bit count.
      f.frameInterval = want.frameInterval;
      if (slot.device->SetFormat(f)) {
        DirectXApplyDeviceProperties(slotIndex);
        return;
      }
    }
  }
  for (std::size_t i = 0; i < caps.size(); ++i) {
    if (!Matches(caps[i])) continue;
    VideoFormat f = caps[i].format;
    f.width = want.width;
    f.height = want.height;
    // Keeps the low 16 bits of the stored count: 24 stays 24, and 65560 (0x10018) also becomes 24.
    // The exact search above compares the full value.
    f.bitCount = want.bitCount & 0xFFFF;
    f.frameInterval = want.frameInterval;
    slot.device->SetFormat(f);  // the device keeps what it can
    DirectXApplyDeviceProperties(slotIndex);
    // Only the first video capability is forced. A device that lists none gets neither the format
    // nor the stored properties.
    return;
  }
}

void DetectCrossbar(Slot& slot) {
  slot.router = CrossbarRouter::Create(slot.device->AnalogVideoInput());
  slot.crossbarPresent = slot.router ? 1 : 0;
}

enum class Choice { kByNumber, kByName };

// Binds a device to the slot whose index equals the number of slots in use, then connects it. The
// count rises only at the very end, so a failed attempt leaves it unchanged and the next call
// works on the same slot again.
int InitDevice(Choice choice, int n, plat::Window* owner, void* module, const char* name,
               int* deviceNumber) {
  Library& lib = Lib();
  const int index = lib.slotsInUse;
  if (index >= kSlots) return kCapSlotsFull;
  Slot& slot = lib.slots[static_cast<std::size_t>(index)];
  StopSlotGraph(index);  // whatever an earlier failed attempt left running
  slot.router.reset();
  slot.crossbarPresent = 0;
  slot.hasGrabber = false;
  slot.hasBuilder = true;

  std::shared_ptr<VideoBackend> backend = CurrentBackend();
  std::unique_ptr<VideoDevice> device;
  int chosen = n;
  if (choice == Choice::kByNumber) {
    if (int status = SelectCaptureDeviceByNumber(*backend, n, &device)) {
      slot.device.reset();
      return status;
    }
  } else {
    chosen = -1;
    int status = SelectCaptureDeviceByName(*backend, owner, module, name, &chosen, &device);
    if (status != kCapOk) {
      slot.device.reset();
      // Any failure of the choice by name is reported as this one code, while the choice by number
      // passes its own status on.
      return kCapNoDevice;
    }
  }
  slot.device = std::move(device);
  if (!slot.device) return kCapNoDevice;
  slot.hasGraph = true;
  slot.hasStreamConfig = slot.device->HasStreamConfig();

  // Must follow the storing of slot.device, which RestoreFormat uses, and precede ConnectGrabber,
  // so that the size recorded from the connection is the one in force after the restore. A device
  // bound by name keeps its current format.
  if (choice == Choice::kByNumber && slot.restoreFormat == 1 && slot.hasStreamConfig) RestoreFormat(index);

  DetectCrossbar(slot);
  slot.hasGrabber = true;
  Negotiated connected;
  if (int status = ConnectGrabber(slot, &connected)) return status;
  // The record says what the slot runs with, so that reading it back at the
  // end of a run and restoring it at the next start gives the same format.
  slot.format = {connected.width, connected.height, connected.bitCount, connected.frameInterval};

  slot.deviceNumber = chosen;
  if (deviceNumber) *deviceNumber = chosen;
  ++lib.slotsInUse;
  return kCapOk;
}

}  // namespace

// The slot's size and bit count change only on success. BufferCB takes its expected frame length
// from them: 640 x 480 gives rows of 1920 bytes and frames of 921600, and a 24-bit sample of
// another length is dropped.
int ConnectGrabber(Slot& slot, Negotiated* connected) {
  Negotiated n;
  switch (slot.device->Connect(&n)) {
    case ConnectResult::kConnected: break;
    case ConnectResult::kNoConversion: return kCapGraphNotBuilt;
    case ConnectResult::kTypeRefused: return kCapTypeRefused;
    case ConnectResult::kTypeUnreadable: return kCapTypeUnreadable;
  }
  slot.width = n.width;
  slot.height = n.height;
  slot.bitCount = n.bitCount;
  if (connected) *connected = n;
  return kCapOk;
}

// Refreshes the slot's record from the device. One group is enough for success; the entries of a
// group the device lacks keep their earlier contents.
int ReadBackDeviceProperties(int slotIndex) {
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  if (!slot.device) return kCapMissingInterface;
  const bool procAmp = slot.device->HasGroup(PropertyGroup::kProcAmp);
  if (procAmp) ReadGroup(*slot.device, PropertyGroup::kProcAmp, kProcAmpSlots, kProcAmpProperties, slot.properties);
  if (!slot.device->HasGroup(PropertyGroup::kCameraControl)) return procAmp ? kCapOk : kCapNoPropertyGroups;
  ReadGroup(*slot.device, PropertyGroup::kCameraControl, kCameraSlots, kCameraControlProperties, slot.properties);
  return kCapOk;
}

int TearDownSlotGraph(int slotIndex) {
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  if (!slot.device) return kCapMissingInterface;
  slot.device->Disconnect();
  // StartSlot refuses a slot without this flag, so live video cannot start on a disconnected
  // device.
  slot.hasGrabber = false;
  return kCapOk;
}

}  // namespace nxrcap

using namespace nxrcap;

NXRCAP_API int DirectXInitDeviceSpecifiedByNumber(int deviceNumber) {
  return InitDevice(Choice::kByNumber, deviceNumber, nullptr, nullptr, nullptr, nullptr);
}

// deviceNumber may be null; it is written only when the whole binding succeeds.
NXRCAP_API int DirectXInitDeviceSpecifiedByName(plat::Window* owner, void* module, const char* name,
                                                int* deviceNumber) {
  return InitDevice(Choice::kByName, 0, owner, module, name, deviceNumber);
}

// Takes effect at the next binding by number, so it has to be called before that; only a flag of
// exactly 1 turns the restore on.
NXRCAP_API int DirectXRestoreLastSetCameraFormat(int flag, int slot) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  Lib().slots[static_cast<std::size_t>(slot)].restoreFormat = flag;
  return kCapOk;
}

// Only stores the record; the device is not touched here. A successful initialisation overwrites
// it with the negotiated format.
NXRCAP_API int DirectXSetCaptureDeviceFormat(const CaptureDeviceFormat* record, int slot) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  if (!record) return kCapMissingInterface;
  Lib().slots[static_cast<std::size_t>(slot)].format = *record;
  return kCapOk;
}

NXRCAP_API int DirectXGetCaptureDeviceFormat(CaptureDeviceFormat* record, int slot) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  if (!record) return kCapMissingInterface;
  *record = Lib().slots[static_cast<std::size_t>(slot)].format;
  return kCapOk;
}

// The caller must supply 32 ints. They are stored unchecked and reach the device through
// DirectXApplyDeviceProperties, where ranges and flags are examined.
NXRCAP_API int DirectXSetCaptureDeviceProperties(const int* record, int slot) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  if (!record) return kCapMissingInterface;
  std::memcpy(Lib().slots[static_cast<std::size_t>(slot)].properties.data(), record,
              sizeof(int) * kCapturePropertyCount);
  return kCapOk;
}

// Returns the stored record without asking the device; ReadBackDeviceProperties is what brings it
// up to date.
NXRCAP_API int DirectXGetCaptureDeviceProperties(int* record, int slot) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  if (!record) return kCapMissingInterface;
  std::memcpy(record, Lib().slots[static_cast<std::size_t>(slot)].properties.data(),
              sizeof(int) * kCapturePropertyCount);
  return kCapOk;
}

// Success means that at least one property group exists, not that each property was accepted.
NXRCAP_API int DirectXApplyDeviceProperties(int slotIndex) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  if (!slot.device) return kCapMissingInterface;
  const bool procAmp = slot.device->HasGroup(PropertyGroup::kProcAmp);
  if (procAmp) ApplyGroup(*slot.device, PropertyGroup::kProcAmp, kProcAmpSlots, kProcAmpProperties, slot.properties);
  if (!slot.device->HasGroup(PropertyGroup::kCameraControl)) return procAmp ? kCapOk : kCapNoPropertyGroups;
  ApplyGroup(*slot.device, PropertyGroup::kCameraControl, kCameraSlots, kCameraControlProperties, slot.properties);
  return kCapOk;
}

NXRCAP_API int DirectXGetCapBufferWidth(int slot) {
  return ValidSlot(slot) ? Lib().slots[static_cast<std::size_t>(slot)].width.load() : 0;
}

NXRCAP_API int DirectXGetCapBufferHeight(int slot) {
  return ValidSlot(slot) ? Lib().slots[static_cast<std::size_t>(slot)].height.load() : 0;
}

NXRCAP_API int DirectXShutdownDevice(int slotIndex) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  Library& lib = Lib();
  Slot& slot = lib.slots[static_cast<std::size_t>(slotIndex)];
  // Taken before the teardown, because TearDownSlotGraph clears hasGrabber and would make a
  // complete slot look incomplete.
  const bool missing = !slot.hasGraph || !slot.hasGrabber || !slot.device || !slot.hasBuilder ||
                       !slot.hasStreamConfig;
  // Stopping comes first so that no frame is being delivered when the device is disconnected.
  // Neither status ends the function early, so the slot is cleared even after a failure.
  const int stopped = StopSlotGraph(slotIndex);
  const int tornDown = TearDownSlotGraph(slotIndex);
  // The routes hold the device's crossbars: they go before the device.
  slot.router.reset();
  slot.crossbarPresent = 0;
  slot.device.reset();
  slot.hasGraph = slot.hasGrabber = slot.hasBuilder = slot.hasStreamConfig = false;
  if (lib.slotsInUse > 0) --lib.slotsInUse;
  if (missing) return kCapMissingInterface;
  // A teardown error outranks a stop error: if only the stop failed, tornDown is 0 and the caller
  // gets kCapStopFailed.
  return tornDown ? tornDown : stopped;
}
