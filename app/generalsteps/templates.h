// Dialog and menu templates of the general step kinds. The program registers
// them at start-up, before any window opens, rather than when its library
// loads: a library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void GeneralSteps_RegisterTemplates();

// Each file's own.
void GeneralSteps_RegisterAnalogInputTemplates();  // analog_input_dialog.cpp
void GeneralSteps_RegisterCameraStepsTemplates();  // camera_steps_dialog.cpp
void GeneralSteps_RegisterCommPortStepTemplates();  // comm_port_step_dialog.cpp
void GeneralSteps_RegisterDataFileTemplates();  // data_file_dialog.cpp
void GeneralSteps_RegisterDatumsTemplates();  // datums_dialog.cpp
void GeneralSteps_RegisterDigitalInputTemplates();  // digital_input_dialog.cpp
void GeneralSteps_RegisterDisplayMessageRuntimeTemplates();  // display_message.cpp
void GeneralSteps_RegisterDisplayMessageTemplates();  // display_message_dialog.cpp
void GeneralSteps_RegisterIlluminationStepTemplates();  // illumination_step_dialog.cpp
void GeneralSteps_RegisterImageBufferTemplates();  // image_buffer_dialog.cpp
void GeneralSteps_RegisterJumpTemplates();  // jump_dialog.cpp
void GeneralSteps_RegisterLibraryCallTemplates();  // library_call_dialog.cpp
void GeneralSteps_RegisterMeasurementToolboxTemplates();  // measurement_toolbox_dialog.cpp
void GeneralSteps_RegisterMinMaxTemplates();  // minmax_step_dialog.cpp
void GeneralSteps_RegisterMotionStepTemplates();  // motion_step_dialog.cpp, with the three below
void GeneralSteps_RegisterCoordinateFileTemplates();  // motion_step_series.cpp
void GeneralSteps_RegisterMotionAutoFocusTemplates();  // motion_step_autofocus.cpp
void GeneralSteps_RegisterMotionLaserTemplates();  // motion_step_laser_dialog.cpp
void GeneralSteps_RegisterOutputSignalTemplates();  // output_signal_dialog.cpp
void GeneralSteps_RegisterPauseTemplates();  // pause_dialog.cpp
void GeneralSteps_RegisterReorientationTemplates();  // reorientation_step_dialog.cpp
void GeneralSteps_RegisterSaveImageTemplates();  // save_image_dialog.cpp
void GeneralSteps_RegisterSetVariablesTemplates();  // set_variables_dialog.cpp
void GeneralSteps_RegisterSmallStepsTemplates();  // small_steps_dialogs.cpp
void GeneralSteps_RegisterStageStepsTemplates();  // stage_steps_dialog.cpp
void GeneralSteps_RegisterStatisticsDdeTemplates();  // statistics_dde_dialog.cpp
void GeneralSteps_RegisterStatisticsTemplates();  // statistics_dialog.cpp
void GeneralSteps_RegisterTextStringTemplates();  // text_string_dialog.cpp
void GeneralSteps_RegisterUnitsStepTemplates();  // units_step_dialog.cpp
void GeneralSteps_RegisterWaitRuntimeTemplates();  // wait.cpp
void GeneralSteps_RegisterWaitTemplates();  // wait_dialog.cpp

}  // namespace app
