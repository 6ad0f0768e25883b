// The device-choice dialog on the windowing layer: its template and the
// dialog procedure that hands its messages to the choice's logic.
#include "../device_choice.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"

namespace nxrcap {
namespace {

// Runs the device-choice dialog and carries out on its window what the choice's logic asks for.
// RunChooseDeviceDialog passes the address of the model as the init parameter; the procedure keeps
// it in the window's user data and reads it back for each command. A WindowView is made anew for
// every message, so it holds nothing but the dialog handle. The model is not copied and must live
// until the modal call returns.
class WindowView : public ChooseDeviceView {
 public:
  explicit WindowView(plat::Window* dialog) : dialog_(dialog) {}
  void CenterOnScreen() override {
    plat::Rect r;
    if (!plat::GetWindowRect(dialog_, &r)) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Half the space left over goes on each side: a dialog 400 wide on a 1920 screen starts at
    // 760. The zero width and height are ignored because of kSwpNoSize.
    plat::SetWindowPos(dialog_, nullptr, (plat::GetSystemMetrics(plat::kSmCxScreen) - w) / 2,
                       (plat::GetSystemMetrics(plat::kSmCyScreen) - h) / 2, 0, 0,
                       plat::kSwpNoSize | plat::kSwpNoZOrder);
  }
  void InsertName(int position, const std::string& name) override {
    plat::SendDlgItemMessage(dialog_, kChooseDeviceList, plat::kLbInsertString, static_cast<plat::WParam>(position),
                             reinterpret_cast<plat::LParam>(name.c_str()));
  }
  void SetSelection(int position) override {
    plat::SendDlgItemMessage(dialog_, kChooseDeviceList, plat::kLbSetCurSel, static_cast<plat::WParam>(position), 0);
  }
  int Selection() override {
    return static_cast<int>(plat::SendDlgItemMessage(dialog_, kChooseDeviceList, plat::kLbGetCurSel, 0, 0));
  }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    plat::MessageBox(dialog_, text, caption, plat::kMbOk);
  }
  void End(std::intptr_t result) override { plat::EndDialog(dialog_, result); }

 private:
  plat::Window* dialog_;
};

std::intptr_t ChooseDeviceDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam,
                                     plat::LParam lParam) {
  WindowView view(dialog);
  if (message == plat::kWmInitDialog) {
    // Stored before the init logic runs, because commands carry no model of their own and find it
    // only here.
    plat::SetWindowLongPtr(dialog, plat::kDwlUser, lParam);
    return ChooseDeviceOnInit(*reinterpret_cast<const ChooseDeviceModel*>(lParam), view);
  }
  if (message == plat::kWmCommand) {
    auto* model = reinterpret_cast<const ChooseDeviceModel*>(plat::GetWindowLongPtr(dialog, plat::kDwlUser));
    // A command that comes before the init message finds no model and answers 0. The low word
    // holds the id of the control.
    return model && ChooseDeviceOnCommand(*model, view, static_cast<int>(plat::LoWord(wParam)));
  }
  return 0;
}

void RegisterChooseDeviceTemplate() {
  plat::DialogTemplate t;
  t.caption = "Choose DirectX Video Capture Device:";
  t.cx = 232;
  t.cy = 82;
  t.style = plat::kWsPopup | plat::kWsCaption;
  t.fontFace = "MS Sans Serif";
  t.fontPoints = 8;
  t.items = {
      plat::ListBox(kChooseDeviceList, 7, 8, 158, 67),
      plat::DefaultButton(kIdOk, "OK", 176, 28, 50, 14),
      plat::PushButton(kIdCancel, "Cancel", 176, 50, 50, 14),
  };
  plat::RegisterDialogTemplate(kChooseDeviceTemplate, std::move(t));
}

}  // namespace

std::intptr_t RunChooseDeviceDialog(plat::Window* owner, void* module, const ChooseDeviceModel& model) {
  // The program carries the same template; the library's own copy is used
  // when the caller's module does not provide one.
  plat::DialogTemplate existing;
  // Only whether a template was found matters here; the copy in existing is not used.
  if (!plat::FindDialogTemplate(kChooseDeviceTemplate, &existing)) RegisterChooseDeviceTemplate();
  return plat::DialogBoxParam(module, kChooseDeviceTemplate, owner, ChooseDeviceDialogProc,
                              reinterpret_cast<plat::LParam>(&model));
}

}  // namespace nxrcap
