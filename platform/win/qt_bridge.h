// Internal seam between the windowing core and the other Qt-based parts of
// the windowing library (common dialogs, printing, clipboard). Not part of
// the public API: only sources under platform/win include it.
#pragma once

#include <functional>

class QWidget;

namespace plat {
struct Window;

namespace detail {

// The Qt widget that shows a window: for a top-level window its frame (the
// widget to parent a Qt dialog on), for a child window the widget itself.
// Null for null or for a window that is gone. Call on the GUI thread only.
QWidget* WidgetOf(Window* window);

// The window a widget shows (its frame, client area or control), or null.
Window* WindowOfWidget(const QWidget* widget);

// Runs fn on the GUI thread and returns when it has finished: directly when
// the caller is the GUI thread, otherwise the caller blocks while it keeps
// serving the messages sent to its own thread, so nothing deadlocks.
void RunOnGuiThread(std::function<void()> fn);

// True on the thread that called plat::InitWindowing.
bool IsGuiThread();

// True once the connection to the display has broken: the GUI thread then
// runs no toolkit event processing (the toolkit would end the process in it)
// and message boxes are answered unseen, as their Escape would.
bool DisplayLost();

// Wraps the exec() of a Qt-native modal (dialog, message box, pop-up menu)
// on the GUI thread: while it is open the GUI thread's posted messages,
// timers and paints keep being dispatched. In the test driver's real-dialog
// mode the widget is closed after the configured delay.
class NativeModalScope {
 public:
  explicit NativeModalScope(QWidget* modal);
  ~NativeModalScope();
  NativeModalScope(const NativeModalScope&) = delete;
  NativeModalScope& operator=(const NativeModalScope&) = delete;

 private:
  class QTimer* pump_ = nullptr;
  class QTimer* closer_ = nullptr;
};
int NativeModalDepth();
void DispatchWhileNativeModal();
// Test driver's real-dialog mode: 0 off, else the delay before closing.
void SetRealDialogCloseMs(int ms);
int RealDialogCloseMs();

}  // namespace detail
}  // namespace plat
