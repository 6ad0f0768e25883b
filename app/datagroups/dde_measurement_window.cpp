// The DDE server's measurement window: a client's "Measure" request shows
// it on the server thread, owned by the main window, and starts a
// measurement; the completed measurement (or what the user types) goes back
// with Send, "- - -" with Cancel.
//
// Threads: the window and its loop belong to the server thread. Measurement
// mode writes the item text from the GUI thread. The item name, the reply
// and the window handle are under gLock; the waiting flag is an atomic that
// the buttons write last, after the reply. Nothing sends a message while
// holding gLock.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "common/help.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/dde_server.h"
#include "datagroups/ids.h"
#include "datagroups/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr size_t kItemChars = 254;
constexpr size_t kReplyChars = 255;
constexpr size_t kSentChars = 254;  // what Send takes from the edit
constexpr const char* kCancelled = "- - -";

struct MeasurementState {
  std::string itemName;
  std::string reply;
  std::u16string itemText;          // measurement mode's last text
  plat::Window* window = nullptr;   // the open window
  plat::Window* focusBefore = nullptr;
};
std::mutex gLock;
DdeMeasuringHooks gMeasuring;  // under gLock
MeasurementState gState;
std::atomic<int> gWaiting{0};
std::atomic<int> gShuttingDown{0};
WindowPlacement gPlacement;  // centred the first time; the server thread's

// The first `chars` characters (whole UTF-8 sequences).
std::string Cut(const std::string& text, size_t chars) {
  std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() <= chars) return text;
  wide.resize(chars);
  return Utf16ToUtf8(wide);
}

void SetReply(const std::string& text) {
  std::lock_guard guard(gLock);
  gState.reply = Cut(text, kReplyChars);
}

// Send and Cancel: the reply, the window that had the focus back in front,
// and the waiting flag last; the loop then closes the window.
void Answer(const std::string& reply) {
  SetReply(reply);
  plat::Window* before = nullptr;
  {
    std::lock_guard guard(gLock);
    before = gState.focusBefore;
  }
  if (before && plat::IsWindow(before)) {
    if (plat::IsIconic(before)) plat::ShowWindow(before, plat::kSwRestore);
    plat::SetForegroundWindow(before);
  }
  DDEServer_SetWaitingForMeasurement(0);
}

// The window that had the focus goes down, the main window comes up and,
// unless the user is already measuring, a measurement starts.
void BringUpMeasuring(plat::Window* main) {
  plat::Window* before = nullptr;
  {
    std::lock_guard guard(gLock);
    before = gState.focusBefore;
  }
  // Minimising our own main window would hide what the user measures on.
  if (before && before != main && plat::IsWindow(before)) plat::ShowWindow(before, plat::kSwMinimize);
  if (!main) return;
  if (plat::IsIconic(main)) plat::ShowWindow(main, plat::kSwRestore);
  plat::BringWindowToTop(main);
  plat::SetForegroundWindow(main);
  DdeMeasuringHooks measuring;
  {
    std::lock_guard guard(gLock);
    measuring = gMeasuring;
  }
  if (measuring.isMeasuring != nullptr && measuring.startMeasuring != nullptr && measuring.isMeasuring() == 0)
    measuring.startMeasuring(main);
}

}  // namespace

void DDEServer_SetMeasuringHooks(const DdeMeasuringHooks& hooks) {
  App_NoteRegistration("DDEServer_SetMeasuringHooks",
                       hooks.isMeasuring != nullptr && hooks.startMeasuring != nullptr);
  std::lock_guard guard(gLock);
  gMeasuring = hooks;
}

void DDEServer_SetMeasurementItemName(const std::string& name) {
  std::lock_guard guard(gLock);
  gState.itemName = Cut(name, kItemChars);
}

std::string DDEServer_GetMeasurementItemName() {
  std::lock_guard guard(gLock);
  return gState.itemName;
}

void DDEServer_SetWaitingForMeasurement(int waiting) { gWaiting.store(waiting ? 1 : 0); }
int DDEServer_IsWaitingForMeasurement() { return gWaiting.load(); }

std::string DDEServer_GetMeasurementReply() {
  std::lock_guard guard(gLock);
  return gState.reply;
}

