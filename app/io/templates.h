// Dialog and menu templates of the inputs, outputs and remote communication.
// The program registers them at start-up, before any window opens, rather than
// when its library loads: a library that a test links but calls nothing in may
// never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void Io_RegisterTemplates();

// Each file's own.
void Io_RegisterComPortMeasurementTemplates();  // com_port_measurement_dialog.cpp
void Io_RegisterComPortOutputTemplates();  // com_port_output_dialog.cpp
void Io_RegisterDialogTemplates();  // dialogs.cpp
void Io_RegisterIlluminationTemplates();  // illumination_dialog.cpp
void Io_RegisterIlluminationWindowTemplates();  // illumination_window.cpp
void Io_RegisterMonitoringSheetTemplates();  // monitoring_sheet.cpp
void Io_RegisterRemoteSettingsTemplates();  // remote_settings_dialog.cpp
void Io_RegisterTimerToolTemplates();  // timer_tool.cpp

}  // namespace app
