// The workbook store: companion files, names and the .xlsx writer.
#include "workbooks.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "excelpeer.h"

namespace excelpeer {
namespace {

namespace fs = std::filesystem;

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

bool ParseUnsigned(const std::string& s, uint64_t* value) {
  if (s.empty() || s.size() > 19) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseSigned(const std::string& s, int64_t* value) {
  if (s.empty() || s.size() > 20) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// "[workbook]sheet"; a topic without brackets is a workbook's first sheet.
void SplitTopic(const std::string& topic, std::string* workbook, std::string* sheet) {
  size_t close = topic.find(']');
  if (!topic.empty() && topic[0] == '[' && close != std::string::npos) {
    *workbook = topic.substr(1, close - 1);
    *sheet = topic.substr(close + 1);
  } else {
    *workbook = topic;
    sheet->clear();
  }
  if (workbook->empty()) *workbook = "Book1";
  if (sheet->empty()) *sheet = "Sheet1";
}

// Sheet names may not hold []:*?/\ and have at most 31 characters.
std::string SheetName(const std::string& name) {
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < name.size() && characters < 31; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if ((c & 0xC0) != 0x80) ++characters;
    if (characters > 31) break;
    out += std::string("[]:*?/\\").find(static_cast<char>(c)) == std::string::npos ? static_cast<char>(c) : '_';
  }
  while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) {
    // a cut sequence: drop it whole
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty()) out.pop_back();
  }
  return out.empty() ? "Sheet1" : out;
}

WrittenStamp StampOf(const std::string& path) {
  struct stat st {};
  WrittenStamp stamp;
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.known = true;
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool AppendLine(int fd, const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A free name for keeping a file this store did not write.
std::string BackupName(const std::string& file) {
  if (!fs::exists(file + ".bak")) return file + ".bak";
  for (int n = 2; n < 1000; ++n) {
    std::string name = file + "." + std::to_string(n) + ".bak";
    if (!fs::exists(name)) return name;
  }
  return {};
}

// Writes the cells as an .xlsx at `path`; false with libxlsxwriter's word.
bool WriteXlsx(const std::string& path, const std::map<std::string, SheetCells>& sheets, std::string* error) {
  // The cells come sorted by row, sheet after sheet, which is what the
  // constant-memory mode asks: rows go to the file as they are written.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) {
    *error = "cannot create " + path;
    return false;
  }
  std::vector<std::string> used;
  for (const auto& [name, cells] : sheets) {
    std::string sheetName = SheetName(name);
    for (int n = 2; std::find(used.begin(), used.end(), sheetName) != used.end() && n < 1000; ++n)
      sheetName = SheetName(name).substr(0, 27) + "~" + std::to_string(n);
    used.push_back(sheetName);
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
    if (!sheet) continue;
    for (const auto& [at, text] : cells) {
      const auto [row, column] = at;
      double number = 0;
      if (ParseNumber(text, &number)) worksheet_write_number(sheet, row - 1, static_cast<lxw_col_t>(column - 1), number, nullptr);
      else worksheet_write_string(sheet, row - 1, static_cast<lxw_col_t>(column - 1), text.c_str(), nullptr);
    }
  }
  if (sheets.empty()) workbook_add_worksheet(book, nullptr);
  lxw_error result = workbook_close(book);
  if (result != LXW_NO_ERROR) {
    *error = lxw_strerror(result);
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

}  // namespace

bool ParseItem(const std::string& item, uint32_t* row, uint32_t* column) {
  size_t i = 0;
  auto letters = [&] {
    size_t start = i;
    while (i < item.size() && !std::isdigit(static_cast<unsigned char>(item[i]))) ++i;
    return i > start;
  };
  auto number = [&](uint32_t limit, uint32_t* out) {
    size_t start = i;
    while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i]))) ++i;
    uint64_t value = 0;
    if (!ParseUnsigned(item.substr(start, i - start), &value) || value < 1 || value > limit) return false;
    *out = static_cast<uint32_t>(value);
    return true;
  };
  return letters() && number(kMaxRow, row) && letters() && number(kMaxColumn, column) && i == item.size();
}

bool ParseNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