plat::Window* DDEServer_GetMeasurementWindow() {
  std::lock_guard guard(gLock);
  return gState.window;
}

void DDEServer_SetMeasurementItemText(const std::u16string& text) {
  plat::Window* window = nullptr;
  const std::string narrow = Utf16ToUtf8(text);
  {
    std::lock_guard guard(gLock);
    gState.itemText = text;
    window = gState.window;
    if (window) gState.reply = Cut(narrow, kReplyChars);
  }
  // A window closed meanwhile is a stale handle the platform refuses.
  if (window) plat::SetDlgItemText(window, kDdeMeasurementText, narrow);
}

std::u16string DDEServer_GetMeasurementItemText() {
  std::lock_guard guard(gLock);
  return gState.itemText;
}

void DDEServer_SetShuttingDown(int on) {
  gShuttingDown.store(on ? 1 : 0);
  if (on && gWaiting.load()) {
    SetReply(kCancelled);
    DDEServer_SetWaitingForMeasurement(0);
  }
}

std::intptr_t DDEServer_MeasurementDialogProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    std::string item;
    {
      std::lock_guard guard(gLock);
      item = gState.itemName;
    }
    plat::SetWindowText(d, plat::FormatC("%s %s", "Quarnel ZoZuza", "DDE Server"));
    plat::SetDlgItemText(d, kDdeMeasurementLabel, plat::FormatC("%s %s", "Measurement item:", item.c_str()));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: Answer(Cut(plat::GetDlgItemText(d, kDdeMeasurementText), kSentChars)); return 1;
    case plat::kIdCancel: Answer(kCancelled); return 1;
    case kDpDialogHelp: App_ShowHelp(d, 0, 0); return 1;
    default: return 0;
  }
}

std::string DDEServer_RunMeasurementWindow(const std::string& item) {
  DDEServer_SetMeasurementItemName(item);
  SetReply(kCancelled);
  if (gShuttingDown.load()) return kCancelled;
  plat::Window* main = App_MainWindow();
  {
    std::lock_guard guard(gLock);
    gState.focusBefore = plat::GetActiveWindow();
  }
  plat::Window* window =
      plat::CreateDialogParam(App_Instance(), kDdeMeasurementDialog, main, &DDEServer_MeasurementDialogProc, 0);
  if (!window) return kCancelled;
  {
    std::lock_guard guard(gLock);
    gState.window = window;
  }
  App_PlaceWindow(window, gPlacement);
  plat::ShowWindow(window, plat::kSwShow);
  DDEServer_SetWaitingForMeasurement(1);
  // Shut-down may have come between the check above and the flag.
  if (gShuttingDown.load()) DDEServer_SetShuttingDown(1);
  else BringUpMeasuring(main);

  // Ends with Send, Cancel or shut-down (which clears the flag); a quit
  // posted to this thread ends it too.
  plat::Msg msg;
  while (DDEServer_IsWaitingForMeasurement() && plat::IsWindow(window)) {
    if (!plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmRemove)) {
      plat::WaitMessage(100);
      continue;
    }
    if (msg.message == plat::kWmQuit) break;
    if (plat::IsDialogMessage(window, &msg)) continue;
    plat::TranslateMessage(&msg);
    plat::DispatchMessage(&msg);
  }
  DDEServer_SetWaitingForMeasurement(0);
  {
    std::lock_guard guard(gLock);
    gState.window = nullptr;
    gState.focusBefore = nullptr;
  }
  if (plat::IsWindow(window)) plat::DestroyWindow(window);
  return DDEServer_GetMeasurementReply();
}

void DDEServer_RegisterTemplates() {
  using namespace plat;
  RegisterDialogTemplate(kDdeMeasurementDialog,
                         ModalDialogTemplate("Quarnel ZoZuza DDE Server", 200, 66,
                                             {LeftText(kDdeMeasurementLabel, "Measurement item:", 8, 8, 184, 10),
                                              EditBox(kDdeMeasurementText, "", 8, 22, 184, 12, kWsTabStop),
                                              DefaultButton(kIdOk, "Send", 8, 44, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 64, 44, 50, 14),
                                              PushButton(kDpDialogHelp, "Help", 142, 44, 50, 14)}));
}

}  // namespace app
