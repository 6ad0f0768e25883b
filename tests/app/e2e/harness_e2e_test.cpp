// The harness itself: when ctest kills an end-to-end test at its time
// limit (SIGKILL to the test process, no destructor runs), the virtual X
// server, the script's process group with what it started, and a peer the
// test started end with it. The test runs itself as that child: a virtual
// screen, a peer process and a script that starts a program in the
// background, all left waiting; then it kills the child as ctest does.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "support/end_with_test.h"
#include "support/virtual_screen.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "QN_HARNESS_CHILD";

// Ended, or a zombie nobody reaps: either way no longer running.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return text.empty() || close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

// Until done(), or 60 s: the deadline only says when something that never
// comes is reported.
template <class Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path.string() + ".tmp") << text;
  fs::rename(path.string() + ".tmp", path);
}

// The killed test: everything it starts is left waiting, as a test whose
// program hangs would leave it.
void RunAsTheKilledTest(const fs::path& folder) {
  qntest::VirtualScreen screen;
  ASSERT_TRUE(screen.Start(320, 240, folder / "xvfb.log"));
  const pid_t server = screen.pid();
  auto peer = plat::Process::Start({"/bin/sleep", "600"});
  ASSERT_TRUE(peer);
  qntest::EndProcessWithTest(peer.value().pid());
  Write(folder / "others", std::to_string(server) + " " + std::to_string(peer.value().pid()) + "\n");
  qntest::RunWithDeadline({"/bin/sh", "-c",
                           "sleep 600 & echo $! > \"$1/background\"; echo $$ > \"$1/script\"; : > \"$1/ready\"; wait",
                           "sh", folder.string()},
                          folder / "script.log", 600000, {screen.DisplayVariable()});
}

long ReadNumber(const fs::path& path) {
  long n = 0;
  std::ifstream(path) >> n;
  return n;
}

TEST(HarnessOnScreen, WhatAKilledTestStartedEndsWithIt) {
  if (const char* child = std::getenv(kChildVariable)) {
    RunAsTheKilledTest(child);
    return;
  }
  if (qntest::FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
  const fs::path folder = fs::temp_directory_path() / ("qn_harness_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  ::setenv(kChildVariable, folder.c_str(), 1);
  auto child = plat::Process::Start(
      {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=HarnessOnScreen.WhatAKilledTestStartedEndsWithIt"});
  ::unsetenv(kChildVariable);
  ASSERT_TRUE(child);
  const bool ready = WaitUntil([&] { return fs::exists(folder / "ready") || child.value().Wait(0).ok(); });
  ASSERT_TRUE(ready && fs::exists(folder / "ready")) << "the child test did not get its programs running";

  std::vector<pid_t> started;
  {
    std::ifstream others(folder / "others");
    for (long pid; others >> pid;) started.push_back(static_cast<pid_t>(pid));
  }
  started.push_back(static_cast<pid_t>(ReadNumber(folder / "script")));
  started.push_back(static_cast<pid_t>(ReadNumber(folder / "background")));
  ASSERT_EQ(started.size(), 4u);
  for (pid_t pid : started) ASSERT_FALSE(Ended(pid)) << pid << " is not running to begin with";

  // As ctest ends a test at its limit.
  ASSERT_TRUE(child.value().Kill());
  ASSERT_TRUE(child.value().Wait(60000));
  const char* names[] = {"the virtual X server", "the peer", "the script", "the script's background program"};
  for (size_t i = 0; i < started.size(); ++i) {
    const pid_t pid = started[i];
    EXPECT_TRUE(WaitUntil([pid] { return Ended(pid); })) << names[i] << " (" << pid << ") outlived the killed test";
    if (!Ended(pid)) ::kill(pid, SIGKILL);  // not left behind by this test either
  }
  fs::remove_all(folder);
}

}  // namespace