std::string WorkbookFileName(const std::string& name) {
  std::string safe = name;
  std::replace(safe.begin(), safe.end(), '/', '_');
  std::replace(safe.begin(), safe.end(), '\\', '_');
  if (safe.empty() || safe == "." || safe == "..") safe = "Book1";
  if (EndsWithNoCase(safe, ".xlsx")) return safe;
  if (EndsWithNoCase(safe, ".xlsm")) return safe.substr(0, safe.size() - 5) + ".xlsx";
  if (EndsWithNoCase(safe, ".xls")) return safe.substr(0, safe.size() - 4) + ".xlsx";
  return safe + ".xlsx";
}

std::string CompanionCellLine(const std::string& sheet, uint32_t row, uint32_t column, const std::string& text) {
  return "cell\t" + Escape(sheet) + "\t" + std::to_string(row) + "\t" + std::to_string(column) + "\t" + Escape(text) + "\n";
}

std::string CompanionStampLine(const WrittenStamp& stamp) {
  return "written\t" + std::to_string(stamp.size) + "\t" + std::to_string(stamp.mtimeNs) + "\n";
}

Companion ReadCompanion(const std::string& content) {
  Companion out;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    ++out.lines;
    std::vector<std::string> f = SplitTabs(line);
    uint64_t a = 0, b = 0;
    if (f.size() == 5 && f[0] == "cell" && ParseUnsigned(f[2], &a) && ParseUnsigned(f[3], &b) && a >= 1 &&
        a <= kMaxRow && b >= 1 && b <= kMaxColumn) {
      out.sheets[Unescape(f[1])][{static_cast<uint32_t>(a), static_cast<uint32_t>(b)}] = Unescape(f[4]);
      out.unwrittenCells = true;
    } else if (int64_t mtime = 0; f.size() == 3 && f[0] == "written" && ParseUnsigned(f[1], &a) && ParseSigned(f[2], &mtime)) {
      out.written = {true, a, mtime};
      out.unwrittenCells = false;
    } else {
      ++out.badLines;
    }
  }
  return out;
}

WorkbookStore::WorkbookStore(std::string folder) : folder_(std::move(folder)) {}

WorkbookStore::~WorkbookStore() {
  StopWriter();
  for (auto& [name, book] : books_)
    if (book->companionFd >= 0) ::close(book->companionFd);
}

std::string WorkbookStore::PathOf(const std::string& workbook) {
  std::lock_guard guard(lock_);
  return Touch(workbook).file;
}

void WorkbookStore::Open(const std::string& path) {
  std::lock_guard guard(lock_);
  opened_[fs::path(path).filename().string()] = path;
}

WorkbookStore::Workbook& WorkbookStore::Touch(const std::string& name) {
  auto announced = opened_.find(name);
  if (announced != opened_.end()) {
    fs::path p(announced->second);
    return TouchFile((p.parent_path() / WorkbookFileName(p.filename().string())).string());
  }
  return TouchFile((fs::path(folder_) / WorkbookFileName(name)).string());
}

