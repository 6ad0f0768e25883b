// A simulated stepper controller on a COM port for tests: the stepper
// controller simulator (briskctl_sim) on a socat pair.
#pragma once

#include <string>
#include <vector>

#include "support/serial_peer.h"

namespace qntest {

class BriskctlPeer : public SerialPeer {
 public:
  // Starts the simulator with the given options (for example
  // {"--axes", "XY", "--under-travel", "0.5", "--silent", "Z"}).
  std::string Start(int port, const std::vector<std::string>& simOptions = {}) {
    return StartPair(port, "briskctl_sim", simOptions);
  }

  // Ends socat alone: the port stays open but its far end is gone.
  void CutLink() { EndLink(); }
};

}  // namespace qntest
