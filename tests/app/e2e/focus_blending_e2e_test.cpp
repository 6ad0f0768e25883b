// Focus-based image blending as a user would do it: Tools > Focus based
// image blending, Add two BMP files of one size (one sharp on the left,
// one sharp on the right), the Process tab, Compute and Display: the main
// window shows the checkerboard over both halves; File > Save as...
// writes a ".SEQ" file that lists both files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/gdi.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;

class FocusBlendingOnScreen : public qntest::ProgramOnScreen {};

constexpr int kW = 320, kH = 240;

// Checkerboard of 2-pixel squares (every pixel on an edge, so the
// sharpness measure sees it everywhere) (25 and 230) on one half, flat 128 on the other.
void WriteHalfSharp(const fs::path& path, bool left) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const unsigned char v = (x < kW / 2) == left ? ((((x / 2) + (y / 2)) & 1) ? 230 : 25) : 128;
      for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * kW + x) * 3 + c] = v;
    }
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &status);
  ASSERT_NE(image, nullptr);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(image, path.string().c_str()), 0);
  NXR_DestroyImageBuffer(image);
}

// Where the window puts a control, in pixels of its X window (the client
// below the menu band), from the desktop font's metrics as the window
// measures them.
class Layout {
 public:
  Layout() {
    plat::InitWindowing();
    const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
    if (m.charWidth > 0 && m.height > 0) cw_ = m.charWidth, th_ = m.height;
    top_ = plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  // The centre of a control placed at (x, y) columns and lines, cx wide and cy high.
  std::string Centre(double x, double y, double cx, double cy) const {
    return std::to_string(X(x) + X(cx) / 2) + " " + std::to_string(Y(y) + Y(cy) / 2 + top_);
  }
  // The Process tab: the right half of the tab strip, whose two tabs share its width.
  std::string ProcessTab() const { return std::to_string(X(0.5) + X(67) * 3 / 4) + " " + std::to_string(Y(0.3) + Y(0.8) + top_); }

 private:
  int X(double c) const { return static_cast<int>(c * cw_ + 0.5); }
  int Y(double l) const { return static_cast<int>(l * th_ + 0.5); }
  int cw_ = 8, th_ = 16, top_ = 0;
};

TEST_F(FocusBlendingOnScreen, TwoHalfSharpImagesBlendIntoOneSharpImageAndSaveAsASequence) {
  MakeProgramFolder("/proc/self/exe");
  if (!NXR_IsLibraryInitialized()) NXR_Initialize();
  const fs::path left = dir_ / "left.bmp", right = dir_ / "right.bmp", seq = dir_ / "s.SEQ";
  ASSERT_NO_FATAL_FAILURE(WriteHalfSharp(left, true));
  ASSERT_NO_FATAL_FAILURE(WriteHalfSharp(right, false));
  const Layout at;

  const size_t half = static_cast<size_t>(kW / 2) * kH / 2;  // dark pixels of one sharp half
  auto results = Run(
      // Tools is the eighth menu; Focus based image blending its
      // second-to-last item (Up from the first wraps to the last).
      "tools_menu() { focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Up Up Return; }\n"
      "in_window() { xdotool mousemove --window \"$t\" $1 $2 click 1; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "tools_menu\n"
      "if t=$(find_dialog '^Focus-Based Image Blending$'); then\n"
      "  note window open\n"
      "  xdotool windowmove --sync \"$t\" 700 80; wait_keys \"$t\"\n"
      "  shot build \"$t\"\n"
      "  opens '^Open an image file$' in_window " + at.Centre(1, 6.4, 15, 1.5) + "\n"
      "  enter_file '^Open an image file$' '" + left.string() + "'\n"
      "  wait_keys \"$t\"; opens '^Open an image file$' in_window " + at.Centre(1, 6.4, 15, 1.5) + "\n"
      "  enter_file '^Open an image file$' '" + right.string() + "'\n"
      "  wait_keys \"$t\"; click_changes \"$t\" " + at.ProcessTab() + "\n"
      "  wait_keys \"$t\"; shot process \"$t\"\n"
      "  in_window " + at.Centre(2, 3, 24, 1.5) + "\n"
      // The blend is shown once both halves hold their dark squares: a
      // still window alone may still show an image of before (at load 17).
      "  wait_colour \"$main\" 191919 " + std::to_string(2 * half * 9 / 10) + "\n"
      "  await \"$event_wait\" 'the main window still' settled result \"$main\"\n"
      // File > Save as... of the blending window (its File is its first menu).
      "  focus \"$t\"; bar_keys \"$t\" Down Down Return\n"
      "  enter_file '^Save File As$' '" + seq.string() + "'\n"
      "  wait_file '" + seq.string() + "' && note saved yes\n"
      "  focus \"$t\"; xdotool key alt+F4; wait_closed \"$t\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "saved"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The sequence file names both images.
  const std::string text = qntest::ReadAll(seq);
  EXPECT_NE(text.find(left.string()), std::string::npos) << text;
  EXPECT_NE(text.find(right.string()), std::string::npos) << text;
  EXPECT_NE(text.find("Images: 2"), std::string::npos) << text;

  // The shown image starts at the first of the checkerboard's pixels (its
  // top-left corner; the image is shown at full size); inside it, both
  // halves hold the dark squares, as the image sharp on that side has them.
  qntest::Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "result.ppm", &shot)) << output;
  auto checker = [&](int x, int y) { return shot.At(x, y) == 0xE6E6E6u || shot.At(x, y) == 0x191919u; };
  int left0 = shot.width, top0 = shot.height;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (checker(x, y)) left0 = std::min(left0, x), top0 = std::min(top0, y);
  ASSERT_LT(left0, shot.width) << "no checkerboard on the screen; " << output;
  size_t darkLeft = 0, darkRight = 0;
  for (int y = top0; y < top0 + kH; ++y)
    for (int x = left0; x < left0 + kW; ++x)
      if (shot.At(x, y) == 0x191919u) ++(x < left0 + kW / 2 ? darkLeft : darkRight);
  EXPECT_GT(darkLeft, half * 9 / 10) << output;
  EXPECT_GT(darkRight, half * 9 / 10) << output;
}

