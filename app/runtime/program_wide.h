// Program-wide values that travel in the program file's trailer but belong to
// other subsystems: the five-axis transform settings and part-reorientation
// multipliers of the motion control (kept in `motion/five_axis.h`, where
// the comment maps these field names to the dialog's). The customer
// data-file settings are the tool windows' (`toolwindows/customer_data_file.h`).
#pragma once

#include <array>
#include <string>

#include "motion/five_axis.h"

namespace app {

// The motion control's record, copied and stored under its lock (the run
// thread reads it); the reset gives the transforms and the multipliers
// their defaults (a new program).
FiveAxisSettings ProgTbx_FiveAxisSettings();
void ProgTbx_StoreFiveAxisSettings(const FiveAxisSettings& settings);
void ProgTbx_ResetFiveAxisSettings();

// The line colour a thresholding region starts with (red, green, blue).
std::array<int, 3> ProgTbx_DefaultLineColour();

}  // namespace app
