// A station with an active 2D XY stage map: two axes X and Y on the orbit
// plug-in (the controller simulator on COM3), "qnZoZuza.2dxymap" with nine
// points and "qnZoZuza.mcs" asking for the warning. The start-up shows "2D
// XY Stage Mapping Homing Procedure"; OK homes X towards its positive and Y
// towards its negative side, then drives both to 0, and the main window
// opens. Command > 2D XY Stage Mapping opens the control dialog showing the
// active map and the homing done; "Disable 2D XY Stage Mapping" replaces
// the map's line by the shorter "Disabled" one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "motion/config_file.h"
#include "motion/ids.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "motion/startup_settings_file.h"
#include "platform/dialogs.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/stage_peer.h"

namespace {
namespace fs = std::filesystem;

constexpr int kComPort = 3;

class StageMapOnScreen : public qntest::ProgramOnScreen {};

constexpr const char* kMap =
    "1\n11.49\n0.001\n0\n0\n9\n"
    "0 0 0.0000 0.0000\n10 0 10.0030 -0.0020\n20 0 20.0060 -0.0040\n"
    "0 10 0.0000 9.9960\n10 10 10.0030 9.9940\n20 10 20.0060 9.9920\n"
    "0 20 0.0000 19.9920\n10 20 10.0030 19.9900\n20 20 20.0060 19.9880\n";

std::string OrbitStationFile() {
  app::MotionControl_SetDefaultStageModel();
  app::MotionControlConfig& c = app::MotionControl_Config();
  c.hardwarePresent = 1;
  c.motorControllerPresent = 1;
  c.controllerType = app::kControllerOrbitPlugin;
  c.comPort = kComPort;
  c.encoderBoardPresent = 0;
  c.axisCount = 2;
  app::MotionControl_AxisRecord(0).homePolarity = 0;
  app::MotionControl_AxisRecord(1).homePolarity = 1;
  const std::string text = app::MotionControlConfig_WriteText();
  app::MotionControl_SetDefaultStageModel();
  return text;
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  std::string Text() const {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h);
  }
};

// A control of a dialog, in the dialog window's pixels.
Box ControlBox(const char* dialog, int id) {
  plat::DialogTemplate t;
  Box b;
  if (!plat::FindDialogTemplate(dialog, &t)) return b;
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id) b = {item.x * bx / 4, item.y * by / 8, item.cx * bx / 4, item.cy * by / 8};
  return b;
}

// How wide the dark ink in the box is (0 when none).
int InkWidth(const qntest::Image& img, const Box& b) {
  int left = b.w, right = -1;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      if (qntest::Luma(img.At(b.x + x, b.y + y)) < 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right < left ? 0 : right - left + 1;
}

// The MOVE commands in what the simulator received, in order.
std::vector<std::string> Moves(const std::string& transcript) {
  std::vector<std::string> moves;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line, '\r');)
    if (line.rfind("MOVE", 0) == 0) moves.push_back(line);
  return moves;
}

// The count a MOVE sends an axis, as a signed 32-bit number; "none" when
// the axis is not in it.
std::string Count(const std::string& move, char axis) {
  const size_t at = move.find(std::string(" ") + axis + "=");
  if (at == std::string::npos) return "none";
  const unsigned long long raw = std::strtoull(move.c_str() + at + 3, nullptr, 10);
  return std::to_string(static_cast<long long>(static_cast<int32_t>(static_cast<uint32_t>(raw))));
}

