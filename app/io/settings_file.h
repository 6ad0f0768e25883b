// The hardware settings files of the root folder (".mfb", ".dio", ".ai",
// ".cpo", ".cci", ".rs232", each "qnZoZuza" plus its extension): the
// five-line settings header, then one value a line. Read whole with a size
// limit, every line bounded; written whole through the safe save. A file
// holding the header and the single line "0" means nothing configured.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/folders.h"
#include "platform/window.h"

namespace app {

// These files are a few hundred bytes; anything far larger is not one.
inline constexpr std::uint64_t kIoSettingsFileLimit = 64 * 1024;

// "<root>/<fileName>"
std::string IoSettings_Path(const char* fileName);

// The lines after the header (LF ends a line, a CR before it is dropped),
// at least `minBodyLines` and at most `maxBodyLines` of them, and the
// header's version when `version` is not null. False with `error` when the
// text does not begin with the header (a file that needs a value line
// needs the whole header before it) or holds a line longer than 1023
// characters.
bool IoSettings_Split(std::string_view text, size_t minBodyLines, size_t maxBodyLines, std::vector<std::string>* body,
                      float* version, std::string* error);
// A device file's text read by the parser of its value lines (at least
// one, at most `kMaxLines`); the form IoSettings_ReadOrAsk takes.
template <class Record, size_t kMaxLines,
          bool (*kParseValues)(const std::vector<std::string>&, Record*, std::string*)>
bool IoSettings_ParseValues(std::string_view text, Record* record, std::string* error) {
  std::vector<std::string> values;
  return IoSettings_Split(text, 1, kMaxLines, &values, nullptr, error) && kParseValues(values, record, error);
}

// A whole decimal number, or a finite number, between lo and hi, blanks
// around it allowed.
bool IoSettings_ReadInt(const std::string& text, long lo, long hi, int* value);
bool IoSettings_ReadFloat(const std::string& text, double lo, double hi, float* value);

// What reading a settings file gave: no file, its text, or a failure whose
// reason is in `error`.
enum class IoSettingsRead { kMissing, kRead, kFailed };
IoSettingsRead IoSettings_Load(const std::string& path, std::string* text, std::string* error);
// "Error reading file <path>: <reason>" (caption "ERROR!").
void IoSettings_ReportBadFile(plat::Window* owner, const std::string& path, const std::string& reason);
// "The <what> <path> cannot be used: <reason>." with `caption`.
void IoSettings_ReportUnusable(plat::Window* owner, const char* what, const char* caption, const std::string& path,
                               const std::string& reason);
// The header and `body` (lines ended by CR LF), saved whole or not at all;
// 1, or 0 after "Error writing file <path>: <reason>" (caption "ERROR!").
int IoSettings_Write(plat::Window* owner, const std::string& path, const std::string& body);

// How start-up treats a file that is there but cannot be read or does not
// parse. Without `unusable` it shows the "Error reading file" box and the
// file is not used; with it, it shows "The <unusable> <path> cannot be
// used: <reason>." (caption `unusableCaption`) and the dialog asks as for
// a missing file. A record that carries the header's `version` also passes
// the version gate, which names the file `newer` in a box captioned
// `newerCaption`.
struct IoSettingsKind {
  const char* unusable = nullptr;
  const char* unusableCaption = nullptr;
  const char* newer = nullptr;
  const char* newerCaption = nullptr;
};

// Start-up's reading of one file into `record`: kRead when it was read and
// may be used; kAsked when there was none (or, by `kind`, an unusable one)
// and the dialog's OK filled `record` and wrote the file; kCancelled when
// the dialog was cancelled; kFailed after the box for a file that cannot be
// used or comes from a newer version. Only kRead and kAsked leave `record`
// to be used.
enum class IoSettingsStart { kRead, kAsked, kCancelled, kFailed };
template <class Record>
IoSettingsStart IoSettings_ReadOrAsk(plat::Window* owner, const std::string& path, Record* record,
                                     bool (*parse)(std::string_view, Record*, std::string*),
                                     std::string (*encode)(const Record&), bool (*ask)(plat::Window*, Record*),
                                     const IoSettingsKind& kind) {
  std::string text, error;
  const IoSettingsRead read = IoSettings_Load(path, &text, &error);
  if (read == IoSettingsRead::kRead && parse(text, record, &error)) {
    if constexpr (requires(const Record& r) { r.version; }) {
      if (!App_CheckFileVersion(owner, record->version, kind.newer, kind.newerCaption)) return IoSettingsStart::kFailed;
    }
    return IoSettingsStart::kRead;
  }
  if (read != IoSettingsRead::kMissing) {
    if (kind.unusable == nullptr) {
      IoSettings_ReportBadFile(owner, path, error);
      return IoSettingsStart::kFailed;
    }
    IoSettings_ReportUnusable(owner, kind.unusable, kind.unusableCaption, path, error);
  }
  // Nothing is configured until the dialog's OK says what is.
  *record = Record{};
  if (!ask(owner, record)) return IoSettingsStart::kCancelled;
  IoSettings_Write(owner, path, encode(*record));
  return IoSettingsStart::kAsked;
}

}  // namespace app
