// The joystick simulator as a device reader sees it: the initial-state
// burst, then only what each script step changed (a step after a trigger
// file once it exists), end of file once the script closes the device, and a
// bad script line refused before anything is opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;
// An int, because poll() takes its timeout as one; the same limit bounds the wait for the fifo and
// the waits for the process.
constexpr int kDeadlineMs = 60000;

class JoystickSim : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running side by side, and the tests
    // within one, out of each other's folders.
    folder = fs::temp_directory_path() / ("qn_joystick_sim_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    fifo = (folder / "js0").string();
    ::setenv("QN_JOY1", fifo.c_str(), 1);
  }
  void TearDown() override {
    // Also runs when a test stopped early: fd is still -1 if Open never got that far, and sim was
    // never started in the test that calls Run directly. Wait follows Kill so that the process is
    // gone before its folder is removed.
    if (fd >= 0) ::close(fd);
    if (sim.started()) {
      sim.Kill();
      sim.Wait(kDeadlineMs);
    }
    ::unsetenv("QN_JOY1");
    fs::remove_all(folder);
  }
  // Writes the script and starts the simulator on it without waiting. QN_JOY1 must already be set,
  // as SetUp does, since the child takes its device path from the environment.
  plat::Result<plat::Process> Run(const std::string& script) {
    const fs::path path = folder / "script";
    std::ofstream(path) << script;
    return plat::Process::Start({plat::JoinPath(plat::ProgramFolder(), "joystick_sim"), path.string()});
  }
  void Open(const std::string& script) {
    auto started = Run(script);
    ASSERT_TRUE(started);
    sim = std::move(*started);
    // The path has to exist first: opening it without O_CREAT would fail at once instead of
    // waiting for the simulator.
    for (int waited = 0; !fs::exists(fifo) && waited < kDeadlineMs; waited += 10) ::usleep(10000);
    fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // the simulator waits for this
    ASSERT_GE(fd, 0);
  }
  // The next event; false at end of file or the deadline.
  bool Next(js_event* e) {
    pollfd p{fd, POLLIN, 0};
    // poll() also returns above 0 when the writer has hung up; the read then yields 0 bytes, which
    // is how end of file becomes false.
    if (::poll(&p, 1, kDeadlineMs) <= 0) return false;
    return ::read(fd, e, sizeof *e) == static_cast<ssize_t>(sizeof *e);
  }

  fs::path folder;
  std::string fifo;
  plat::Process sim;
  int fd = -1;
};

TEST_F(JoystickSim, SendsTheInitialBurstThenOnlyWhatEachStepChanged) {
  Open("# X to its plus extreme, button 2, then back\n"
       "0 65535 32767 32767 0\n"
       "wait " + (folder / "go").string() + "\n"
       "0 32767 32767 32767 2\n"
       "close\n");
  std::vector<std::pair<int, int>> init;
  js_event e;
  // Three axes and four buttons make seven events, all at rest with value 0.
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(Next(&e));
    EXPECT_TRUE(e.type & JS_EVENT_INIT);
    EXPECT_EQ(e.value, 0);
    init.push_back({e.type & ~JS_EVENT_INIT, e.number});
  }
  EXPECT_EQ(init, (std::vector<std::pair<int, int>>{{JS_EVENT_AXIS, 0}, {JS_EVENT_AXIS, 1}, {JS_EVENT_AXIS, 2},
                                                     {JS_EVENT_BUTTON, 0}, {JS_EVENT_BUTTON, 1},
                                                     {JS_EVENT_BUTTON, 2}, {JS_EVENT_BUTTON, 3}}));
  ASSERT_TRUE(Next(&e));
  EXPECT_EQ(e.type, JS_EVENT_AXIS);
  EXPECT_EQ(e.number, 0);
  // The script's 65535 arrives as 32767, and its centre 32767 as 0. The other two axes stayed at
  // centre, so they send nothing.
  EXPECT_EQ(e.value, 32767);

  // Made only after the first step's event was read, so the second step cannot have run before
  // this point.
  std::ofstream(folder / "go") << "";
  ASSERT_TRUE(Next(&e));
  EXPECT_EQ(e.type, JS_EVENT_AXIS);
  EXPECT_EQ(e.value, 0);
  ASSERT_TRUE(Next(&e));
  EXPECT_EQ(e.type, JS_EVENT_BUTTON);
  // Event numbers count from 0, so the script's button 2 arrives as number 1.
  EXPECT_EQ(e.number, 1);
  EXPECT_EQ(e.value, 1);
  EXPECT_FALSE(Next(&e)) << "closed: end of file";
  // Next is false at its deadline too; a clean exit here shows that the script really ended.
  auto status = sim.Wait(kDeadlineMs);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
}

TEST_F(JoystickSim, ABadScriptLineIsRefusedBeforeTheDeviceIsMade) {
  // In turn: a position above 65535, a negative first field, too few fields, a wait without its
  // file, and an unknown word.
  for (const char* line : {"10 70000 0 0 0\n", "-5 0 0 0 0\n", "5 1 2\n", "wait\n", "jump 3\n"}) {
    auto started = Run(line);
    ASSERT_TRUE(started);
    auto status = started->Wait(kDeadlineMs);
    ASSERT_TRUE(status) << line;
    EXPECT_EQ(status->code, 2) << line;
    EXPECT_FALSE(fs::exists(fifo)) << line;
  }
}

}  // namespace
