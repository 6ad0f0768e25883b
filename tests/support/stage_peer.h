// A simulated stage controller on a COM port for tests: the controller
// simulator (stagectl_sim) on a socat pair.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/serial_peer.h"

namespace qntest {

class StagePeer : public SerialPeer {
 public:
  ~StagePeer() {
    for (const auto& path : scriptFiles_) std::filesystem::remove(path);
  }

  // Starts the simulator with the given options (for example
  // {"--dialect", "template", "--move-ms", "200"}).
  std::string Start(int port, const std::vector<std::string>& simOptions) {
    return StartPair(port, "stagectl_sim", simOptions);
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

  // Ends socat alone: the port stays open but its far end is gone.
  void CutLink() { EndLink(); }

 private:
  int scripts_ = 0;
  std::vector<std::filesystem::path> scriptFiles_;
};

}  // namespace qntest
