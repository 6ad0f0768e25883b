// The tool windows that rest the main window's menus while they are open
// (the horizontal and vertical profiles, focus-based image blending), as a
// user meets them: each opened from Tools with the mouse answers its own
// controls and closes, by the window's close or its Close button, and the
// main window's menus work again afterwards; while one is open it stays in
// front of the main window with the keyboard and closes by Escape or its
// own Close button.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "nxr/lifecycle.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

// Script lines: the profile's Close button, from the bottom-right corner of
// its window (which is all client area without a window manager's frame):
// it stands 2 average character widths in from the right edge, 10 wide, and
// 1.5 text lines high in the 3 lines below the graph; the desktop font's
// metrics are read as the window reads them.
std::string CloseButtonFromCorner() {
  plat::InitWindowing();
  int a = 7, c = 16;
  if (plat::Dc* screen = plat::GetDc(nullptr)) {
    plat::TextMetrics tm;
    if (plat::GetTextMetrics(screen, &tm) && tm.aveCharWidth > 0) a = tm.aveCharWidth, c = tm.height + tm.externalLeading;
    plat::ReleaseDc(nullptr, screen);
  }
  return "close_dx=" + std::to_string(7 * a) + " close_dy=" + std::to_string(static_cast<int>(1.35 * c)) + "\n";
}

class ToolWindowsOnScreen : public qntest::ProgramOnScreen {
 protected:
  void SetUp() override {
    ProgramOnScreen::SetUp();
    if (!IsSkipped()) MakeProgramFolder(bin_ / "qnZozuza");
  }
};

TEST_F(ToolWindowsOnScreen, ProfilesAndBlendingAnswerTheirControlsAndClose) {
  auto results = Run(
      // Tools' items, the menu opened with a click on its title.
      "tools_item() { open_menu 421 8 && xdotool mousemove 480 \"$1\" click 1; }\n"
      // The edit beside a profile's graph: its label is `label` average
      // characters wide (a character is an eightieth of the window), the
      // edit 4 further, one line and a third above the bottom.
      "profile_edit() {\n"
      "  local g w h a\n"
      "  g=$(geometry \"$1\"); w=${g%x*}; h=${g#*x}; a=$((w / 80))\n"
      "  echo $(($2 * a + 7 * a)) $((h - 23))\n"
      "}\n"
      "profile() {\n"
      "  local t\n"
      "  tools_item $1\n"
      "  if t=$(find_window \"^$2 Profile\\$\"); then\n"
      "    note \"$2\" open\n"
      "    xdotool mousemove --window \"$t\" $(profile_edit \"$t\" $3) click 1; wait_keys \"$t\"\n"
      "    keys_change \"$t\" BackSpace BackSpace BackSpace 1 0 && note \"$2\" answers\n"
      "    shot \"$2\"\n"
      "    xdotool key alt+F4; wait_closed \"$t\" && note \"$2\" closed\n"
      "  fi\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "profile 243 Horizontal 27\n"
      "profile 265 Vertical 29\n"
      "tools_item 313\n"
      "if f=$(find_window '^Focus-Based Image Blending$'); then\n"
      "  note blending open\n"
      // The "Automatically build image sequence" button enables the
      // automatic build's fields.
      "  click_changes \"$f\" 30 100 && note blending answers\n"
      "  shot blending\n"
      "  xdotool mousemove --window \"$f\" 70 365 click 1; wait_closed \"$f\" && note blending closed\n"
      "fi\n"
      // The main window's menus work again: File > Exit.
      "open_menu 20 8 && xdotool mousemove 45 123 click 1\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  for (const char* window : {"Horizontal", "Vertical", "blending"}) {
    SCOPED_TRACE(window);
    const auto it = results.find(window);
    ASSERT_NE(it, results.end()) << output;
    EXPECT_EQ(it->second, (std::vector<std::string>{"open", "answers", "closed"})) << output;
  }
  EXPECT_EQ(One(results, "confirm"), "Confirm") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
}

