// Every test executable of the program starts as the program does: its
// templates, menus and accelerators are registered before the first test
// (a global test environment), and so is every folder's registration below
// the frame, in start-up's order; the frame's own wiring across folders is
// left to the tests that call App_RegisterHooks. CMake links this file into
// each executable that links the program library, so the library is also
// among what the executable needs whatever the linker's as-needed default.
#include <gtest/gtest.h>

#include "acquisition/register.h"
#include "apf/register.h"
#include "cad/register.h"
#include "calibration/register.h"
#include "correction/register.h"
#include "datagroups/register.h"
#include "display/register.h"
#include "frame/resources.h"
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

namespace {

class ProgramResources : public ::testing::Environment {
 public:
  void SetUp() override {
    app::App_RegisterResources();
    app::Security_Register();
    app::StatusBox_Register();
    app::Display_Register();
    app::OperatorMode_Register();
    app::ImageCmds_Register();
    app::ImageTools_Register();
    app::Calibration_Register();
    app::Acquisition_Register();
    app::Io_Register();
    app::SettingsDialogs_Register();
    app::Motion_Register();
    app::Correction_Register();
    app::Variables_Register();
    app::DataGroups_Register();
    app::Measure_Register();
    app::Cad_Register();
    app::Apf_Register();
    app::ToolWindows_Register();
    app::Runtime_Register();
    app::MeasStep_Register();
    app::GeneralSteps_Register();
    app::ImageSteps_Register();
    app::Presetter_Register();
    app::SetupFiles_Register();
  }
};

[[maybe_unused]] ::testing::Environment* const kProgramResources =
    ::testing::AddGlobalTestEnvironment(new ProgramResources);

}  // namespace
