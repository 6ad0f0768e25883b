// A simulated stage controller on a COM port for tests: socat makes a
// pseudo-terminal pair, the controller simulator (stagectl_sim, in the
// program folder) holds one end, and QN_COM<n> points the port at the
// other. Every start waits with a deadline; both programs are ended by
// their own handles.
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

namespace qntest {

class StagePeer {
 public:
  StagePeer() = default;
  StagePeer(const StagePeer&) = delete;
  StagePeer& operator=(const StagePeer&) = delete;
  ~StagePeer() { Stop(); }

  // Starts socat and the simulator with the given options (for example
  // {"--dialect", "template", "--move-ms", "200"}); points COM<port> at
  // the pair. An empty text on success, else what failed.
  std::string Start(int port, const std::vector<std::string>& simOptions) {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("qn_stage_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    const std::string a = (folder_ / "ttyA").string(), b = (folder_ / "ttyB").string();
    auto socat = plat::Process::Start({"socat", "-d", "-d", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (!socat) return "socat: " + socat.error();
    socat_ = std::move(socat.value());
    if (!WaitUntil([&] { return plat::FileExists(a) && plat::FileExists(b); })) return "socat made no pseudo-terminals";
    transcript_ = (folder_ / "transcript.bin").string();
    std::vector<std::string> argv = {plat::JoinPath(plat::ProgramFolder(), "stagectl_sim"), "--device", b,
                                     "--transcript", transcript_};
    argv.insert(argv.end(), simOptions.begin(), simOptions.end());
    auto sim = plat::Process::Start(argv);
    if (!sim) return "stagectl_sim: " + sim.error();
    sim_ = std::move(sim.value());
    if (!WaitUntil([&] { return plat::FileExists(transcript_); })) return "the simulator did not start";
    port_ = port;
    ::setenv(("QN_COM" + std::to_string(port)).c_str(), a.c_str(), 1);
    return {};
  }

  // Writes a script file of misbehaviours and gives its path, for
  // {"--script", path} at Start.
  std::string ScriptFile(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("qn_stage_script_" + std::to_string(getpid()) + "_" + std::to_string(++scripts_));
    std::ofstream(path) << text;
    scriptFiles_.push_back(path);
    return path.string();
  }

  // Every byte the controller has received so far.
  std::string Transcript() const {
    std::ifstream in(transcript_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // What arrived after a mark taken with Transcript().size().
  std::string TranscriptSince(size_t mark) const {
    const std::string all = Transcript();
    return mark < all.size() ? all.substr(mark) : std::string();
  }

  // Ends socat alone: the port stays open but its far end is gone.
  void CutLink() { End(socat_); }

  void Stop() {
    End(sim_);
    End(socat_);
    if (port_) ::unsetenv(("QN_COM" + std::to_string(port_)).c_str());
    port_ = 0;
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    folder_.clear();
    for (const auto& path : scriptFiles_) std::filesystem::remove(path);
    scriptFiles_.clear();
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
  int scripts_ = 0;
  std::vector<std::filesystem::path> scriptFiles_;
};

}  // namespace qntest
