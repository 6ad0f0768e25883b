// The status-line history: every line posted to the status area, oldest
// first, as UTF-16. Kept here, below the status box that draws it, so that
// the message box's silent mode and any worker can post without knowing the
// status box. Any thread; one lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

void StatusLines_Post(std::u16string_view text);
std::vector<std::u16string> StatusLines_History();
void StatusLines_Clear();

}  // namespace app
