// The program's DDE server. The platform has no DDE: the server is one
// thread listening on a Unix socket, "qnZozuza-dde.sock" in the user's
// runtime folder (mode 0600) or $QN_DDE_SERVER. A client connects, sends
// one request line "<topic>\t<item>\n" (at most 1024 bytes within 2 s;
// longer or slower lines are refused and logged), reads the reply and the
// server closes the connection. Topics:
//   "Measure"   the measurement window asks the user for the item's value;
//               the reply is the text sent, or "- - -" on Cancel, with CR LF;
//   "QuickSave" the quick save of the current image; the reply is the path
//               it wrote, empty when it failed.
// Any other topic gets an empty reply and a log line.
//
// Threads: the server thread reads every connection's request line at
// once, each within its own limits, so clients that connect and say
// nothing delay no other; requests are answered one at a time on that
// thread, which also owns the measurement window and runs its messages. Measurement mode
// on the GUI thread writes the item text; the item name and the reply are
// under a lock, the waiting flag is an atomic written last.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace app {

// Start-up: the server thread. Shut-down: a waiting measurement window is
// answered as Cancel and closed, then the thread is joined.
void DdeServer_Start();
void DdeServer_Stop();
// The socket path the server listens on.
std::string DdeServer_SocketPath();

// One request as the server thread serves it; returns the reply's bytes.
std::string DDEServer_HandleRequest(const std::string& topic, const std::string& item);

// The request line: topic before the first tab, item after it, the line
// end (LF, or CR LF) dropped. kIncomplete until a line end arrives;
// kTooLong once 1024 bytes hold none.
enum class DdeRequestRead { kIncomplete, kComplete, kTooLong };
inline constexpr size_t kDdeRequestLimit = 1024;
DdeRequestRead DdeServer_ParseRequestLine(const std::string& received, std::string* topic, std::string* item);

// Measurement mode sits above the server: for a "Measure" request it says
// whether the user is measuring and starts a measurement on the main
// window, as it registers at start-up. Unregistered, the window only waits
// for what the user types.
// Filled by measure (measurement mode).
struct DdeMeasuringHooks {
  int (*isMeasuring)() = nullptr;
  void (*startMeasuring)(plat::Window* main) = nullptr;
};
void DDEServer_SetMeasuringHooks(const DdeMeasuringHooks& hooks);
// The Extended Quick Save sits above the server: a "QuickSave" request saves
// the current image through it and answers the path it last wrote, as it
// registers at start-up. Unregistered, the reply is empty.
// Filled by toolwindows (the Extended Quick Save).
struct DdeQuickSaveHooks {
  int (*quickSaveImage)(plat::Window* owner) = nullptr;
  std::string (*lastQuickSavePath)() = nullptr;
};
void DDEServer_SetQuickSaveHooks(const DdeQuickSaveHooks& hooks);

// The measurement window's state (dde_measurement_window.cpp).
void DDEServer_SetMeasurementItemName(const std::string& name);  // keeps 254 characters
std::string DDEServer_GetMeasurementItemName();
void DDEServer_SetWaitingForMeasurement(int waiting);
int DDEServer_IsWaitingForMeasurement();
std::string DDEServer_GetMeasurementReply();
std::intptr_t DDEServer_MeasurementDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam,
                                              plat::LParam lParam);
// Measurement mode's completed value (or "- - -" when it aborts): shown in
// the open window's edit and taken as the reply.
void DDEServer_SetMeasurementItemText(const std::u16string& text);
std::u16string DDEServer_GetMeasurementItemText();
// The "Measure" request on the calling (server) thread: shows the window
// owned by the main window, starts a measurement and serves the window's
// messages until Send or Cancel, or until shut-down. Returns the reply text
// without its line end.
std::string DDEServer_RunMeasurementWindow(const std::string& item);
// Shut-down (1): a waiting window is answered as Cancel and closes on its
// own thread, and a later request gets Cancel at once; 0 serves again.
void DDEServer_SetShuttingDown(int on);
// The open measurement window, or null.
plat::Window* DDEServer_GetMeasurementWindow();

}  // namespace app
