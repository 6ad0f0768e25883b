// The help viewer and the please-wait window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace app {

// The help is a folder of HTML pages; this one links to all the others.
inline constexpr const char* kHelpStartPage = "qnZoZuza.html";
// The desktop's opener, which shows a page in the user's browser.
inline constexpr const char* kHelpViewer = "xdg-open";

// Starts the help viewer on the start page of the help folder (the topic
// is not used, so every Help button opens the same page): the start result
// (above 30), else the answer of the error box. A missing page is not
// handed to the viewer, which would report it where nobody looks. An
// opener that started but ends with a failure (no browser to show the
// page) gives the same error box as soon as it ends, on this thread.
int App_ShowHelp(plat::Window* owner, int topic, int unused);

// Lets a test see the viewer's argument vector instead of starting it;
// null restores the platform's program start.
using HelpStarter = int (*)(const std::vector<std::string>& argv);
void App_SetHelpStarterForTest(HelpStarter starter);

// Opens the please-wait window unless one is open (the first keeps its
// texts); the user cannot close it.
void App_ShowMessageWindow(plat::Window* owner, const std::string& line1, const std::string& line2,
                           const std::string& title);
void App_CloseMessageWindow();
plat::Window* App_MessageWindow();  // null when closed

}  // namespace app
