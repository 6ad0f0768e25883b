// The serial-port helpers over a pair of pseudo-terminals made by socat:
// COM3 is one end, the test plays the device on the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "nxr/nxr_test_support.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "platform/threads.h"

namespace {

// Uses no fixture, so it needs neither socat nor a working port, and initializes the library
// itself if no earlier test has.
TEST(CommPortArguments, RefusedBeforeAnyDeviceIsOpened) {
  if (!NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Initialize(), 0);
  }
  ::setenv("QN_COM1", "/nonexistent/tty", 1);
  CommPortHandle handle = nullptr;
  struct Case { int port, parity, stop, status; };
  // Ports 0, 10 and -1 fail on the port number, parities 3 and -1 on the parity, and 3 on the stop
  // bits. The last case has valid arguments and gets as far as the missing device, hence 2204.
  for (Case c : {Case{0, 2, 0, 2201}, Case{10, 2, 0, 2201}, Case{-1, 2, 0, 2201}, Case{1, 3, 0, 2202},
                 Case{1, -1, 0, 2202}, Case{1, 2, 3, 2203}, Case{1, 2, 0, 2204}}) {
    EXPECT_EQ(NXR_InitializeCommPort(c.port, 9600, c.parity, 8, c.stop, &handle), c.status)
        << c.port << " " << c.parity << " " << c.stop;
  }
  ::unsetenv("QN_COM1");
  char buffer[4];
  EXPECT_EQ(NXR_SendStringToCommPort(nullptr, "x", buffer, 4, 0), 2200);
  EXPECT_EQ(NXR_ReadStringFromCommPort(nullptr, buffer, 4), 2200);
  EXPECT_EQ(NXR_UnInitializeCommPort(nullptr), 2200);
}

// Each test gets its own socat process, library handle and device end. The members are set up in
// the order socat, handle, device, and a failed assertion in SetUp leaves the later ones unset,
// which TearDown allows for.
class CommPort : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    // The process number in the name keeps test processes running at the same time out of each
    // other's links.
    folder_ = std::filesystem::temp_directory_path() / ("nxr_comm_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    a_ = (folder_ / "ttyA").string();
    b_ = (folder_ / "ttyB").string();
    auto socat = plat::Process::Start({"socat", "-d", "-d", "pty,raw,echo=0,link=" + a_,
                                       "pty,raw,echo=0,link=" + b_});
    ASSERT_TRUE(socat.ok()) << socat.error();
    socat_ = std::move(socat.value());
    // Start returns before socat has made its links, so the loop polls for both, giving up after
    // five seconds.
    const uint64_t deadline = plat::GetTickCount64() + 5000;
    while (!(plat::FileExists(a_) && plat::FileExists(b_))) {
      ASSERT_LT(plat::GetTickCount64(), deadline) << "socat made no pseudo-terminals";
      plat::Sleep(10);
    }
    ::setenv("QN_COM3", a_.c_str(), 1);
    // QN_COM3 must name the link before this call, as it is what leads port 3 to socat's end.
    ASSERT_EQ(NXR_InitializeCommPort(3, 9600, 2, 8, 0, &handle_), 0);
    ASSERT_NE(handle_, nullptr);
    ASSERT_TRUE(device_.Open(b_, "9600,n,8,1"));
    device_.SetTimeouts(2000, 2000);
  }
  void TearDown() override {
    // The handle is null if SetUp stopped early, and then there is nothing to close.
    if (handle_) {
      EXPECT_EQ(NXR_UnInitializeCommPort(handle_), 0);
    }
    device_.Close();
    ::unsetenv("QN_COM3");
    // socat goes after both ends are closed, and is waited for so that no process outlives the
    // test.
    if (socat_.started()) {
      socat_.Kill();
      EXPECT_TRUE(socat_.Wait(5000).ok());
    }
    std::filesystem::remove_all(folder_);
  }

  // What the device received, exactly n bytes or what came within its time-out.
  std::string DeviceReads(size_t n) {
    std::string got(n, '\0');
    auto r = device_.Read(got.data(), n);
    // Cut to what really came, so a failed or timed-out read shows as a short or empty string.
    got.resize(r.ok() ? r.value() : 0);
    return got;
  }

  std::filesystem::path folder_;
  std::string a_, b_;
  plat::Process socat_;
  plat::SerialPort device_;
  CommPortHandle handle_ = nullptr;
};

TEST_F(CommPort, CommandAndReplyWithinTheWait) {
  ASSERT_TRUE(device_.Write("stale bytes from before").ok());
  // Gives the stale bytes time to pass through socat, so that they are already waiting when the
  // command is sent.
  plat::Sleep(100);
  // The device answers as soon as it sees the whole command.
  std::string command;
  char reply[16];
  // Filled with x, so the terminator found after the reply must have been written by the call.
  std::memset(reply, 'x', sizeof reply);
  plat::Thread answer;
  // The send below waits for its reply, so the device has to answer from another thread.
  ASSERT_TRUE(answer.Start([&] {
    command = DeviceReads(3);
    device_.Write("OK\r");
  }));
  ASSERT_EQ(NXR_SendStringToCommPort(handle_, "M1\r", reply, sizeof reply, 500), 0);
  // Joined before command is read, since the other thread writes it.
  ASSERT_TRUE(answer.Join(5000));
  EXPECT_EQ(command, "M1\r");
  EXPECT_STREQ(reply, "OK\r") << "stale bytes discarded, shorter reply terminated";
}

TEST_F(CommPort, ReplyOfExactlyTheReplySizeIsNotTerminated) {
  char reply[5];
  plat::Thread answer;
  ASSERT_TRUE(answer.Start([&] {
    DeviceReads(2);
    // Seven bytes for a buffer of five: the reply takes ABCDE and leaves FG behind.
    device_.Write("ABCDEFG");
  }));
  ASSERT_EQ(NXR_SendStringToCommPort(handle_, "Q\r", reply, sizeof reply, 500), 0);
  ASSERT_TRUE(answer.Join(5000));
  EXPECT_EQ(std::string(reply, 5), "ABCDE");

  // The rest stays for a read, which neither clears nor terminates.
  char rest[4] = {'z', 'z', 'z', 'z'};
  // The two z after FG show that a read writes no terminator.
  ASSERT_EQ(NXR_ReadStringFromCommPort(handle_, rest, 2), 0);
  EXPECT_EQ(std::string(rest, 4), "FGzz");
  EXPECT_EQ(NXR_ReadStringFromCommPort(handle_, rest, 4), 0) << "nothing waiting: returns at once";
}

TEST_F(CommPort, PortIsHeldUntilClosed) {
  CommPortHandle second = nullptr;
  EXPECT_EQ(NXR_InitializeCommPort(3, 9600, 2, 8, 0, &second), 2204);
  ASSERT_EQ(NXR_UnInitializeCommPort(handle_), 0);
  // Cleared so that TearDown does not close the same handle again if the next open fails.
  handle_ = nullptr;
  ASSERT_EQ(NXR_InitializeCommPort(3, 19200, 2, 8, 2, &second), 0);
  // Handed to the fixture, which closes it in TearDown.
  handle_ = second;
}

}  // namespace
