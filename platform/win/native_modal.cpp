// Qt's own modal loops (message boxes, pop-up menus, common dialogs) run
// inside a procedure of ours, and while they are open the thread's messages
// must keep flowing: timers tick, posted messages arrive, windows repaint,
// as under the layer's own dialog loop.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "internal.h"

namespace plat::detail {

bool TakeQueued(ThreadQueue& q, Msg* msg);  // queue.cpp

namespace {
// The widget of each Qt-native modal loop open, innermost last (GUI thread).
std::vector<QPointer<QWidget>>& Modals() {
  static std::vector<QPointer<QWidget>> modals;
  return modals;
}
bool gPumping = false;   // a pump is running: no re-entry from a nested one
bool gQuitSeen = false;  // a quit waits for the outer loop
std::atomic<int> gRealCloseMs{0};
}  // namespace

int NativeModalDepth() { return static_cast<int>(Modals().size()); }

void DispatchWhileNativeModal() {
  if (Modals().empty() || gPumping || gQuitSeen) return;
  // A modal already hidden is ending: its loop runs on only until exec()
  // returns, and input the user gives the window below meanwhile (a key
  // pressed the moment a file dialog went) belongs to the loop outside,
  // which translates its accelerators; this pump translates none.
  if (!Modals().back() || !Modals().back()->isVisible()) return;
  gPumping = true;
  // Bounded per call, so a flood of posts cannot starve Qt's own events.
  for (int i = 0; i < 64; ++i) {
    Msg m;
    if (!TakeQueued(GuiQueue(), &m)) break;
    if (m.message == kWmQuit) {
      gQuitSeen = true;  // left for the loop that runs after this one
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  gPumping = false;
}

NativeModalScope::NativeModalScope(QWidget* modal) {
  Modals().push_back(modal);
  PushLoopAccelerators(nullptr, nullptr);  // the pump translates none
  pump_ = new QTimer;
  pump_->setInterval(10);
  QObject::connect(pump_, &QTimer::timeout, [] { DispatchWhileNativeModal(); });
  pump_->start();
  if (int ms = gRealCloseMs.load(); ms > 0 && modal) {
    closer_ = new QTimer;
    closer_->setSingleShot(true);
    closer_->setTimerType(Qt::PreciseTimer);
    QPointer<QWidget> target(modal);
    QObject::connect(closer_, &QTimer::timeout, [target] {
      if (target) target->close();
    });
    closer_->start(ms);
  }
}

NativeModalScope::~NativeModalScope() {
  delete pump_;
  delete closer_;
  PopLoopAccelerators();
  Modals().pop_back();
  if (Modals().empty()) gQuitSeen = false;
}

void SetRealDialogCloseMs(int ms) { gRealCloseMs = ms; }
int RealDialogCloseMs() { return gRealCloseMs.load(); }

}  // namespace plat::detail
