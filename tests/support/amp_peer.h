// Simulated servo drives for tests: the drive simulator (ampdrive_sim) with
// one drive per axis on loopback addresses (port 7776), or the drives at
// addresses 1 to 20 sharing a socat pair behind COM<n>. Every start waits
// with a deadline, the simulator is ended by its own handle, and the
// transcript (one line per request, "<drive> <command>") is read with
// deadlines.
//
// Addresses: the port is fixed, so every drive needs an address of its own
// on this machine, across test executables running side by side and other
// people's tests. NextAmpAddress gives 127.A.B.C with A and B from the
// process id (A = 16 + (pid / 256) % 224, B = pid % 256; 127.0.x.x stays
// for the end-to-end stations) and C counting up per process (2 to 254); a
// simulator that finds an address taken exits, and StartNetwork tries the
// next ones.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "support/serial_peer.h"

namespace qntest {

inline std::string NextAmpAddress() {
  static int next = 2;
  const int pid = static_cast<int>(getpid());
  const int c = next;
  next = next >= 254 ? 2 : next + 1;
  return "127." + std::to_string(16 + (pid / 256) % 224) + "." + std::to_string(pid % 256) + "." + std::to_string(c);
}

class AmpPeer : public SerialPeer {
 public:
  static constexpr int kDeadlineMs = 60000;

  AmpPeer() {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("qn_ampdrive_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    control_ = (folder_ / "control.txt").string();
    std::ofstream(control_, std::ios::trunc).flush();
  }
  ~AmpPeer() {
    Stop();
    std::filesystem::remove_all(folder_);
  }

  // `count` drives, drive i for axis i at Address(i). `atStart` holds
  // control lines by drive index that must be in place before the drives
  // listen ("accept-after never"). An empty text on success, else what
  // failed.
  std::string StartNetwork(int count, const std::map<int, std::vector<std::string>>& atStart = {}) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      addresses_.clear();
      for (int i = 0; i < count; ++i) addresses_.push_back(NextAmpAddress());
      {
        std::ofstream control(control_, std::ios::trunc);
        for (const auto& [drive, lines] : atStart)
          for (const std::string& line : lines) control << addresses_[static_cast<size_t>(drive)] << " " << line << "\n";
      }
      transcript_ = (folder_ / ("transcript" + std::to_string(attempt) + ".txt")).string();
      std::vector<std::string> argv = {plat::JoinPath(plat::ProgramFolder(), "ampdrive_sim"), "--transcript",
                                       transcript_, "--control", control_};
      for (const std::string& a : addresses_) {
        argv.push_back("--drive");
        argv.push_back(a);
      }
      auto sim = plat::Process::Start(argv);
      if (!sim) return "ampdrive_sim: " + sim.error();
      sim_ = std::move(sim.value());
      const pid_t pid = sim_.pid();
      EndProcessWithTest(pid);
      plat::Result<plat::ExitStatus> ended = plat::Result<plat::ExitStatus>::Fail("running");
      const bool ready = WaitUntilMs(kDeadlineMs, [&] {
        if (plat::FileExists(transcript_)) return true;
        ended = sim_.Wait(0);
        if (ended) ProcessEnded(pid);
        return ended.ok();
      });
      if (ready && !ended) return {};
      if (!ended) {
        EndNetwork();
        return "the drive simulator did not start listening";
      }
      sim_ = plat::Process();
      // 3: an address was taken; the next ones are tried.
      if (!ended->exited || ended->code != 3) return "the drive simulator ended at start";
    }
    return "no free loopback address";
  }

  // The drives at addresses 1 to 20 on a socat pair; COM<port> names it.
  std::string StartSerial(int port) {
    serial_ = true;
    return StartPair(port, "ampdrive_sim", {"--control", control_}, "--serial");
  }

  // Serial: ends socat alone; the port stays open but its far end is gone.
  void CutLink() { EndLink(); }

  const std::string& Address(int drive) const { return addresses_[static_cast<size_t>(drive)]; }
  // The network simulator's process id, for a script that ends it midway
  // (Stop still reaps it).
  int Pid() const { return static_cast<int>(sim_.pid()); }

  // Appends a control line for a drive (network: by index; serial: its
  // address), in force for every request sent after it.
  void Script(int drive, const std::string& line) {
    std::ofstream(control_, std::ios::app) << Name(drive) << " " << line << "\n" << std::flush;
  }

  // The control file, for a script that appends lines of its own.
  const std::string& ControlFile() const { return control_; }
  // The transcript's file, for a script that follows it.
  const std::string& TranscriptFile() const { return serial_ ? TranscriptPath() : transcript_; }
  // The transcript's lines.
  std::vector<std::string> Lines() const {
    std::ifstream in(TranscriptFile(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The lines after a mark taken with Lines().size().
  std::vector<std::string> LinesSince(size_t mark) const {
    std::vector<std::string> all = Lines();
    return mark < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end())
                             : std::vector<std::string>{};
  }
  // The requests a drive received after a mark, its commands alone.
  std::vector<std::string> Requests(int drive, size_t mark = 0) const {
    const std::string prefix = Name(drive) + " ";
    std::vector<std::string> out;
    for (const std::string& line : LinesSince(mark))
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  // Waits (deadline kDeadlineMs) until the drive's line `what` appears
  // after the mark.
  bool WaitForLine(int drive, const std::string& what, size_t mark = 0) const {
    return WaitForExactLine(Name(drive) + " " + what, mark);
  }
  // The same for a serial command to every drive ("all <what>"): the drives
  // do not answer those, so only the transcript tells when one arrived.
  bool WaitForLineToAll(const std::string& what, size_t mark = 0) const {
    return WaitForExactLine("all " + what, mark);
  }

  void Stop() {
    EndNetwork();
    SerialPeer::Stop();
  }

 private:
  std::string Name(int drive) const { return serial_ ? std::to_string(drive) : Address(drive); }

  bool WaitForExactLine(const std::string& line, size_t mark) const {
    return WaitUntilMs(kDeadlineMs, [&] {
      for (const std::string& l : LinesSince(mark))
        if (l == line) return true;
      return false;
    });
  }

  void EndNetwork() {
    if (!sim_.started()) return;
    const pid_t pid = sim_.pid();
    sim_.Kill();
    if (sim_.Wait(kDeadlineMs)) ProcessEnded(pid);
    sim_ = plat::Process();
  }

  template <class Done>
  static bool WaitUntilMs(int ms, Done done) {
    const uint64_t deadline = plat::GetTickCount64() + static_cast<uint64_t>(ms);
    while (!done()) {
      if (plat::GetTickCount64() >= deadline) return false;
      plat::Sleep(5);
    }
    return true;
  }

  std::filesystem::path folder_;
  std::string control_, transcript_;
  std::vector<std::string> addresses_;
  plat::Process sim_;
  bool serial_ = false;
};

}  // namespace qntest
