// A simulated RS-232 measuring instrument for tests: socat makes a
// pseudo-terminal pair, the instrument simulator (rs232instrument_sim, in the
// program folder) holds one end, and QN_COM<n> points the port at the other.
// Every start waits with a deadline; both programs are ended by their own
// handles.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"

namespace qntest {

class InstrumentPeer {
 public:
  InstrumentPeer() = default;
  InstrumentPeer(const InstrumentPeer&) = delete;
  InstrumentPeer& operator=(const InstrumentPeer&) = delete;
  ~InstrumentPeer() { Stop(); }

  // Starts socat and the simulator answering `reply`; points COM<port> at
  // the pair. An empty text on success, else what failed.
  std::string Start(int port, const std::string& reply, int delayMs = 0) {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("qn_instrument_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    const std::string a = (folder_ / "ttyA").string(), b = (folder_ / "ttyB").string();
    auto socat = plat::Process::Start({"socat", "-d", "-d", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (!socat) return "socat: " + socat.error();
    socat_ = std::move(socat.value());
    if (!WaitUntil([&] { return plat::FileExists(a) && plat::FileExists(b); })) return "socat made no pseudo-terminals";
    transcript_ = (folder_ / "transcript.bin").string();
    auto sim = plat::Process::Start({plat::JoinPath(plat::ProgramFolder(), "rs232instrument_sim"), "--device", b,
                                     "--transcript", transcript_, "--reply", reply, "--delay-ms",
                                     std::to_string(delayMs)});
    if (!sim) return "rs232instrument_sim: " + sim.error();
    sim_ = std::move(sim.value());
    if (!WaitUntil([&] { return plat::FileExists(transcript_); })) return "the simulator did not start";
    port_ = port;
    ::setenv(("QN_COM" + std::to_string(port)).c_str(), a.c_str(), 1);
    return {};
  }

  // Every byte the instrument has received so far.
  std::string Transcript() const {
    std::ifstream in(transcript_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Waits until the transcript holds `bytes` bytes (or the deadline passes).
  std::string WaitForTranscript(size_t bytes) const {
    WaitUntil([&] { return Transcript().size() >= bytes; });
    return Transcript();
  }

  // Ends the instrument and socat: the port stays open but its far end is gone.
  void CutLink() {
    End(sim_);
    End(socat_);
  }

  void Stop() {
    CutLink();
    if (port_) ::unsetenv(("QN_COM" + std::to_string(port_)).c_str());
    port_ = 0;
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    folder_.clear();
  }

 private:
  template <class Done>
  static bool WaitUntil(Done done) {
    const uint64_t deadline = plat::GetTickCount64() + 5000;
    while (!done()) {
      if (plat::GetTickCount64() >= deadline) return false;
      plat::Sleep(10);
    }
    return true;
  }
  static void End(plat::Process& process) {
    if (!process.started()) return;
    process.Kill();
    process.Wait(5000);
    process = plat::Process();
  }

  std::filesystem::path folder_;
  std::string transcript_;
  plat::Process socat_, sim_;
  int port_ = 0;
};

}  // namespace qntest
