// The COMM Port Output step as a run executes it: a character string, or a
// text file piece by piece, to one of the COM-port data-output ports. Each
// send is one COMPortOutput_Send, which holds the port's lock, so a data
// group's line never lands inside the step's text.
#include <cstdio>
#include <string>

#include "generalsteps/comm_port_step.h"
#include "generalsteps/run_hooks.h"
#include "io/com_port_output.h"
#include "platform/files.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

enum Mode { kSendString = 0, kSendFile = 1 };

void ReportPortError(const COMPortOutputEntry& port) {
  ProgTbx_ReportStepError(("COMM Port Error:\nError reading from and/or writing to " + port.name).c_str());
}

void Send(int portNumber, const COMPortOutputEntry& port, const std::string& text) {
  if (COMPortOutput_Send(portNumber, text) != 1) ReportPortError(port);
}

// Sends the file piece by piece; a failed piece is reported and the next
// one still goes.
void SendFile(int portNumber, const COMPortOutputEntry& port, const std::string& path) {
  auto file = plat::OpenRegularFileStream(path);
  if (!file) {
    ProgTbx_ReportStepError(("Cannot open file " + path).c_str());
    return;
  }
  std::FILE* in = file.value();
  std::string piece;
  while (CommPortStep_ReadPiece(in, &piece)) Send(portNumber, port, piece + "\r");
  std::fclose(in);
}

}  // namespace

bool CommPortStep_ReadPiece(std::FILE* in, std::string* piece) {
  piece->clear();
  while (piece->size() < kCommPortPieceChars) {
    int c = std::getc(in);
    if (c == EOF) break;
    if (c == '\r') {
      const int next = std::getc(in);
      if (next != '\n' && next != EOF) std::ungetc(next, in);
      c = '\n';
    }
    piece->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !piece->empty();
}

void ProgTbxStep_ExecuteCommPortOutput(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepComPortSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.comPort;
  // The record keeps the mode in outputSourceSelector and "Send <CR><LF>
  // afterwards" in comOutputOption.
  COMPortOutputEntry* port = COMPortOutput_GetEntry(s.comPortNumber);
  if (!port || !port->opened) {
    ProgTbx_ReportStepError(("COMM port #" + std::to_string(s.comPortNumber) + " - not initialized.").c_str());
    return;
  }
  if (s.outputSourceSelector == kSendString)
    Send(s.comPortNumber, *port, s.comOutputOption == 1 ? s.characterString + "\r\n" : s.characterString);
  else if (s.outputSourceSelector == kSendFile)
    SendFile(s.comPortNumber, *port, s.file);
}

}  // namespace app
