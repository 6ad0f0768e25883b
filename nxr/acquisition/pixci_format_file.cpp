// Camera format files saved on a 32-bit system carry a marker line near
// their top and two buffer lengths that differ on a 64-bit system. Such a
// file is kept as <path>.x86fmt and rewritten in place with the 64-bit
// marker and lengths; any other file is used as it is.
#include <cstdio>
#include <string>
#include <string_view>

#include "nxr/acquisition.h"
#include "nxr/acquisition/pixci_state.h"
#include "platform/files.h"

namespace nxr::acq::pixci {
namespace {

constexpr std::string_view kMarker32 = " * OS:\t\tWindows 32 bit";
constexpr std::string_view kMarker64 = " * OS:\t\tWindows 64 bit";
constexpr std::string_view kLength272 = "272,                                                    /* ddch.len       */";
constexpr std::string_view kLength528 = "    528,                                                    /* ddch.len       */";
constexpr std::string_view kLength456 = "456,                                                    /* ddch.len       */";
constexpr std::string_view kLength656 = "      656,                                                    /* ddch.len       */";
constexpr int kMarkerSearchLines = 10;

std::string_view Trim(std::string_view line) {
  const char* space = " \t\r\n\v\f";
  const size_t first = line.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(space) - first + 1);
}

// Reads one line with its line end; false at the end of the file.
bool ReadLine(std::FILE* file, std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line->empty();
}

bool HasMarker(const std::string& path, bool* found) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  *found = false;
  std::string line;
  for (int n = 0; n < kMarkerSearchLines && ReadLine(file, &line); ++n) {
    if (Trim(line) == Trim(kMarker32)) {
      *found = true;
      break;
    }
  }
  return std::fclose(file) == 0 || !*found;
}

// The line end the line came with, or a new one for a last line without.
std::string_view LineEnd(const std::string& line) {
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
  return "\n";
}

}  // namespace

int ConvertFormatFile(const std::string& path) {
  if (path.empty()) return NXR_OK;
  bool marked = false;
  if (!HasMarker(path, &marked)) return NXR_PX_FORMAT_FILE_FAILED;
  if (!marked) return NXR_OK;

  const std::string backup = path + ".x86fmt";
  if (!plat::MoveFileReplace(path, backup)) return NXR_PX_FORMAT_FILE_FAILED;
  std::FILE* in = std::fopen(backup.c_str(), "rb");
  if (!in) return NXR_PX_FORMAT_FILE_FAILED;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return NXR_PX_FORMAT_FILE_FAILED;
  }

  bool ok = true;
  std::string line;
  while (ok && ReadLine(in, &line)) {
    const std::string_view trimmed = Trim(line);
    std::string written;
    if (trimmed == Trim(kMarker32)) {
      written = std::string(kMarker64).append(LineEnd(line));
    } else if (trimmed == kLength272) {
      written = std::string(kLength528).append(LineEnd(line));
    } else if (trimmed == kLength456) {
      written = std::string(kLength656).append(LineEnd(line));
    } else {
      written = line;
    }
    ok = std::fwrite(written.data(), 1, written.size(), out) == written.size();
  }
  ok = ok && !std::ferror(in);
  ok = (std::fclose(in) == 0) && ok;
  ok = (std::fclose(out) == 0) && ok;
  return ok ? int{NXR_OK} : int{NXR_PX_FORMAT_FILE_FAILED};
}

}  // namespace nxr::acq::pixci
