// Miscellaneous kinds driven as a user would on a virtual X server. An
// RS-232 instrument (the simulator on a pseudo-terminal pair) answers
// "12.5"; the instrument file names it as device 1 on COM1. Ctrl+E opens
// the sheet, the Miscellaneous page is picked from the tab strip and
// "RS-232/COM Port Measurement" chosen; Ctrl+N takes the value without a
// click. Then "Area Measurement" with "Leave measurements on image": four
// corners, "Close Area", "Yes" and a click inside fill the area in red in
// the picture, and both result lines reach the data file.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/instrument_peer.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;

class MiscModesOnVirtualScreen : public qntest::ProgramOnScreen {};

// Opens the sheet and, sweeping both rows of the tab strip (its ten tabs
// wrap at the pages' width), shows the pages in turn, pressing the mnemonic
// of the wanted tool on each: only the Miscellaneous page has it. Then the
// given keys and OK.
std::string ChooseOnMiscPage(const std::string& mnemonic, const std::string& more) {
  return "wait_keys \"$main\"; xdotool key ctrl+e\n"
         "if s=$(find_dialog '^Measurement Mode Settings$'); then\n"
         "  note sheet open\n"
         "  g=$(xdotool getwindowgeometry \"$s\"); "
         "  sx=$(echo \"$g\" | sed -n 's/.*Position: \\([0-9]*\\),.*/\\1/p');"
         "  sy=$(echo \"$g\" | sed -n 's/.*Position: [0-9]*,\\([0-9]*\\).*/\\1/p');"
         "  sw=$(echo \"$g\" | sed -n 's/.*Geometry: \\([0-9]*\\)x.*/\\1/p')\n"
         // Rows of tabs 26 pixels high from 7 pixels down.
         "  for y in 18 44; do x=8; while [ $x -lt $((sw-40)) ]; do\n"
         "    xdotool mousemove $((sx+x)) $((sy+y)) click 1 key " + mnemonic + "\n"
         "    x=$((x+16)); done; done\n" +
         more +
         "  xdotool key Return\n"
         "else note sheet none; fi\n"
         "wait_gone '^Measurement Mode Settings$'\n";
}

TEST_F(MiscModesOnVirtualScreen, AnInstrumentValueWithoutAClickThenAnAreaFilledInRed) {
  qntest::InstrumentPeer peer;
  ASSERT_EQ(peer.Start(1, "12.5"), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.rs232", std::ios::binary)
      << "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\nGauge\nM\n1\n1\n9600,n,8,1\n300\n";
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot before\n"
      "open_data_file \"$out/results\"\n" +
      ChooseOnMiscPage("alt+r", "") +
      "xdotool mousemove 600 600; wait_keys \"$main\"; xdotool key ctrl+n\n"
      "wait_text 'RS-232/COM Port Measurement' \"$out/results.TXT\"\n" +
      ChooseOnMiscPage("alt+a", "  keys_change \"$s\" alt+l\n") +
      "wait_keys \"$main\"; xdotool key ctrl+n\n"
      "if a=$(find_window '^Area Measurement$'); then note area open; else note area none; fi\n"
      "for p in '60 100' '200 100' '200 200' '60 200'; do xdotool mousemove $p click 1; done\n"
      "g=$(xdotool getwindowgeometry \"$a\")\n"
      "ax=$(echo \"$g\" | sed -n 's/.*Position: \\([0-9]*\\),.*/\\1/p')\n"
      "ay=$(echo \"$g\" | sed -n 's/.*Position: [0-9]*,\\([0-9]*\\).*/\\1/p')\n"
      "aw=$(echo \"$g\" | sed -n 's/.*Geometry: \\([0-9]*\\)x.*/\\1/p')\n"
      "ah=$(echo \"$g\" | sed -n 's/.*Geometry: [0-9]*x\\([0-9]*\\).*/\\1/p')\n"
      // "Close Area" sits at 7-67 x 22-36 of the 176 x 100 dialog units.
      "xdotool mousemove $((ax + aw * 37 / 176)) $((ay + ah * 29 / 100)) click 1\n"
      "if c=$(find_dialog '^Close Area$'); then note close open; xdotool key Return; wait_gone '^Close Area$';"
      " else note close none; fi\n"
      "xdotool mousemove 130 150 click 1\n"
      // Left on the image, the measurement offers its label; declined.
      "if l=$(find_dialog '^Add a label to the image$'); then note label open; xdotool key Escape;"
      " wait_gone '^Add a label to the image$'; else note label none; fi\n"
      "xdotool mousemove 900 700\n"
      "wait_text 'Area Measurement' \"$out/results.TXT\"; wait_pixel 130 150 FF0000; shot area\n"
      "[ -f \"$out/results.TXT\" ] && while IFS= read -r l; do note line \"$(printf '%s' \"$l\" | tr -d '\\r')\"; done"
      " < \"$out/results.TXT\"\n"
      "focus \"$main\"; xdotool key Escape ctrl+q\n"
      "answer_yes_and_wait\n",
      {});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet"), "open") << output;
  EXPECT_EQ(One(results, "data"), "open") << output;
  EXPECT_EQ(One(results, "area"), "open") << output;
  EXPECT_EQ(One(results, "close"), "open") << output;
  EXPECT_EQ(One(results, "label"), "open") << output;
  EXPECT_EQ(peer.Transcript(), "M \r");

  const auto lines = results["line"];
  ASSERT_EQ(lines.size(), 2u) << output;
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("RS-232/COM Port Measurement = 12\\.50* \\([a-z]+\\)")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("Area Measurement = [0-9.]+ \\([a-z]+\\^2\\)"))) << lines[1];

  Image before, area;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "area.ppm", &area)) << output;
  // The outlined area (60-200 x 100-200 on the screen) is red throughout;
  // outside it the picture is as it was.
  int red = 0, total = 0;
  for (int y = 110; y <= 190; y += 5)
    for (int x = 70; x <= 190; x += 5) {
      ++total;
      red += area.At(x, y) == 0xFF0000u;
    }
  EXPECT_EQ(red, total) << output;
  EXPECT_EQ(area.At(240, 150), before.At(240, 150));
  int stripTop = qntest::kScreenHeight - 1;
  while (stripTop > qntest::kScreenHeight - 200 && area.At(qntest::kScreenWidth / 2, stripTop) != 0xFFFFFFu) --stripTop;
  int differs = 0;
  for (int yy = stripTop - 50; yy <= stripTop; ++yy)
    for (int x = 5; x < 900; ++x) differs += before.At(x, yy) != area.At(x, yy);
  EXPECT_GT(differs, 100) << "the status strip did not change";
}

}  // namespace
