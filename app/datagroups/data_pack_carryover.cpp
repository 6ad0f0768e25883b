// The data-group carry-over file: each group's next Excel row, kept so that
// a later session continues below the rows already written.
//
// Layout (CR LF lines): the version line, an empty line, the group count
// "%.3d", then one "%.3d %d %.6d" line per group (index, carry-over flag,
// current row), 14 bytes each from byte 38. A row update rewrites its line
// in place when it keeps that width; anything wider rewrites the file. Every
// write replaces the file whole through SafeSave, so a crash leaves the old
// or the new file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datagroups/program_hooks.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

std::mutex gPathLock;
std::string gPath;  // the current carry-over path

constexpr size_t kGroupLinesOffset = 38;
constexpr size_t kGroupLineBytes = 14;
// A carry-over file is a few bytes per group; anything larger is not one.
constexpr std::uint64_t kMaxCarryoverBytes = 1 << 20;

std::string DefaultPath() { return plat::JoinPath(App_Folders().setups, "qnZoZuza.dgco"); }

std::string ProgramCarryoverPath(const std::string& programPath) {
  if (programPath.size() < 4) return programPath + ".dgco";
  return programPath.substr(0, programPath.size() - 4) + ".dgco";
}

std::string GroupLine(int index, const DataGroup& g) {
  return plat::FormatC("%.3d %d %.6d\r\n", index, g.ddeRowCarryover, g.ddeCurrentRow);
}

// The whole file for the table; empty when there is nothing to write.
std::string Compose() {
  std::lock_guard guard(DataPack_TableLock());
  DataGroupTable* table = DataPack_GetTable();
  if (!table || table->count() == 0) return {};
  std::string content = plat::FormatC("%s %s\r\n\r\n%.3d\r\n", kVersionText, kVersionDate, table->count());
  for (int i = 0; i < table->count(); ++i) content += GroupLine(i, *table->groups[static_cast<size_t>(i)]);
  return content;
}

void ShowCannotOpen(const std::string& path) {
  App_MessageBox(App_MainWindow(), plat::FormatC("%s %s", "Cannot open file", path.c_str()).c_str(), "ERROR!", 0);
}

void Save(const std::string& path, const std::string& content) {
  if (auto saved = plat::SafeSave(plat::NativePath(path), content); !saved) ShowCannotOpen(path);
}

