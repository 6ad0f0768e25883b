// The parcentrality setup as a new user would, with a multi-magnification
// lens on the networked servo drives' simulator: Command > Parcentrality
// Correction warns that the start-up map and homing are missing and opens
// "Setup the Parcentrality Correction"; the user enables the correction,
// records the pattern at the first magnification, selects the second and
// records there too; "OK" writes "qnZoZuza.mpc" with both records defined
// and their pattern bitmaps in the Setups folder.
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
#include "motion/stage_model.h"
#include "platform/gdi.h"
#include "support/amp_peer.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class ParcentralityOnScreen : public qntest::ProgramOnScreen {};

// The centre of a control the window places at (x, y), w x h, in character
// units of the desktop font.
std::string Centre(double x, double y, double w, double h) {
  plat::InitWindowing();
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const double cw = m.charWidth > 0 && m.height > 0 ? m.charWidth : 8;
  const double ch = m.charWidth > 0 && m.height > 0 ? m.height : 16;
  return std::to_string(static_cast<int>((x + w / 2) * cw)) + " " + std::to_string(static_cast<int>((y + h / 2) * ch));
}

std::vector<std::string> Lines(const fs::path& path) {
  std::istringstream in(qntest::ReadAll(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ParcentralityOnScreen, PatternsRecordedAtTwoMagnificationsAreWrittenAtOk) {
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
      r.hasEncoder = 1;
      r.encoderChannel = axis;
      std::snprintf(r.driveIpAddress, sizeof r.driveIpAddress, "%s", peer.Address(axis).c_str());
    }
  });
  app::MultiMagLensSettings lens;
  lens.enabled = 1;
  lens.driveIpAddress = peer.Address(3);
  std::ofstream(program_ / "qnZoZuza.mml", std::ios::binary) << app::MultiMag_SettingsText(lens);

  // Controls of the window, as it places them.
  const std::string enable = Centre(2, 0.5, 40, 1.3), record = Centre(38, 28, 11, 1.8), ok = Centre(2, 28, 11, 1.8);
  const std::string secondName = Centre(2, 4.4, 30, 1.0);  // the list's second line
  const std::string mpc = "'" + (program_ / "qnZoZuza.mpc").string() + "'";
  auto results = Run(
      "written() { [ -s " + mpc + " ]; }\n"
      "click() { xdotool mousemove --window \"$1\" $2 $3 click 1; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // The Command menu is the seventh; its third item is the correction.
      "bar_keys \"$main\" Right Right Right Right Right Right Down Down Down Return\n"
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
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "warning"), "shown") << output;
  EXPECT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "written"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The header, the enable line, then per magnification: reserved, defined, ...
  const std::vector<std::string> file = Lines(program_ / "qnZoZuza.mpc");
  constexpr size_t kRecordLines = 2 + 4 + 4 + 20 + 2 + 12 + 3;
  ASSERT_EQ(file.size(), 6 + 3 * kRecordLines) << qntest::ReadAll(program_ / "qnZoZuza.mpc");
  EXPECT_EQ(file[5], "1") << "the correction enabled";
  EXPECT_EQ(file[6 + 1], "1") << "magnification 0 recorded";
  EXPECT_EQ(file[6 + kRecordLines + 1], "1") << "magnification 1 recorded";
  EXPECT_EQ(file[6 + 2 * kRecordLines + 1], "0");
  EXPECT_TRUE(fs::exists(program_ / "Setups" / "qnZoZuza_mpc-0.BMP"));
  EXPECT_TRUE(fs::exists(program_ / "Setups" / "qnZoZuza_mpc-1.BMP"));
  EXPECT_FALSE(fs::exists(program_ / "Setups" / "qnZoZuza_mpc-2.BMP"));
}

}  // namespace
