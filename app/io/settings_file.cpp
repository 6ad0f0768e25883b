// The hardware settings files: header, lines, bounded numbers, safe save.
#include "io/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/strings.h"
#include "platform/files.h"

namespace app {
namespace {

constexpr size_t kLineLimit = 1023;
constexpr size_t kHeaderLines = 5;

}  // namespace

bool IoSettings_Split(std::string_view text, size_t maxBodyLines, std::vector<std::string>* body, float* version,
                      std::string* error) {
  body->clear();
  std::vector<std::string> lines;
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
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 3 || lines[0].rfind(kProductLine, 0) != 0) {
    *error = "the file does not begin with the settings header";
    return false;
  }
  *version = App_ParseFileVersion(lines[2]);
  if (lines.size() > kHeaderLines) body->assign(lines.begin() + kHeaderLines, lines.end());
  return true;
}

bool IoSettings_ReadInt(const std::string& text, long lo, long hi, int* value) {
  std::string t = text;
  String_Trim(t);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *value = static_cast<int>(v);
  return true;
}

IoSettingsRead IoSettings_Load(plat::Window* owner, const std::string& path, std::string* text) {
  plat::Result<std::string> read = plat::ReadFile(path, kIoSettingsFileLimit);
  if (read) {
    *text = std::move(read.value());
    return IoSettingsRead::kRead;
  }
  if (::access(path.c_str(), F_OK) != 0) return IoSettingsRead::kMissing;
  IoSettings_ReportBadFile(owner, path, read.error());
  return IoSettingsRead::kFailed;
}

void IoSettings_ReportBadFile(plat::Window* owner, const std::string& path, const std::string& reason) {
  App_MessageBox(owner, ("Error reading file " + path + ": " + reason).c_str(), "ERROR!", 0);
}

int IoSettings_Write(plat::Window* owner, const std::string& path, const std::string& body) {
  const plat::Outcome saved = plat::SafeSave(path, App_FileHeader("\n") + body);
  if (saved) return 1;
  App_MessageBox(owner, ("Error writing file " + path + ": " + saved.error()).c_str(), "ERROR!", 0);
  return 0;
}

}  // namespace app
