// COM-port data output, as the rest of the program calls it. Until it is
// built no output port is configured; each body in com_port_output.cpp says what it does meanwhile.
#pragma once

#include <string>

#include "platform/serial.h"
#include "platform/window.h"

namespace app {

int COMPortOutput_Initialize();
void COMPortOutput_Shutdown();

// The COM-port output table: per port number 1 to 8 whether it is open,
// its port, the delay after a send and its name. Null for another number.
struct COMPortOutputEntry {
  int opened = 0;
  plat::SerialPort* port = nullptr;
  int delayMs = 0;
  std::string name;
};
COMPortOutputEntry* COMPortOutput_GetEntry(int portNumber);
// Test seam: opens port n ("COMn", $QN_COM<n>) at 9600,n,8,1 as a
// configured output port would be; 1 when open.
int COMPortOutput_OpenPortForTest(int portNumber, int delayMs);
void COMPortOutput_CloseAllForTest();
}  // namespace app
