// A simulated serial device for tests: socat makes a pseudo-terminal pair,
// a simulator from the program folder holds one end and records every byte
// it receives, and QN_COM<n> points the port at the other end. Every start
// waits with a deadline; both programs are ended by their own handles.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "support/end_with_test.h"

namespace qntest {

class SerialPeer {
 public:
  SerialPeer(const SerialPeer&) = delete;
  SerialPeer& operator=(const SerialPeer&) = delete;

  // Every byte the simulator has received so far.
  std::string Transcript() const {
    std::ifstream in(transcript_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The file the simulator records into (for scripts that watch it).
  const std::string& TranscriptPath() const { return transcript_; }
  // What arrived after a mark taken with Transcript().size().
  std::string TranscriptSince(size_t mark) const {
    const std::string all = Transcript();
    return mark < all.size() ? all.substr(mark) : std::string();
  }
  // Waits until the transcript holds `bytes` bytes (or the deadline passes).
  std::string WaitForTranscript(size_t bytes) const {
    WaitUntil([&] { return Transcript().size() >= bytes; });
    return Transcript();
  }

  // What arrived after the mark once it ends in `tail` (or the deadline
  // passes): a device that goes on without a late reply returns before the
  // simulator has read its last command.
  std::string WaitForTranscriptEnding(size_t mark, const std::string& tail) const {
    WaitUntil([&] { return TranscriptSince(mark).ends_with(tail); });
    return TranscriptSince(mark);
  }

  void Stop() {
    End(sim_);
    End(socat_);
    if (port_) ::unsetenv(("QN_COM" + std::to_string(port_)).c_str());
    port_ = 0;
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    folder_.clear();
  }

 protected:
  SerialPeer() = default;
  ~SerialPeer() { Stop(); }

  // Starts socat and `simulator` (a program next to the tests) on the far
  // end with `options`; points COM<port> at the near end. An empty text on
  // success, else what failed. The simulator is given the far end after
  // `deviceOption`.
  std::string StartPair(int port, const std::string& simulator, const std::vector<std::string>& options,
                        const std::string& deviceOption = "--device") {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("qn_" + simulator + "_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    const std::string a = (folder_ / "ttyA").string(), b = (folder_ / "ttyB").string();
    auto socat = plat::Process::Start({"socat", "-d", "-d", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (!socat) return "socat: " + socat.error();
    socat_ = std::move(socat.value());
    EndProcessWithTest(socat_.pid());
    if (!WaitUntil([&] { return plat::FileExists(a) && plat::FileExists(b); })) return "socat made no pseudo-terminals";
    transcript_ = (folder_ / "transcript.bin").string();
    std::vector<std::string> argv = {plat::JoinPath(plat::ProgramFolder(), simulator), deviceOption, b,
                                     "--transcript", transcript_};
    argv.insert(argv.end(), options.begin(), options.end());
    auto sim = plat::Process::Start(argv);
    if (!sim) return simulator + ": " + sim.error();
    sim_ = std::move(sim.value());
    EndProcessWithTest(sim_.pid());
    if (!WaitUntil([&] { return plat::FileExists(transcript_); })) return "the simulator did not start";
    port_ = port;
    ::setenv(("QN_COM" + std::to_string(port)).c_str(), a.c_str(), 1);
    return {};
  }

  void EndSimulator() { End(sim_); }
  void EndLink() { End(socat_); }

  template <class Done>
  static bool WaitUntil(Done done) {
    const uint64_t deadline = plat::GetTickCount64() + 5000;
    while (!done()) {
      if (plat::GetTickCount64() >= deadline) return false;
      plat::Sleep(10);
    }
    return true;
  }

 private:
  static void End(plat::Process& process) {
    if (!process.started()) return;
    const pid_t pid = process.pid();
    process.Kill();
    if (process.Wait(5000)) ProcessEnded(pid);
    process = plat::Process();
  }

  std::filesystem::path folder_;
  std::string transcript_;
  plat::Process socat_, sim_;
  int port_ = 0;
};

}  // namespace qntest
