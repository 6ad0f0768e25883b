// A new user's first pattern-matching step on a virtual X server: the
// program starts on an image with one mark; in the Program Toolbox a
// "Feature-Based Pattern Matching" step gets its pattern and its search
// area by four clicks on the image, OK cuts the pattern, Run finds it. The
// screenshot shows the search area and the match's crossing segments on
// the mark; the session log holds the step's PASS line.
//
// This executable, started with QN_E2E_TOOLBOX_GEOMETRY, becomes the
// program (toolbox_e2e_test.cpp) with the session log on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imagesteps/pattern_ids.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kMarkX = 125, kMarkY = 125;  // image pixels, y up

// Grey with a bright bar, post and disc around (125, 125), written as the
// start-up image the program shows.
void WriteMarkedImage(const fs::path& path) {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kWidth) * kHeight, 40);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int u = x - kMarkX, v = y - kMarkY;
      const bool mark = (u >= -14 && u <= 10 && v >= -12 && v <= -4) || (u - 6) * (u - 6) + (v - 7) * (v - 7) <= 36 ||
                        (u >= -14 && u <= -9 && v >= -12 && v <= 12);
      if (!mark) continue;
      unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * kWidth + x)];
      p[0] = p[1] = p[2] = 220;
    }
  ASSERT_TRUE(qntest::WriteRgbBitmap(path.string(), rgb, kWidth, kHeight));
}

class PatternMatchingOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(PatternMatchingOnVirtualScreen, APatternSetByClicksIsFoundWhenTheProgramRuns) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  fs::remove(program_ / "QuarnelZoZuza.bmp");
  WriteMarkedImage(program_ / "QuarnelZoZuza.bmp");

  const app::PatternControls& c = app::kFbControls;
  auto in = [](int id) { return qntest::In(app::kFbPatternDialog, id); };
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepFbPatternMatching));
  // Screen rows of image rows: the image starts on the first row under the
  // menu band ($top, measured from a screenshot), y counted up from its
  // bottom row.
  auto point = [](int x, int y) {
    return std::to_string(x) + " $((top + 1 + " + std::to_string(kHeight - 1 - y) + "))";
  };
  const std::string geometry = (out_ / "geometry").string();
  // "Set" greys the dialog's buttons until the program has taken the
  // rectangle's second corner (the dark text of the search area's "Set"
  // comes back). On a busy machine the clicks on the image may still wait
  // to be read when the next click on the dialog arrives, so each
  // rectangle waits for both: armed, then taken.
  const std::string setButton = qntest::In(app::kFbPatternDialog, c.searchSet, 10, 3) + " 40 12 \"$d\"";
  const std::string setRect =
      "light_in() { ! dark_in \"$@\"; }\n"
      "set_rect() {\n"
      "  click \"$d\" \"$1\"\n"
      "  await \"$event_wait\" 'the rectangle armed' light_in " + setButton + "\n"
      "  xdotool mousemove $2 $3 click 1\n"
      "  xdotool mousemove $4 $5 click 1\n"
      "  wait_dark " + setButton + "\n"
      "}\n";
  auto results = Run(
      qntest::ToolboxScript() + setRect +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot start\n"
      // The first screen row below the menu band, at the right edge.
      "top=$(convert \"$out/start.ppm\" -crop 1x100+" + std::to_string(qntest::kScreenWidth - 20) +
      "+0 +repage txt:- | awk 'NR==3{c=$3} NR>3 && $3!=c {split($1,a,/[,:]/); print a[2]; exit}')\n"
      "[ -n \"$top\" ] || top=25; note top \"$top\"\n"
      "open_toolbox\n"
      "selector 0 \"" + radio + "\" '^Feature-Based Pattern Matching Settings$' && {\n"
      "  set_rect \"" + in(c.patternSet) + "\" " + point(95, 155) + " " + point(155, 95) + "\n"
      "  set_rect \"" + in(c.searchSet) + "\" " + point(40, 240) + " " + point(260, 30) + "\n"
      "  ok_both '^Feature-Based Pattern Matching Settings$'; }\n"
      // One iteration, and the step's drawing left on the image at the end.
      "iterations 1 keep_drawings\n"
      "run_program; xdotool mousemove 1200 1000\n"
      // The search area's left side drawn.
      "wait_pixel " + point(40, 140) + " FF0000; shot ran\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(One(results, "options"), "(none)") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The session log holds the step's PASS line.
  std::string log;
  if (fs::exists(program_ / "LOG"))
    for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
      if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += qntest::ReadAll(entry.path());
  EXPECT_NE(log.find(" - Feature-Based Pattern Matching Result: Correlation Coefficient = "), std::string::npos)
      << log << "\n" << output;
  EXPECT_NE(log.find(" - PASS"), std::string::npos) << log;

  // The search area's sides and the match's crossing segments, red on the
  // shown image.
  Image ran;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "ran.ppm", &ran)) << output;
  const std::uint32_t menuBand = ran.At(qntest::kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && ran.At(qntest::kScreenWidth - 20, top) == menuBand) ++top;
  ASSERT_LT(top, 100);
  auto screenY = [top](int y) { return top + 1 + kHeight - 1 - y; };
  int side = 0;
  for (int y = 60; y < 220; ++y) side += ran.At(40, screenY(y)) == 0xFF0000u;
  EXPECT_GE(side, 100) << "no search area's left side";
  int cross = 0;
  for (int d = -20; d <= 20; ++d)
    cross += (ran.At(kMarkX + d, screenY(kMarkY)) == 0xFF0000u) + (ran.At(kMarkX, screenY(kMarkY + d)) == 0xFF0000u);
  EXPECT_GE(cross, 20) << "no crossing segments on the mark";
}

}  // namespace
