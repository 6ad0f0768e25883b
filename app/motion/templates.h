// Dialog templates of motion control. The program registers them at
// start-up, before any window opens, rather than when its library loads: a
// library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them (App_RegisterResources calls it at start-up).
void MotionControl_RegisterTemplates();

void MotionControl_RegisterConfigDialogTemplates();    // config_dialog.cpp
void MotionControl_RegisterLimitsDialogTemplates();    // limits_dialog.cpp
void MotionControl_RegisterSequenceDialogTemplates();  // sequence_dialog.cpp
void MotionControl_RegisterCoordinateNamesDialogTemplates();  // coordinate_names_dialog.cpp
void MotionControl_RegisterSkewDialogTemplates();             // skew_dialog.cpp
void MotionControl_RegisterSettingsDialogTemplates();    // settings_dialog.cpp
void MotionControl_RegisterConditionsDialogTemplates();  // conditions_dialog.cpp
void MotionControl_RegisterRetractionDialogTemplates();  // retraction_dialog.cpp
void MotionControl_RegisterSetDialogTemplates();         // control_set_dialog.cpp
void MotionControl_RegisterZeroOnCenterTemplates();      // zero_on_center.cpp
void MotionControl_RegisterStartupSettingsDialogTemplates();  // startup_settings_dialog.cpp
void MotionControl_RegisterStageMapDialogTemplates();         // stage_map_dialogs.cpp
void MotionControl_RegisterFiveAxisDialogTemplates();         // five_axis_dialog.cpp
void MotionControl_RegisterMoveProgressTemplates();           // move_progress.cpp

}  // namespace app
