// stagectl_sim --device PATH --transcript FILE [--dialect orbit|template]
//              [--axes XYZ] [--move-ms N] [--under-travel F] [--script FILE]
// Opens the device (the far end of a pseudo-terminal pair), appends every
// received byte to the transcript, answers each command that ends in a
// carriage return, and runs until the device goes away or it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "controller.h"
#include "platform/clock.h"
#include "platform/serial.h"

int main(int argc, char** argv) {
  stagesim::Options options;
  std::string device, transcriptPath;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--device") device = value;
    else if (key == "--transcript") transcriptPath = value;
    else if (key == "--dialect") options.dialect = value == "template" ? stagesim::Dialect::kTemplate : stagesim::Dialect::kOrbit;
    else if (key == "--axes") options.axes = value;
    else if (key == "--move-ms") options.moveMs = std::atoi(value.c_str());
    else if (key == "--under-travel") options.underTravel = std::atof(value.c_str());
    else if (key == "--script") {
      std::ifstream in(value);
      std::stringstream text;
      text << in.rdbuf();
      options.script = stagesim::ParseScript(text.str());
    }
  }
  if (device.empty() || transcriptPath.empty()) {
    std::fprintf(stderr, "usage: stagectl_sim --device PATH --transcript FILE [options]\n");
    return 2;
  }
  plat::SerialPort port;
  if (auto opened = port.Open(device, "9600,n,8,1"); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    return 1;
  }
  port.SetTimeouts(20, 0);
  std::FILE* transcript = std::fopen(transcriptPath.c_str(), "wb");
  if (!transcript) return 1;
  std::fflush(transcript);

  // A test that dies leaves us orphaned: end with it.
  const pid_t parent = getppid();
  stagesim::Controller controller(options);
  std::string line;
  char buffer[256];
  for (;;) {
    auto got = port.Read(buffer, sizeof buffer);
    if (!got) return 0;
    const size_t n = got.value();
    if (getppid() != parent) return 0;
    if (n == 0) continue;
    std::fwrite(buffer, 1, n, transcript);
    std::fflush(transcript);
    for (size_t i = 0; i < n; ++i) {
      if (buffer[i] != '\r') {
        if (line.size() < 4096) line += buffer[i];
        continue;
      }
      const std::string reply = controller.Answer(line, plat::GetTickCount64());
      line.clear();
      if (!reply.empty()) port.Write(reply);
    }
  }
}
