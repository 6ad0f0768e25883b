// Reading and writing the root folder's device files.
#include "io/device_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "common/folders.h"
#include "common/product.h"
#include "common/strings.h"
#include "platform/files.h"

namespace app {
namespace {
// A device file is a few lines; anything far larger is not one.
constexpr std::uint64_t kFileLimit = 64 * 1024;
constexpr size_t kLineLimit = 1023;
constexpr size_t kHeaderLines = 5;
}  // namespace

bool DeviceFile_Parse(std::string_view text, size_t maxLines, std::vector<std::string>* values, std::string* error) {
  values->clear();
  std::vector<std::string> lines;
  // Takes at most the five header lines plus maxLines values and ignores what follows. A final
  // line break adds no empty line, since the loop ends when the text is used up.
  while (!text.empty() && lines.size() < kHeaderLines + maxLines) {
    const size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLimit) {
      *error = "a line is longer than 1023 characters";
      return false;
    }
    lines.push_back(std::move(line));
    // The last line may lack a line break.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // At least one value line must follow the header. Only the start of its first line is compared;
  // the other four are skipped unchecked.
  if (lines.size() <= kHeaderLines || lines[0].rfind(kProductLine, 0) != 0) {
    *error = "the file does not begin with the settings header";
    return false;
  }
  values->assign(lines.begin() + kHeaderLines, lines.end());
  return true;
}

DeviceFileState DeviceFile_Read(const std::string& path, size_t maxLines, std::vector<std::string>* values,
                                std::string* error) {
  // Cleared here as well, because the missing and unreadable cases return before the parser runs.
  values->clear();
  // A missing file is its own state and leaves the error text alone.
  if (!plat::FileExists(path)) return DeviceFileState::kMissing;
  plat::Result<std::string> text = plat::ReadFile(path, kFileLimit);
  if (!text) {
    *error = text.error();
    return DeviceFileState::kBad;
  }
  return DeviceFile_Parse(*text, maxLines, values, error) ? DeviceFileState::kRead : DeviceFileState::kBad;
}

plat::Outcome DeviceFile_Write(const std::string& path, const std::vector<std::string>& values) {
  // The parser skips exactly five lines, so the header written here must have that many.
  std::string content = App_FileHeader();
  for (const std::string& v : values) content += v + "\r\n";
  return plat::SafeSave(path, content);
}

bool DeviceFile_Int(const std::string& text, long lo, long hi, int* value) {
  std::string t = text;
  String_Trim(t);
  if (t.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  // The end test refuses text such as 12x. The range must fit an int for the cast below to keep
  // the value. On failure the caller's value is unchanged.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *value = static_cast<int>(v);
  return true;
}

bool DeviceFile_Float(const std::string& text, double lo, double hi, float* value) {
  std::string t = text;
  String_Trim(t);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod accepts nan and inf. NaN would pass both range comparisons, so it needs the separate
  // test.
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  *value = static_cast<float>(v);
  return true;
}

std::string DeviceFile_Path(const char* extension) { return App_Folders().root + "/qnZoZuza" + extension; }

}  // namespace app
