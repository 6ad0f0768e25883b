// Binding the vendor library by name and sending it commands.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/library.h"
#include "seams.h"
#include "stage/common/plugin_support.h"
#include "state.h"

namespace gantrystage {
namespace {

// Capacity told to the library. The buffer has one byte more, so the terminator written at index
// 256 stays inside it even when the reply fills all 256.
constexpr uint32_t kReplyRoom = 256;

std::mutex g_nameLock;
std::string g_libraryName = kLibraryFile;

std::string LibraryName() {
  std::lock_guard<std::mutex> hold(g_nameLock);
  return g_libraryName;
}

void LibraryMessage(plat::Window* owner, const std::string& text) {
  qnstage::ShowBox(owner, text, kLibraryCaption, 0x30 /* warning icon */);
}

template <class Proc>
bool Resolve(plat::Window* owner, plat::Library* library, const char* name, Proc* out) {
  *out = reinterpret_cast<Proc>(plat::GetProcAddress(library, name));
  if (*out) return true;
  LibraryMessage(owner, std::string("Unable to get the address of the ") + name + " procedure.");
  return false;
}

// Members are built in declaration order, so the lock is held before the flag is set. The
// destructor body clears the flag before the lock member is released, so the flag changes only
// under the lock.
struct TransactionScope {
  explicit TransactionScope(GantryState& s) : state(s), hold(s.lock) { state.inTransaction = true; }
  ~TransactionScope() { state.inTransaction = false; }
  GantryState& state;
  std::lock_guard<qnstage::FairLock> hold;
};

}  // namespace

GantryState& State() {
  static GantryState state;
  return state;
}

// The procedures are resolved into locals and stored together once all four are found, so a failed
// bind leaves the state's pointers unchanged.
bool BindLibrary(plat::Window* owner) {
  GantryState& s = State();
  plat::Library* library = plat::LoadLibrary(LibraryName());
  if (!library) {
    LibraryMessage(owner, std::string("Error loading \"") + kLibraryFile + "\" library file.");
    return false;
  }
  DmcCommandProc command = nullptr;
  DmcDownloadFromBufferProc download = nullptr;
  DmcOpenProc open = nullptr;
  DmcCloseProc close = nullptr;
  if (!Resolve(owner, library, "DMCCommand", &command) || !Resolve(owner, library, "DMCDownloadFromBuffer", &download) ||
      !Resolve(owner, library, "DMCOpen", &open) || !Resolve(owner, library, "DMCClose", &close)) {
    plat::FreeLibrary(library);
    return false;
  }
  s.library = library;
  s.command = command;
  s.download = download;
  s.open = open;
  s.close = close;
  return true;
}

// Harmless when nothing is bound. Clearing the command pointer is what makes later commands return
// without sending.
void ReleaseLibrary(plat::Window*) {
  GantryState& s = State();
  if (s.library) plat::FreeLibrary(s.library);
  s.library = nullptr;
  s.command = nullptr;
  s.download = nullptr;
  s.open = nullptr;
  s.close = nullptr;
}

// The reply is emptied first, so a caller never reads an older answer when no procedure is bound.
int32_t Command(const std::string& text, std::string* reply) {
  GantryState& s = State();
  if (reply) reply->clear();
  if (!s.command) return 0;
  std::vector<char> buffer(kReplyRoom + 1, '\0');
  int32_t status = 0;
  {
    TransactionScope scope(s);
    status = s.command(s.handle, text.c_str(), buffer.data(), kReplyRoom);
  }
  buffer[kReplyRoom] = '\0';
  s.lastVendorStatus = status;
  if (reply) *reply = buffer.data();
  return status;
}

// The two commands need the handle and the bound procedures, so they go before the close and the
// release. Their statuses are not examined, so a failing command does not keep the controller
// open. A second call returns 1.
int ShutdownController(plat::Window* owner) {
  GantryState& s = State();
  if (!s.initialized || !s.command) return kFailure;
  Command("HX\r");
  Command("MO\r");
  if (s.close) s.close(s.handle);
  s.handle = nullptr;
  s.initialized = false;
  ReleaseLibrary(owner);
  return 0;
}

}  // namespace gantrystage

// Takes effect at the next bind; a library already loaded stays in use.
void GantryStageCtlSeam_SetLibraryName(const char* fileName) {
  std::lock_guard<std::mutex> hold(gantrystage::g_nameLock);
  gantrystage::g_libraryName = fileName ? fileName : gantrystage::kLibraryFile;
}
