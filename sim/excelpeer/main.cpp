// excelpeer [socket path] [--silent]: records the cells the program pokes
// into "Excel" and prints one line per cell: topic, item, text.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "excelpeer.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
void Print(const excelpeer::Cell& cell) {
  std::printf("%s\t%s\t%s\n", cell.topic.c_str(), cell.item.c_str(), cell.text.c_str());
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool silent = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--silent") == 0) silent = true;
    else path = argv[i];
  }
  if (path.empty()) {
    const char* env = std::getenv("QN_DDE_EXCEL");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    path = env && *env ? env : std::string(runtime && *runtime ? runtime : "/tmp") + "/qnZozuza-excel.sock";
  }
  excelpeer::Peer peer;
  peer.SetListener(&Print);
  if (!peer.Start(path, silent)) {
    std::fprintf(stderr, "excelpeer: cannot listen on %s\n", path.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) ::pause();
  return 0;
}
