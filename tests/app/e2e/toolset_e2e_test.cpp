// A new toolset as a new user makes one, on a virtual X server: after the
// homing warning, "New Toolset" opens its dialog, whose Number of Tools is
// typed as 5; OK brings "Check Toolset" beside the image, narrower than
// its five tool columns, which its bar scrolls, with five Check buttons of
// which only the fourth (the last metal tool's) has dark text; Profile View answers with its name; Cancel answered Yes closes the
// window and "New Toolset" opens its dialog again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "platform/window.h"
#include "support/presetter_scene.h"
#include "support/program_on_screen.h"

namespace {

using qntest::kScreenWidth;

class ToolsetOnVirtualScreen : public qntest::ProgramOnScreen {};

// Where the script looks for the toolset buttons: a column right of the
// captions, from below the fixed buttons to above the status strip.
constexpr int kColumnX = kScreenWidth - 30, kFrom = 400, kTo = 800;
constexpr int kTools = 5;

// The window's layout in the desktop font's units, as the program lays it
// out with the same fonts.
struct CheckLayout {
  int W, M, F, H, P, width, height, ch;
  float R;
};

CheckLayout Layout() {
  const app::DesktopFontMetrics font = app::App_MeasureDesktopFont();
  CheckLayout l{};
  l.ch = font.height;
  l.W = static_cast<int>(20.0 * font.charWidth);
  l.M = static_cast<int>(3.0 * font.charWidth);
  l.F = static_cast<int>(0.9 * l.W);
  l.H = static_cast<int>(1.4 * l.ch);
  l.R = static_cast<float>(static_cast<int>(1.7 * l.ch));
  l.P = static_cast<int>(11.0 * l.ch);
  l.width = (kTools + 1) * l.W + 2 * l.M + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  l.height = static_cast<int>(47.7 * l.ch);
  return l;
}

// The middle of the first run of non-grey pixels down the column: New Toolset.
std::string FindNewToolset(const char* shotName) {
  return std::string("newtoolset=$(convert \"$out/") + shotName + ".ppm\" -crop 1x" + std::to_string(kTo - kFrom) +
         "+" + std::to_string(kColumnX) + "+" + std::to_string(kFrom) +
         " +repage -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 { on = ($0 !~ /#C0C0C0/);"
         " if (on && !was) { start = $2 } if (!on && was) { print int(($2 + start) / 2); exit } was = on }')\n"
         "newtoolset=$(( " + std::to_string(kFrom) + " + ${newtoolset:-0} ))\n";
}

TEST_F(ToolsetOnVirtualScreen, NewToolsetOfFiveToolsThenCancel) {
  MakeProgramFolder(bin_ / "qnZozuza");
  const CheckLayout l = Layout();
  const auto n = [](int v) { return std::to_string(v); };
  const int checkY = l.P + static_cast<int>(8.6f * l.R);
  // A Check button right of the window's first view is looked at scrolled
  // to the end.
  std::string checks;
  for (int column = 1; column <= kTools; ++column)
    checks += "  if [ " + n(column * l.W + l.M + l.F) + " -le \"$ww\" ]; then s=check o=0; else s=check_end o=$off; fi\n"
              "  note check" + n(column) + " \"$(dark_pixels " + n(column * l.W + l.M + 2) + " " + n(checkY + 2) +
              " " + n(l.F - 4) + " " + n(l.H - 4) + " $s $o)\"\n";
  const int profileX = l.width - static_cast<int>(1.2 * l.F) + l.F / 2;
  const int profileY = l.ch + static_cast<int>(2.5f * l.R) + l.H / 2;
  const int cancelX = l.width / 2 + l.F + l.F / 2, cancelY = l.height - 5 * l.ch + l.H / 2;
  auto results = Run(
      qntest::ScrollScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot screen\n" +
      FindNewToolset("screen") +
      // Each click that opens a window is given again while none shows:
      // on a loaded machine a click just after a window closed can be lost.
      "if opens '^New Toolset$' xdotool mousemove " + n(kColumnX) + " $newtoolset click 1 &&"
      " d=$(find_dialog '^New Toolset$'); then\n"
      "  note dialog open\n"
      // From the profile list four tabs reach the number of tools (the
      // generated name is skipped); the tab selects its text.
      "  xdotool key Tab Tab Tab Tab\n"
      "  xdotool type 5\n"
      "  xdotool key Return\n"
      "fi\n"
      "if w=$(find_window '^Check Toolset$'); then\n"
      "  note check open\n"
      "  ww=$(geometry \"$w\" | sed 's/x.*//')\n"
      "  note width \"$ww\"\n"
      "  note left \"$(position \"$w\" | cut -d' ' -f1)\"\n"
      "  wait_gone '^New Toolset$'; wait_gone '^Pre-Computing Coefficients$'; wait_keys \"$w\"\n"
      "  shot check\n"
      "  set -- $(position \"$w\"); wx=$1; wy=$2\n"
      // The client area starts below the window's menu bar, at the first
      // row of the window's button-face grey.
      "  bar=$(convert \"$out/check.ppm\" -crop 1x80+$((wx + 3))+$wy +repage -depth 8 txt:- |"
      " awk -F'[,: ]+' 'NR > 1 && /#D4D0C8/ { print $2; exit }')\n"
      "  cy=$((wy + ${bar:-0}))\n"
      "  dark_pixels() { convert \"$out/$5.ppm\" -crop \"${3}x${4}+$((wx + $1 - $6))+$((cy + $2))\" +repage"
      " -depth 8 txt:- | grep -c '#000000'; }\n"
      // Scrolled to the end, the layout starts left of the window.
      "  scroll_end \"$w\"; focus \"$w\"; off=$(scrolled \"$w\" " + n(l.width) + "); shot check_end\n" +
      checks + "  wx=$((wx - off))\n" +
      "  if opens '^Caption$' xdotool mousemove $((wx + " + n(profileX) + ")) $((cy + " + n(profileY) + ")) click 1 &&"
      " b=$(find_dialog '^Caption$'); then note profile caption; xdotool key Return; wait_gone '^Caption$'; fi\n"
      "  focus \"$w\"\n"
      "  if opens '^Confirm$' xdotool mousemove $((wx + " + n(cancelX) + ")) $((cy + " + n(cancelY) + ")) click 1 &&"
      " b=$(find_dialog '^Confirm$'); then note confirm asked; xdotool key Return; fi\n"
      "  wait_gone '^Check Toolset$' && note check closed\n"
      "fi\n"
      // The button is drawn again once the window under it is redrawn.
      "wait_keys \"$main\"; wait_dark " + n(kColumnX - 60) + " $((newtoolset - 6)) 100 12; shot again\n"
      "note button_text \"$(convert \"$out/again.ppm\" -crop 100x12+" + n(kColumnX - 60) +
      "+$((newtoolset - 6)) +repage -depth 8 txt:- | grep -c '#000000')\"\n"
      "if opens '^New Toolset$' xdotool mousemove " + n(kColumnX) + " $newtoolset click 1 &&"
      " d=$(find_dialog '^New Toolset$'); then note dialog again; xdotool key Escape; wait_gone '^New Toolset$'; fi\n"
      "kill \"$pid\"\n");
  EXPECT_EQ(results["dialog"], (std::vector<std::string>{"open", "again"})) << output;
  EXPECT_EQ(results["check"], (std::vector<std::string>{"open", "closed"})) << output;
  EXPECT_NE(One(results, "button_text"), "0") << "New Toolset is enabled again";
  // Five columns do not fit beside the start-up image (320 pixels and its
  // bar): the window takes the room there and scrolls.
  const int width = std::atoi(One(results, "width").c_str()), left = std::atoi(One(results, "left").c_str());
  EXPECT_LT(width, l.width) << output;
  EXPECT_GE(left, 320) << "the window leaves the image uncovered";
  EXPECT_LE(left + width, kScreenWidth);
  for (int column = 1; column <= kTools; ++column) {
    const std::string dark = One(results, "check" + n(column));
    if (column == 4) EXPECT_NE(dark, "0") << "the current tool's Check is enabled";
    else EXPECT_EQ(dark, "0") << "Check of column " << column << " is disabled";
  }
  EXPECT_EQ(One(results, "profile"), "caption") << output;
  EXPECT_EQ(One(results, "confirm"), "asked") << output;
}

}  // namespace
