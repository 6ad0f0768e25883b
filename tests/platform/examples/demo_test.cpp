// The demo program on a virtual X server: a screenshot of the whole screen
// must show the blitted bitmap where the demo puts it, the demo's client
// colour around it and a menu bar above the client area, and the demo must
// quit by itself when asked to.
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

extern char** environ;

namespace {
namespace fs = std::filesystem;

// What the demo draws (platform/examples/demo.cpp).
constexpr int kQuadrant = 48;
constexpr int kBlitX = 16, kBlitY = 16;
constexpr std::uint32_t kClient = 0x204060;
constexpr std::uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF};

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Runs argv in a process group of its own, output to log; kills the whole
// group when the deadline passes. Returns the exit status, -1 on timeout.
int RunWithDeadline(const std::vector<std::string>& args, const fs::path& log, int ms) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  // The tests run with Qt's offscreen platform; the demo must show on the
  // virtual X server instead.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(*e);
  env.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    const std::uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
};

// Binary PPM (P6, maxval 255), as import writes it.
bool ReadPpm(const fs::path& path, Image* img) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> img->width >> img->height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || img->width <= 0 || img->height <= 0) return false;
  in.get();
  img->rgb.resize(3 * static_cast<size_t>(img->width) * img->height);
  in.read(reinterpret_cast<char*>(img->rgb.data()), static_cast<std::streamsize>(img->rgb.size()));
  return static_cast<size_t>(in.gcount()) == img->rgb.size();
}

int Luma(std::uint32_t c) { return (299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF)) / 1000; }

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
  std::string xvfb = FindOnPath("xvfb-run");
  std::string import = FindOnPath("import");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb xauth)";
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
  fs::path shot = dir / "screen.ppm", ready = dir / "ready", log = dir / "log.txt";
  // Start the demo, wait (bounded) until it has painted, grab the screen,
  // then wait for the demo to quit on its own timer.
  const char* script =
      "\"$1\" --quit-after 8000 --ready-file \"$3\" & pid=$!\n"
      "i=0; while [ ! -e \"$3\" ] && [ $i -lt 60 ]; do sleep 0.1; i=$((i+1)); done\n"
      "sleep 0.5\n"
      "import -window root -depth 8 \"ppm:$2\" || exit 90\n"
      "wait $pid\n";
  int rc = RunWithDeadline({xvfb, "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "-c", script, "sh",
                            demo.string(), shot.string(), ready.string()},
                           log, 60000);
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
