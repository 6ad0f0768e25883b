// Run-time loading of libraries by the name the program knows them by.
#include "platform/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace plat {
namespace {

std::mutex g_errorMutex;
std::string g_lastError;

void SetLastError(std::string text) {
  std::lock_guard<std::mutex> lock(g_errorMutex);
  g_lastError = std::move(text);
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string MapLibraryName(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  if (name.size() > 3 && (EndsWithNoCase(name, ".so") || name.find(".so.") != std::string::npos))
    return name;
  std::string stem = name;
  if (EndsWithNoCase(stem, ".dll")) stem.resize(stem.size() - 4);
  if (stem.rfind("lib", 0) == 0) return stem + ".so";
  return "lib" + stem + ".so";
}

std::string ProgramFolder() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

Library* LoadLibrary(const std::string& name, int* code) {
  const auto fail = [&](int error, std::string why) -> Library* {
    if (code) *code = error;
    SetLastError(std::move(why));
    return nullptr;
  };
  if (name.empty()) return fail(ENOENT, "no library name given");
  const std::string file = MapLibraryName(name);
  // The loader reads a file while holding its lock, which every thread
  // start takes as well: a pipe with no writer would block it, and with it
  // the whole program. So a file named here passes the readers' check
  // first. A bare name that is not in the program folder is left to the
  // loader's search of the system folders, which only the administrator
  // fills.
  std::string path;
  if (file.find('/') != std::string::npos) {
    path = file;
  } else if (std::string local = ProgramFolder() + "/" + file; access(local.c_str(), F_OK) == 0) {
    path = std::move(local);
  }
  if (!path.empty()) {
    int error = 0;
    Result<RegularFile> checked = OpenRegularFile(path, &error);
    if (!checked) return fail(error, "cannot load library \"" + name + "\": " + checked.error());
    ::close(checked->fd);
  }
  void* handle = dlopen(path.empty() ? file.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    if (!path.empty())
      return fail(ENOEXEC, "cannot load library \"" + name + "\" from " + path + ": " + (why ? why : ""));
    return fail(ENOENT, "cannot load library \"" + name + "\" (looked for " + file + " in " + ProgramFolder() +
                            " and the system folders): " + (why ? why : ""));
  }
  if (code) *code = 0;
  return static_cast<Library*>(handle);
}

void* GetProcAddress(Library* library, const char* symbol) {
  if (!library || !symbol) return nullptr;
  dlerror();
  void* address = dlsym(library, symbol);
  if (!address) SetLastError(std::string("symbol \"") + symbol + "\" not found");
  return address;
}

void FreeLibrary(Library* library) {
  if (library) dlclose(library);
}

std::string LastLibraryError() {
  std::lock_guard<std::mutex> lock(g_errorMutex);
  return g_lastError;
}

}  // namespace plat
