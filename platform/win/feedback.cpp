// The alert sound and the cursor's display count.
#include <QApplication>
#include <QCursor>

#include <atomic>

#include "internal.h"
#include "platform/msgbox.h"

namespace plat {

bool MessageBeep(unsigned) {
  if (!qApp) return false;
  detail::RunOnGuiThread([] { QApplication::beep(); });
  return true;
}

int ShowCursor(bool show) {
  static std::atomic<int> count{0};
  const int now = show ? ++count : --count;
  // Only the crossings of 0 change what is shown, so the override cursor is
  // pushed and popped exactly once per hide.
  if (qApp && ((show && now == 0) || (!show && now == -1))) {
    detail::RunOnGuiThread([show] {
      if (show) QApplication::restoreOverrideCursor();
      else QApplication::setOverrideCursor(Qt::BlankCursor);
    });
  }
  return now;
}

}  // namespace plat
