// The ProLink exchange and accumulation files: naming, opening, the lines
// of a record and one result's way into a file. Every step here runs with
// the module lock held; messages are collected for the caller to show.
//
// The SPC program picks up any "Prolink-n.sta" it finds, so a file appears
// under that name only when it is complete (written or collected under a
// ".tmp" name, then moved), and an existing one is never replaced.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/strings.h"
#include "common/textconv.h"
#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/prolink_state.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "variables/variables.h"

namespace app {
namespace {

constexpr const char* kCannotWrite = "Cannot write to file";
constexpr const char* kWillStop = "ProLink data output will be stopped.";
constexpr int kLastExchangeNumber = 200;
constexpr size_t kSourceBytes = 64, kExtraBytes = 80, kFactorValueBytes = 32;

// Reports a write error once until ProLink is selected again.
void ReportOnce(ProLinkState& s, ProLinkMessages& messages, std::string text) {
  if (s.errorReported) return;
  messages.push_back({std::move(text), "ERROR!"});
  s.errorReported = 1;
}

// An accumulation file that cannot be opened. The first time, the user is
// told and the results output stops (false). Once that has been said, the
// output was chosen again knowing it: the database stays in use and the
// caller goes on without a file, so that one result is dropped rather than
// the output stopped at every result.
bool Unopened(ProLinkState& s, ProLinkDatabase* record, ProLinkMessages& messages, std::string text) {
  if (s.errorReported) {
    record->inUse = 1;
    return true;
  }
  ReportOnce(s, messages, std::move(text));
  return false;
}

void WriteLine(ProLinkState& s, const std::string& line) {
  if (!s.file) return;
  std::fputs(line.c_str(), s.file);
  std::fputs("\r\n", s.file);
}

// Closes the open file; false when something written did not reach it.
bool CloseChecked(ProLinkState& s) {
  if (!s.file) return true;
  const bool ok = std::ferror(s.file) == 0;
  const bool closed = std::fclose(s.file) == 0;
  s.file = nullptr;
  return ok && closed;
}

bool OpenFile(ProLinkState& s, const std::string& path, const char* mode) {
  s.file = std::fopen(plat::NativePath(path).c_str(), mode);
  if (s.file) s.filePath = path;
  return s.file != nullptr;
}

// Moves `from` to `to` unless `to` exists, in one step where the file
// system allows it.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  const std::string a = plat::NativePath(from), b = plat::NativePath(to);
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // Without the flag: a hard link fails on an existing name as well.
  if (::link(a.c_str(), b.c_str()) != 0) return false;
  ::unlink(a.c_str());
  return true;
}

std::string VariableText(int kind, int variable, size_t stringLimit) {
  if (kind == kProLinkStringVariable) return DataPack_CutText(Utf16ToUtf8(StringVariables_Get(variable)), stringLimit);
  if (kind == kProLinkNumericalVariable) return NumericalVariables_Text(variable);
  return {};
}

std::string FieldText(const ProLinkOutputField& field, size_t limit) {
  if (field.on != 1) return {};
  std::string text = field.kind == kProLinkUserValue ? field.text : VariableText(field.kind, field.variable, limit);
  return ProLink_LineText(text, limit);
}

std::string FactorValue(const ProLinkFactor& factor, bool textFactor) {
  std::string value;
  if (factor.source == kProLinkUserValue) value = factor.value;
  else if (textFactor || factor.source == kProLinkNumericalVariable)
    value = VariableText(factor.source, factor.variable, kFactorValueBytes);
  String_Trim(value);
  return ProLink_LineText(value, std::string::npos);
}

void WriteDataLine(ProLinkState& s, ProLinkDatabase* record, const ProLinkResult& r) {
  if (!s.file || !record) return;
  std::string source = FieldText(s.output.source, kSourceBytes);
  const std::string extra = FieldText(s.output.extra, kExtraBytes);
  const std::string note = FieldText(s.output.note, kExtraBytes);
  const std::string label = ProLink_LineText(r.label, std::string::npos);
  const double value = r.value;
  if (r.withLimits == 1) {
    double third = 0, fourth = 0;
    if (r.groupKind == kKindPassFail) {
      third = r.upper;
      fourth = r.lower;
      if (source.empty()) source = "P//F";
    } else {
      third = std::fabs(r.upper - r.nominal);
      fourth = -std::fabs(r.nominal - r.lower);
    }
    WriteLine(s, plat::FormatC("DATA|%s|%f|%f|%f|%f||%d|%s|%s", label.c_str(), value, static_cast<double>(r.nominal),
                               third, fourth, r.decimals, source.c_str(), extra.c_str()));
  } else {
    WriteLine(s, plat::FormatC("DATA|%s|%f|||||%d|%s|%s", label.c_str(), value, r.decimals, source.c_str(),
                               extra.c_str()));
  }
  ++record->results;
  if (s.output.note.on == 1 && s.options.mode == kProLinkOnCommand)
    WriteLine(s, plat::FormatC("NOTE|%d|%s", record->results, note.c_str()));
}

// The database switch lines of a real-time file: the folder part of the
// name, when there is one, and the name without it.
void WriteTrailerLines(ProLinkState& s, const ProLinkDatabase* record) {
  const std::string& name = record ? record->name : s.databaseName;
  const size_t cut = name.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
  if (!folder.empty()) WriteLine(s, "USER|PATHSWITCH|" + ProLink_LineText(folder, std::string::npos));
  WriteLine(s, "USER|DBSWITCH|" + ProLink_LineText(file, std::string::npos));
  WriteLine(s, "END");
}

// One result as one complete exchange file; false after a message (once).
bool WriteRealTimeFile(ProLinkState& s, const ProLinkResult& r, ProLinkMessages& messages) {
  std::string name;
  if (s.file || !ProLink_NextExchangeFileName(s, &name, messages)) return false;
  const std::string temporary = name + ".tmp";
  if (!OpenFile(s, temporary, "wb")) {
    ReportOnce(s, messages, plat::FormatC("%s %s", kCannotWrite, name.c_str()));
    return false;
  }
  WriteLine(s, "START|" + ProLink_LineText(r.groupName, std::string::npos));
  WriteDataLine(s, s.active, r);
  ProLink_WriteFactorLines(s, s.active);
  WriteTrailerLines(s, s.active);
  const bool written = CloseChecked(s);
  if (written && MoveWithoutReplacing(temporary, name)) return true;
  ::unlink(plat::NativePath(temporary).c_str());
  ReportOnce(s, messages,
             written ? plat::FormatC("%s %s. %s", kCannotWrite, name.c_str(), kProLinkMayExist)
                     : plat::FormatC("%s %s", kCannotWrite, name.c_str()));
  return false;
}

}  // namespace

