// A station whose "qnZoZuza.mc" names the built-in stepper controller on
// COM2 with two axes X and Y, no encoder board: the controller simulator
// answers on a pseudo-terminal pair. The start-up wakes the controller,
// sets up both axes and sends the motion settings; closing the program
// from the menu sends nothing more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "stagestate/stage_model.h"
#include "support/briskctl_peer.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class StepperOnScreen : public qntest::ProgramOnScreen {};

TEST_F(StepperOnScreen, TheStartUpSetsUpBothAxesAndClosingSendsNothingMore) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2);

  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot main\n"
      "note sent \"$(wc -c < '" + peer.TranscriptPath() + "')\"\n"
      "xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Default motion settings: ramps 1,1, currents 30 and 70 %, 3 rev/s
  // (600 full steps a second, 32 microsteps each).
  const std::string axisX = "XH0\nXK1,1\nXY30,70\nXD5\nXV19200\nXI1920000\n";
  const std::string axisY = "YH0\nYK1,1\nYY30,70\nYD5\nYV19200\nYI1920000\n";
  const std::string settings = "XK1,1\nYK1,1\nXY30,70\nYY30,70\nXD5\nXV19200\nXI1920000\nYD5\nYV19200\nYI1920000\n";
  const std::string sent = peer.Transcript();
  EXPECT_EQ(sent.substr(0, 1 + axisX.size() + axisY.size() + settings.size()), "\n" + axisX + axisY + settings)
      << sent;
  EXPECT_EQ(std::to_string(sent.size()), One(results, "sent")) << "closing sent: " << sent;

  qntest::Image main;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "main.ppm", &main)) << output;
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "main.ppm", artefacts / "stepper_station.ppm", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
