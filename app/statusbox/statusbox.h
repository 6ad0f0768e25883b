// The status box: the two-line strip along the bottom of the main window,
// or the pop-out "Status Box" window with the last 5000 lines, which can be
// cleared and saved. Every posted line is also logged with an empty caption.
//
// Threads: posting, replacing, appending and painting work from any thread.
// One lock covers the two lines, the history ring and the strip geometry;
// a save holds it while it writes, so appenders wait for the save to end.
// The pop-out window lives on the GUI thread; an append from elsewhere asks
// it (by a posted message) to follow the end of the history.
#pragma once

#include <string>
#include <vector>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

inline constexpr int kStatusLineLimit = 4095;     // characters of the current and previous line
inline constexpr int kHistoryEntryLimit = 1023;   // characters of one history entry
inline constexpr int kHistoryCapacity = 5000;

void StatusBox_PostMessage(const char* text);
void StatusBox_PostMessageW(const char16_t* text);
void StatusBox_ReplaceLastLine(const char* text);
void StatusBox_Paint();
void StatusBox_SetMotorizedStageBanner();
void StatusBox_AppendToHistory(const char* text, int kind);
void StatusBox_AppendToHistoryW(const char16_t* text, int kind);
void StatusBox_Layout();
void StatusBox_Initialize();
// The two banner lines of the start-up (product and version, maker's notice).
void StatusBox_ShowBanner();
// The user-interface customisation's pop-out choice applied: the window
// opened or closed, the strip laid out, then the main window's layout hook.
void StatusBox_ApplyPopOutSetting();
void StatusBox_TogglePopOut();
void StatusBox_OpenPopOut();
void StatusBox_ClearHistory(plat::Window* owner);
void StatusBox_SaveHistory(plat::Window* owner);
// Writes the history to `path` (the part of Save as after the file dialog).
void StatusBox_SaveHistoryTo(plat::Window* owner, const std::string& path);
void StatusBox_Shutdown();

int StatusBox_IsHistoryReady();
int StatusBox_IsPopOutOpen();
plat::Window* StatusBox_GetPopOutWindow();

// The strip in client coordinates; its top is the height left for the image.
struct StatusArea {
  int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
  int textX = 0, previousLineY = 0, currentLineY = 0;
};
StatusArea StatusBox_GetArea();
// The strip's colours (General Preferences and the setup file set them).
void StatusBox_SetColors(RgbColor text, RgbColor background);
void StatusBox_GetColors(RgbColor* text, RgbColor* background);

// What is shown: the upper and lower line of the strip, and the history
// oldest first.
std::u16string StatusBox_PreviousLine();
std::u16string StatusBox_CurrentLine();
std::vector<std::u16string> StatusBox_History();

// What the status box asks of modules above it, each registered when the
// program loads. The main window's layout when the strip pops out or comes
// back (`popOut` 1 or 0): its status-box button, the image view and the
// button column follow (registered by the frame). The operator's
// permissions for the pop-out window: whether it may be opened or closed,
// and moved (registered by operator mode). Unregistered: nothing, always.
void StatusBox_SetPopOutLayoutHook(void (*relayout)(plat::Window* main, int popOut));
struct StatusBoxPermissions {
  bool (*mayOpenOrClose)();
  bool (*mayMove)();
};
void StatusBox_SetPermissions(const StatusBoxPermissions* permissions);

}  // namespace app