std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool ParseInt(const std::string& field, long* out) {
  if (field.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(field.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size() && fields.size() < 3) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

void DataPack_SetCarryoverFilePath(const std::string& programPath) {
  std::string path = programPath.empty() ? DefaultPath() : ProgramCarryoverPath(programPath);
  std::lock_guard guard(gPathLock);
  gPath = path;
}

void DataPack_InitCarryoverFilePath() { DataPack_SetCarryoverFilePath(""); }

std::string DataPack_GetCarryoverFilePath() {
  std::lock_guard guard(gPathLock);
  return gPath;
}

int DataPack_HasDdeCarryover() {
  std::lock_guard guard(DataPack_TableLock());
  DataGroupTable* table = DataPack_GetTable();
  if (!table) return 0;
  for (const auto& g : table->groups)
    if (g->ddeRowCarryover == 1) return 1;
  return 0;
}

void DataPack_WriteCarryoverFile() {
  std::string content = Compose();
  if (content.empty()) return;
  Save(DataPack_GetCarryoverFilePath(), content);
}

void DataPack_UpdateCarryoverRow(int index, int) {
  const std::string path = DataPack_GetCarryoverFilePath();
  std::string line;
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroupTable* table = DataPack_GetTable();
    if (!table || table->count() == 0 || index < 0 || index >= table->count()) return;
    line = GroupLine(index, *table->groups[static_cast<size_t>(index)]);
  }
  if (!App_FileExists(plat::NativePath(path))) {
    DataPack_WriteCarryoverFile();
    return;
  }
  auto old = plat::ReadFile(plat::NativePath(path), kMaxCarryoverBytes);
  if (!old) {
    ShowCannotOpen(path);
    return;
  }
  std::string content = *old;
  const size_t offset = kGroupLinesOffset + kGroupLineBytes * static_cast<size_t>(index);
  // A line that keeps its width is patched in place; a wider one (more than
  // 999 groups, rows beyond 999999) or a file of another shape is rewritten.
  if (line.size() == kGroupLineBytes && offset + kGroupLineBytes <= content.size() &&
      content.compare(offset + kGroupLineBytes - 2, 2, "\r\n") == 0) {
    content.replace(offset, kGroupLineBytes, line);
  } else {
    content = Compose();
    if (content.empty()) return;
  }
  Save(path, content);
}

int DataPack_ApplyCarryoverText(const std::string& content) {
  std::vector<std::string> lines = SplitLines(content);
  if (lines.size() < 3) return 0;
  long count = 0;
  if (!ParseInt(Fields(lines[2]).empty() ? std::string() : Fields(lines[2])[0], &count)) return 0;
  std::lock_guard guard(DataPack_TableLock());
  DataGroupTable* table = DataPack_GetTable();
  if (!table || count != table->count()) return 1;  // another set of groups: ignored
  // Checked whole before anything is applied, so a bad line changes nothing.
  std::vector<std::pair<long, long>> rows;
  for (int i = 0; i < table->count(); ++i) {
    if (static_cast<size_t>(3 + i) >= lines.size()) return 0;
    std::vector<std::string> f = Fields(lines[static_cast<size_t>(3 + i)]);
    long flag = 0, row = 0;
    if (f.size() < 3 || !ParseInt(f[1], &flag) || !ParseInt(f[2], &row) || row < 1 || row > 99999999) return 0;
    rows.emplace_back(flag, row);
  }
  for (int i = 0; i < table->count(); ++i) {
    if (rows[static_cast<size_t>(i)].first == 0) continue;
    DataGroup& g = *table->groups[static_cast<size_t>(i)];
    g.ddeBaseRow = g.ddeCurrentRow = static_cast<int>(rows[static_cast<size_t>(i)].second);
  }
  return 1;
}

void DataPack_ReadCarryoverFile(plat::Window* owner, const std::string& path) {
  const std::string native = plat::NativePath(path);
  if (!App_FileExists(native)) return;
  auto content = plat::ReadFile(native, kMaxCarryoverBytes);
  if (!content || DataPack_ApplyCarryoverText(*content) != 1)
    App_MessageBox(owner, plat::FormatC("%s %s", "Error reading file", path.c_str()).c_str(), "ERROR!", 0);
}

void DataPack_ReadDefaultCarryoverFile(plat::Window* owner) { DataPack_ReadCarryoverFile(owner, DefaultPath()); }

void DataPack_ReadProgramCarryoverFile(plat::Window* owner, const std::string& programPath) {
  if (programPath.empty()) return;
  DataPack_ReadCarryoverFile(owner, ProgramCarryoverPath(programPath));
}

void DataPack_DeleteCarryoverFiles(plat::Window* owner, int ask) {
  std::remove(plat::NativePath(DefaultPath()).c_str());
  const DataPackProgramHooks hooks = DataPack_GetProgramHooks();
  const std::string program = hooks.programFileName ? hooks.programFileName() : std::string();
  if (program.empty()) return;
  const std::string path = ProgramCarryoverPath(program);
  if (!App_FileExists(plat::NativePath(path))) return;
  if (ask == 1) {
    const std::string text = plat::FormatC(
        "%s:\n%s", path.c_str(),
        "Creating new Data Groups will delete the currently loaded program's Automatic DDE To Excel 'carryover' "
        "information. Do you want to keep this data?");
    if (App_MessageBox(owner, text.c_str(), "Warning!", plat::kMbYesNo | plat::kMbIconWarning) != plat::kIdNo) return;
  }
  std::remove(plat::NativePath(path).c_str());
}

}  // namespace app