// The window holds the main window: on a screen without a window manager,
// a click on the main window leaves it in front with the keyboard, so that
// Escape closes it; opened again, its own Close button closes it.
TEST_F(FocusBlendingOnScreen, StaysInFrontWithTheKeyboardAndClosesByEscapeOrItsCloseButton) {
  MakeProgramFolder("/proc/self/exe");
  const Layout at;
  auto results = Run(
      "tools_menu() { focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Up Up Return; }\n"
      "has_focus() { [ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$1\" ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "tools_menu\n"
      "if t=$(find_dialog '^Focus-Based Image Blending$'); then\n"
      "  note rect \"$(position \"$t\") $(geometry \"$t\" | tr x ' ')\"\n"
      // The main window's image view, beside the window.
      "  xdotool mousemove 100 900 click 1\n"
      "  await \"$event_wait\" 'the keyboard on the window after a click on the main window' has_focus \"$t\" &&\n"
      "    note keys yes\n"
      "  shot front\n"
      "  xdotool key Escape; wait_closed \"$t\" && note closed escape\n"
      "fi\n"
      "tools_menu\n"
      "if t=$(find_dialog '^Focus-Based Image Blending$'); then\n"
      "  xdotool mousemove --window \"$t\" " + at.Centre(2, 21, 12, 1.5) + " click 1\n"
      "  wait_closed \"$t\" && note closed button\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "keys"), "yes") << output;
  ASSERT_EQ(results["closed"].size(), 2u) << output;
  EXPECT_EQ(results["closed"][0], "escape") << output;
  EXPECT_EQ(results["closed"][1], "button") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // After the click the window is what shows where it stands: hardly any of
  // the main window's grey there.
  std::istringstream rect(One(results, "rect"));
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(rect >> x >> y >> w >> h) << output;
  qntest::Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "front.ppm", &shot)) << output;
  long grey = 0;
  for (int row = y; row < y + h && row < shot.height; ++row)
    for (int col = x; col < x + w && col < shot.width; ++col) grey += shot.At(col, row) == 0xC0C0C0u;
  EXPECT_LT(grey, static_cast<long>(w) * h / 10) << output;
}

}  // namespace