TEST_F(StageMapOnScreen, StartUpHomesAfterTheWarningAndTheControlDialogDisablesTheMap) {
  qntest::StagePeer peer;
  ASSERT_EQ(peer.Start(kComPort, {"--dialect", "orbit", "--axes", "XY", "--move-ms", "100"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << OrbitStationFile();
  std::ofstream(program_ / "qnZoZuza.2dxymap", std::ios::binary) << kMap;
  app::MotionStartupSettings settings;
  settings.warnBeforeHoming = 1;
  std::ofstream(program_ / "qnZoZuza.mcs", std::ios::binary) << app::MotionControl_StartupSettingsText(settings);

  const Box mapText = ControlBox(app::kStageMapControlDialog, app::kSmMapText);
  const Box homingText = ControlBox(app::kStageMapControlDialog, app::kSmHomingText);
  const Box warningText = ControlBox(app::kStageMapWarningDialog, app::kStageMapWarningText);
  const std::string disable = qntest::DialogPoint(app::kStageMapControlDialog, app::kSmDisable, 0, 0, 20, 5);
  ASSERT_GT(mapText.w, 0);
  const std::string transcript = peer.TranscriptPath();
  auto results = Run(
      "sent() { wc -c < '" + transcript + "'; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if w=$(find_dialog '^2D XY Stage Mapping Homing Procedure$'); then\n"
      "  note warning shown; shot warning \"$w\"; note before_ok \"$(sent)\"\n"
      "  xdotool key Return\n"
      "else note warning none; fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "note at_main \"$(sent)\"\n"
      // The Command menu is the seventh; from its first item Up wraps to
      // "Motion Control" at its end, and once more to the map's item.
      "bar_keys \"$main\" Right Right Right Right Right Right Down Up Up Return\n"
      "if d=$(find_dialog '^2D XY Stage Mapping Control$'); then\n"
      "  note control open; shot control \"$d\"\n"
      "  r=$(settled_region \"$d\" " + mapText.Text() + ")\n"
      "  xdotool mousemove --window \"$d\" " + disable + " click 1\n"
      "  await \"$event_wait\" 'the map line changed' region_differs \"$r\" \"$d\" " + mapText.Text() + "\n"
      "  shot disabled \"$d\"\n"
      "  xdotool key Escape\n"
      "else note control none; note_visible; fi\n"
      "wait_gone '^2D XY Stage Mapping Control$'\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "warning"), "shown") << output;
  EXPECT_EQ(One(results, "control"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Nothing moved before OK; the homing then drove X up and Y down, and the
  // move that took both to 0 came last but for the presetter's homing of Y,
  // the start-up's final move.
  const std::string sent = peer.Transcript();
  const size_t beforeOk = std::strtoul(One(results, "before_ok").c_str(), nullptr, 10);
  const size_t atMain = std::strtoul(One(results, "at_main").c_str(), nullptr, 10);
  ASSERT_LE(beforeOk, atMain) << output;
  ASSERT_LE(atMain, sent.size()) << output;
  EXPECT_TRUE(Moves(sent.substr(0, beforeOk)).empty()) << sent;
  const std::vector<std::string> moves = Moves(sent.substr(beforeOk, atMain - beforeOk));
  ASSERT_GE(moves.size(), 3u) << sent;
  EXPECT_GT(std::stoll(Count(moves.front(), 'X')), 0) << moves.front();
  EXPECT_LT(std::stoll(Count(moves.front(), 'Y')), 0) << moves.front();
  const std::string& toZero = moves[moves.size() - 2];
  EXPECT_EQ(Count(toZero, 'X'), "0") << toZero;
  EXPECT_EQ(Count(toZero, 'Y'), "0") << toZero;
  EXPECT_EQ(Count(moves.back(), 'X'), "none") << moves.back();

  // The screenshots: the warning's text, the control dialog's two lines,
  // and the map's line shorter once disabled (no path in it).
  qntest::Image warning, control, disabled;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "warning.ppm", &warning)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "control.ppm", &control)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "disabled.ppm", &disabled)) << output;
  EXPECT_GT(InkWidth(warning, warningText), 0) << "no warning text";
  EXPECT_GT(InkWidth(control, homingText), 0) << "no homing line";
  const int active = InkWidth(control, mapText), off = InkWidth(disabled, mapText);
  EXPECT_GT(off, 0);
  EXPECT_GT(active, off) << "the active map's line names its file";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the pictures are for people to look at
  fs::copy_file(out_ / "warning.ppm", artefacts / "stage_map_warning.ppm", fs::copy_options::overwrite_existing,
                ignored);
  fs::copy_file(out_ / "control.ppm", artefacts / "stage_map_control.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
