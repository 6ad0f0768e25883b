// Remote program communication: a line controller on a COM port or a TCP
// connection loads, runs, pauses and stops programs and queries results
// and variables (docs/remote-protocol.md). One transport thread serves the
// channel; each command runs on the GUI thread by a cross-thread send;
// every reply, from whichever thread, goes through one locked sender.
#pragma once

#include <string>

#include "io/remote_protocol.h"
#include "io/remote_settings.h"
#include "platform/window.h"

namespace app {

// The log window (menu 3320): opens it, or closes it when open.
void RemoteComm_ToggleLogWindow();
// Start-up: reads "qnZoZuza.rpc" (or asks, writing it on OK) and starts the
// configured transport when enabled; 0 when the operator cancels. Until
// RemoteComm_SetStartupComplete(true) every command but STATUS then answers
// "Not available." and STATUS answers STOPPED.
int RemoteComm_Startup(plat::Instance, plat::Window*);
// The program's start-up has ended, its questions answered (GUI thread).
void RemoteComm_SetStartupComplete(bool complete);
// The same on a settings file of the caller's (tests).
int RemoteComm_StartupFrom(plat::Window* owner, const std::string& path);
void RemoteComm_RegisterLogWindowClass();
// Shut-down: stops the transport, logs the disable line, closes the log
// window and joins every thread.
void RemoteComm_Shutdown();

// Starts (1) or stops (0) the transport, logs the change, checks the menu
// items and keeps the state in the settings file.
void RemoteComm_SetEnabled(plat::Window* owner, int enable);
void RemoteComm_UpdateEnableMenuChecks(int enabled);
int RemoteCommEnabledFlag();
// The log window's Settings...: the settings dialog on the present values;
// OK writes the file and restarts the transport.
void RemoteComm_ChangeSettings(plat::Window* owner);
// The settings in use.
RemoteSettings RemoteComm_Settings();

// What the commands need of the Program Toolbox, data groups and
// variables; until set every command but STATUS answers "Not available.".
void RemoteComm_SetProgramHooks(const RemoteProgramHooks& hooks);
// Carry-over record 19: the log window, reopened only while enabled.
void RemoteComm_RegisterCarryoverWindow();

// A running program's replies: its status, its end, why it ended (1 error,
// 2 stopped by the user) and an error text.
void RemoteComm_SendProgramStatus();
void RemoteComm_ReportProgramEnd();
void RemoteComm_SetProgramEndCode(int code);
void RemoteComm_SendError(const char* text);

}  // namespace app
