// A simulated RS-232 measuring instrument on a COM port for tests: the
// instrument simulator (rs232instrument_sim) on a socat pair.
#pragma once

#include <string>

#include "support/serial_peer.h"

namespace qntest {

class InstrumentPeer : public SerialPeer {
 public:
  // The instrument answers every request with `reply` after `delayMs`.
  std::string Start(int port, const std::string& reply, int delayMs = 0) {
    return StartPair(port, "rs232instrument_sim", {"--reply", reply, "--delay-ms", std::to_string(delayMs)});
  }
  // Ends the instrument and socat: the port stays open but its far end is gone.
  void CutLink() {
    EndSimulator();
    EndLink();
  }
};

}  // namespace qntest
