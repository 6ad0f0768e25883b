// The help viewer and the please-wait window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace app {

// Opens the help file "qnZoZuza.chm" of the help folder at its start page
// (the topic is not used): the start result (above 30), else the answer of
// the error box.
int App_ShowHelp(plat::Window* owner, int topic, int unused);

// Opens the please-wait window unless one is open (the first keeps its
// texts); the user cannot close it.
void App_ShowMessageWindow(plat::Window* owner, const std::string& line1, const std::string& line2,
                           const std::string& title);
void App_CloseMessageWindow();
plat::Window* App_MessageWindow();  // null when closed

}  // namespace app
