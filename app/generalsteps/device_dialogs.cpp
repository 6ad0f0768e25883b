// The messages the device steps' settings dialogs answer alike.
#include "generalsteps/device_dialogs.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {

// Takes over the opening, closing and arrow messages of a device step's dialog, driven by a
// DeviceDialog that supplies the placement memory, the opener and the arrow handler. A dialog
// procedure calls it first and treats its own messages only when it returns false.
bool DeviceDialog_Answer(const DeviceDialog& dialog, plat::Window* d, unsigned message, plat::LParam lParam,
                         std::intptr_t* result) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, *dialog.memory);
      dialog.open(d);
      *result = 1;
      return true;
    case plat::kWmDestroy:
      ProgTbxStep_ForgetSettingsDialog(d, *dialog.memory);
      *result = 0;
      return true;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      *result = 0;
      // Notifications other than an arrow click are claimed too, with result 0.
      if (!dialog.spin || !header || header->code != plat::kUdnDeltaPos) return true;
      const auto* spin = reinterpret_cast<const plat::NmUpDown*>(lParam);
      // A negative delta is the up arrow, so -1 becomes step +1. Message result 1 keeps the
      // up-down from moving its own position as well.
      if (dialog.spin(d, static_cast<int>(spin->hdr.idFrom), spin->delta < 0 ? 1 : -1)) {
        plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
        *result = 1;
      }
      return true;
    }
    default: return false;
  }
}

int DeviceDialog_Number(plat::Window* d, int id) { return plat::GetDlgItemInt(d, id, nullptr, true); }

}  // namespace app
