// Smart Capture made as a user makes it, on a virtual X server, with the
// simulated camera (uniform frames whose grey level steps with every frame):
// in the Program Toolbox a Data File step opens a new data file, an Image
// Capture step is set to "Smart" Capture and its Settings keep one test,
// the average between 200 and 210, and a Color Verification step with its
// defaults follows; the Options take every grab from the live stream's
// newest frame. Run: the step grabs until a frame's level lies in the
// range, the main image shows that frame without the test's ROI, and the
// Color Verification line reads its average.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "generalsteps/ids.h"
#include "imagesteps/capture_ids.h"
#include "imagesteps/ids_smart_capture.h"
#include "nxr/lifecycle.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

class SmartCaptureOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(SmartCaptureOnVirtualScreen, TheCaptureRepeatsUntilTheFramesAverageIsInRange) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  const fs::path results_file = dir_ / "results.txt";
  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  auto radio = [](int kind) { return qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  const char* capture = app::kStepCaptureSettingsDialog;
  const char* smart = app::kSmartCaptureDialog;
  auto results = Run(
      qntest::ToolboxScript() +
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      "selector 1 \"" + radio(app::kStepImageCapture) + "\" '^Image Capture Settings$' && {\n"
      "  click \"$d\" \"" + in(capture, app::kCapSmartCapture) + "\"\n"
      "  click \"$d\" \"" + in(capture, app::kCapSmartSettings, 20, 6) + "\"\n"
      "  if c=$(find_dialog '^\"Smart\" Capture - Settings$'); then note smart open\n"
      "    click \"$c\" \"" + in(smart, app::kScMinimum) + "\"\n"
      "    click \"$c\" \"" + in(smart, app::kScMaximum) + "\"\n"
      "    set_field \"$c\" \"" + in(smart, app::kScAverage + app::kScLow) + "\" 200\n"
      "    set_field \"$c\" \"" + in(smart, app::kScAverage + app::kScHigh) + "\" 210\n"
      "    click_away \"$c\" \"" + in(smart, 1, 20, 6) + "\" '^\"Smart\" Capture - Settings$'\n"
      "  else note smart none; fi\n"
      "  ok_both '^Image Capture Settings$'; }\n"
      "selector 2 \"" + radio(app::kStepColorVerification) + "\" '^Color Verification Settings$' && {\n"
      "  ok_both '^Color Verification Settings$'; }\n"
      // Options: one iteration, each grab the live stream's newest frame.
      "focus \"$t\"; bar_keys \"$t\" Right Right Down Return\n"
      "if o=$(find_dialog '^Program Toolbox Options$'); then note options open\n"
      "  click \"$o\" \"" + in(app::kOptionsDialog, app::kOptPredetermined) + "\"\n"
      "  set_field \"$o\" \"" + in(app::kOptionsDialog, app::kOptIterations) + "\" 1\n"
      "  click \"$o\" \"" + in(app::kOptionsDialog, app::kOptCaptureRecent) + "\"\n"
      "  xdotool key Return; wait_gone '^Program Toolbox Options$'\n"
      "fi\n"
      "run_start; wait_text 'Maximum' '" + results_file.string() + "'; run_end\n"
      // The accepted frame shown: one grey of the accepted range.
      "xdotool mousemove 1200 1000; wait_pixel 320 250 '\\(C[89A-F]\\|D[0-2]\\)\\{3\\}'\n"
      // The run's end redraws the image without the step's ROI, after the
      // run's thread has ended (at load 20 after two alike captures).
      "no_roi() { [ \"$(colour_count root FF0000 640x520+0+0)\" = 0 ]; }\n"
      "await \"$event_wait\" 'the frame without the ROI' no_roi; shot ran\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string(), "QN_VIDEO_BACKEND=sim",
       "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1", "settings2"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "smart"), "open") << output;
  EXPECT_EQ(One(results, "options"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The frame the step accepted, measured by the step after it.
  const std::string data = qntest::ReadAll(results_file);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(data, m, std::regex(R"( - Color Matching Result: Average = (\d+)\.000 - PASS)")))
      << data << "\n" << output;
  const int level = std::stoi(m[1]);
  EXPECT_GE(level, 200) << data;
  EXPECT_LE(level, 210) << data;

  // The main image shows that frame, one grey over 640 x 480 from the client
  // origin, with no ROI drawn on it.
  Image ran;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "ran.ppm", &ran)) << output;
  const std::uint32_t grey = static_cast<std::uint32_t>(level) * 0x010101u;
  int top = 0;
  while (top < 100 && ran.At(5, top) != grey) ++top;
  ASSERT_LT(top, 100) << "the accepted frame is not shown";
  int other = 0;
  for (int y = top; y < top + 480; y += 3)
    for (int x = 0; x < 640; x += 3) other += ran.At(x, y) != grey;
  EXPECT_EQ(other, 0) << "the shown frame is not one grey (an ROI left on it?)";
}

}  // namespace
