// Dialog templates of CAD auto pass/fail, file by file.
#pragma once

namespace app {

void APF_RegisterTemplates();
void APF_RegisterDialogTemplates();  // dialogs.cpp

}  // namespace app
