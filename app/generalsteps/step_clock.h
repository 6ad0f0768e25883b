// The local time the variables and text steps read, and the date and time
// texts they build from it (no leading zeros).
#pragma once

#include <string>

#include "platform/clock.h"

namespace app {

plat::LocalTime GeneralSteps_Now();
// Null gives the local time back.
void GeneralSteps_SetClockForTest(plat::LocalTime (*clock)());

// format 0 "<month>-<day>-<year>", 1 "<hour>:<minute>:<second>", 2 both
// separated by a blank.
std::string GeneralSteps_DateTimeText(const plat::LocalTime& t, int format);

}  // namespace app