std::string ProLink_LineText(std::string_view text, size_t limit) {
  std::string out = limit == std::string::npos ? std::string(text) : DataPack_CutText(text, limit);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string ProLink_AccumulationPath(const ProLinkState& s, const ProLinkDatabase& record) {
  return s.folder + record.stem + ".tmp";
}

bool ProLink_OpenAccumulationFile(ProLinkState& s, ProLinkDatabase* record, ProLinkMessages& messages) {
  if (!record || s.file) return false;
  const std::string path = ProLink_AccumulationPath(s, *record);
  if (plat::FileExists(plat::NativePath(path))) {
    if (OpenFile(s, path, "ab")) return true;
    return Unopened(s, record, messages, plat::FormatC("%s %s. %s", kCannotWrite, path.c_str(), kWillStop));
  }
  bool opened = OpenFile(s, path, "wbx");
  bool folderMade = true;
  if (!opened) {
    folderMade = plat::CreateFolders(s.folder).ok();
    opened = OpenFile(s, path, "wbx");
  }
  if (opened) {
    record->inUse = 1;
    WriteLine(s, "START|" + ProLink_LineText(record->name, std::string::npos));
    return true;
  }
  return Unopened(s, record, messages,
                  folderMade ? plat::FormatC("%s %s. %s", kCannotWrite, path.c_str(), kWillStop)
                             : plat::FormatC("%s %s. %s %s", kCannotWrite, path.c_str(), kProLinkMayExist, kWillStop));
}

bool ProLink_NextExchangeFileName(ProLinkState& s, std::string* name, ProLinkMessages& messages) {
  if (s.nextExchange > kLastExchangeNumber || s.nextExchange < 0) s.nextExchange = 0;
  const std::string candidate = s.folder + plat::FormatC("%s-%d%s", "Prolink", s.nextExchange, ".sta");
  if (!plat::FolderExists(plat::NativePath(s.folder)) && !plat::CreateFolders(s.folder).ok()) {
    ReportOnce(s, messages, plat::FormatC("%s %s", "Unable to create directory: ", s.folder.c_str()));
    return false;
  }
  if (plat::FileExists(plat::NativePath(candidate))) {
    // The SPC program has not taken this one yet: n stays, so the next
    // attempt asks for the same number.
    ReportOnce(s, messages, plat::FormatC("%s %s. %s", kCannotWrite, candidate.c_str(), kProLinkMayExist));
    return false;
  }
  ++s.nextExchange;
  *name = candidate;
  return true;
}

void ProLink_WriteFactorLines(ProLinkState& s, const ProLinkDatabase* record) {
  if (!s.file || !record) return;
  const ProLinkFactorSet& f = record->factors;
  for (int pass = 0; pass < 2; ++pass) {
    const bool text = pass == 0;
    if ((text ? f.textOn : f.numericOn) != 1) continue;
    const auto& factors = text ? f.text : f.numeric;
    for (int i = 0; i < kProLinkFactorCount; ++i) {
      const ProLinkFactor& factor = factors[static_cast<size_t>(i)];
      if (factor.label.empty()) continue;
      WriteLine(s, plat::FormatC("USER|FACTOR|%s|%d|%s|%s", text ? "T" : "N", i + 1,
                                 ProLink_LineText(factor.label, std::string::npos).c_str(),
                                 FactorValue(factor, text).c_str()));
    }
  }
}

void ProLink_CloseFileLocked(ProLinkState& s) { CloseChecked(s); }

int ProLink_HandOver(ProLinkState& s, ProLinkDatabase* record, ProLinkMessages& messages) {
  // Without its file there is nothing to hand over: the record keeps its
  // results for a later try.
  if (!ProLink_OpenAccumulationFile(s, record, messages) || !s.file) return -1;
  std::string name;
  if (!ProLink_NextExchangeFileName(s, &name, messages)) {
    CloseChecked(s);
    return 0;
  }
  const std::string path = ProLink_AccumulationPath(s, *record);
  // The trailer is taken back when the move fails, so a later hand-over
  // does not close the records twice.
  std::fseek(s.file, 0, SEEK_END);
  const long collected = std::ftell(s.file);
  ProLink_WriteFactorLines(s, record);
  WriteLine(s, "END");
  const bool written = CloseChecked(s);
  if (written && MoveWithoutReplacing(path, name)) {
    record->inUse = 0;
    record->results = 0;
    return 1;
  }
  if (collected >= 0) (void)::truncate(plat::NativePath(path).c_str(), collected);
  messages.push_back(
      {plat::FormatC("%s %s. %s", "Error writing to file", path.c_str(), kProLinkMayExist), "ERROR!"});
  return 0;
}

bool ProLink_DiscardLocked(ProLinkState& s, ProLinkDatabase* record, ProLinkMessages& messages) {
  const std::string path = ProLink_AccumulationPath(s, *record);
  const std::string native = plat::NativePath(path);
  if (plat::FileExists(native) && !plat::DeleteFile(native).ok()) {
    messages.push_back({plat::FormatC("%s %s", "Cannot Delete...", path.c_str()), "ERROR!"});
    return false;
  }
  record->inUse = 0;
  record->results = 0;
  return true;
}

void ProLink_OutputResult(plat::Window* owner, const ProLinkResult& result) {
  ProLinkMessages messages;
  bool failed = false;
  {
    std::lock_guard guard(ProLinkLock());
    ProLinkState& s = ProLinkStateLocked();
    if (s.options.mode != kProLinkOnCommand) {
      failed = !WriteRealTimeFile(s, result, messages);
    } else if (!ProLink_OpenAccumulationFile(s, s.active, messages)) {
      failed = true;
    } else {
      WriteDataLine(s, s.active, result);
      if (!CloseChecked(s)) {
        ReportOnce(s, messages, plat::FormatC("%s %s. %s", kCannotWrite, s.filePath.c_str(), kWillStop));
        failed = true;
      }
    }
  }
  ProLink_ShowMessages(owner, messages);
  if (failed) {
    DataFile_StopOutput();
    // A program's Data File step selects ProLink without the File menu's
    // output: it stops here as well.
    if (ProLink_IsOutputSelected() == 1) ProLink_DeselectOutput();
  }
  ProLink_RefreshOpenTables();
}

}  // namespace app
