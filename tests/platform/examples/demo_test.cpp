// The demo program on a virtual X server: a screenshot of the whole screen
// must show the blitted bitmap where the demo puts it, the demo's client
// colour around it and a menu bar above the client area, and the demo must
// quit by itself when asked to (by a file appearing).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/virtual_screen.h"

namespace {
namespace fs = std::filesystem;
using qntest::FindOnPath;
using qntest::Image;
using qntest::Luma;
using qntest::ReadPpm;
using qntest::RunWithDeadline;

// What the demo draws (platform/examples/demo.cpp).
constexpr int kQuadrant = 48;
constexpr int kBlitX = 16, kBlitY = 16;
constexpr std::uint32_t kClient = 0x204060;
constexpr std::uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF};

// Top-left corner of the bitmap: the first pure red pixel whose left and
// upper neighbours are not red.
bool FindPattern(const Image& img, int* px, int* py) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y) == kQuadrants[0] && img.At(x - 1, y) != kQuadrants[0] && img.At(x, y - 1) != kQuadrants[0]) {
        *px = x;
        *py = y;
        return true;
      }
  return false;
}

TEST(PlatformDemo, ShowsItsMenuBarAndBitmapOnAVirtualScreenAndQuitsByItself) {
  std::string import = FindOnPath("import");
  if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
  if (import.empty()) GTEST_SKIP() << "import is not installed (apt-get install imagemagick)";
  fs::path demo = fs::read_symlink("/proc/self/exe").parent_path() / "platform_demo";
  ASSERT_TRUE(fs::exists(demo)) << demo << " not built";

  fs::path dir = fs::temp_directory_path() / ("qn_demo_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{dir};
  fs::path shot = dir / "screen.ppm", ready = dir / "ready", quit = dir / "quit", log = dir / "log.txt";
  // Start the demo, wait until it has painted and the bitmap's four
  // quadrants show (its window opens at 40, 40), take the screenshot once
  // the screen has settled, then ask the demo to quit and wait for it.
  // Every wait has a deadline for a loaded machine.
  const char* script =
      "shot=\"$2\" ready=\"$3\" quit=\"$4\" deadline=$((120 * ${QN_E2E_DEADLINE_SCALE:-1}))\n"
      "await() { end=$(( $(date +%s) + deadline )); until \"$@\"; do\n"
      "  [ \"$(date +%s)\" -lt \"$end\" ] || { echo \"waited in vain for $*\" >&2; return 1; }; sleep 0.1; done; }\n"
      "quadrants() { import -window root -crop 480x320+40+40 -depth 8 txt:- 2>/dev/null > \"$shot.txt\" || return 1\n"
      "  for c in FF0000 00FF00 0000FF FF00FF; do [ \"$(grep -c \"#$c \" \"$shot.txt\")\" -ge 2304 ] || return 1; done; }\n"
      "settled() { import -window root -depth 8 \"ppm:$shot.next\" && cmp -s \"$shot.next\" \"$shot\" && return 0;"
      " mv \"$shot.next\" \"$shot\"; return 1; }\n"
      "\"$1\" --quit-when \"$quit\" --ready-file \"$ready\" & pid=$!\n"
      "await test -e \"$ready\" || exit 91\n"
      "await quadrants || exit 91\n"
      "import -window root -depth 8 \"ppm:$shot\" || exit 90\n"
      "await settled || exit 90\n"
      ": > \"$quit\"\n"
      "wait $pid\n";
  qntest::VirtualScreen server;
  ASSERT_TRUE(server.Start(1280, 1024, dir / "xvfb.log")) << "no virtual X server";
  int rc = RunWithDeadline({"/bin/sh", "-c", script, "sh", demo.string(), shot.string(), ready.string(), quit.string()},
                           log, 600000, {server.DisplayVariable()}, {"QT_QPA_PLATFORM=", "DISPLAY="});
  std::ifstream logIn(log);
  std::string output((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
  ASSERT_NE(rc, -1) << "the demo did not quit before the deadline; output:\n" << output;
  EXPECT_EQ(rc, 0) << output;
  EXPECT_TRUE(fs::exists(ready)) << "the demo never painted";
  Image img;
  ASSERT_TRUE(ReadPpm(shot, &img)) << "no screenshot; output:\n" << output;

  // The bitmap, pixel for pixel, and nothing of it beyond its size.
  int x0 = 0, y0 = 0;
  ASSERT_TRUE(FindPattern(img, &x0, &y0)) << "no bitmap on the screen";
  for (int q = 0; q < 4; ++q) {
    int bad = 0;
    for (int y = 0; y < kQuadrant; ++y)
      for (int x = 0; x < kQuadrant; ++x)
        bad += img.At(x0 + (q % 2) * kQuadrant + x, y0 + (q / 2) * kQuadrant + y) != kQuadrants[q];
    EXPECT_EQ(bad, 0) << "quadrant " << q;
  }
  EXPECT_EQ(img.At(x0 + 2 * kQuadrant, y0), kClient);
  EXPECT_EQ(img.At(x0, y0 + 2 * kQuadrant), kClient);

  // The client area starts exactly where the blit offset says; above it
  // (up to the screen's background) lies the menu bar.
  int clientLeft = x0 - kBlitX, clientTop = y0 - kBlitY;
  EXPECT_EQ(img.At(clientLeft, clientTop), kClient);
  EXPECT_NE(img.At(clientLeft - 1, clientTop), kClient);
  std::uint32_t screen = img.At(img.width - 1, img.height - 1);
  int top = clientTop;
  while (top > 0 && img.At(clientLeft + 2, top - 1) != screen) --top;
  int barHeight = clientTop - top;
  EXPECT_GE(barHeight, 14);
  EXPECT_LE(barHeight, 48);

  // One colour (the style's) fills most of the band, and the item texts
  // stand out from it at the left.
  std::map<std::uint32_t, int> counts;
  for (int y = top; y < clientTop; ++y)
    for (int x = clientLeft; x < clientLeft + 400; ++x) ++counts[img.At(x, y)];
  auto mode = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > mode->second) mode = it;
  EXPECT_GT(mode->second, barHeight * 400 * 6 / 10);
  EXPECT_NE(mode->first, kClient);
  EXPECT_NE(mode->first, screen);
  int text = 0;
  for (int y = top; y < clientTop; ++y)
    for (int x = clientLeft; x < clientLeft + 120; ++x)
      text += std::abs(Luma(img.At(x, y)) - Luma(mode->first)) > 80;
  EXPECT_GE(text, 20) << "no menu texts in the bar";
}

}  // namespace
