// The page and crossbar exports: property, format and crossbar pages, and
// the crossbar route queries and selection.
#include "pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "state.h"

using namespace nxrcap;

namespace {

// Opens a device's dialogs and answers or changes its crossbar route on behalf of the image
// library. An export takes a slot index, finds the Slot in the shared Lib() state and returns a
// status code or a plain number. The format page is the one that disturbs a slot: it ends live
// video and tears the graph down before the dialog, then reconnects the grabber. The route queries
// go through the slot's router, while the crossbar page works on the device's own link. BoundSlot
// gives null for an index out of range, so a caller checks the index or the pointer first.
Slot* BoundSlot(int slot) {
  if (!ValidSlot(slot)) return nullptr;
  return &Lib().slots[static_cast<std::size_t>(slot)];
}

}  // namespace

NXRCAP_API int DirectXShowDevicePropertyPage(plat::Window* owner, int slotIndex) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  Slot* slot = BoundSlot(slotIndex);
  if (!slot->device) return kCapNoDevice;
  if (!slot->device->HasPropertyPages()) return kCapNoPropertyGroups;
  if (!ShowPropertyPage(owner, *slot->device)) return kCapPageFailed;
  // The page writes to the device directly, past the slot, hence the read-back. Its status is not
  // passed on.
  ReadBackDeviceProperties(slotIndex);
  return kCapOk;
}

NXRCAP_API int DirectXShowDeviceFormatPage(plat::Window* owner, int slotIndex) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  Slot* slot = BoundSlot(slotIndex);
  if (!slot->device) return kCapNoDevice;
  if (!slot->hasBuilder) return kCapNoObject;
  if (!slot->hasStreamConfig) return kCapNoStreamConfig;
  // The format can change only on a device that is not streaming: the V4L2 device's SetFormat
  // refuses while it runs.
  DirectXStopLiveVideo(slotIndex);
  if (int status = TearDownSlotGraph(slotIndex)) return status;
  if (!ShowFormatPage(owner, *slot->device)) return kCapPageFailed;
  VideoFormat chosen;
  // Cancel also counts as a page shown, so this and the reconnect below run whether or not a
  // format was picked.
  if (slot->device->GetFormat(&chosen)) {
    slot->width = std::abs(chosen.width);
    slot->height = std::abs(chosen.height);
    slot->bitCount = chosen.bitCount;
  }
  if (!slot->hasGraph) return kCapNoObject;
  Negotiated connected;
  if (int status = ConnectGrabber(*slot, &connected)) return status;
  slot->hasGrabber = true;
  // The connected format can differ from the one read above: a YUYV camera lists 16 bits but
  // connects with 24.
  slot->format = {connected.width, connected.height, connected.bitCount, connected.frameInterval};
  return kCapOk;
}

NXRCAP_API int DirectXShowDeviceVideoCrossbarPropertyPage(plat::Window* owner, int slotIndex) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  Slot* slot = BoundSlot(slotIndex);
  if (!slot->device) return kCapNoDevice;
  if (!slot->hasBuilder) return kCapNoObject;
  CrossbarLink nearest = slot->device->AnalogVideoInput();
  if (!nearest.crossbar) return kCapNoStreamConfig;
  if (!ShowCrossbarPage(owner, *nearest.crossbar, nearest.output)) return kCapPageFailed;
  return kCapOk;
}

NXRCAP_API int DirectXDoesDeviceSupportVideoCrossbar(plat::Window*, int slot) {
  return ValidSlot(slot) ? Lib().slots[static_cast<std::size_t>(slot)].crossbarPresent : 0;
}

NXRCAP_API int DirectXGetNumberOfCrossbarInputs(plat::Window*, int slot) {
  Slot* s = BoundSlot(slot);
  return s && s->router ? s->router->RouteCount() : 0;
}

NXRCAP_API int DirectXGetListofCrossbarDeviceInputNames(plat::Window*, char** names, int slot) {
  // Stricter than the other exports: with two slots in use, slots 2 and 3 are refused as well.
  if (!ValidSlot(slot) || slot >= Lib().slotsInUse) return kCapInvalidSlot;
  Slot* s = BoundSlot(slot);
  if (!s->router || !names) return kCapOk;
  for (int i = 0; i < s->router->RouteCount(); ++i) {
    int type = 0;
    // A skipped route leaves its entry untouched, so names[i] still belongs to route i.
    if (!names[i] || !s->router->RouteConnectorType(i, &type)) continue;
    const char* name = ConnectorTypeName(type);
    // Each buffer must hold kCapConnectorNameBytes; a longer name is cut to leave room for the
    // terminator.
    std::size_t n = std::min<std::size_t>(std::strlen(name), kCapConnectorNameBytes - 1);
    std::memcpy(names[i], name, n);
    names[i][n] = '\0';
  }
  return kCapOk;
}

NXRCAP_API int DirectXGetVideoCrossbarInputNumber(plat::Window*, int slot) {
  Slot* s = BoundSlot(slot);
  return s && s->router ? s->router->Selected() : 0;
}

NXRCAP_API int DirectXSetVideoCrossbarInputNumber(plat::Window*, int slot, int route) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  Slot* s = BoundSlot(slot);
  if (!s->router || !s->router->Select(route)) return kCapCrossbarRouteFailed;
  return kCapOk;
}
