// The status box as the rest of the program calls it. Posted lines go to the
// status-line history (common/status_lines.h); until the status area is
// built nothing is drawn, and each body in statusbox.cpp says what it does
// meanwhile.
#pragma once

namespace app {

void StatusBox_PostMessage(const char* text);
void StatusBox_PostMessageW(const char16_t* text);
void StatusBox_Paint();
void StatusBox_Layout();
void StatusBox_Initialize();
void StatusBox_ShowBanner();
void StatusBox_ApplyPopOutSetting();
void StatusBox_TogglePopOut();
void StatusBox_Shutdown();

}  // namespace app
