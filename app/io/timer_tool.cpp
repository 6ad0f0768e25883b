// The Timer tool: its ring of samples, the statistics and the window.
#include "io/timer_tool.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "carryover/carryover.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/ids.h"
#include "io/templates.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Collects timing samples in a ring of kTimerToolCapacity entries and shows their statistics in a
// modeless window. Adding a sample takes the lock and leaves the window alone; a refresh or the
// Reset button redraws it from texts worked out on a copy of the ring. The window pointer and the
// placement are used without the lock, so the functions that open, close or refresh the window
// belong to the GUI thread. Initialization reserves the ring, and shutdown closes the window and
// frees the memory.
constexpr const char* kNone = "- - -";

// The samples in arrival order, the oldest first once the ring is full
// (`next` is where the next one goes). `window` is the GUI thread's.
struct TimerState {
  std::mutex lock;
  std::vector<float> samples;
  // Stays 0 while the ring fills; after that it is the index of the oldest sample, the one to be
  // overwritten.
  size_t next = 0;
  float last = 0;
  plat::Window* window = nullptr;
  WindowPlacement placement;
};

TimerState& S() {
  static TimerState state;
  return state;
}

std::string Seconds(double value) { return plat::FormatC("%.3f", value); }

void Show(plat::Window* window) {
  const TimerToolTexts t = TimerTool_GetTexts();
  const std::pair<int, const std::string*> fields[] = {
      {kTimerCount, &t.count},     {kTimerTotal, &t.total},   {kTimerMinimum, &t.minimum}, {kTimerMaximum, &t.maximum},
      {kTimerAverage, &t.average}, {kTimerMedian, &t.median}, {kTimerLast, &t.last}};
  for (const auto& [id, text] : fields) plat::SetDlgItemText(window, id, *text);
}

// Does nothing without a window, so shutdown can call it in either state.
void Close() {
  plat::Window* window = S().window;
  if (!window) return;
  App_RememberPlacement(window, S().placement);
  // Cleared before the window is destroyed, so that messages handled during the destruction find
  // no window and a nested Close returns at once.
  S().window = nullptr;
  plat::DestroyWindow(window);
  App_CheckMenuCommand(kCmdTimer, false);
}

std::intptr_t Proc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, S().placement);
    Show(dialog);
    return 1;
  }
  if (message == plat::kWmClose) {
    Close();
    return 1;
  }
  if (message == kMsgRememberPosition) {
    App_RememberPlacement(dialog, S().placement);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kTimerReset:
      TimerTool_Reset();
      Show(dialog);
      return 1;
    // A modeless dialog must be destroyed rather than ended, so this command takes the same way
    // out as the close message.
    case plat::kIdCancel:
      Close();
      return 1;
    default: return 0;
  }
}

void Open() {
  // The init message arrives inside this call, while the stored pointer is still null; Proc
  // therefore works on its own `dialog` argument.
  S().window = plat::CreateDialogParam(App_Instance(), kTimerWindowDialog, App_MainWindow(), &Proc, 0);
  if (S().window) App_CheckMenuCommand(kCmdTimer, true);
}

}  // namespace

void Io_RegisterTimerToolTemplates() {
  const char* labels[] = {"Count:", "Total (s):", "Minimum (s):", "Maximum (s):", "Average (s):", "Median (s):",
                          "Last (s):"};
  std::vector<plat::DialogItem> items;
  // The seven ids must follow one another from kTimerCount in the order of the labels: i = 5 is
  // the median, at y 77.
  for (int i = 0; i < 7; ++i) {
    const int y = 7 + 14 * i;
    items.push_back(plat::LeftText(-1, labels[i], 7, y + 2, 55, 9));
    items.push_back(plat::EditBox(kTimerCount + i, "", 66, y, 70, 12, plat::kEsReadOnly | plat::kEsRight));
  }
  items.push_back(plat::PushButton(kTimerReset, "Reset", 46, 7 + 14 * 7 + 4, 50, 14));
  plat::DialogTemplate t = plat::ModalDialogTemplate("Timer", 143, 7 + 14 * 7 + 25, items);
  // A modeless dialog does not appear by itself unless its template carries the visible style.
  t.style |= plat::kWsVisible;
  plat::RegisterDialogTemplate(kTimerWindowDialog, t);
}

void TimerTool_Initialize() {
  {
    std::lock_guard guard(S().lock);
    S().samples.clear();
    // With the space set aside here, adding samples up to the capacity needs no reallocation under
    // the lock.
    S().samples.reserve(kTimerToolCapacity);
    S().next = 0;
  }
}

void TimerTool_RegisterCarryoverWindow() {
  Carryover_RegisterWindow(kCarryTimerTool, {&TimerTool_GetWindow, [](plat::Window*) { Open(); }, {}});
}

void TimerTool_Shutdown() {
  Close();
  std::lock_guard guard(S().lock);
  // clear() would keep the memory; swapping with an empty vector releases it.
  std::vector<float>().swap(S().samples);
  S().next = 0;
}

void TimerTool_ToggleWindow() {
  if (S().window) Close();
  else Open();
}

plat::Window* TimerTool_GetWindow() { return S().window; }

void TimerTool_AddSample(float seconds) {
  std::lock_guard guard(S().lock);
  std::vector<float>& ring = S().samples;
  if (ring.size() < kTimerToolCapacity) {
    ring.push_back(seconds);
  } else {
    ring[S().next] = seconds;
    // After the last index the remainder brings `next` back to 0.
    S().next = (S().next + 1) % kTimerToolCapacity;
  }
  S().last = seconds;
}

void TimerTool_RefreshWindow() {
  if (plat::Window* window = S().window) Show(window);
}

// `next` must return to 0 with the samples, because index 0 is the oldest again when the ring next
// fills. `last` may stay: an empty ring shows dashes instead of it.
void TimerTool_Reset() {
  std::lock_guard guard(S().lock);
  S().samples.clear();
  S().next = 0;
}

TimerToolTexts TimerTool_GetTexts() {
  std::vector<float> ring;
  float last = 0;
  {
    std::lock_guard guard(S().lock);
    // Sorting a copy keeps the arrival order that `next` relies on, and whoever adds a sample
    // waits only for the copying.
    ring = S().samples;
    last = S().last;
  }
  // An empty ring has no front or back and would make the average divide by zero.
  if (ring.empty()) return {"0", kNone, kNone, kNone, kNone, kNone, kNone};
  double total = 0;
  for (float s : ring) total += s;
  const size_t n = ring.size();
  std::sort(ring.begin(), ring.end());
  // An even count takes the mean of the two middle samples: 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5.
  // Three samples give the one at index 1.
  const double median = n % 2 ? ring[n / 2] : (static_cast<double>(ring[n / 2 - 1]) + ring[n / 2]) / 2.0;
  return {std::to_string(n), Seconds(total),  Seconds(ring.front()), Seconds(ring.back()), Seconds(total / static_cast<double>(n)),
          Seconds(median),   Seconds(last)};
}

}  // namespace app
