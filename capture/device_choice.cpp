// Device choice: binds the device a slot asks for by number or by name,
// and the logic of the device-choice dialog.
#include "device_choice.h"

#include <algorithm>

#include "state.h"

namespace nxrcap {
namespace {

// A device whose name could not be read keeps no handle to bind.
int BindListed(VideoBackend& backend, int n, std::unique_ptr<VideoDevice>* device) {
  // Reenumerate counts unnamed devices too, so n is still the position in the backend's
  // enumeration; callers must have checked it against deviceCount.
  if (Lib().names[static_cast<std::size_t>(n)].empty()) return kCapBindFailed;
  *device = backend.Bind(n);
  return *device ? kCapOk : kCapBindFailed;
}

}  // namespace

int SelectCaptureDeviceByNumber(VideoBackend& backend, int n, std::unique_ptr<VideoDevice>* device) {
  // Dropping the old device first means that every failure below leaves the pointer null.
  device->reset();
  if (int status = Reenumerate(backend)) return status;
  if (n < 0 || n >= Lib().deviceCount) return kCapInvalidSlot;
  return BindListed(backend, n, device);
}

int SelectCaptureDeviceByName(VideoBackend& backend, plat::Window* owner, void* module,
                              const char* name, int* deviceNumber,
                              std::unique_ptr<VideoDevice>* device) {
  device->reset();
  if (int status = Reenumerate(backend)) return status;
  Library& lib = Lib();
  int chosen = -1;
  if (name && *name && lib.deviceCount >= 1) {
    int matches = 0;
    for (int i = 0; i < lib.deviceCount; ++i) {
      if (lib.names[static_cast<std::size_t>(i)] == name) {
        chosen = i;
        ++matches;
      }
    }
    // The name must match exactly one device: two cameras with the same name give matches 2, and
    // the user has to choose.
    if (matches != 1) chosen = -1;
  }
  if (chosen < 0) {
    ChooseDeviceModel model;
    model.names.assign(lib.names.begin(), lib.names.begin() + lib.deviceCount);
    for (int s = 0; s < lib.slotsInUse; ++s) model.devicesInUse.push_back(lib.slots[static_cast<std::size_t>(s)].deviceNumber);
    std::intptr_t picked = RunChooseDeviceDialog(owner, module, model);
    if (picked < 0) return kCapOk;  // cancelled without devices: nothing bound
    // Clamps to the last device; with deviceCount 0 a picked 0 becomes -1, and the next check
    // returns without binding.
    chosen = static_cast<int>(std::min<std::intptr_t>(picked, lib.deviceCount - 1));
    if (chosen < 0) return kCapOk;
  }
  if (int status = BindListed(backend, chosen, device)) return status;
  // Written only after a successful bind, so a failed call leaves the caller's number as it was.
  if (deviceNumber) *deviceNumber = chosen;
  return kCapOk;
}

bool ChooseDeviceOnInit(const ChooseDeviceModel& model, ChooseDeviceView& view) {
  view.CenterOnScreen();
  // List positions equal device numbers, so an unnamed device still gets its row and the selection
  // needs no translation.
  for (std::size_t i = 0; i < model.names.size(); ++i) view.InsertName(static_cast<int>(i), model.names[i]);
  view.SetSelection(0);
  return true;
}

bool ChooseDeviceOnCommand(const ChooseDeviceModel& model, ChooseDeviceView& view, int id) {
  if (id == kIdOk) {
    int selection = view.Selection();
    if (std::find(model.devicesInUse.begin(), model.devicesInUse.end(), selection) !=
        model.devicesInUse.end()) {
      view.ShowMessage("This DirectX has already been selected.", "Error");
      // End is not called here, so the dialog stays open for another pick.
      return true;
    }
    view.End(selection < 0 ? -1 : selection);
    return true;
  }
  if (id == kIdCancel) {
    // 0 is an ordinary position to SelectCaptureDeviceByName, which goes on to bind device 0; -1
    // makes it return without binding.
    view.End(model.names.empty() ? -1 : 0);
    return true;
  }
  return false;
}

}  // namespace nxrcap