WorkbookStore::Workbook& WorkbookStore::TouchFile(const std::string& file) {
  auto it = books_.find(file);
  if (it != books_.end()) return *it->second;
  auto book = std::make_unique<Workbook>();
  book->file = file;
  std::error_code ec;
  fs::create_directories(fs::path(book->file).parent_path(), ec);
  const std::string companion = book->file + ".cells";
  // The cells of earlier runs, when the companion is one we can hold.
  struct stat st {};
  if (::stat(companion.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (static_cast<uint64_t>(st.st_size) > kMaxCompanionBytes) {
      std::fprintf(stderr, "excelpeer: %s is larger than 256 MiB; its cells are not read\n", companion.c_str());
    } else {
      std::ifstream in(companion, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      Companion c = ReadCompanion(s.str());
      if (c.badLines) std::fprintf(stderr, "excelpeer: %s: %zu unreadable lines skipped\n", companion.c_str(), c.badLines);
      book->sheets = std::move(c.sheets);
      book->written = c.written;
      book->companionLines = c.lines;
      // Acknowledged cells an earlier peer did not live to write: the
      // workbook is written as soon as the writer looks.
      if (c.unwrittenCells) {
        book->dirty = true;
        book->firstChange = book->lastChange = std::chrono::steady_clock::time_point{};
      }
    }
  }
  book->companionFd = ::open(companion.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  CompactIfLong(*book);
  return *books_.emplace(file, std::move(book)).first->second;
}

void WorkbookStore::Recover(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator entries(folder, ec);
  if (ec) return;
  static const std::string kCompanion = ".xlsx.cells";
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : entries) {
    const std::string path = entry.path().string();
    if (!EndsWithNoCase(path, kCompanion) || !entry.is_regular_file(ec)) continue;
    files.push_back(path.substr(0, path.size() - 6));  // the .xlsx beside it
  }
  std::lock_guard writing(writeLock_);  // no write of ours is under way
  std::lock_guard guard(lock_);
  for (const std::string& file : files) {
    // What a write or a compaction cut short left; nothing of ours uses it now.
    ::unlink((file + ".tmp").c_str());
    ::unlink((file + ".cells.tmp").c_str());
    if (books_.count(file)) continue;  // this run's own: written as it changes
    Workbook& book = TouchFile(file);
    if (book.dirty) continue;
    // Nothing to take up: no descriptor is kept for it.
    if (book.companionFd >= 0) ::close(book.companionFd);
    books_.erase(file);
  }
}

void WorkbookStore::CompactIfLong(Workbook& book) {
  uint64_t cells = book.pending.size();
  for (const auto& [sheet, sheetCells] : book.sheets) cells += sheetCells.size();
  if (book.companionFd < 0 || book.companionLines <= 2 * (cells + 1) + kCompanionSlackLines) return;
  const std::string companion = book.file + ".cells", aside = companion + ".tmp";
  // What a reader of the companion would make of it: the cells, the stamp
  // and the pending ones after them (later lines win).
  std::string text;
  uint64_t lines = 0;
  for (const auto& [sheet, sheetCells] : book.sheets)
    for (const auto& [at, value] : sheetCells) {
      text += CompanionCellLine(sheet, at.first, at.second, value);
      ++lines;
    }
  // The stamp before the pending cells: they are not in the workbook yet.
  if (book.written.known) {
    text += CompanionStampLine(book.written);
    ++lines;
  }
  for (const PendingCell& cell : book.pending) {
    text += CompanionCellLine(cell.sheet, cell.row, cell.column, cell.text);
    ++lines;
  }
  // Renamed over the companion, the file written aside is the companion,
  // and its descriptor the one pokes append to from then on.
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0 || !AppendLine(fd, text) || ::fsync(fd) != 0 || ::rename(aside.c_str(), companion.c_str()) != 0) {
    // The long companion stays, and still grows: nothing is lost.
    if (fd >= 0) ::close(fd);
    ::unlink(aside.c_str());
    std::fprintf(stderr, "excelpeer: cannot rewrite %s shorter\n", companion.c_str());
    return;
  }
  ::close(book.companionFd);
  book.companionFd = fd;
  book.companionLines = lines;
}

bool WorkbookStore::Poke(const std::string& topic, const std::string& item, const std::string& text,
                         std::string* error) {
  uint32_t row = 0, column = 0;
  if (!ParseItem(item, &row, &column)) {
    *error = "not a cell: " + item;
    return false;
  }
  std::string workbook, sheet;
  SplitTopic(topic, &workbook, &sheet);
  {
    std::lock_guard guard(lock_);
    Workbook& book = Touch(workbook);
    if (book.companionFd < 0 || !AppendLine(book.companionFd, CompanionCellLine(sheet, row, column, text))) {
      *error = "cannot write " + book.file + ".cells";
      return false;
    }
    ++book.companionLines;
    book.pending.push_back({sheet, row, column, text});
    const auto now = std::chrono::steady_clock::now();
    if (!book.dirty) book.firstChange = now;
    book.dirty = true;
    book.lastChange = now;
  }
  // The writer is not woken: it looks every 50 ms, the step its timing
  // keeps anyway. Woken at every poke, it took the lock and ran between a
  // poke and its answer, on a processor the pokes need.
  return true;
}

bool WorkbookStore::Write(const std::string& file) {
  std::lock_guard writing(writeLock_);
  Workbook* book = nullptr;
  std::vector<PendingCell> pending;
  WrittenStamp written;
  {
    std::lock_guard guard(lock_);
    auto it = books_.find(file);
    if (it == books_.end() || !it->second->dirty) return true;
    book = it->second.get();
    book->dirty = false;
    pending.swap(book->pending);
    written = book->written;
  }
  for (PendingCell& cell : pending) book->sheets[cell.sheet][{cell.row, cell.column}] = std::move(cell.text);
  const std::map<std::string, SheetCells>& snapshot = book->sheets;
  const std::string temporary = file + ".tmp";
  std::string error;
  const auto began = std::chrono::steady_clock::now();
  bool ok = WriteXlsx(temporary, snapshot, &error);
  book->lastWriteTook = std::chrono::steady_clock::now() - began;
  if (ok) {
    const WrittenStamp there = StampOf(file);
    if (there.known && !(written.known && there.size == written.size && there.mtimeNs == written.mtimeNs)) {
      // Not what this store wrote last: keep it.
      const std::string backup = BackupName(file);
      ok = !backup.empty() && ::rename(file.c_str(), backup.c_str()) == 0;
      if (!ok) error = "cannot keep " + file + " as a .bak file";
    }
  }
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = "cannot rename " + temporary;
  }
  std::lock_guard guard(lock_);
  if (!ok) {
    ::unlink(temporary.c_str());
    std::fprintf(stderr, "excelpeer: %s: %s\n", file.c_str(), error.c_str());
    if (!book->dirty) book->firstChange = book->lastChange = std::chrono::steady_clock::now();
    book->dirty = true;  // tried again later
    return false;
  }
  book->written = StampOf(file);
  if (book->companionFd >= 0 && AppendLine(book->companionFd, CompanionStampLine(book->written)))
    ++book->companionLines;
  CompactIfLong(*book);
  return true;
}

