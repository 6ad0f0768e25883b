// Calls the program makes into the tool windows (coordinate toolbox, counting and sizing, annotation, focus blending, quick save, settings and measurement toolboxes, variables), with the behaviour that holds
// while that subsystem is not part of the program: none of these windows is open.
#pragma once

#include "platform/window.h"

namespace app {

int CoordinateToolbox_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int AnnotationToolbox_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int CountingAndSizing_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int FocusBlending_MessageHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void CountingAndSizing_Toggle();
int CountingAndSizing_IsActive();
void SettingsToolbox_ToggleWindow();
void MeasurementToolbox_ToggleWindow();
void AnnotationToolbox_ToggleWindow();
void AnnotationToolbox_StartTextTool();
void AnnotationToolbox_StartLabelTool();
void AnnotationToolbox_StartTool(int);
void AnnotationToolbox_ShowPreferencesDialog();
void CoordinateToolbox_Toggle();
void FocusBlending_ToggleWindow();
void ExtendedQuickSave_QuickSaveImage();
void ExtendedQuickSave_ToggleWindow();
void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*);
void Variables_ToggleStringWindow(plat::Instance, plat::Window*);
void AnnotationToolbox_InitDefaults();
void AnnotationToolbox_RegisterClass();
void ExtendedQuickSave_InitDefaults();
void CountingAndSizing_Initialize();
void MeasurementToolbox_Load();
void CustomerDataFile_DetectMode();
void Variables_InitNumerical();
void Variables_InitString();
void SettingsToolbox_RegisterZoomNoticeClass();
void SettingsToolbox_ApplyStartupButton();
void ExtendedQuickSave_SaveSettingsIfOpen();
void MeasurementToolbox_Save();
void FocusBlending_Shutdown();
void ExtendedQuickSave_Shutdown();
void SettingsToolbox_UnregisterZoomNoticeClass();
void SettingsToolbox_Save();
void CustomerDataFile_Shutdown();
void CoordinateToolbox_Close();
void CountingAndSizing_Shutdown();
void AnnotationToolbox_Shutdown();

}  // namespace app
