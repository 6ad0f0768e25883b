// Camera format files saved on a 32-bit system carry a marker line near
// their top and two buffer lengths that differ on a 64-bit system. Such a
// file is kept as <path>.x86fmt and replaced with the 64-bit marker and
// lengths; any other file is used as it is. Both files are saved safely, the
// copy first: a conversion cut short leaves the marked original, which the
// next start converts again.
#include <string>
#include <string_view>
#include <vector>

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
constexpr size_t kMarkerSearchLines = 10;
constexpr uint64_t kLargestFormatFile = 16u << 20;

std::string_view Trim(std::string_view line) {
  const char* space = " \t\r\n\v\f";
  const size_t first = line.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(space) - first + 1);
}

// The file's lines, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

bool HasMarker(const std::vector<std::string_view>& lines) {
  for (size_t n = 0; n < lines.size() && n < kMarkerSearchLines; ++n)
    if (Trim(lines[n]) == Trim(kMarker32)) return true;
  return false;
}

// The line end the line came with, or a new one for a last line without.
std::string_view LineEnd(std::string_view line) {
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") return "\r\n";
  return "\n";
}

std::string Converted(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::string_view line : lines) {
    const std::string_view trimmed = Trim(line);
    if (trimmed == Trim(kMarker32)) {
      out.append(kMarker64).append(LineEnd(line));
    } else if (trimmed == kLength272) {
      out.append(kLength528).append(LineEnd(line));
    } else if (trimmed == kLength456) {
      out.append(kLength656).append(LineEnd(line));
    } else {
      out.append(line);
    }
  }
  return out;
}

}  // namespace

int ConvertFormatFile(const std::string& path) {
  if (path.empty()) return NXR_OK;
  plat::Result<uint64_t> size = plat::FileSize(path);
  if (!size) return NXR_PX_FORMAT_FILE_FAILED;
  // Format files are a few kilobytes of text: one far larger is no file of
  // a 32-bit system to convert, and is used as it is.
  if (*size > kLargestFormatFile) return NXR_OK;
  plat::Result<std::string> original = plat::ReadFile(path);
  if (!original) return NXR_PX_FORMAT_FILE_FAILED;
  const std::vector<std::string_view> lines = Lines(*original);
  if (!HasMarker(lines)) return NXR_OK;
  if (!plat::SafeSave(path + ".x86fmt", *original)) return NXR_PX_FORMAT_FILE_FAILED;
  if (!plat::SafeSave(path, Converted(lines))) return NXR_PX_FORMAT_FILE_FAILED;
  return NXR_OK;
}

}  // namespace nxr::acq::pixci
