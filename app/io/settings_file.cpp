// The hardware settings files: header, lines, bounded numbers, safe save.
#include "io/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "common/msgbox.h"
#include "common/product.h"
#include "common/strings.h"
#include "platform/files.h"

namespace app {
namespace {

// Turns small settings files into checked values and back. Loading yields the whole text or a
// reason, splitting checks the header and hands out the value lines, and the number readers
// convert one line within bounds. Writing puts a fresh header before the caller's body and saves
// both together. Reading failures come back to the caller, who picks one of the report functions;
// the writer shows its own box.
constexpr size_t kLineLimit = 1023;
constexpr size_t kHeaderLines = 5;
// The product line, the blank line and the version line.
constexpr size_t kHeaderLinesNeeded = 3;

// `convert` (strtol or strtod) over the whole trimmed text; false for empty
// text, trailing characters, overflow or a value outside lo..hi.
template <class Number, class Convert>
bool ReadNumber(const std::string& text, Number lo, Number hi, Convert convert, Number* value) {
  std::string t = text;
  String_Trim(t);
  if (t.empty()) return false;
  // strtol and strtod report overflow through errno and do not clear it on success, so an older
  // error would otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  const Number v = convert(t.c_str(), &end);
  // The range test is negated so that NaN, which fails both comparisons, is refused too. For "12x"
  // the conversion stops at the x and `end` shows it.
  if (errno != 0 || *end != '\0' || !(v >= lo && v <= hi)) return false;
  *value = v;
  return true;
}

}  // namespace

std::string IoSettings_Path(const char* fileName) { return App_Folders().root + "/" + fileName; }

bool IoSettings_Split(std::string_view text, size_t minBodyLines, size_t maxBodyLines, std::vector<std::string>* body,
                      float* version, std::string* error) {
  body->clear();
  std::vector<std::string> lines;
  // Lines past this limit are neither kept nor checked: with maxBodyLines 1, reading stops after
  // six lines.
  const size_t limit = kHeaderLines + maxBodyLines;
  while (!text.empty() && lines.size() < limit) {
    const size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLimit) {
      *error = "a line is longer than 1023 characters";
      return false;
    }
    lines.push_back(std::move(line));
    // A last line without LF still counts, while a final LF adds no empty line after it.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // At least three lines are needed in either case, so the accesses to lines[0] and lines[2] below
  // stay in range. One required value line raises the need to six.
  const size_t needed = minBodyLines > 0 ? kHeaderLines + minBodyLines : kHeaderLinesNeeded;
  if (lines.size() < needed || lines[0].rfind(kProductLine, 0) != 0) {
    *error = "the file does not begin with the settings header";
    return false;
  }
  if (version != nullptr) *version = App_ParseFileVersion(lines[2]);
  // A file of only three to five lines leaves `body` empty, and that is still a success.
  if (lines.size() > kHeaderLines) body->assign(lines.begin() + kHeaderLines, lines.end());
  return true;
}

// Both bounds must fit an int, because the accepted long is narrowed to one.
bool IoSettings_ReadInt(const std::string& text, long lo, long hi, int* value) {
  long v = 0;
  if (!ReadNumber(text, lo, hi, [](const char* s, char** end) { return std::strtol(s, end, 10); }, &v)) return false;
  *value = static_cast<int>(v);
  return true;
}

bool IoSettings_ReadFloat(const std::string& text, double lo, double hi, float* value) {
  double v = 0;
  // The text "inf" converts without an error and would pass an infinite bound, hence the separate
  // test for a finite value.
  if (!ReadNumber(text, lo, hi, [](const char* s, char** end) { return std::strtod(s, end); }, &v) ||
      !std::isfinite(v))
    return false;
  *value = static_cast<float>(v);
  return true;
}

IoSettingsRead IoSettings_Load(const std::string& path, std::string* text, std::string* error) {
  plat::Result<std::string> read = plat::ReadFile(path, kIoSettingsFileLimit);
  if (read) {
    *text = std::move(read.value());
    return IoSettingsRead::kRead;
  }
  // Asked only after the read has failed, so a file that is present but unreadable or too large is
  // reported as a failure and not taken for a missing one.
  if (::access(path.c_str(), F_OK) != 0) return IoSettingsRead::kMissing;
  *error = read.error();
  return IoSettingsRead::kFailed;
}

void IoSettings_ReportBadFile(plat::Window* owner, const std::string& path, const std::string& reason) {
  App_MessageBox(owner, ("Error reading file " + path + ": " + reason).c_str(), "ERROR!", 0);
}

void IoSettings_ReportUnusable(plat::Window* owner, const char* what, const char* caption, const std::string& path,
                               const std::string& reason) {
  const std::string text = std::string("The ") + what + " " + path + " cannot be used: " + reason + ".";
  App_MessageBox(owner, text.c_str(), caption, 0);
}

int IoSettings_Write(plat::Window* owner, const std::string& path, const std::string& body) {
  const plat::Outcome saved = plat::SafeSave(path, App_FileHeader() + body);
  if (saved) return 1;
  App_MessageBox(owner, ("Error writing file " + path + ": " + saved.error()).c_str(), "ERROR!", 0);
  return 0;
}

}  // namespace app
