// Status-line history; the status area itself is not drawn yet.
#include "statusbox/statusbox.h"

#include <mutex>

#include "frame/textconv.h"

namespace app {
namespace {
std::mutex gLock;
std::vector<std::u16string> gHistory;
}  // namespace

void StatusBox_PostMessage(const char* text) { StatusBox_PostMessageW(Utf8ToUtf16(text ? text : "").c_str()); }

void StatusBox_PostMessageW(const char16_t* text) {
  std::lock_guard<std::mutex> hold(gLock);
  gHistory.emplace_back(text ? text : u"");
}

std::vector<std::u16string> StatusBox_History() {
  std::lock_guard<std::mutex> hold(gLock);
  return gHistory;
}

void StatusBox_ClearHistory() {
  std::lock_guard<std::mutex> hold(gLock);
  gHistory.clear();
}

void StatusBox_Paint() {}
void StatusBox_Layout() {}
void StatusBox_Initialize() {}
void StatusBox_ShowBanner() {}
void StatusBox_ApplyPopOutSetting() {}
void StatusBox_TogglePopOut() {}
void StatusBox_Shutdown() {}

}  // namespace app
