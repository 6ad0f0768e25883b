// Hardware I/O on a temporary root folder with scripted boxes and dialogs,
// a main window and menus holding the commands of this subsystem, and
// socat pseudo-terminal pairs that stand for COM ports: the program's end
// through QN_COM<n>, the test reading the other.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <string>

#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "io/ids.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/process.h"
#include "platform/testdriver.h"
#include "root_folder.h"
#include "platform/window.h"

namespace app::test {

namespace fs = std::filesystem;

inline const std::string kHeader = "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\n";

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One COM port on a socat pair; Read() returns what the program sent.
// `direct`: a pseudo-terminal pair of our own instead, the program on its
// far end. Its two directions fill apart, so a test that never reads still
// gets every command through, where socat, once its write to an unread end
// blocks, stops relaying the other way too.
class PtyPort {
 public:
  PtyPort(const fs::path& folder, int port, bool direct = false) : port_(port) {
    if (direct) {
      OpenDirect();
      return;
    }
    const std::string a = (folder / ("com" + std::to_string(port) + "A")).string();
    const std::string b = (folder / ("com" + std::to_string(port) + "B")).string();
    auto socat = plat::Process::Start({"socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (!socat) return;
    socat_ = std::move(socat.value());
    // socat makes the pair within moments, or a minute on a loaded machine.
    const uint64_t deadline = plat::GetTickCount64() + 60000;
    while (!(plat::FileExists(a) && plat::FileExists(b)) && plat::GetTickCount64() < deadline) plat::Sleep(10);
    fd_ = ::open(b.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return;
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
    ::setenv(("QN_COM" + std::to_string(port)).c_str(), a.c_str(), 1);
  }
  ~PtyPort() {
    if (fd_ >= 0) ::close(fd_);
    if (socat_.started()) {
      socat_.Kill();
      socat_.Wait(5000);
    }
    ::unsetenv(("QN_COM" + std::to_string(port_)).c_str());
  }
  bool ok() const { return fd_ >= 0; }
  // What arrives until `done` holds for it or nothing more comes for 300 ms
  // (5 s at most).
  template <class Done>
  std::string ReadUntil(Done done) {
    std::string got;
    const uint64_t deadline = plat::GetTickCount64() + 5000;
    uint64_t quiet = plat::GetTickCount64() + 300;
    while (!done(got) && plat::GetTickCount64() < deadline && plat::GetTickCount64() < quiet) {
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        got.append(buffer, static_cast<size_t>(n));
        quiet = plat::GetTickCount64() + 300;
      } else {
        plat::Sleep(5);
      }
    }
    return got;
  }
  std::string Read() {
    return ReadUntil([](const std::string&) { return false; });
  }
  // Sends `text` to the program, as an instrument answering it would.
  bool Write(const std::string& text) {
    return text.empty() || ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

 private:
  void OpenDirect() {
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    const char* name = ::grantpt(fd) == 0 && ::unlockpt(fd) == 0 ? ::ptsname(fd) : nullptr;
    if (!name) {
      ::close(fd);
      return;
    }
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    ::setenv(("QN_COM" + std::to_string(port_)).c_str(), name, 1);
    fd_ = fd;
  }

  int port_;
  int fd_ = -1;
  plat::Process socat_;
};

// The main window serves the boxes of workers and of start-up.
inline plat::LResult IoTestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

class PortsAndWindowsTest : public RootFolderTest {
 protected:
  void SetUp() override {
    RootFolderTest::SetUp();
    if (HasFatalFailure()) return;
    plat::WindowClass cls;
    cls.name = "IoTestMain";
    cls.proc = &IoTestMainProc;
    plat::RegisterClass(cls);
    main = plat::CreateWindowEx(0, "IoTestMain", "main", plat::kWsOverlappedWindow | plat::kWsVisible, 0, 0, 800, 600,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    menu = plat::CreateMenu();
    for (unsigned id : {kCmdIllumination, kCmdTimer}) plat::AppendMenu(menu, 0, id, "item");
    App_SetMainMenus(menu, nullptr);
  }
  void TearDown() override {
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    if (plat::IsWindow(main)) plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    Session_SetRunState(kRunStopped);
    RootFolderTest::TearDown();
  }
  bool HasSocat() const { return ::access("/usr/bin/socat", X_OK) == 0; }
  bool MenuEnabled(unsigned id) { return (plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfGrayed) == 0; }
  bool MenuChecked(unsigned id) { return (plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfChecked) != 0; }

  plat::Window* main = nullptr;
  plat::Menu* menu = nullptr;
};

}  // namespace app::test
