// The workbook peer under the program's load: 1000 synchronous pokes of
// eight cells each (one connection per cell and an "OK" awaited, as the
// program sends them) into a sheet already holding 10000 rows, then the
// .xlsx written. Beside it openpyxl (Debian's python3-openpyxl) writes the
// same 8000 cells into a sheet of 10000 rows in memory and saves once,
// timed inside python (interpreter start and the 10000 rows excluded).
// Counters: "max_poke_ms", the slowest poke (goal: 5 ms or less),
// "ours_per_openpyxl", our whole run divided by openpyxl's (goal: 1 or
// less), and "last_write_ms", the write at the end. One peer thread, one
// writer thread.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "sim/excelpeer/excelpeer.h"
#include "sim/excelpeer/workbooks.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000, kPokes = 1000, kCells = 8;

std::string CellText(int row, int column) {
  return column == 4 ? (row % 3 ? "Pass" : "Fail") : std::to_string(row) + "." + std::to_string(column * 7 % 100);
}

// The sheet of 10000 rows, as earlier runs left it in the companion.
void WriteEarlierRows(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream out(folder / "Book1.xlsx.cells", std::ios::binary | std::ios::trunc);
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kCells; ++column) out << excelpeer::CompanionCellLine("Sheet1", row, column, CellText(row, column));
}

bool Poke(const std::string& path, const std::string& line) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
  char answer[8] = {};
  pollfd p{fd, POLLIN, 0};
  ok = ok && ::poll(&p, 1, 5000) == 1 && ::recv(fd, answer, sizeof(answer), 0) == 3;
  ::close(fd);
  return ok && std::string(answer, 3) == "OK\n";
}

// openpyxl's seconds for the same cells and one save; 0 when it cannot run.
double OpenpyxlSeconds(const fs::path& folder) {
  const fs::path script = folder / "openpyxl_peer.py", result = folder / "openpyxl_seconds.txt";
  std::ofstream(script) << "import sys, time, openpyxl\n"
                           "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Sheet1'\n"
                           "def text(r, c):\n"
                           "  return ('Pass' if r % 3 else 'Fail') if c == 4 else '%d.%d' % (r, c * 7 % 100)\n"
                           "def value(t):\n"
                           "  try: return float(t)\n"
                           "  except ValueError: return t\n"
                           "for r in range(1, " << kRows << " + 1):\n"
                           "  for c in range(1, " << kCells << " + 1): ws.cell(row=r, column=c, value=value(text(r, c)))\n"
                           "start = time.perf_counter()\n"
                           "for r in range(" << kRows + 1 << ", " << kRows + kPokes + 1 << "):\n"
                           "  for c in range(1, " << kCells << " + 1): ws.cell(row=r, column=c, value=value(text(r, c)))\n"
                           "wb.save(sys.argv[1])\n"
                           "open(sys.argv[2], 'w').write(str(time.perf_counter() - start))\n";
  auto process = plat::Process::Start({"/usr/bin/python3", script.string(), (folder / "openpyxl.xlsx").string(), result.string()});
  if (!process) return 0;
  auto status = process.value().Wait();
  if (!status || !status.value().exited || status.value().code != 0) return 0;
  double seconds = 0;
  std::ifstream(result) >> seconds;
  return seconds;
}

void BM_ThousandSynchronousPokes(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("excel_workbook_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const double peerSeconds = OpenpyxlSeconds(folder);
  if (peerSeconds <= 0) {
    state.SkipWithError("openpyxl did not run (install python3-openpyxl)");
    return;
  }
  double best = 1e9, slowestPoke = 0, lastWrite = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder / "Reports");
    WriteEarlierRows(folder / "Reports");
    excelpeer::WorkbookStore store((folder / "Reports").string());
    excelpeer::Peer peer;
    peer.SetRecording(false);
    peer.SetHandler([&store](const excelpeer::Cell& cell) {
      std::string error;
      return store.Poke(cell.topic, cell.item, cell.text, &error);
    });
    const std::string socket = (folder / "peer.sock").string();
    store.PathOf("Book1");  // the earlier rows read, as the first poke of a run would
    store.StartWriter();
    if (!peer.Start(socket)) {
      state.SkipWithError("the peer cannot listen");
      return;
    }
    state.ResumeTiming();
    const auto start = Clock::now();
    for (int row = kRows + 1; row <= kRows + kPokes; ++row) {
      for (int column = 1; column <= kCells; ++column) {
        const auto before = Clock::now();
        if (!Poke(socket, "[Book1]Sheet1\tR" + std::to_string(row) + "C" + std::to_string(column) + "\t" +
                              CellText(row, column) + "\n")) {
          state.SkipWithError("a poke was not answered");
          return;
        }
        slowestPoke = std::max(slowestPoke, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
      }
    }
    const auto poked = Clock::now();
    peer.Stop();
    store.StopWriter();  // the last write, as at exit
    const double whole = std::chrono::duration<double>(Clock::now() - start).count();
    if (whole < best) {
      best = whole;
      lastWrite = std::chrono::duration<double, std::milli>(Clock::now() - poked).count();
    }
  }
  state.counters["max_poke_ms"] = slowestPoke;
  state.counters["ours_per_openpyxl"] = best / peerSeconds;
  state.counters["last_write_ms"] = lastWrite;
  fs::remove_all(folder);
}
BENCHMARK(BM_ThousandSynchronousPokes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
