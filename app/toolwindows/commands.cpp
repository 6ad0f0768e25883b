// The menu commands of the tool windows: guards and actions.
#include "common/commands.h"
#include "common/session.h"
#include "correction/focus_meter.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/coordinate_toolbox.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/focus_blending.h"
#include "toolwindows/ids.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/register.h"
#include "toolwindows/settings_toolbox.h"
#include "variables/variables.h"

namespace app {

// Ties the tool windows' menu commands to their actions in one table of rows. Each row gives the
// first and last id it covers, the guards to pass and the action to run; only the annotation tool
// row spans a range, and it hands the id on so that the tools can be told apart. An empty guard
// list means that nothing is checked at this level: the text and label rows, for instance, leave
// the checks to their start operations. Focus blending adds two guards of its own that query other
// windows whenever they are evaluated, not at registration.
void ToolWindows_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdQuickSaveImage, kCmdQuickSaveImage, {ProgramStoppedOrPaused, StopsLiveVideo},
       [](plat::Window* main, unsigned) { ExtendedQuickSave_QuickSaveImage(main); }},
      {kCmdQuickSaveWindow, kCmdQuickSaveWindow, {ProgramStoppedOrPaused, StopsLiveVideo},
       [](plat::Window* main, unsigned) { ExtendedQuickSave_ToggleWindow(main); }},
      {kCmdCountingAndSizing, kCmdCountingAndSizing, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) { CountingAndSizing_Toggle(); }},
      {kCmdSettingsToolbox, kCmdSettingsToolbox, {OperatorPermits}, [](plat::Window*, unsigned) { SettingsToolbox_ToggleWindow(); }},
      {kCmdMeasurementToolbox, kCmdMeasurementToolbox, {OperatorPermits},
       [](plat::Window*, unsigned) { MeasurementToolbox_ToggleWindow(); }},
      {kCmdAnnotationToolbox, kCmdAnnotationToolbox, {OperatorPermits},
       [](plat::Window* main, unsigned) { AnnotationToolbox_ToggleWindow(main); }},
      {kCmdAnnotationPreferences, kCmdAnnotationPreferences, {},
       [](plat::Window* main, unsigned) { AnnotationToolbox_ShowPreferencesDialog(main); }},
      {kCmdAnnotationText, kCmdAnnotationText, {}, [](plat::Window* main, unsigned) { AnnotationToolbox_StartTextTool(main); }},
      {kCmdAnnotationLabel, kCmdAnnotationLabel, {}, [](plat::Window* main, unsigned) { AnnotationToolbox_StartLabelTool(main); }},
      {kCmdFirstAnnotationTool, kCmdLastAnnotationTool, {},
       [](plat::Window* main, unsigned id) { AnnotationToolbox_StartTool(main, id); }},
      {kCmdCoordinateToolbox, kCmdCoordinateToolbox, {}, [](plat::Window* main, unsigned) { CoordinateToolbox_ToggleWindow(main); }},
      {kCmdFocusBlending, kCmdFocusBlending,
       {ProgramStoppedOrPaused.Saying(kStopTheProgramFirst), NotAutoFocusing,
        RefuseWhen([] { return FocusMeter_IsOpen() != 0; }, "You cannot carry out this operation while the Focus Meter is open."),
        RefuseWhen([] { return CountingAndSizing_IsActive() != 0; },
                   "You cannot carry out this operation while the Counting & Sizing window is open.")},
       [](plat::Window*, unsigned) { FocusBlending_ToggleWindow(); }},
      {kCmdNumericalVariables, kCmdNumericalVariables, {},
       [](plat::Window* main, unsigned) { Variables_ToggleNumericalWindow(App_Instance(), main); }},
      {kCmdStringVariables, kCmdStringVariables, {},
       [](plat::Window* main, unsigned) { Variables_ToggleStringWindow(App_Instance(), main); }},
  });
}

}  // namespace app
