// The status box as the rest of the program sees it. Until the status area
// is drawn, posted lines are only kept in its history (locked: any thread
// posts).
#pragma once

#include <string>
#include <vector>

namespace app {

void StatusBox_PostMessage(const char* text);
void StatusBox_PostMessageW(const char16_t* text);
void StatusBox_Paint();
void StatusBox_Layout();
// The posted lines, oldest first (UTF-16, as the status box keeps them).
std::vector<std::u16string> StatusBox_History();
void StatusBox_ClearHistory();

void StatusBox_Initialize();
void StatusBox_ShowBanner();
void StatusBox_ApplyPopOutSetting();
void StatusBox_TogglePopOut();
void StatusBox_Shutdown();

}  // namespace app
