// The security manager's dialogs as its state code calls them.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// The "Enter Password" prompt: true with the typed text (at most 255
// characters, not trimmed) after OK, false after Cancel.
bool SecurityManager_PromptForPassword(plat::Window* owner, std::string* typed);

}  // namespace app
