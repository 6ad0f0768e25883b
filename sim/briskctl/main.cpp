// briskctl_sim --device PATH --transcript FILE [--axes XYZ]
//              [--under-travel F] [--silent C]... [--never-stops A]
// Opens the device (the far end of a pseudo-terminal pair), writes every
// received byte to the transcript, answers the stepper controller's
// newline-ended commands, and runs until the device goes away or it is
// killed. --under-travel: the fraction of each move's distance covered;
// --silent: a command character (for example ^ or Z) that gets no reply;
// --never-stops: an axis whose status reports motion for ever once it has
// been moved or jogged.
//
// QN_BRISKCTL_POSITIONS=FILE (environment): the simulator publishes where
// its axes stand into FILE within a few milliseconds of every change
// (Controller::Positions; written aside and renamed over, so a reader never
// sees half a file), for a camera simulator whose focus follows an axis.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "controller.h"
#include "platform/clock.h"
#include "platform/serial.h"

namespace {

// Up to 20 distinct letters.
bool ValidAxes(const std::string& axes) {
  if (axes.empty() || axes.size() > brisksim::kMaxAxes) return false;
  for (size_t i = 0; i < axes.size(); ++i) {
    if (!std::isalpha(static_cast<unsigned char>(axes[i])) || axes.find(axes[i], i + 1) != std::string::npos)
      return false;
  }
  return true;
}

bool ParseFraction(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && value >= 0.0 && value <= 1.0;
}

// The positions file, replaced whole.
void Publish(const std::string& path, const std::string& text) {
  const std::string aside = path + ".tmp";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return;
  }
  std::error_code ignored;
  std::filesystem::rename(aside, path, ignored);
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "briskctl_sim: %s\nusage: briskctl_sim --device PATH --transcript FILE [--axes XYZ] "
               "[--under-travel F] [--silent C]... [--never-stops A]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  brisksim::Options options;
  std::string device, transcriptPath, neverStops;
  if (argc % 2 == 0) return Usage("every option takes a value");
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--device") device = value;
    else if (key == "--transcript") transcriptPath = value;
    else if (key == "--axes") options.axes = value;
    else if (key == "--never-stops") neverStops = value;
    else if (key == "--under-travel") {
      if (!ParseFraction(value, options.underTravel)) return Usage("--under-travel takes a fraction from 0 to 1");
    } else if (key == "--silent") {
      if (value.size() != 1) return Usage("--silent takes one command character");
      options.silent.insert(value[0]);
    } else {
      return Usage(("unknown option " + key).c_str());
    }
  }
  if (device.empty() || transcriptPath.empty()) return Usage("--device and --transcript are needed");
  if (!ValidAxes(options.axes)) return Usage("--axes takes 1 to 20 distinct letters");
  if (!neverStops.empty()) {
    if (neverStops.size() != 1 || options.axes.find(neverStops[0]) == std::string::npos)
      return Usage("--never-stops takes one of the axes");
    options.neverStops = neverStops[0];
  }

  plat::SerialPort port;
  if (auto opened = port.Open(device, "9600,n,8,1"); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    return 1;
  }
  std::FILE* transcript = std::fopen(transcriptPath.c_str(), "wb");
  if (!transcript) return 1;
  std::fflush(transcript);

  // A test that dies leaves us orphaned: end with it.
  const pid_t parent = getppid();
  brisksim::Controller controller(options);
  const char* positions = std::getenv("QN_BRISKCTL_POSITIONS");
  const std::string positionsPath = positions != nullptr ? positions : "";
  // Published positions lag by at most one wait for a byte.
  const uint32_t waitMs = positionsPath.empty() ? 20 : 5;
  char buffer[256];
  std::string published;
  for (;;) {
    // Wait for the first byte, then take what else has arrived, so a reply
    // leaves as soon as its command is in.
    port.SetTimeouts(waitMs, 0);
    auto got = port.Read(buffer, 1);
    if (!got) return 0;
    if (getppid() != parent) return 0;
    if (got.value() > 0) {
      port.SetTimeouts(0, 0);
      auto more = port.Read(buffer + 1, sizeof buffer - 1);
      if (!more) return 0;
      const size_t n = 1 + more.value();
      std::fwrite(buffer, 1, n, transcript);
      std::fflush(transcript);
      const std::string replies = controller.Receive(std::string_view(buffer, n), plat::GetTickCount64());
      if (!replies.empty()) port.Write(replies);
    }
    // After the reply, and only when something moved: the host reads what
    // has arrived a fixed 50 ms after its command, and a file written on a
    // busy disk must not make a reply miss that.
    if (!positionsPath.empty()) {
      std::string now = controller.Positions(plat::GetTickCount64());
      if (now != published) {
        Publish(positionsPath, now);
        published = std::move(now);
      }
    }
  }
}
