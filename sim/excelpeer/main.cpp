// excelpeer [socket path] [--silent] [--workbooks <folder>] [--parent <pid>]:
// the program's Excel. Without --workbooks it records the cells the program
// pokes and prints one line per cell: topic, item, text. With it, the cells
// go into .xlsx workbooks in the folder (workbooks.h), written shortly
// after each change and when the peer ends: asked to (SIGTERM, SIGINT), or
// when the process given by --parent (the program that started it) is gone.
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "excelpeer.h"
#include "workbooks.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
void Print(const excelpeer::Cell& cell) {
  std::printf("%s\t%s\t%s\n", cell.topic.c_str(), cell.item.c_str(), cell.text.c_str());
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  std::string path, folder;
  bool silent = false;
  long parent = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--silent") == 0) silent = true;
    else if (std::strcmp(argv[i], "--workbooks") == 0 && i + 1 < argc) folder = argv[++i];
    else if (std::strcmp(argv[i], "--parent") == 0 && i + 1 < argc) parent = std::strtol(argv[++i], nullptr, 10);
    else path = argv[i];
  }
  if (path.empty()) {
    const char* env = std::getenv("QN_DDE_EXCEL");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    path = env && *env ? env : std::string(runtime && *runtime ? runtime : "/tmp") + "/qnZozuza-excel.sock";
  }
  // Signals first: the program may ask us to end as soon as we listen.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::unique_ptr<excelpeer::WorkbookStore> store;
  excelpeer::Peer peer;
  if (!folder.empty()) {
    store = std::make_unique<excelpeer::WorkbookStore>(folder);
    peer.SetRecording(false);
    peer.SetHandler([&store](const excelpeer::Cell& cell) {
      if (cell.topic == "System" && cell.item == "Open") {
        store->Open(cell.text);
        return true;
      }
      std::string error;
      if (store->Poke(cell.topic, cell.item, cell.text, &error)) return true;
      std::fprintf(stderr, "excelpeer: %s\n", error.c_str());
      return false;
    });
    store->StartWriter();
  } else {
    peer.SetListener(&Print);
  }
  if (!peer.Start(path, silent)) {
    std::fprintf(stderr, "excelpeer: cannot listen on %s\n", path.c_str());
    return 1;
  }
  // A signal ends the wait at once; the parent is looked for five times a second.
  while (!gStop) {
    if (parent > 0 && ::kill(static_cast<pid_t>(parent), 0) != 0 && errno == ESRCH) break;
    ::poll(nullptr, 0, 200);
  }
  peer.Stop();
  if (store) store->StopWriter();
  return 0;
}
