// The remote-communication log: the last 10000 lines of the exchange and
// its notices, each stamped with the local time, shown by the log window in
// their colours. Any thread appends; the window reads a copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

namespace app {

inline constexpr std::size_t kRemoteLogLimit = 10000;

enum class RemoteLogKind { kReceived, kSent, kError, kNotice };

struct RemoteLogLine {
  RemoteLogKind kind = RemoteLogKind::kNotice;
  std::string text;  // "hh:mm:ss < LOAD part.prg"
};

// Appends one line ("<" received, ">" sent, "!" errors, notices as they
// are); CR and LF in the text become blanks.
void RemoteLog_Append(RemoteLogKind kind, std::string_view text);
std::vector<RemoteLogLine> RemoteLog_Lines();
void RemoteLog_Clear();
// Received green, sent blue, errors red, notices black (on white).
plat::Color RemoteLog_Colour(RemoteLogKind kind);

// The log window (remote_log_window.cpp).
void RemoteLog_RegisterWindowClass();
void RemoteLog_UnregisterWindowClass();
void RemoteLog_ToggleWindow();
void RemoteLog_DestroyWindow();
plat::Window* RemoteLog_Window();  // null while closed
// Asks the open window to show the lines added (any thread; posts).
void RemoteLog_NotifyWindow();
// Checks Enable or Disable in the open window's menu.
void RemoteLog_UpdateEnableChecks(int enabled);

}  // namespace app
