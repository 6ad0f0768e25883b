// Names that reach something other than a readable regular file: a pipe
// with no writer (opening it for reading blocks), a folder, a link to an
// endless device, a file its reader may not read. Readers of outside files
// must refuse each at once with their own "cannot open" report.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qntest {

enum class Hostile { kFifo, kFolder, kDevZeroLink, kUnreadable };

inline const char* HostileName(Hostile kind) {
  switch (kind) {
    case Hostile::kFifo: return "a pipe";
    case Hostile::kFolder: return "a folder";
    case Hostile::kDevZeroLink: return "a link to /dev/zero";
    case Hostile::kUnreadable: return "an unreadable file";
  }
  return "?";
}

// The kinds this process can be shown: root reads any file, so an
// unreadable one is only made for other users.
inline std::vector<Hostile> HostileKinds() {
  std::vector<Hostile> kinds = {Hostile::kFifo, Hostile::kFolder, Hostile::kDevZeroLink};
  if (::geteuid() != 0) kinds.push_back(Hostile::kUnreadable);
  return kinds;
}

// Puts a thing of `kind` at `path`, replacing whatever was there.
inline bool MakeHostile(const std::filesystem::path& path, Hostile kind) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  switch (kind) {
    case Hostile::kFifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case Hostile::kFolder: return std::filesystem::create_directory(path, ignored);
    case Hostile::kDevZeroLink: return ::symlink("/dev/zero", path.c_str()) == 0;
    case Hostile::kUnreadable: {
      std::ofstream(path, std::ios::binary) << "content\n";
      return ::chmod(path.c_str(), 0) == 0;
    }
  }
  return false;
}

}  // namespace qntest