bool WorkbookStore::WriteAll() {
  std::vector<std::string> files;
  {
    std::lock_guard guard(lock_);
    for (const auto& [file, book] : books_)
      if (book->dirty) files.push_back(file);
  }
  bool ok = true;
  for (const std::string& file : files) ok = Write(file) && ok;
  return ok;
}

void WorkbookStore::StartWriter() {
  if (writer_.joinable()) return;
  Recover(folder_);
  stopWriter_ = false;
  writer_ = std::thread([this] { WriterLoop(); });
  // Rewriting a book is background work: at the idle policy the writer
  // runs when a processor has nothing else to do, and a poke's threads,
  // woken on the processor it holds, run at once instead of waiting out
  // its time slice (several milliseconds a poke). Where the policy cannot
  // be set, the writer runs as before.
  sched_param none{};
  pthread_setschedparam(writer_.native_handle(), SCHED_IDLE, &none);
}

void WorkbookStore::StopWriter() {
  if (writer_.joinable()) {
    {
      std::lock_guard guard(lock_);
      stopWriter_ = true;
    }
    wake_.notify_all();
    // A write under way finishes at the ordinary policy, so that a busy
    // machine does not hold up the stop (allowed where the peer may raise
    // a thread's priority again; otherwise it finishes in idle time).
    sched_param ordinary{};
    pthread_setschedparam(writer_.native_handle(), SCHED_OTHER, &ordinary);
    writer_.join();
  }
  WriteAll();
  // The folders of the files announced this run were not looked at when
  // the writer started.
  std::vector<std::string> folders{folder_};
  {
    std::lock_guard guard(lock_);
    for (const auto& [name, path] : opened_) folders.push_back(fs::path(path).parent_path().string());
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders) Recover(folder);
  WriteAll();
}

void WorkbookStore::WriterLoop() {
  using namespace std::chrono;
  while (!stopWriter_) {
    std::vector<std::string> due;
    {
      std::unique_lock guard(lock_);
      wake_.wait_for(guard, milliseconds(50));
      const auto now = steady_clock::now();
      // A pause of 100 ms in the cells writes the book at once; cells that
      // keep coming rewrite it every 400 ms, or every two rewrites' time for
      // a book that takes longer, so rewriting a large book takes at most a
      // third of the time cells stream in.
      for (const auto& [file, book] : books_) {
        const auto spacing = std::max<steady_clock::duration>(milliseconds(400), 2 * book->lastWriteTook);
        if (book->dirty && (now - book->lastChange >= milliseconds(100) || now - book->firstChange >= spacing))
          due.push_back(file);
      }
    }
    for (const std::string& file : due) Write(file);
  }
}

}  // namespace excelpeer