// The profiles hold the main window, on a screen without a window manager
// (five dark discs on white open): a click on the line across the main
// image moves the horizontal profile's marker and leaves the profile in
// front with the keyboard, and Escape closes it; a click on the main
// window's menu bar opens no menu and leaves the vertical profile the
// keyboard, and the profile's own Close button closes it.
TEST_F(ToolWindowsOnScreen, EachProfileStaysInFrontWithTheKeyboardAndClosesByEscapeOrItsCloseButton) {
  ASSERT_EQ(NXR_Initialize(), 0);
  const fs::path discs = dir_ / "discs.bmp";
  ASSERT_TRUE(qntest::discs::Write(discs.string()));
  // The image shows at full size below the menu band (20 rows): the
  // horizontal profile's line is its middle row, the vertical one's its
  // middle column.
  const int rowLine = 20 + qntest::discs::kHeight / 2, columnLine = qntest::discs::kWidth / 2;
  auto results = Run(
      "tools_item() { open_menu 421 8 && xdotool mousemove 480 \"$1\" click 1; }\n"
      "has_focus() { [ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$1\" ]; }\n"
      // A click on the main image at a profile's line moves its marker: once
      // the profile shows that, the program has taken the click.
      "on_line() { local look; look=$(window_look \"$1\"); xdotool mousemove $2 $3 click 1;\n"
      "  await \"$event_wait\" \"the profile to follow a click on its line\" looks_other \"$1\" \"$look\"; }\n"
      "keeps_keys() { await \"$event_wait\" \"the keyboard on window $1 after clicks on the main window\" has_focus \"$1\"; }\n" +
      CloseButtonFromCorner() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::OpenImageFile(discs) +
      "wait_pixel " + std::to_string(qntest::discs::kX[0]) + " " + std::to_string(rowLine) + " 282828\n"
      "tools_item 243\n"
      "if t=$(find_dialog '^Horizontal Profile$'); then\n"
      "  note horizontal \"$(position \"$t\") $(geometry \"$t\" | tr x ' ')\"\n"
      "  on_line \"$t\" 40 " + std::to_string(rowLine) + "\n"
      "  keeps_keys \"$t\" && note horizontal_keys yes\n"
      "  shot front\n"
      "  xdotool key Escape; wait_closed \"$t\" && note horizontal_closed escape\n"
      "fi\n"
      "tools_item 265\n"
      "if v=$(find_dialog '^Vertical Profile$'); then\n"
      "  note vertical open\n"
      "  xdotool mousemove 20 8 click 1\n"
      "  on_line \"$v\" " + std::to_string(columnLine) + " 60\n"
      "  keeps_keys \"$v\" && note vertical_keys yes\n"
      "  note menus \"$(menus)\"\n"
      "  g=$(geometry \"$v\")\n"
      "  xdotool mousemove --window \"$v\" $((${g%x*} - close_dx)) $((${g#*x} - close_dy)) click 1\n"
      "  wait_closed \"$v\" && note vertical_closed button\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "horizontal_keys"), "yes") << output;
  EXPECT_EQ(One(results, "horizontal_closed"), "escape") << output;
  EXPECT_EQ(One(results, "vertical"), "open") << output;
  EXPECT_EQ(One(results, "vertical_keys"), "yes") << output;
  EXPECT_EQ(One(results, "menus"), "0") << output;  // the main window's menus rest
  EXPECT_EQ(One(results, "vertical_closed"), "button") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // After the click on the main window the profile is still what shows
  // where it stands: its graph's dark blue fills most of it.
  std::istringstream rect(One(results, "horizontal"));
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(rect >> x >> y >> w >> h) << output;
  Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "front.ppm", &shot)) << output;
  long graph = 0;
  for (int row = y; row < y + h && row < shot.height; ++row)
    for (int col = x; col < x + w && col < shot.width; ++col) graph += shot.At(col, row) == 0x000064u;
  EXPECT_GT(graph, static_cast<long>(w) * h / 2) << output;
}

}  // namespace
