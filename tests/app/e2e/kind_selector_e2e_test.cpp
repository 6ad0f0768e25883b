// The kind selector as a user opens it on a virtual X server: the first
// quick button of the Program Toolbox shows "Program Toolbox: Select Tool",
// whose picture shows which kinds the station's equipment offers. With two
// simulated cameras on the capture device and a five-axis stage, "Select
// Camera", "Part Reorientation", "Motion Control" and "Clocking" are drawn
// in dark ink, while "Set Motorized Optics" (no lens), "Send Camera Command
// String" (no camera serial port on this device) and "Circle Locator" stay
// greyed; on a station without stage hardware or cameras the stage kinds
// and "Select Camera" are greyed. Escape closes the selector, Exit the
// program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window.h"
#include "stagestate/stage_model.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;

// The selector's template in pixels, as the program lays it out.
struct SelectorLayout {
  plat::DialogTemplate t;
  int bx = 0, by = 0;
  SelectorLayout() {
    plat::FindDialogTemplate(app::kSelectorDialog, &t);
    const long units = plat::GetDialogBaseUnits();
    bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
    by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  }
  // Half the client area, most of which is the face colour once drawn.
  int HalfTheArea() const { return (t.cx * bx / 4) * (t.cy * by / 8) / 2; }
  // Dark pixels of a radio button's text in a picture of the client area:
  // the control's rectangle past the round indicator at its left.
  int DarkInkOfRadio(const qntest::Image& shot, int kind) const {
    for (const plat::DialogItem& item : t.items) {
      if (item.id != app::ProgTbx_KindRadioId(kind)) continue;
      const int height = item.cy * by / 8;
      return qntest::DarkInk(shot, item.x * bx / 4 + height + 2, item.y * by / 8, item.cx * bx / 4 - height - 2,
                             height);
    }
    return -1;
  }
};

class KindSelectorOnVirtualScreen : public qntest::ProgramOnScreen {
 protected:
  // Starts the program, opens the selector with the first quick button,
  // keeps its picture, closes it with Escape and exits: the picture, or
  // an empty one when the selector did not show.
  qntest::Image SelectorPicture(const std::string& name, std::vector<std::string> env = {}) {
    env.push_back("QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string());
    auto results = Run(qntest::ToolboxScript() +
                           "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
                           "main=$(find_main) || no_main\n"
                           "open_toolbox\n"
                           "if opens '^Program Toolbox: Select Tool$' xdotool mousemove $(at qb0) click 1 &&\n"
                           "   s=$(find_dialog '^Program Toolbox: Select Tool$'); then\n"
                           "  note selector open\n"
                           // Mapped is not yet drawn: until the dialog paints, a
                           // picture of it holds what lay beneath.
                           "  wait_colour \"$s\" F0F0F0 " + std::to_string(SelectorLayout().HalfTheArea()) + "\n"
                           "  shot selector \"$s\"\n"
                           "  focus \"$s\"; xdotool key Escape; wait_gone '^Program Toolbox: Select Tool$'\n"
                           "fi\n"
                           "exit_unsaved\n",
                       env);
    ExpectMainWindow(results);
    EXPECT_EQ(One(results, "selector"), "open") << output;
    EXPECT_EQ(One(results, "exit"), "0") << output;
    qntest::Image shot;
    EXPECT_TRUE(qntest::ReadPpm(out_ / "selector.ppm", &shot)) << output;
    const fs::path artefacts = qntest::ArtefactFolder(bin_);
    fs::create_directories(artefacts);
    std::error_code ignored;  // the picture is for people to look at
    fs::copy_file(out_ / "selector.ppm", artefacts / (name + ".ppm"), fs::copy_options::overwrite_existing, ignored);
    return shot;
  }
};

// A greyed radio's text is drawn in grey, an offered one's in dark ink.
void ExpectOffered(const qntest::Image& shot, std::initializer_list<int> kinds, bool offered) {
  for (int kind : kinds) {
    SCOPED_TRACE(app::ProgTbx_KindRadioText(kind));
    const int ink = SelectorLayout().DarkInkOfRadio(shot, kind);
    if (offered) EXPECT_GT(ink, 20) << "greyed";
    else EXPECT_LT(ink, 5) << "offered";
  }
}

TEST_F(KindSelectorOnVirtualScreen, TwoCamerasAndFiveAxesOfferSelectCameraAndPartReorientation) {
  MakeProgramFolder("/proc/self/exe",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n2\n1\n0\n0\n0\n1\n0\n");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary)
      << qntest::StepperStationFile(5, [] { app::MotionControl_Config().controllerType = app::kControllerNone; });
  const qntest::Image shot = SelectorPicture(
      "kind_selector_two_cameras_five_axes", {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Left camera;Right camera"});
  ASSERT_GT(shot.width, 0) << output;
  ExpectOffered(shot, {app::kStepSelectCamera, app::kStepPartReorientation, app::kStepMotionControl, app::kStepClocking},
                true);
  ExpectOffered(shot, {app::kStepSetMotorizedOptics, app::kStepCameraCommand, app::kStepCircleLocator}, false);
}

// The program folder's own station: no capture device, a stage file with
// the hardware off.
TEST_F(KindSelectorOnVirtualScreen, WithoutStageHardwareTheStageKindsAreGreyed) {
  MakeProgramFolder("/proc/self/exe");
  const qntest::Image shot = SelectorPicture("kind_selector_no_stage");
  ASSERT_GT(shot.width, 0) << output;
  ExpectOffered(shot, {app::kStepImageCapture, app::kStepCoordinateSystem}, true);
  ExpectOffered(shot, {app::kStepMotionControl, app::kStepClocking, app::kStepPartReorientation, app::kStepSelectCamera},
                false);
}

}  // namespace
