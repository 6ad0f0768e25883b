// The hardware settings files of the root folder ("qnZoZuza.cpo",
// "qnZoZuza.cci", "qnZoZuza.rs232"): the five-line settings header, then
// one value a line. Read whole with a size limit, written through the safe
// save.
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

// The lines after the header (LF ends a line, a CR before it is dropped),
// at most `maxBodyLines`, and the header's version. False with `error` when
// the text does not begin with the header or holds a line longer than 1023
// characters.
bool IoSettings_Split(std::string_view text, size_t maxBodyLines, std::vector<std::string>* body, float* version,
                      std::string* error);
// A whole decimal number between lo and hi, blanks around it allowed.
bool IoSettings_ReadInt(const std::string& text, long lo, long hi, int* value);

// What reading a settings file gave: no file, its text, or an error shown
// as "Error reading file <path>: <reason>" (caption "ERROR!").
enum class IoSettingsRead { kMissing, kRead, kFailed };
IoSettingsRead IoSettings_Load(plat::Window* owner, const std::string& path, std::string* text);
// Shows the same box for a text that did not parse.
void IoSettings_ReportBadFile(plat::Window* owner, const std::string& path, const std::string& reason);
// The header and `body`, saved whole or not at all; 1, or 0 after "Error
// writing file <path>: <reason>".
int IoSettings_Write(plat::Window* owner, const std::string& path, const std::string& body);

// Start-up's reading of one file into `record` (which has a `version`):
// kRead when it was read and may be used; kAsked when there was none and
// the dialog's OK filled `record` and wrote the file; kCancelled when the
// dialog was cancelled; kFailed after the box for a file that cannot be
// read, does not parse or comes from a newer version (`kind` and `caption`
// name it in that box). Only kRead and kAsked leave `record` to be used.
enum class IoSettingsStart { kRead, kAsked, kCancelled, kFailed };
template <class Record>
IoSettingsStart IoSettings_ReadOrAsk(plat::Window* owner, const std::string& path, Record* record,
                                     bool (*parse)(std::string_view, Record*, std::string*),
                                     std::string (*encode)(const Record&), bool (*ask)(plat::Window*, Record*),
                                     const char* kind, const char* caption) {
  std::string text, error;
  switch (IoSettings_Load(owner, path, &text)) {
    case IoSettingsRead::kFailed:
      return IoSettingsStart::kFailed;
    case IoSettingsRead::kMissing:
      // Nothing is configured until the dialog's OK says what is.
      if (!ask(owner, record)) return IoSettingsStart::kCancelled;
      IoSettings_Write(owner, path, encode(*record));
      return IoSettingsStart::kAsked;
    case IoSettingsRead::kRead:
      break;
  }
  if (!parse(text, record, &error)) {
    IoSettings_ReportBadFile(owner, path, error);
    return IoSettingsStart::kFailed;
  }
  if (!App_CheckFileVersion(owner, record->version, kind, caption)) return IoSettingsStart::kFailed;
  return IoSettingsStart::kRead;
}

}  // namespace app
