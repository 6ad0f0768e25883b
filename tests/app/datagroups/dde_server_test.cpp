// The program's DDE server on its socket: "Measure" answered from the
// measurement window (Cancel, Send, a measurement filling the edit, a
// client gone, shut-down while it waits), "QuickSave", an unknown topic,
// request lines too long or too slow, and clients that say nothing.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <future>
#include <vector>

#include "common/uitext.h"
#include "datagroups/dde_server.h"
#include "datagroups/ids.h"
#include "fixture.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "settings/general_preferences.h"
#include "statusbox/statusbox.h"
#include "toolwindows/extended_quick_save.h"

namespace app::test {
namespace {

namespace t = plat::test;

constexpr const char* kCaption = "Quarnel ZoZuza DDE Server";

int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until the server closes (or 60 s pass).
std::string ReadToEnd(int fd) {
  std::string reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[512];
    ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return reply;
}

// A client on its own thread: sends `request`, returns what came back.
std::future<std::string> Ask(const std::string& path, const std::string& request) {
  return std::async(std::launch::async, [path, request] {
    int fd = ConnectTo(path);
    if (fd < 0) return std::string("no connection");
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return ReadToEnd(fd);
  });
}

// The GUI thread keeps serving while the client waits.
std::string Await(std::future<std::string>& reply) {
  t::WaitFor([&] { return reply.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
             t::kMinimumWaitMs, "the DDE reply");
  return reply.get();
}

class DdeServerTest : public DataGroupsTest {
 protected:
  void SetUp() override {
    DataGroupsTest::SetUp();
    socketPath = (root / "dde.sock").string();
    ::setenv("QN_DDE_SERVER", socketPath.c_str(), 1);
    DdeServer_Start();
  }
  void TearDown() override {
    DdeServer_Stop();
    ::unsetenv("QN_DDE_SERVER");
    DataGroupsTest::TearDown();
  }
  // The window once it is shown and waiting.
  plat::Window* WaitForMeasurementWindow() {
    t::WaitFor([] { return DDEServer_IsWaitingForMeasurement() == 1; }, t::kMinimumWaitMs, "the measurement window");
    plat::Window* w = DDEServer_GetMeasurementWindow();
    if (w) { EXPECT_EQ(t::FindWindow(nullptr, kCaption), w); }
    return w;
  }

  std::string socketPath;
};

TEST_F(DdeServerTest, TheSocketIsTheUsersAlone) {
  struct stat st {};
  ASSERT_EQ(::stat(socketPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DdeServerTest, MeasureIsAnsweredByCancelSendOrTheMeasurement) {
  {
    auto reply = Ask(socketPath, "Measure\tDiameter\n");
    plat::Window* w = WaitForMeasurementWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(t::Text(t::Control(w, kDdeMeasurementLabel)), "Measurement item: Diameter");
    EXPECT_EQ(DDEServer_IsWaitingForMeasurement(), 1);
    t::Click(t::Control(w, plat::kIdCancel));
    EXPECT_EQ(Await(reply), "- - -\r\n");
  }
  {
    auto reply = Ask(socketPath, "Measure\tDiameter\r\n");
    plat::Window* w = WaitForMeasurementWindow();
    ASSERT_NE(w, nullptr);
    t::Type(t::Control(w, kDdeMeasurementText), "12.5");
    t::Click(t::Control(w, plat::kIdOk));
    EXPECT_EQ(Await(reply), "12.5\r\n");
  }
  {
    // Measurement mode completes a measurement while the window waits.
    auto reply = Ask(socketPath, "Measure\tWidth\n");
    plat::Window* w = WaitForMeasurementWindow();
    ASSERT_NE(w, nullptr);
    DDEServer_SetMeasurementItemText(u"3.142");
    EXPECT_EQ(t::Text(t::Control(w, kDdeMeasurementText)), "3.142");
    EXPECT_EQ(DDEServer_GetMeasurementReply(), "3.142");
    t::Click(t::Control(w, plat::kIdOk));
    EXPECT_EQ(Await(reply), "3.142\r\n");
  }
  EXPECT_EQ(DDEServer_IsWaitingForMeasurement(), 0);
  t::WaitFor([] { return DDEServer_GetMeasurementWindow() == nullptr; }, t::kMinimumWaitMs, "the window closed");
}

TEST_F(DdeServerTest, LongTextsAreCut) {
  const std::string item(300, 'i');
  auto reply = Ask(socketPath, "Measure\t" + item + "\n");
  plat::Window* w = WaitForMeasurementWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(DDEServer_GetMeasurementItemName(), std::string(254, 'i'));
  t::Type(t::Control(w, kDdeMeasurementText), std::string(300, 'x'));
  t::Click(t::Control(w, plat::kIdOk));
  EXPECT_EQ(Await(reply), std::string(254, 'x') + "\r\n");
}

TEST_F(DdeServerTest, AClientGoneBeforeSendStillClosesTheWindow) {
  int fd = ConnectTo(socketPath);
  ASSERT_GE(fd, 0);
  ::send(fd, "Measure\tGap\n", 12, MSG_NOSIGNAL);
  plat::Window* w = WaitForMeasurementWindow();
  ASSERT_NE(w, nullptr);
  ::close(fd);
  t::Click(t::Control(w, plat::kIdOk));
  t::WaitFor([] { return DDEServer_GetMeasurementWindow() == nullptr; }, t::kMinimumWaitMs, "the window closed");
  // The server goes on.
  auto reply = Ask(socketPath, "Nothing\there\n");
  EXPECT_EQ(Await(reply), "");
}

TEST_F(DdeServerTest, ShutDownAnswersAWaitingWindowAsCancel) {
  auto reply = Ask(socketPath, "Measure\tDiameter\n");
  ASSERT_NE(WaitForMeasurementWindow(), nullptr);
  DdeServer_Stop();
  EXPECT_EQ(Await(reply), "- - -\r\n");
  EXPECT_EQ(DDEServer_GetMeasurementWindow(), nullptr);
  EXPECT_EQ(ConnectTo(socketPath), -1) << "no longer listening";
  DdeServer_Start();  // serves again after a start
  auto again = Ask(socketPath, "Other\t\n");
  EXPECT_EQ(Await(again), "");
}

// A process that ends without the shut-down (the desktop session ending)
// still ends: at exit the server's loop is told to stop before it is joined.
TEST_F(DdeServerTest, AProcessEndingWithoutTheShutDownEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

TEST_F(DdeServerTest, UnknownTopicsAndBadRequestLinesGetNothing) {
  struct Case {
    const char* name;
    std::string request;
  };
  const Case cases[] = {
      {"unknown topic", "Label\tWidth\n"},
      {"no tab", "Statistics\n"},
      {"5000 bytes without a line end", std::string(5000, 'M')},
      {"a line end after 1024 bytes", "Measure\t" + std::string(1100, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    auto reply = Ask(socketPath, c.request);
    EXPECT_EQ(Await(reply), "") << c.name;
  }
  // A client that never ends its line is given up after 2 s, and the server
  // goes on.
  int slow = ConnectTo(socketPath);
  ASSERT_GE(slow, 0);
  ::send(slow, "Meas", 4, MSG_NOSIGNAL);
  EXPECT_EQ(ReadToEnd(slow), "");
  auto reply = Ask(socketPath, "Measure\tAfter\n");
  plat::Window* w = WaitForMeasurementWindow();
  ASSERT_NE(w, nullptr);
  t::Click(t::Control(w, plat::kIdCancel));
  EXPECT_EQ(Await(reply), "- - -\r\n");
}

// Clients that connect and send nothing (or never finish their line) each
// have their own 2 s: a real request among fifty of them is answered at
// once, and each of them is given up after its own limit, not after the
// others'.
TEST_F(DdeServerTest, SilentClientsDelayNoOtherRequest) {
  constexpr int kSilent = 50;
  std::vector<int> silent;
  for (int i = 0; i < kSilent; ++i) {
    // Non-blocking, so a server that takes no more connections fails the
    // connect instead of stopping this test.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      ADD_FAILURE() << "silent client " << i << " could not connect";
      ::close(fd);
      continue;
    }
    if (i % 2) ::send(fd, "Meas", 4, MSG_NOSIGNAL);  // half of them begin a line
    silent.push_back(fd);
  }
  const auto asked = std::chrono::steady_clock::now();
  auto reply = Ask(socketPath, "Unknown\tItem\n");
  EXPECT_EQ(Await(reply), "");
  // Served one after another, the silent clients would hold it 2 s each.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5)) << "the request waited for the silent clients";

  // Each silent client is closed after its own 2 s: all of them well within
  // what one after another would take (100 s).
  const auto first = std::chrono::steady_clock::now();
  for (int fd : silent) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    EXPECT_EQ(ReadToEnd(fd), "");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - first, std::chrono::seconds(20));

  // The server goes on.
  auto after = Ask(socketPath, "Measure\tAfter\n");
  plat::Window* w = WaitForMeasurementWindow();
  ASSERT_NE(w, nullptr);
  t::Click(t::Control(w, plat::kIdCancel));
  EXPECT_EQ(Await(after), "- - -\r\n");
}

TEST(DdeRequestLine, SplitsTopicAndItem) {
  struct Case {
    std::string received;
    DdeRequestRead want;
    std::string topic, item;
  };
  const Case cases[] = {
      {"Measure\tWidth\n", DdeRequestRead::kComplete, "Measure", "Width"},
      {"Measure\tWidth\r\n", DdeRequestRead::kComplete, "Measure", "Width"},
      {"QuickSave\n", DdeRequestRead::kComplete, "QuickSave", ""},
      {"Measure\ta\tb\nrest", DdeRequestRead::kComplete, "Measure", "a\tb"},
      {"Measure\tWid", DdeRequestRead::kIncomplete, "", ""},
      {std::string(1023, 'x') + "\n", DdeRequestRead::kComplete, std::string(1023, 'x'), ""},
      {std::string(1024, 'x'), DdeRequestRead::kTooLong, "", ""},
  };
  for (const Case& c : cases) {
    std::string topic, item;
    EXPECT_EQ(DdeServer_ParseRequestLine(c.received, &topic, &item), c.want) << c.received.substr(0, 20);
    if (c.want != DdeRequestRead::kComplete) continue;
    EXPECT_EQ(topic, c.topic);
    EXPECT_EQ(item, c.item);
  }
}

class DdeQuickSaveTest : public DdeServerTest {
 protected:
  void SetUp() override {
    DdeServerTest::SetUp();
    UiText_LoadDefaults();
    images = App_Folders().images;
    fs::create_directories(images);
    StatusBox_Initialize();
    GeneralPreferences_Set(DrawingDefaults{});
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(16, 8, &st);
    App_ReplaceCurrentImage(image);
  }
  void TearDown() override {
    DdeServerTest::TearDown();
    App_ReplaceCurrentImage(nullptr);
    StatusBox_Shutdown();
  }
  fs::path images;
};

TEST_F(DdeQuickSaveTest, QuickSaveRepliesThePathItWrote) {
  std::ofstream(images / "Untitled-1.BMP") << "taken";
  auto reply = Ask(socketPath, "QuickSave\t\n");
  EXPECT_EQ(Await(reply), (images / "Untitled-2.BMP").string());
  EXPECT_TRUE(fs::exists(images / "Untitled-2.BMP"));

  // One whose write fails replies nothing (the error box shows on the way).
  fs::remove_all(images);
  t::Answer("messagebox", plat::kIdOk);
  auto failed = Ask(socketPath, "QuickSave\t\n");
  EXPECT_EQ(Await(failed), "");
}

}  // namespace
}  // namespace app::test
