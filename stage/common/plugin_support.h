// Helpers every stage plug-in compiles in: the boundary guard of exports,
// message boxes on the owner window, the bound on waits for a controller,
// and where a plug-in's settings file is looked for.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "stage/stage_interface.h"

namespace qnstage {

// Runs an export's body; no C++ exception leaves the plug-in. An exception
// (out of memory in a string, a platform failure) reads as failure status.
template <class Body>
int32_t Guarded(int32_t failureStatus, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failureStatus;
  }
}

// A modal box on the owner window with an OK button (plus the icon flags
// given); returns when the user closed it.
void ShowBox(plat::Window* owner, const std::string& text, const std::string& caption, unsigned iconFlags = 0);

// Longest a loop may wait for a controller to report that motion ended:
// QN_STAGE_WAIT_LIMIT_MS when set to a positive number, else 120 s.
uint64_t WaitLimitMs();

// A settings file named by its bare name: the current directory first,
// then the program folder (a file dialog may have moved the current
// directory). Empty when neither holds it.
std::string FindSettingsFile(const std::string& name);

// Rounds half away from zero into 32 bits, saturating; NaN gives 0.
int32_t RoundToInt32(double value);
// Truncates toward zero into 32 bits, saturating; NaN gives 0.
int32_t TruncateToInt32(double value);

// The leading number of a text as the C conversions read it (text without
// one gives 0), in the C locale and without overflow: a decimal, and a
// whole number saturated to 32 bits.
double LeadingNumber(std::string_view text);
int32_t LeadingWholeNumber(std::string_view text);

// The number a reply starts with, read as strtod reads it but always in the
// C locale: the GUI toolkit switches the process to the user's locale, where
// strtod would stop at the controller's '.'. Nothing when no number starts
// the text or it is not finite.
std::optional<double> FiniteNumberPrefix(const std::string& text);

}  // namespace qnstage
