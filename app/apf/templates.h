// Dialog templates of CAD auto pass/fail, file by file.
#pragma once

namespace app {

void APF_RegisterTemplates();
void APF_RegisterDialogTemplates();  // dialogs.cpp
void APF_RegisterToothCheckerTemplates();  // tooth_dialogs.cpp

}  // namespace app
