// The multi-magnification lens used as a new user would, on a station of
// networked servo drives (the drive simulator, one drive per axis, the
// lens' drive the fourth) with the counter board's simulator for the lens'
// encoder: Command > Multi-Mag Lens Control opens the window with the three
// names of "qnZoZuza.mml"; "Go" on the third magnification turns the lens'
// drive by its position (a relative move in the drive's transcript); "OK"
// writes the names the window showed back to the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "motion/multi_mag.h"
#include "motion/multi_mag_file.h"
#include "stagestate/stage_model.h"
#include "platform/gdi.h"
#include "support/amp_peer.h"
#include "support/character_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

constexpr int kLensDrive = 3;

class MultiMagOnScreen : public qntest::ProgramOnScreen {};



TEST_F(MultiMagOnScreen, TheWindowShowsTheNamesAndGoTurnsTheLens) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(4), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(3, [&] {
    app::MotionControlConfig& c = app::MotionControl_Config();
    c.controllerType = app::kControllerAmpDrives;
    c.ethernet = 1;
    c.encoderBoardPresent = 1;
    c.encoderBoardKind = 0;
    for (int axis = 0; axis < 3; ++axis) {
      StageAxisRecord& r = app::MotionControl_AxisRecord(axis);
      // The board counts every axis, so the position poll runs and reads
      // the lens' counter too.
      r.hasEncoder = 1;
      r.encoderChannel = axis;
      std::snprintf(r.driveIpAddress, sizeof r.driveIpAddress, "%s", peer.Address(axis).c_str());
    }
  });
  app::MultiMagLensSettings lens;
  lens.enabled = 1;
  lens.driveIpAddress = peer.Address(kLensDrive);
  lens.positionNames[0] = "Low";
  lens.positionNames[1] = "Medium";
  lens.positionNames[2] = "High";
  lens.positions[1] = 1.25f;
  lens.positions[2] = 2.5f;
  std::ofstream(program_ / "qnZoZuza.mml", std::ios::binary) << app::MultiMag_SettingsText(lens);
  // From the homed position the lens turns 2.5 revolutions of 12800 counts.
  const std::string turn = "DI32000";
  const std::string transcript = "'" + peer.TranscriptFile() + "'";
  const std::string lensDrive = peer.Address(kLensDrive);

  auto results = Run(
      "lens_sent() { grep -c \"^" + lensDrive + " $1\\$\" " + transcript + "; }\n"
      "turned() { [ \"$(lens_sent FL)\" -gt \"$1\" ] && [ \"$(lens_sent " + turn + ")\" -gt 0 ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // The Command menu is the seventh; from its first item Up wraps to
      // "Motion Control" at its end, then the map's item, then the lens'.
      "bar_keys \"$main\" Right Right Right Right Right Right Down Up Up Up Return\n"
      "if w=$(find_dialog '^Multi-Mag Lens Control$'); then\n"
      "  note window open; shot window \"$w\"\n"
      "  moves=$(lens_sent FL)\n"
      "  xdotool mousemove --window \"$w\" " + qntest::CharacterCentre(34, 6.5, 6, 1.4) + " click 1\n"
      "  await \"$event_wait\" 'the lens drive to turn' turned \"$moves\" && note turned yes\n"
      "  xdotool mousemove --window \"$w\" " + qntest::CharacterCentre(2, 16, 9, 1.4) + " click 1\n"
      "  wait_closed \"$w\" && note closed yes\n"
      "else note window none; note_visible; fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "turned"), "yes") << qntest::ReadAll(peer.TranscriptFile()) << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The lens' drive was set up at start-up and sent the one turn.
  std::vector<std::string> sent = peer.Requests(kLensDrive);
  EXPECT_NE(std::find(sent.begin(), sent.end(), turn), sent.end()) << qntest::ReadAll(peer.TranscriptFile());
  // "OK" wrote back the names the window's fields held.
  const std::vector<std::string> file = qntest::ReadLines(program_ / "qnZoZuza.mml");
  ASSERT_EQ(file.size(), 93u) << qntest::ReadAll(program_ / "qnZoZuza.mml");
  EXPECT_EQ(file[26], "Low");
  EXPECT_EQ(file[27], "Medium");
  EXPECT_EQ(file[28], "High");
  EXPECT_EQ(file[8], "3") << "the lens axis stayed configured";
  EXPECT_EQ(file[7], lensDrive);
}

}  // namespace
