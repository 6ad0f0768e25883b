// Start-up's registrations, the table of contents of how the folders plug
// into one another: one registration function per folder, the lowest folder
// of docs/architecture.md's table first, each in its folder's register.cpp.
// The frame's own wiring across folders comes last. docs/architecture.md
// lists every registration point with its owner; tests/app/frame checks that
// none is left empty.
#include "frame/hooks.h"

#include "acquisition/register.h"
#include "apf/register.h"
#include "cad/register.h"
#include "calibration/register.h"
#include "correction/register.h"
#include "datagroups/register.h"
#include "display/register.h"
#include "frame/register.h"
#include "generalsteps/register.h"
#include "imagecmds/register.h"
#include "imagesteps/register.h"
#include "imagetools/register.h"
#include "io/register.h"
#include "measstep/register.h"
#include "measure/register.h"
#include "motion/register.h"
#include "operatormode/register.h"
#include "presetter/register.h"
#include "runtime/register.h"
#include "security/register.h"
#include "settingsdialogs/register.h"
#include "setupfiles/register.h"
#include "statusbox/register.h"
#include "toolwindows/register.h"
#include "variables/register.h"

namespace app {

void App_RegisterHooks() {
  Security_Register();
  StatusBox_Register();
  Display_Register();
  OperatorMode_Register();
  ImageCmds_Register();
  ImageTools_Register();
  Calibration_Register();
  Acquisition_Register();
  Io_Register();
  SettingsDialogs_Register();
  Motion_Register();
  Correction_Register();
  Variables_Register();
  DataGroups_Register();
  Measure_Register();
  Cad_Register();
  Apf_Register();
  ToolWindows_Register();
  Runtime_Register();
  MeasStep_Register();
  GeneralSteps_Register();
  ImageSteps_Register();
  Presetter_Register();
  SetupFiles_Register();
  Frame_Register();
}

}  // namespace app
