// joystick_sim [--joystick 1|2] [--axes N] [--buttons N] SCRIPT
//
// Stands in for a joystick device: creates the FIFO that $QN_JOY<n> names
// (when it does not exist), waits for the program to open it, writes the
// initial-state burst (every axis at rest, every button up, flagged
// JS_EVENT_INIT) and then plays the script, one step a line:
//   <ms> <x> <y> <z> <buttons>   after ms milliseconds, the handles at these
//                                coordinates (0-65535, rest 32767) and the
//                                buttons as bits (button 1 is bit 0); only
//                                what changed is sent
//   wait <path>                  until the file exists (a test's trigger)
//   close                        the joystick goes away: the FIFO is closed
//                                and the simulator ends
// Blank lines and lines starting with '#' are skipped. After the last step
// the device stays open, holding its state, until SIGTERM or SIGINT. Exit
// status 0, or 2 for a bad command line or script line, 1 for an I/O error.
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

struct Step {
  enum Kind { kState, kWait, kClose } kind = kState;
  long long ms = 0;
  long long x = 0, y = 0, z = 0, buttons = 0;
  std::string path;
};

bool ParseLine(const std::string& line, Step* step) {
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  std::string first;
  in >> first;
  if (first == "wait") {
    step->kind = Step::kWait;
    in >> std::ws;
    std::getline(in, step->path);
    return !step->path.empty();
  }
  if (first == "close") {
    step->kind = Step::kClose;
    return true;
  }
  std::istringstream number(first);
  number.imbue(std::locale::classic());
  if (!(number >> step->ms) || step->ms < 0 || step->ms > 3600000) return false;
  if (!(in >> step->x >> step->y >> step->z >> step->buttons)) return false;
  const auto coordinate = [](long long v) { return v >= 0 && v <= 65535; };
  return coordinate(step->x) && coordinate(step->y) && coordinate(step->z) && step->buttons >= 0 &&
         step->buttons <= 0xFFFFFFFFLL;
}

int16_t Value(long long coordinate) {  // 0..65535 -> the device's signed reading
  return static_cast<int16_t>(std::clamp(coordinate - 32767, -32767LL, 32767LL));
}

uint32_t Millis() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Send(int fd, uint8_t type, uint8_t number, int16_t value) {
  js_event e{};
  e.time = Millis();
  e.value = value;
  e.type = type;
  e.number = number;
  const char* p = reinterpret_cast<const char*>(&e);
  size_t left = sizeof e;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Sleeps in short slices so a signal ends the wait.
void Sleep(long long ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!gStop && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::min(std::chrono::milliseconds(20),
                                         std::chrono::duration_cast<std::chrono::milliseconds>(
                                             end - std::chrono::steady_clock::now() + std::chrono::milliseconds(1))));
}

int Usage() {
  std::fprintf(stderr, "usage: joystick_sim [--joystick 1|2] [--axes N] [--buttons N] SCRIPT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int joystick = 1, axes = 3, buttons = 4;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&](int lo, int hi, int* out) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || v < lo || v > hi) return false;
      *out = static_cast<int>(v);
      return true;
    };
    if (a == "--joystick") {
      if (!value(1, 2, &joystick)) return Usage();
    } else if (a == "--axes") {
      if (!value(3, 8, &axes)) return Usage();
    } else if (a == "--buttons") {
      if (!value(4, 32, &buttons)) return Usage();
    } else if (scriptPath.empty() && !a.empty() && a[0] != '-') {
      scriptPath = a;
    } else {
      return Usage();
    }
  }
  if (scriptPath.empty()) return Usage();

  std::vector<Step> steps;
  std::ifstream script(scriptPath);
  if (!script) {
    std::fprintf(stderr, "joystick_sim: cannot read %s\n", scriptPath.c_str());
    return 2;
  }
  int lineNumber = 0;
  for (std::string line; std::getline(script, line) && lineNumber < 100000;) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    Step step;
    if (!ParseLine(line, &step)) {
      std::fprintf(stderr, "joystick_sim: %s:%d: not a step: %s\n", scriptPath.c_str(), lineNumber, line.c_str());
      return 2;
    }
    steps.push_back(step);
  }

  const std::string variable = "QN_JOY" + std::to_string(joystick);
  const char* fifo = std::getenv(variable.c_str());
  if (fifo == nullptr || *fifo == '\0') {
    std::fprintf(stderr, "joystick_sim: %s names no FIFO\n", variable.c_str());
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction stop {};
  stop.sa_handler = OnSignal;  // no SA_RESTART: a blocked open returns
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  if (::mkfifo(fifo, 0600) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "joystick_sim: cannot make %s: %s\n", fifo, std::strerror(errno));
    return 1;
  }
  const int fd = ::open(fifo, O_WRONLY | O_CLOEXEC);  // waits for the reader
  if (fd < 0) return gStop ? 0 : 1;

  long long state[3] = {32767, 32767, 32767};
  long long pressed = 0;
  bool ok = true;
  for (int a = 0; a < axes && ok; ++a) ok = Send(fd, JS_EVENT_AXIS | JS_EVENT_INIT, static_cast<uint8_t>(a), 0);
  for (int b = 0; b < buttons && ok; ++b) ok = Send(fd, JS_EVENT_BUTTON | JS_EVENT_INIT, static_cast<uint8_t>(b), 0);

  for (const Step& step : steps) {
    if (!ok || gStop) break;
    if (step.kind == Step::kClose) {
      ::close(fd);
      return 0;
    }
    if (step.kind == Step::kWait) {
      struct stat st;
      while (!gStop && ::stat(step.path.c_str(), &st) != 0) Sleep(20);
      continue;
    }
    Sleep(step.ms);
    const long long next[3] = {step.x, step.y, step.z};
    for (int a = 0; a < 3 && ok; ++a)
      if (next[a] != state[a]) {
        ok = Send(fd, JS_EVENT_AXIS, static_cast<uint8_t>(a), Value(next[a]));
        state[a] = next[a];
      }
    for (int b = 0; b < buttons && b < 32 && ok; ++b) {
      const long long bit = 1LL << b;
      if ((step.buttons & bit) != (pressed & bit)) ok = Send(fd, JS_EVENT_BUTTON, static_cast<uint8_t>(b), (step.buttons & bit) ? 1 : 0);
    }
    pressed = step.buttons;
  }
  while (ok && !gStop) Sleep(100);
  ::close(fd);
  if (!ok) {
    std::fprintf(stderr, "joystick_sim: the reader went away\n");
    return 1;
  }
  return 0;
}
