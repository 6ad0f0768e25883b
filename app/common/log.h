// Session and usage logs, both in the LOG folder of the root folder.
//
// The session log records every message box and status line of a run with
// its time, while logging is on; each entry is one open-append-close under
// one lock, so the file is complete on disk at every moment and entries of
// different threads never mix. The usage log records who started and shut
// down the program, appended across runs.
//
// Failures come back as results with the text to show; the log shows no
// message itself (the message box logs every message, so the two must not
// call each other). `Log_AppendEntry` in msgbox.h is the form that shows it.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace app {

inline constexpr size_t kLogFieldLimit = 4095;  // text and caption, each

// Starts a new session log file "logFile_MMDDYYYY_hhmmss.txt" when logging
// is on. On failure logging is switched off and the result says
// "Unable to open log file: <path>".
plat::Outcome Log_OpenSession();
// 1 written, 0 when logging is off; a failed write switches logging off and
// fails with "Unable to open log file: <path>".
plat::Result<int> Log_Append(std::string_view text, std::string_view caption);
plat::Result<int> Log_AppendW(std::u16string_view text, std::u16string_view caption);
void Log_CloseSession();

// The logging flag: set by General Preferences and by the setup-file reader.
void Log_SetLoggingOn(int on);
int Log_IsLoggingOn();
std::string Log_SessionPath();  // empty when none

// The usage-tracking setting (General Preferences); read at start-up and at
// shut-down. A log that cannot be opened fails with "Cannot open file: <path>".
void Log_SetUsageTracking(int on);
plat::Outcome Log_WriteUsageStart();
plat::Outcome Log_WriteUsageShutdown();
std::string Log_UsageLogPath();

}  // namespace app
