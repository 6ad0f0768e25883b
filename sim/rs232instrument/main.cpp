// rs232instrument_sim --device PATH --transcript FILE [--reply TEXT]
//                     [--delay-ms N]
// A measuring instrument on a serial line: opens the device (the far end of
// a pseudo-terminal pair), appends every received byte to the transcript,
// answers each request that ends in a carriage return with the reply and a
// carriage return after the delay, and runs until the device goes away,
// its parent ends or it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/serial.h"

int main(int argc, char** argv) {
  std::string device, transcriptPath, reply = "0";
  int delayMs = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--device") device = value;
    else if (key == "--transcript") transcriptPath = value;
    else if (key == "--reply") reply = value;
    else if (key == "--delay-ms") delayMs = std::atoi(value.c_str());
  }
  if (device.empty() || transcriptPath.empty() || delayMs < 0) {
    std::fprintf(stderr, "usage: rs232instrument_sim --device PATH --transcript FILE [--reply TEXT] [--delay-ms N]\n");
    return 2;
  }
  plat::SerialPort port;
  if (auto opened = port.Open(device, "9600,n,8,1"); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    return 1;
  }
  port.SetTimeouts(20, 1000);
  std::FILE* transcript = std::fopen(transcriptPath.c_str(), "wb");
  if (!transcript) return 1;
  std::fflush(transcript);

  // A test that dies leaves us orphaned: end with it.
  const pid_t parent = getppid();
  char buffer[256];
  for (;;) {
    auto got = port.Read(buffer, sizeof buffer);
    if (!got) return 0;
    if (getppid() != parent) return 0;
    const size_t n = got.value();
    if (n == 0) continue;
    std::fwrite(buffer, 1, n, transcript);
    std::fflush(transcript);
    for (size_t i = 0; i < n; ++i) {
      if (buffer[i] != '\r') continue;
      if (delayMs > 0) plat::Sleep(static_cast<uint32_t>(delayMs));
      port.Write(reply + "\r");
    }
  }
}
