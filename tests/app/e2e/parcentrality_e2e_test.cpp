// The parcentrality correction as a new user would set it up, with a
// multi-magnification lens on the networked servo drives' simulator and the
// camera simulator drawing the lens' pattern scene: after a grab, Command >
// Parcentrality Correction warns that the start-up map and homing are
// missing and opens "Setup the Parcentrality Correction"; the user enables
// the correction, records the pattern at the first magnification, selects
// the second and records there too; "OK" writes "qnZoZuza.mpc" with both
// records defined and their pattern bitmaps in the Setups folder. With an
// active 2D XY stage map the next start homes the stage and runs the
// start-up procedure: its notice shows and the pattern of each recorded
// magnification is found again, in a scene the lens has shifted.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "motion/multi_mag.h"
#include "motion/multi_mag_file.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "motion/startup_settings_file.h"
#include "platform/gdi.h"
#include "support/amp_peer.h"
#include "support/character_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class ParcentralityOnScreen : public qntest::ProgramOnScreen {};


// A 2D XY stage map of nine points, active.
constexpr const char* kMap =
    "1\n11.49\n0.001\n0\n0\n9\n"
    "0 0 0.0000 0.0000\n10 0 10.0030 -0.0020\n20 0 20.0060 -0.0040\n"
    "0 10 0.0000 9.9960\n10 10 10.0030 9.9940\n20 10 20.0060 9.9920\n"
    "0 20 0.0000 19.9920\n10 20 10.0030 19.9900\n20 20 20.0060 19.9880\n";

