// Session and usage logs, both in the LOG folder of the root folder.
//
// The session log records every message box and status line of a run with
// its time, while logging is on; each entry is one open-append-close under
// one lock, so the file is complete on disk at every moment and entries of
// different threads never mix. The usage log records who started and shut
// down the program, appended across runs.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

inline constexpr size_t kLogFieldLimit = 4095;  // text and caption, each

// Starts a new session log file "logFile_MMDDYYYY_hhmmss.txt" when logging
// is on; on failure switches logging off and reports
// "Unable to open log file: <path>".
void Log_OpenSession(plat::Window* owner);
// 1 written, 0 when logging is off or the write failed (logging is then
// switched off and the failure reported). Null texts count as empty.
int Log_AppendEntry(plat::Window* owner, const char* text, const char* caption);
int Log_AppendEntryW(plat::Window* owner, const char16_t* text, const char16_t* caption);
void Log_CloseSession();

// The logging flag: set by General Preferences and by the setup-file reader.
void Log_SetLoggingOn(int on);
int Log_IsLoggingOn();
std::string Log_SessionPath();  // empty when none

// The usage-tracking setting (General Preferences); read at start-up and at
// shut-down.
void Log_SetUsageTracking(int on);
void Log_WriteUsageStart(plat::Window* owner);
void Log_WriteUsageShutdown(plat::Window* owner);
std::string Log_UsageLogPath();

}  // namespace app
