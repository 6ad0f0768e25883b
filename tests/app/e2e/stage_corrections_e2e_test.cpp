// A station with the built-in stepper controller on COM2 and a PCI counter
// board (the board library's simulator) counting both axes: the start-up
// reads the stage-correction files beside the program (axis directions,
// linear correction, non-linear table, ZXY angles) without a word; a simple
// linear correction file shorter than the axes says "Error reading file"
// with its path, and the start-up goes on to the main window.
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

class StageCorrectionsOnScreen : public qntest::ProgramOnScreen {
 protected:
  void WriteProgramFile(const std::string& name, const std::string& text) const {
    std::ofstream(program_ / name, std::ios::binary) << text;
  }
  std::string SessionLog() const {
    std::string log;
    if (fs::exists(program_ / "LOG"))
      for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
        if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += qntest::ReadAll(entry.path());
    return log;
  }
};

// The stepper on COM2, both axes counted by channels 0 and 1 of the board.
std::string EncoderStation() {
  return qntest::StepperStationFile(2, [] {
    app::MotionControlConfig& c = app::MotionControl_Config();
    c.encoderBoardPresent = 1;
    c.encoderBoardKind = 0;
    for (int axis = 0; axis < 2; ++axis) {
      StageAxisRecord& r = app::MotionControl_AxisRecord(axis);
      r.hasEncoder = 1;
      r.encoderChannel = axis;
      r.encoderResolution = 1e-6;
    }
  });
}

TEST_F(StageCorrectionsOnScreen, CorrectionFilesAreReadAtStartUpAndAShortOneSaysSo) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  // This executable becomes the program with the session log on (see
  // e2e_test.cpp), so the box's text can be read back.
  MakeProgramFolder("/proc/self/exe");
  WriteProgramFile("qnZoZuza.mc", EncoderStation());
  WriteProgramFile("qnZoZuza.axp", "0\r\n1\r\n");
  WriteProgramFile("qnZoZuza.lec", "1.0002\r\n0.9998\r\n");
  // Off by its first line: the table after it is not used, and no start-up
  // move runs for it.
  WriteProgramFile("qnZoZuza.1dnlec", "0\n1\n2\n0 0\n0.1 0.1001\n0\n");
  WriteProgramFile("qnZoZuza.zxyper", "0.0002\n-0.0001\n");
  const std::string lec = (program_ / "qnZoZuza.lec").string();

  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if is_shown '^ERROR!$'; then note first_box yes; else note first_box no; fi\n"
      "shot main\n"
      "xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "printf '1.0002\\r\\n' > '" + lec + "'\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "if e=$(find_dialog '^ERROR!$'); then note box found; shot box \"$e\"; xdotool key Return;"
      " wait_closed \"$e\"; else note box none; fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "first_box"), "no") << output;
  EXPECT_EQ(One(results, "box"), "found") << output;
  ASSERT_EQ(results["exit"], (std::vector<std::string>{"0", "0"})) << output;
  EXPECT_NE(SessionLog().find("Error reading file \"" + lec + "\""), std::string::npos) << SessionLog();

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the pictures are for people to look at
  fs::copy_file(out_ / "box.ppm", artefacts / "stage_corrections_short_lec.ppm", fs::copy_options::overwrite_existing,
                ignored);
  // The box shows its text: dark glyphs on the light face, a few lines'
  // worth (the quoted path wraps).
  qntest::Image box;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "box.ppm", &box)) << output;
  int dark = 0;
  for (int y = 0; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x) dark += qntest::Luma(box.At(x, y)) < 96;
  EXPECT_GT(dark, 500) << "no text in the box";
}

}  // namespace
