// Placeholder bodies: the status area, until it is built. Posting already
// keeps the line in the history.
#include "statusbox/statusbox.h"

#include "common/status_lines.h"
#include "common/textconv.h"

namespace app {

void StatusBox_PostMessage(const char* text) { StatusLines_Post(Utf8ToUtf16(text ? text : "")); }
void StatusBox_PostMessageW(const char16_t* text) { StatusLines_Post(text ? text : u""); }

void StatusBox_Paint() {}  // placeholder: does nothing, no status area is drawn
void StatusBox_Layout() {}  // placeholder: does nothing
void StatusBox_Initialize() {}  // placeholder: does nothing
void StatusBox_ShowBanner() {}  // placeholder: does nothing
void StatusBox_ApplyPopOutSetting() {}  // placeholder: does nothing
void StatusBox_TogglePopOut() {}  // placeholder: does nothing
void StatusBox_Shutdown() {}  // placeholder: does nothing

}  // namespace app
