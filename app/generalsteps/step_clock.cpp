/*
 * Gives the current local time, from a replaceable clock function held in a shared atomic pointer
 * or from the platform when none is set, and formats a given time as text.
 */
#include "generalsteps/step_clock.h"

#include <atomic>

namespace app {
namespace {
std::atomic<plat::LocalTime (*)()> gClock{nullptr};
}  // namespace

plat::LocalTime GeneralSteps_Now() {
  // Loads the pointer once, so the null test and the call see the same clock even if another
  // thread swaps it in between.
  plat::LocalTime (*clock)() = gClock.load();
  return clock ? clock() : plat::GetLocalTime();
}

void GeneralSteps_SetClockForTest(plat::LocalTime (*clock)()) { gClock.store(clock); }

// Numbers are not padded: five past nine and three seconds reads 9:5:3. Formats other than 0 and 1
// give date and time.
std::string GeneralSteps_DateTimeText(const plat::LocalTime& t, int format) {
  const std::string date = std::to_string(t.month) + "-" + std::to_string(t.day) + "-" + std::to_string(t.year);
  const std::string time = std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
  switch (format) {
    case 0: return date;
    case 1: return time;
    default: return date + " " + time;
  }
}

}  // namespace app