TEST_F(ParcentralityOnScreen, PatternsRecordedInTheSetupAreFoundAgainAtTheNextStart) {
  qntest::AmpPeer peer;
  // The first drive's emergency-stop input reads released, so the start-up
  // homing runs to its end.
  ASSERT_EQ(peer.StartNetwork(4, {{0, {"input 1"}}}), "");
  // This executable becomes the program with the session log on (see
  // e2e_test.cpp); the camera is the simulator's.
  MakeProgramFolder("/proc/self/exe",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(3, [&] {
    app::MotionControlConfig& c = app::MotionControl_Config();
    c.controllerType = app::kControllerAmpDrives;
    c.ethernet = 1;
    c.encoderBoardPresent = 1;
    c.encoderBoardKind = 0;
    for (int axis = 0; axis < 3; ++axis) {
      StageAxisRecord& r = app::MotionControl_AxisRecord(axis);
      r.hasEncoder = 1;
      r.encoderChannel = axis;
      // A coarse screw, so the homing's long strokes take the simulated
      // drives a second or two.
      r.threadsPerInch = 0.05f;
      std::snprintf(r.driveIpAddress, sizeof r.driveIpAddress, "%s", peer.Address(axis).c_str());
    }
  });
  app::MultiMagLensSettings lens;
  lens.enabled = 1;
  lens.driveIpAddress = peer.Address(3);
  // The homing turns the lens a thousand revolutions: a fast lens makes
  // that half a second.
  lens.velocity = 2000.0f;
  lens.positionNames[0] = "Low";
  lens.positionNames[1] = "Medium";
  lens.positionNames[2] = "High";
  std::ofstream(program_ / "qnZoZuza.mml", std::ios::binary) << app::MultiMag_SettingsText(lens);

  // Controls of the window, as it places them.
  const std::string enable = qntest::CharacterCentre(2, 0.5, 40, 1.3), record = qntest::CharacterCentre(38, 28, 11, 1.8), ok = qntest::CharacterCentre(2, 28, 11, 1.8);
  const std::string secondName = qntest::CharacterCentre(2, 4.4, 30, 1.0);  // the list's second line
  const std::string mpc = "'" + (program_ / "qnZoZuza.mpc").string() + "'";
  // The map and the start-up homing (Z with X and Y, no warning) come for
  // the second start.
  app::MotionStartupSettings startup;
  startup.warnBeforeHoming = 0;
  startup.homeOtherAxesDuring2DMapping = 1;
  startup.homeAxisDuring2DMapping[2] = 1;
  std::ofstream(dir_ / "qnZoZuza.mcs", std::ios::binary) << app::MotionControl_StartupSettingsText(startup);
  std::ofstream(dir_ / "qnZoZuza.2dxymap", std::ios::binary) << kMap;
  const std::string later = "'" + dir_.string() + "'/qnZoZuza.mcs '" + dir_.string() + "'/qnZoZuza.2dxymap '" +
                            program_.string() + "'";
  auto results = Run(
      "written() { [ -s " + mpc + " ]; }\n"
      "click() { xdotool mousemove --window \"$1\" $2 $3 click 1; }\n"
      "QN_VIDEOSIM_MAGNIFICATION=0 \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // The camera's frame becomes the image the patterns are cut from:
      // Grab Single Image is the Command menu's first item. The presetter's
      // reference image at start-up is already that frame, so the grab
      // changes no pixel and nothing is waited for.
      "bar_keys \"$main\" Right Right Right Right Right Right Down Return; wait_no_menu\n"
      // The Command menu is the seventh; its third item is the correction.
      "bar_keys \"$main\" Right Right Right Right Right Right Down Down Down Return\n"
      // The warning is answered with a plain key press: "key --window" on a
      // box that closes at the press fails on the release and leaves Return
      // held down, so the next Return (the exit question's) is lost.
      "if b=$(find_dialog '^Parcentrality Correction$'); then\n"
      "  note warning shown; xdotool key Return; wait_closed \"$b\"\n"
      "else note warning none; note_visible; fi\n"
      "if w=$(find_dialog '^Setup the Parcentrality Correction$'); then\n"
      "  note window open\n"
      "  click \"$w\" " + enable + "\n"
      "  click \"$w\" " + record + "\n"
      "  click \"$w\" " + secondName + "\n"
      "  click \"$w\" " + record + "\n"
      "  shot window \"$w\"\n"
      "  click \"$w\" " + ok + "\n"
      "  wait_closed \"$w\" && note closed yes\n"
      "  await \"$event_wait\" 'the settings file' written && note written yes\n"
      "else note window none; note_visible; fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      // The next start, the lens' scene one magnification on.
      "mv " + later + "\n"
      "QN_VIDEOSIM_MAGNIFICATION=1 \"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "if find_window '^Parcentrality Correction$' \"$start_wait\" > /dev/null; then note notice shown;"
      " else note notice none; fi\n"
      "main=$(find_main) || no_main\n"
      "wait_gone '^Parcentrality Correction$'\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1", "QN_VIDEO_BACKEND=sim"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "warning"), "shown") << output;
  EXPECT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "written"), "yes") << output;
  EXPECT_EQ(results["exit"], (std::vector<std::string>{"0", "0"})) << output;
  EXPECT_EQ(One(results, "notice"), "shown") << output;

  // The header, the enable line, then per magnification: reserved, defined, ...
  const std::vector<std::string> file = qntest::ReadLines(program_ / "qnZoZuza.mpc");
  constexpr size_t kRecordLines = 2 + 4 + 4 + 20 + 2 + 12 + 3;
  ASSERT_EQ(file.size(), 6 + 3 * kRecordLines) << qntest::ReadAll(program_ / "qnZoZuza.mpc");
  EXPECT_EQ(file[5], "1") << "the correction enabled";
  EXPECT_EQ(file[6 + 1], "1") << "magnification 0 recorded";
  EXPECT_EQ(file[6 + kRecordLines + 1], "1") << "magnification 1 recorded";
  EXPECT_EQ(file[6 + 2 * kRecordLines + 1], "0");
  EXPECT_TRUE(fs::exists(program_ / "Setups" / "qnZoZuza_mpc-0.BMP"));
  EXPECT_TRUE(fs::exists(program_ / "Setups" / "qnZoZuza_mpc-1.BMP"));
  EXPECT_FALSE(fs::exists(program_ / "Setups" / "qnZoZuza_mpc-2.BMP"));

  // The second start found each recorded pattern, once, and looked for no
  // other.
  const std::string log = qntest::SessionLog(program_);
  for (const char* name : {"Low", "Medium"}) {
    const std::string pass = std::string("Parcentrality Correction Operation ") + name + " - PASS (Score = ";
    EXPECT_NE(log.find(pass), std::string::npos) << pass << "\n" << log << output;
    EXPECT_EQ(log.find(pass), log.rfind(pass)) << log;
  }
  EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
  EXPECT_EQ(log.find("Parcentrality Correction Operation High"), std::string::npos) << log;
}

}  // namespace
