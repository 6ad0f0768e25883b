// Choosing the device a slot binds: by enumeration number, by friendly
// name, or by the user in the device-choice dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nxrcap/backend.h"

namespace plat {
struct Window;
}

namespace nxrcap {

// Enumerates again and binds device n; 0, 819, 820, 821 or 834.
int SelectCaptureDeviceByNumber(VideoBackend& backend, int n, std::unique_ptr<VideoDevice>* device);

// Enumerates again and binds the device of that name, or the one the user
// picks when the name is empty, unknown or shared; *deviceNumber receives
// the choice. 0 with no device when the dialog is cancelled without
// devices; 819, 820 or 821 otherwise.
int SelectCaptureDeviceByName(VideoBackend& backend, plat::Window* owner, void* module,
                              const char* name, int* deviceNumber,
                              std::unique_ptr<VideoDevice>* device);

// ---- the device-choice dialog -------------------------------------------------
inline constexpr const char* kChooseDeviceTemplate = "CHOOSEDEVICEDIALOGBOX";
inline constexpr int kChooseDeviceList = 500;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// What the dialog's logic needs of its window; the windowing layer serves
// it for the real dialog, tests serve it directly.
class ChooseDeviceView {
 public:
  virtual ~ChooseDeviceView() = default;
  virtual void CenterOnScreen() = 0;
  virtual void InsertName(int position, const std::string& name) = 0;
  virtual void SetSelection(int position) = 0;
  virtual int Selection() = 0;  // -1 when nothing is selected
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  virtual void End(std::intptr_t result) = 0;
};

struct ChooseDeviceModel {
  std::vector<std::string> names;   // entries 0..count-1
  std::vector<int> devicesInUse;    // device numbers of the slots in use
};

// The dialog procedure over its controls: init-dialog fills the list,
// OK ends with the selection unless another slot uses it, Cancel ends with
// 0 (-1 without devices). Returns whether the message was handled.
bool ChooseDeviceOnInit(const ChooseDeviceModel& model, ChooseDeviceView& view);
bool ChooseDeviceOnCommand(const ChooseDeviceModel& model, ChooseDeviceView& view, int id);

// Shows the dialog modally and returns the picked position (-1 cancelled
// without devices).
std::intptr_t RunChooseDeviceDialog(plat::Window* owner, void* module, const ChooseDeviceModel& model);

}  // namespace nxrcap
