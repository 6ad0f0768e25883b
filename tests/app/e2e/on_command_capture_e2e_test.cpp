// A station with the PIXCI frame grabber whose camera takes SV commands
// ("Support SV commands" in its acquisition configuration), on a virtual X
// server: the user builds a one-step program (Image Capture, Right Away),
// and in the Program Toolbox Options chooses one iteration and "Start
// capture when command is given", whose "Settings" stays greyed (the
// camera sets its own exposure and readout), then Run. The simulated
// grabber is put in triggered mode as a SV camera before the step's snap,
// gets no exposure or readout, and is back in free run at the run's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "imagesteps/capture_ids.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

class OnCommandCaptureOnVirtualScreen : public qntest::ProgramOnScreen {};

// One PIXCI camera, its serial port on, SV commands on.
constexpr const char* kPixciWithSvCommands =
    "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\nPIXCI_CL1\r\n1\r\n1\r\n1\r\n";

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

Rect OptionsControl(int id) {
  plat::DialogTemplate t;
  Rect r;
  if (!plat::FindDialogTemplate(app::kOptionsDialog, &t)) return r;
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id) r = {item.x * bx / 4, item.y * by / 8, (item.x + item.cx) * bx / 4, (item.y + item.cy) * by / 8};
  return r;
}

// Dark pixels (a caption in ink, not a disabled control's grey) inside a
// control of the options dialog shot at its client origin.
int Ink(const Image& shot, int id) {
  const Rect r = OptionsControl(id);
  int dark = 0;
  for (int y = r.top + 2; y < r.bottom - 2 && y < shot.height; ++y)
    for (int x = r.left + 2; x < r.right - 2 && x < shot.width; ++x) dark += qntest::Luma(shot.At(x, y)) < 70;
  return dark;
}

TEST_F(OnCommandCaptureOnVirtualScreen, ATriggeredRunOfASvCameraSetsNoExposureAndEndsInFreeRun) {
  MakeProgramFolder("/proc/self/exe", kPixciWithSvCommands);
  const fs::path calls = out_ / "grabber_calls.txt";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);

  auto options = [](int id) { return qntest::In(app::kOptionsDialog, id); };
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepImageCapture));
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      "selector 0 \"" + radio + "\" '^Image Capture Settings$' && {\n"
      "  click \"$d\" \"" + qntest::In(app::kStepCaptureSettingsDialog, app::kCapRightAway) + "\"\n"
      "  ok_both '^Image Capture Settings$'; }\n"
      "focus \"$t\"; bar_keys \"$t\" Right Right Down Return\n"
      "if o=$(find_dialog '^Program Toolbox Options$'); then note options open\n"
      "  click \"$o\" \"" + options(app::kOptPredetermined) + "\"\n"
      "  set_field \"$o\" \"" + options(app::kOptIterations) + "\" 1\n"
      "  click_changes \"$o\" " + options(app::kOptCaptureOnCommand) + "\n"
      "  shot options \"$o\"\n"
      "  convert \"$out/options.ppm\" 'png:" + (artefacts / "on_command_capture_options.png").string() + "'\n"
      "  focus \"$o\"; xdotool key Return; wait_gone '^Program Toolbox Options$'\n"
      "else note options none; fi\n"
      "run_program\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string(), "QN_XCLIB_SIM_LOG=" + calls.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(One(results, "options"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The grabber's calls: triggered as a SV camera, the step's snap, free
  // run; nothing set the exposure or readout.
  const std::string log = qntest::ReadAll(calls);
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<std::string> run = {"pxd_SILICONVIDEO_setVideoAndTriggerMode c", "pxd_doSnap",
                                        "pxd_SILICONVIDEO_setVideoAndTriggerMode f"};
  std::vector<std::string> seen;
  for (const std::string& line : lines) seen.push_back(line.rfind("pxd_doSnap ", 0) == 0 ? "pxd_doSnap" : line);
  auto at = std::search(seen.begin(), seen.end(), run.begin(), run.end());
  EXPECT_NE(at, seen.end()) << "the run's calls:\n" << log << output;
  EXPECT_EQ(log.find("pxd_setExsync"), std::string::npos) << log;
  EXPECT_EQ(log.find("defineState"), std::string::npos) << "switched as a camera of the other kind:\n" << log;
  ASSERT_FALSE(lines.empty());
  std::string lastMode;
  for (const std::string& line : lines)
    if (line.rfind("pxd_SILICONVIDEO_setVideoAndTriggerMode", 0) == 0) lastMode = line;
  EXPECT_EQ(lastMode, "pxd_SILICONVIDEO_setVideoAndTriggerMode f") << log;

  // The options as shown once the on-command capture was chosen: its radio
  // in ink (the grabber offers it), its "Settings" greyed, the watchdog's
  // "Settings" beside it in ink.
  Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "options.ppm", &shot)) << output;
  EXPECT_GT(Ink(shot, app::kOptCaptureOnCommand), 20) << "\"Start capture when command is given\" is not offered";
  EXPECT_GT(Ink(shot, app::kOptWatchdogSettings), 20) << "no caption on the watchdog's \"Settings\"";
  EXPECT_LT(Ink(shot, app::kOptCaptureSettings), 3) << "the on-command \"Settings\" is not greyed";
}

}  // namespace
