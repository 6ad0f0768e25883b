// The tool windows that rest the main window's menus while they are open
// (the horizontal and vertical profiles, focus-based image blending), as a
// user meets them: each opened from Tools with the mouse answers its own
// controls and closes, by the window's close or its Close button, and the
// main window's menus work again afterwards.
#include <gtest/gtest.h>

#include <string>

#include "support/program_on_screen.h"

namespace {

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

}  // namespace
