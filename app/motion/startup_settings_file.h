// "qnZoZuza.mcs", the file of the motion start-up settings, as text: the
// reader takes the file's whole text and fills the settings line by line
// (a failure keeps what it read so far), the writer gives the text of the
// running version. Pure: no window, no file, no message.
#pragma once

#include <string>
#include <string_view>

#include "motion/startup_settings.h"

namespace app {

enum class StartupSettingsRead {
  kRead,
  kError,              // refused or cut short before the motor-errors line
  kLateLineMissing,    // the motor-errors or axis-lock line is missing
  kInvalidAxis,        // an old file retracts an axis the stage does not have
};

// Reads every field the file's version holds into *settings (not its
// loaded and map-disabled flags); axisCount judges an old file's axis.
StartupSettingsRead MotionControl_ParseStartupSettings(std::string_view text, int axisCount,
                                                       MotionStartupSettings* settings);
// The message box text of a failed read.
const char* MotionControl_StartupSettingsReadMessage(StartupSettingsRead result);
// The file as the running version writes it; the message's line breaks
// become "^^".
std::string MotionControl_StartupSettingsText(const MotionStartupSettings& settings);
// "<root>/qnZoZuza.mcs".
std::string MotionControl_StartupSettingsPath();

}  // namespace app
