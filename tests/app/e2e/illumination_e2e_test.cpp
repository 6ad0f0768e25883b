// Computer-Controlled Illumination on a virtual X server: with one light
// source configured, Ctrl+U opens the window, 50 typed for light source 1
// shows "50.00" with the scroll bar's thumb at the middle, and the light
// receives 0.5. Left open with the Timer tool at exit, with carry-over on,
// both come back where they were at the next start. A copy of this test
// executable is the program; it logs the light-source writes in place of
// the analog outputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "io/ids.h"
#include "io/illumination.h"
#include "platform/numbers.h"
#include "support/dialog_points.h"
#include "support/carryover_on.h"
#include "support/program_on_screen.h"

// Runs before the constructor that becomes the program (e2e_test.cpp).
__attribute__((constructor(200))) static void LogLightSourceWritesWhenAsked() {
  const char* log = std::getenv("QN_E2E_ILLUMINATION_LOG");
  if (!log || !*log) return;
  const std::string path = log;
  app::CCI_SetChannelWriterForTest([path](plat::Window*, int channel, float value) {
    std::ofstream(path, std::ios::app) << plat::FormatC("%d %.3f\n", channel, static_cast<double>(value));
    return 1;
  });
}

namespace {
namespace fs = std::filesystem;
using qntest::Image;
using qntest::ReadPpm;

class Illumination : public qntest::ProgramOnScreen {};

TEST_F(Illumination, FiftyPercentIsShownAndWrittenAndTheWindowsComeBackAfterARestart) {
  MakeProgramFolder("/proc/self/exe");
  qntest::SwitchCarryoverOn(program_);
  std::ofstream(program_ / "qnZoZuza.cci", std::ios::binary)
      << "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n1\r\n0\r\n1\r\n0\r\n0\r\n";
  const fs::path log = out_ / "lights.log";
  const std::string edit = qntest::DialogPoint(app::kIlluminationWindowDialog, app::kCciPercentFirst, 0, 0, 10, 6);
  // The middle third of light source 1's scroll bar, "dx dy w h" from the
  // window's corner: its thumb moves there.
  const long units = plat::GetDialogBaseUnits();
  const int barWidth = 120 * static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units))) / 4;
  int barX = 0, barY = 0;
  std::sscanf(qntest::DialogPoint(app::kIlluminationWindowDialog, app::kCciScrollFirst, 0, 0, 0, 0).c_str(), "%d %d",
              &barX, &barY);
  const std::string thumb = std::to_string(barX + barWidth / 3) + " " + std::to_string(barY) + " " +
                            std::to_string(barWidth / 3) + " 8";
  auto results = Run(
      // corner WINDOW: "x,y" of its top-left corner.
      "corner() { position \"$1\" | tr ' ' ,; }\n"
      "both_at() { [ \"$(corner \"$w\") $(corner \"$t\")\" = \"$1\" ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+u\n"
      "w=$(find_window '^Computer-Controlled Illumination$') || { note window none; kill $pid; exit 90; }\n"
      "note window open\n"
      "note where \"$(corner \"$w\")\"\n"
      "shot before\n"
      "xdotool mousemove --window \"$w\" " + edit + " click 1; focus \"$w\"\n"
      "xdotool key ctrl+a type --delay 50 50; xdotool key Tab\n"
      "xdotool mousemove 5 1000\n"
      "thumb() { wait_change before $(($1 + $3)) $(($2 + $4)) $5 $6; }\n"
      "wait_text '0 0.500' '" + log.string() + "'; thumb $(position \"$w\") " + thumb + "; shot after\n"
      // Tools > Timer..., its sixth item.
      "open_menu 421 8; xdotool mousemove 450 149 click 1\n"
      "t=$(find_window '^Timer$') || { note timer none; kill $pid; exit 90; }\n"
      "xdotool windowmove --sync \"$w\" 700 150; xdotool windowmove --sync \"$t\" 150 600\n"
      "before=\"$(corner \"$w\") $(corner \"$t\")\"; note before \"$before\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // Both windows come back where they were.
      "if w=$(find_window '^Computer-Controlled Illumination$') && t=$(find_window '^Timer$'); then\n"
      "  await \"$event_wait\" 'both windows back where they were' both_at \"$before\"\n"
      "  note after \"$(corner \"$w\") $(corner \"$t\")\"\n"
      "else note after none; fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_ILLUMINATION_LOG=" + log.string()});
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "before"), "700,150 150,600") << output;
  EXPECT_EQ(One(results, "after"), One(results, "before")) << output;

  // The write of the change, and the lights switched off at shut-down.
  const std::string written = qntest::ReadAll(log);
  EXPECT_NE(written.find("0 0.500\n"), std::string::npos) << written;
  EXPECT_TRUE(written.size() >= 8 && written.substr(written.size() - 8) == "0 0.000\n") << written;

  // On screen: light source 1's scroll bar changed where its thumb moved to.
  int wx = 0, wy = 0;
  ASSERT_EQ(std::sscanf(One(results, "where").c_str(), "%d,%d", &wx, &wy), 2) << output;
  Image before, after;
  ASSERT_TRUE(ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(ReadPpm(out_ / "after.ppm", &after)) << output;
  int bx = 0, by = 0;
  ASSERT_EQ(std::sscanf(qntest::DialogPoint(app::kIlluminationWindowDialog, app::kCciScrollFirst, wx, wy, 0, 0).c_str(),
                        "%d %d", &bx, &by),
            2);
  int changed = 0;
  for (int y = by; y < by + 8; ++y)
    for (int x = bx + barWidth / 3; x < bx + 2 * barWidth / 3; ++x) changed += before.At(x, y) != after.At(x, y);
  EXPECT_GT(changed, 20) << "the thumb of light source 1 did not move to the middle";
}

}  // namespace
