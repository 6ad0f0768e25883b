// The peer's workbook mode: every poked cell is kept per workbook and
// sheet in a companion "<file>.cells" (one escaped line per cell, appended
// as it arrives, read when the workbook is first touched, so the rows of
// earlier runs stay) and the workbook is written as "<file>", an .xlsx,
// shortly after its last change and at exit. A companion whose lines have
// come to outnumber its cells twice over (cells poked again and again) is
// rewritten with one line per cell, aside and renamed over, when the
// workbook is first touched and after a write.
//
// Names: a workbook "Book1" is <folder>/Book1.xlsx; a name ending in .xlsx
// is kept, one ending in .xls or .xlsm gets .xlsx in place of its
// extension (the original stays untouched). A file announced with
// `Open(path)` (the program's "System\tOpen\t<path>") is written beside
// that path under the same rule, for the workbook named as its file.
//
// A peer killed before it wrote its last cells leaves a companion newer
// than its workbook, and perhaps a "<file>.tmp" it was writing: when the
// writer starts and after it stops, every workbook of the folder (and of
// the folders of files announced) whose companion holds cells after its
// last stamp is written, and the temporaries beside companions go.
//
// A workbook is rewritten through "<file>.tmp" and a rename. A file there
// that this store did not write last (a template copy, a workbook a user
// saved) is first renamed to "<file>.bak" (or "<file>.<n>.bak" when that
// is taken), never lost.
//
// Threads: pokes come from the peer's serving thread, writes from the
// writer thread (or the thread that stops it); a poke holds the store's
// lock only to append, a write takes the new cells under it and writes
// outside it. The writer thread runs at the idle policy, so that a poke
// never waits for the processor behind a rewrite; on a machine kept busy
// the book is rewritten later, while the companion holds every cell.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace excelpeer {

inline constexpr uint32_t kMaxRow = 1048576;   // an .xlsx sheet's rows
inline constexpr uint32_t kMaxColumn = 16384;  // and columns
inline constexpr uint64_t kMaxCompanionBytes = 256ull << 20;
// Lines a companion may hold beyond twice its cells before it is rewritten.
inline constexpr uint64_t kCompanionSlackLines = 4096;

// "R5C3", "Z5S3": letters, row, letters, column (any letters but digits).
bool ParseItem(const std::string& item, uint32_t* row, uint32_t* column);
// A text that is wholly a number in the C locale, finite.
bool ParseNumber(const std::string& text, double* value);
// The .xlsx file name of a workbook name (no folder).
std::string WorkbookFileName(const std::string& name);

using SheetCells = std::map<std::pair<uint32_t, uint32_t>, std::string>;  // (row, column) → text
struct WrittenStamp {
  bool known = false;
  uint64_t size = 0;
  int64_t mtimeNs = 0;
};
// What a companion file holds: the cells (later lines win) and the stamp of
// the workbook as last written. Bad lines are skipped and counted.
struct Companion {
  std::map<std::string, SheetCells> sheets;
  WrittenStamp written;
  size_t badLines = 0;
  uint64_t lines = 0;  // every line that is not empty, bad ones too
  // Cells come after the last stamp (or there is none): they were
  // acknowledged but the peer ended before it wrote them into the workbook.
  bool unwrittenCells = false;
};
Companion ReadCompanion(const std::string& content);
std::string CompanionCellLine(const std::string& sheet, uint32_t row, uint32_t column, const std::string& text);
std::string CompanionStampLine(const WrittenStamp& stamp);

class WorkbookStore {
 public:
  explicit WorkbookStore(std::string folder);
  ~WorkbookStore();
  WorkbookStore(const WorkbookStore&) = delete;
  WorkbookStore& operator=(const WorkbookStore&) = delete;

  // A group's own Excel file (native path).
  void Open(const std::string& path);
  // One cell of topic "[workbook]sheet"; false with the reason when the
  // item cannot be placed or the companion cannot be written.
  bool Poke(const std::string& topic, const std::string& item, const std::string& text, std::string* error);
  // Writes every workbook changed since its last write; false when one
  // could not be written (said on stderr).
  bool WriteAll();

  // The writer thread: a changed workbook is written once it has been
  // quiet for 100 ms, or 400 ms after its first unwritten change. Starting
  // first takes up what a killed peer left in the folder (see above).
  void StartWriter();
  // Writes what is left, then what a killed peer left beside the workbooks
  // announced in this run.
  void StopWriter();

  // The .xlsx path a workbook name is written to.
  std::string PathOf(const std::string& workbook);

 private:
  struct PendingCell {
    std::string sheet;
    uint32_t row = 0, column = 0;
    std::string text;
  };
  // A poke only appends to the companion and to `pending` under lock_; the
  // writer moves pending cells into `sheets`, which only it touches (under
  // writeLock_) once the workbook is listed, so no poke waits for a write.
  struct Workbook {
    std::string file;  // the .xlsx
    std::map<std::string, SheetCells> sheets;
    std::vector<PendingCell> pending;
    WrittenStamp written;
    int companionFd = -1;
    uint64_t companionLines = 0;
    bool dirty = false;
    std::chrono::steady_clock::time_point firstChange, lastChange;
    std::chrono::steady_clock::duration lastWriteTook{};  // the writer thread's own
  };
  Workbook& Touch(const std::string& name);  // under lock_
  // Under lock_: the workbook written as `file`, read from its companion
  // the first time; marked changed when the companion holds unwritten cells.
  Workbook& TouchFile(const std::string& file);
  // Takes up what a killed peer left in `folder` (see above): removes the
  // stale temporaries and marks the workbooks with unwritten cells changed.
  void Recover(const std::string& folder);
  // Under lock_, by the thread that owns `sheets` (see Workbook): rewrites
  // the companion when it holds far more lines than cells.
  static void CompactIfLong(Workbook& book);
  bool Write(const std::string& file);
  void WriterLoop();

  std::string folder_;
  std::mutex lock_;
  std::map<std::string, std::string> opened_;  // workbook name → announced path
  std::map<std::string, std::unique_ptr<Workbook>> books_;  // by .xlsx path
  std::mutex writeLock_;  // one write at a time
  std::thread writer_;
  std::atomic<bool> stopWriter_{false};
  std::condition_variable wake_;
};

}  // namespace excelpeer
