// The capture-device exports without a type argument: binding devices to
// slots, their names, formats, properties, pages and crossbars.
#include "NXRdxVidCapx64.h"
#include "nxr/acquisition.h"
#include "nxr/acquisition/directshow_state.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

using namespace nxr::acq::dshow;
using nxr::SetStatus;

namespace {

// 1 before the library is initialised, then 833.
int EnvironmentRefusal() {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!State().environmentStarted) return NXR_DX_ENVIRONMENT_NOT_STARTED;
  return NXR_OK;
}

// 1, 833, then 804 for the slot.
int SlotRefusal(int slot) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  // Refusal tests the environment before the slot, which keeps the order of the codes.
  return Refusal(slot);
}

// Books the outcome of binding a device into the next slot.
int BookInitialization(int result) {
  DirectShowState& s = State();
  // slotCount is both the number of bound devices and the index of the next slot: with two bound,
  // success sets flag 2 and makes the count 3. Callers must first check that the count is below
  // kSlots. A failure leaves the count alone, so the next attempt uses the same slot.
  if (result == 0) {
    s.initialized[s.slotCount] = 1;
    ++s.slotCount;
  } else {
    s.initialized[s.slotCount] = 0;
  }
  return result;
}

}  // namespace

int NXR_AcquisitionGetNumberOfDirectXDevices(int* status) try {
  if (int refusal = EnvironmentRefusal()) return SetStatus(status, refusal), 0;
  // Past the refusal, the library itself fills in the status and the count is returned unchanged.
  return DirectXGetNumberOfInstalledDevices(status);
} NXR_CATCH_INTO(status)

int NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByName(plat::Window* owner, void* instance,
                                                                 const char* name,
                                                                 int* deviceNumber) try {
  if (int refusal = EnvironmentRefusal()) return refusal;
  // Tested before the library is called, so no device is opened without a slot to book it in.
  if (State().slotCount >= kSlots) return NXR_DX_ALL_SLOTS_IN_USE;
  return BookInitialization(DirectXInitDeviceSpecifiedByName(owner, instance, name, deviceNumber));
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(int deviceNumber) try {
  if (int refusal = EnvironmentRefusal()) return refusal;
  DirectShowState& s = State();
  if (s.slotCount >= kSlots) return NXR_DX_ALL_SLOTS_IN_USE;
  // The range test guards the array index. A number outside it skips this check and goes to the
  // library, whose answer is then booked like any other.
  if (deviceNumber >= 0 && deviceNumber < kInitializedFlags && s.initialized[deviceNumber]) {
    return NXR_DX_DEVICE_NUMBER_IN_USE;
  }
  return BookInitialization(DirectXInitDeviceSpecifiedByNumber(deviceNumber));
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionIsDirectXCaptureDeviceInitialized(int* status, int slot) try {
  if (!nxr::IsInitialized()) return 1;
  if (!State().environmentStarted) return SetStatus(status, NXR_DX_ENVIRONMENT_NOT_STARTED), 0;
  // A slot outside the flags counts as not initialised. The bound is kInitializedFlags, as in
  // binding by number, not kSlots.
  if (slot < 0 || slot >= kInitializedFlags) return 0;
  return State().initialized[slot].load();
} NXR_CATCH_INTO(status)

int NXR_AcquisitionShutDownDirectXCaptureDevice() try {
  if (int refusal = EnvironmentRefusal()) return refusal;
  DirectShowState& s = State();
  const int camera = s.camera;
  int result = NXR_DX_DEVICE_NOT_INITIALIZED;
  if (s.initialized[camera]) {
    result = DirectXShutdownDevice(camera);
    // The capture library gives the slot back; keep the two counts equal so
    // that the next device goes to the slot the library binds it to.
    if (s.slotCount > 0) --s.slotCount;
  }
  // Both flags are cleared whatever the library answered, so a failed shutdown also leaves the
  // slot marked as free and not live.
  s.initialized[camera] = 0;
  s.live[camera] = 0;
  return result;
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetDirectXCaptureDeviceName(char* name) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  // No length goes with the pointer, so the caller must provide a buffer large enough for what the
  // library writes.
  if (!name) return NXR_INVALID_PARAMETER;
  return DirectXGetDeviceName(State().camera, name) ? int{NXR_DX_NO_DEVICE_NAME} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetDirectXCaptureDeviceFormat(CaptureDeviceFormat* format) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  // A failure here is NXR_DX_FORMAT_NOT_COPIED, while the variant with a slot reports
  // NXR_DX_RECORD_NOT_COPIED for the same library call.
  return DirectXGetCaptureDeviceFormat(format, State().camera) ? int{NXR_DX_FORMAT_NOT_COPIED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionSetDirectXCaptureDeviceFormat(const CaptureDeviceFormat* format) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  return DirectXSetCaptureDeviceFormat(format, State().camera) ? int{NXR_DX_RECORD_NOT_COPIED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetSpecificDirectXCaptureDeviceFormat(CaptureDeviceFormat* format,
                                                         int slot) try {
  // Works on the given slot and leaves the current camera as it is.
  if (int refusal = SlotRefusal(slot)) return refusal;
  return DirectXGetCaptureDeviceFormat(format, slot) ? int{NXR_DX_RECORD_NOT_COPIED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetSpecificDirectXCaptureDeviceProperties(int* properties, int slot) try {
  if (int refusal = SlotRefusal(slot)) return refusal;
  // The array is passed without its length; the caller must make it as long as the library
  // expects.
  return DirectXGetCaptureDeviceProperties(properties, slot) ? int{NXR_DX_RECORD_NOT_COPIED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

// The records may be stored before the slot's device is bound.
int NXR_AcquisitionSetSpecificDirectXCaptureDeviceFormat(const CaptureDeviceFormat* format,
                                                         int slot) try {
  // SlotRefusal would turn away a slot whose device is not bound yet, so only the library and the
  // environment are checked.
  if (int refusal = EnvironmentRefusal()) return refusal;
  return DirectXSetCaptureDeviceFormat(format, slot) ? int{NXR_DX_RECORD_NOT_COPIED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionSetSpecificDirectXCaptureDeviceProperties(const int* properties, int slot) try {
  if (int refusal = EnvironmentRefusal()) return refusal;
  return DirectXSetCaptureDeviceProperties(properties, slot) ? int{NXR_DX_RECORD_NOT_COPIED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionApplyCurrentCaptureDeviceProperties(int slot) try {
  if (int refusal = EnvironmentRefusal()) return refusal;
  // The slot is not checked on this side, so the library has to answer for one without a device;
  // any nonzero answer becomes NXR_DX_RECORD_NOT_COPIED.
  return DirectXApplyDeviceProperties(slot) ? int{NXR_DX_RECORD_NOT_COPIED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionEnableRestoreLastSetDirectXCameraFormat(int flag, int slot) try {
  if (int refusal = EnvironmentRefusal()) return refusal;
  // The library's own result is returned here, not mapped to one of our codes as in the format and
  // property calls.
  return DirectXRestoreLastSetCameraFormat(flag, slot);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionDirectXGetCaptureSettings(int* setting) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  // The library call takes no slot. The check above makes sure that the current camera has a
  // device, and the library's result is passed on as it is.
  return DirectXGetCaptureSettings(setting);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionDirectXSetCaptureSettings(int setting) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  return DirectXSetCaptureSettings(setting);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionCallDirectXDevicePropertiesWindow(plat::Window* owner) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  // Each of the three window calls has its own failure code, so the caller can tell which page did
  // not open.
  return DirectXShowDevicePropertyPage(owner, State().camera) ? int{NXR_DX_PROPERTY_PAGE_FAILED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionCallDirectXDeviceFormatWindow(plat::Window* owner) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  return DirectXShowDeviceFormatPage(owner, State().camera) ? int{NXR_DX_FORMAT_PAGE_FAILED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionCallDirectXDeviceCrossbarWindow(plat::Window* owner) try {
  if (int refusal = SlotRefusal(State().camera)) return refusal;
  return DirectXShowDeviceVideoCrossbarPropertyPage(owner, State().camera) ? int{NXR_DX_CROSSBAR_PAGE_FAILED} : int{NXR_OK};
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionDoesDirectXDeviceSupportCrossbar(plat::Window* owner, int slot) try {
  if (!nxr::IsInitialized()) return 1;
  // The result is a yes or no, not a status. Refusal's nonzero code would read as yes, so it is
  // turned into 0.
  if (Refusal(slot)) return 0;
  return DirectXDoesDeviceSupportVideoCrossbar(owner, slot);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetCrossbarInputNumber(plat::Window* owner, int slot) try {
  if (int refusal = SlotRefusal(slot)) return refusal;
  // The same int carries a refusal code or the library's answer, with no separate status to tell
  // them apart; the count of inputs below works the same way.
  return DirectXGetVideoCrossbarInputNumber(owner, slot);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionSetCrossbarInputNumber(plat::Window* owner, int slot, int input) try {
  if (int refusal = SlotRefusal(slot)) return refusal;
  // The input number is not checked here; the library judges whether the crossbar has it.
  return DirectXSetVideoCrossbarInputNumber(owner, slot, input);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetNumberOfCrossbarInputs(plat::Window* owner, int slot) try {
  if (int refusal = SlotRefusal(slot)) return refusal;
  return DirectXGetNumberOfCrossbarInputs(owner, slot);
} NXR_CATCH_AS_STATUS

int NXR_AcquisitionGetListofCrossbarDeviceInputNames(plat::Window* owner, char** names,
                                                     int slot) try {
  if (int refusal = SlotRefusal(slot)) return refusal;
  // Neither the number of entries nor their length is passed, so the caller must size the array
  // and its strings beforehand; NXR_AcquisitionGetNumberOfCrossbarInputs can be asked for the
  // count.
  return DirectXGetListofCrossbarDeviceInputNames(owner, names, slot);
} NXR_CATCH_AS_STATUS
