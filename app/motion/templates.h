// Dialog templates of motion control, file by file.
#pragma once

namespace app {

void MotionControl_RegisterTemplates();

void MotionControl_RegisterSequenceDialogTemplates();  // sequence_dialog.cpp

}  // namespace app
