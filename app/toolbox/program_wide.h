// Program-wide values that travel in the program file's trailer but belong to
// other subsystems: the five-axis transform settings and part-reorientation
// multipliers of the motion control (kept in `motion/five_axis.h`, where
// the comment maps these field names to the dialog's) and the customer
// data-file settings. Until the customer subsystem keeps its own, it is a
// plain record here.
#pragma once

#include <array>
#include <string>

#include "motion/five_axis.h"

namespace app {

enum CustomerCharClass : int { kCustomerAlpha = 0, kCustomerNumeric = 1, kCustomerEither = 2 };

struct CustomerSettings {
  char driveLetter = 'C';
  std::string mainFolder = "KELMORIN";
  int firstGroupChars = 4;
  int secondGroupChars = 3;
  int firstGroupClass = 1;
  int secondGroupClass = 0;
};

// The motion control's record, copied and stored under its lock (the run
// thread reads it); the reset gives the transforms and the multipliers
// their defaults (a new program).
FiveAxisSettings ProgTbx_FiveAxisSettings();
void ProgTbx_StoreFiveAxisSettings(const FiveAxisSettings& settings);
void ProgTbx_ResetFiveAxisSettings();
CustomerSettings& ProgTbx_CustomerSettings();

// Whether the customer data-file mode is on; off until that subsystem is
// built (tests turn it on).
int ProgTbx_CustomerModeEnabled();
void ProgTbx_SetCustomerModeForTest(int on);

// The line colour a thresholding region starts with (red, green, blue).
std::array<int, 3> ProgTbx_DefaultLineColour();

}  // namespace app
