// The Counting & Sizing window as a user drives it on a virtual X server:
// Ctrl+O opens five dark discs on white, Ctrl+T switches counting and sizing
// on: the window's caption says five objects and the discs are painted in
// the object colour; a click on the third disc takes it away (four objects,
// the disc shows its own grey again); the window's Close button switches
// counting and sizing off and the program exits.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr int kDiscY = qntest::discs::kY;  // counted from the top
constexpr const int (&kDiscX)[5] = qntest::discs::kX;
constexpr std::uint32_t kGrey = qntest::discs::kGrey * 0x010101u;
constexpr std::uint32_t kObjectColour = 0x29CD32;  // the window's default object colour

// The window's Close button, from the desktop font's cell as the window
// measures it: 13 cells wide and 1.5 high at (32, 31.6) of the client.
std::string CloseButton() {
  plat::InitWindowing();
  const app::CharacterCell c = app::App_DesktopCharacterCell();
  return std::to_string(static_cast<int>((32 + 6.5) * c.cw)) + " " + std::to_string(static_cast<int>((31.6 + 0.75) * c.ch));
}

// The first row below the menu band in a shot of the main window's screen.
int ImageTop(const Image& shot) {
  const std::uint32_t band = shot.At(20, 2);
  int top = 0;
  while (top < 100 && shot.At(20, top) == band) ++top;
  return top;
}

class CountingWindowOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(CountingWindowOnVirtualScreen, FiveDiscsAreCountedAndAClickTakesOneAway) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder(bin_ / "qnZozuza");
  const fs::path discs = dir_ / "discs.bmp";
  ASSERT_TRUE(qntest::discs::Write(discs.string()));
  // Screen points of a disc's centre (the image starts 20 rows down, below the menu band).
  auto centre = [](int i) { return std::to_string(kDiscX[i]) + " " + std::to_string(20 + kDiscY); };
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::OpenImageFile(discs) +
      "wait_pixel " + centre(0) + " 282828\n"
      "focus \"$main\"; xdotool key ctrl+t\n"
      "if c=$(find_window '^Counting & Sizing'); then\n"
      "  wait_title \"$c\" ' - 5 objects$' && note before \"$(xdotool getwindowname \"$c\")\"\n"
      "  wait_pixel " + centre(0) + " 29CD32; shot counted\n"
      "  xdotool mousemove " + centre(2) + " click 1\n"
      "  wait_title \"$c\" ' - 4 objects$' && note after \"$(xdotool getwindowname \"$c\")\"\n"
      "  wait_pixel " + centre(2) + " 282828; shot removed\n"
      "  xdotool mousemove --window \"$c\" " + CloseButton() + " click 1\n"
      "  wait_gone '^Counting & Sizing' && note closed yes\n"
      "else note window none; fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "before"), "Counting & Sizing - 5 objects") << output;
  EXPECT_EQ(One(results, "after"), "Counting & Sizing - 4 objects") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Before the click every disc is painted; after it the third shows its
  // own grey and the others stay painted; the ground between stays white.
  Image counted, removed;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "counted.ppm", &counted)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "removed.ppm", &removed)) << output;
  const int top = ImageTop(removed);
  ASSERT_LT(top, 100);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(counted.At(kDiscX[i], top + kDiscY), kObjectColour) << "disc " << i << " before";
    EXPECT_EQ(removed.At(kDiscX[i], top + kDiscY), i == 2 ? kGrey : kObjectColour) << "disc " << i << " after";
  }
  EXPECT_EQ(removed.At(160, top + kDiscY), 0xFFFFFFu) << "between the discs";
}

// The window opens at the right end of the image view, beside the button
// column and below the menu bar, covering neither nor the image; a click on
// the main window (a disc taken away) leaves it in front with the keyboard,
// and Escape switches counting and sizing off.
TEST_F(CountingWindowOnVirtualScreen, OpensBesideTheButtonColumnStaysInFrontAndClosesByEscape) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder(bin_ / "qnZozuza");
  const fs::path discs = dir_ / "discs.bmp";
  ASSERT_TRUE(qntest::discs::Write(discs.string()));
  auto centre = [](int i) { return std::to_string(kDiscX[i]) + " " + std::to_string(20 + kDiscY); };
  auto results = Run(
      "has_focus() { [ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$1\" ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::OpenImageFile(discs) +
      "wait_pixel " + centre(0) + " 282828; shot before\n"
      "focus \"$main\"; xdotool key ctrl+t\n"
      "if c=$(find_window '^Counting & Sizing'); then\n"
      "  wait_title \"$c\" ' - 5 objects$'\n"
      "  note rect \"$(position \"$c\") $(geometry \"$c\" | tr x ' ')\"\n"
      "  xdotool mousemove " + centre(2) + " click 1\n"
      "  wait_title \"$c\" ' - 4 objects$'\n"
      "  await \"$event_wait\" 'the keyboard on the window after a click on the main window' has_focus \"$c\" &&\n"
      "    note keys yes\n"
      "  xdotool key Escape; wait_gone '^Counting & Sizing' && note closed escape\n"
      "else note window none; fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "keys"), "yes") << output;
  EXPECT_EQ(One(results, "closed"), "escape") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Where the window stands, the main window showed only its image view's
  // grey before it opened (and the black line along the client's top): no
  // button, menu or image pixel lies under it.
  std::istringstream rect(One(results, "rect"));
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(rect >> x >> y >> w >> h) << output;
  Image before;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_GT(w, 0);
  ASSERT_LE(x + w, before.width);
  ASSERT_LE(y + h, before.height);
  long covered = 0;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) covered += before.At(col, row) != 0xC0C0C0u && before.At(col, row) != 0u;
  EXPECT_EQ(covered, 0) << "window at " << x << "," << y << " " << w << "x" << h << "; " << output;
}

}  // namespace
