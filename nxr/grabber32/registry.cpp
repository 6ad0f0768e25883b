// The registry of the FlashBus, Spectrim and Xpress families, their state blocks,
// and binding and releasing their vendor libraries.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nxr/acquisition.h"
#include "nxr/arrays.h"
#include "nxr/grabber32/families.h"

namespace nxr::grabber32 {
namespace {

// Some of these are called by no operation; binding still needs them all.
constexpr Slot kMxOrder[] = {kInit,           kSetVideoConfig, kCleanup,     kGetMiscParm,    kSetInputOffset,
                             kSetVideoWindow, kVideoLive,      kCopyVgaRect, kWaitMs,         kVideoOffscreen,
                             kCheckSwitch,    kVideoCaptureMem, kWaitVSync};
// Types 0 and 5 both use this list. It holds kSetI2cReg, which Initialize calls for exactly those
// two kinds, and which kMxOrder leaves out. A slot called for a family has to be in its list,
// since a slot left out stays null.
constexpr Slot kMvOrder[] = {kInit,           kSetVideoConfig, kCleanup,     kGetMiscParm, kSetInputOffset,
                             kSetVideoWindow, kVideoLive,      kCopyVgaRect, kWaitMs,      kVideoOffscreen,
                             kSetI2cReg,      kCheckSwitch,    kVideoCaptureMem};
// The only list with kSetKeyMode, and the only one without kVideoCaptureMem: the FlashPoint
// operations read pixels back with kCopyVgaRect instead of handing memory to the board.
constexpr Slot kFlashPointOrder[] = {kInit,         kSetVideoConfig, kCleanup,     kGetMiscParm,
                                     kSetInputOffset, kSetVideoWindow, kVideoLive,  kCopyVgaRect,
                                     kWaitMs,       kVideoOffscreen, kSetKeyMode,  kSetMiscParm};
constexpr Slot kSpectrimOrder[] = {kInit,         kSetVideoConfig, kCleanup,         kGetMiscParm, kSetInputOffset,
                                   kSetVideoWindow, kVideoLive,    kCopyVgaRect,     kWaitMs,      kVideoOffscreen,
                                   kSetI2cReg,    kCheckSwitch,    kVideoCaptureMem, kWaitHSync,   kWaitVSync,
                                   kAsyncGrab};

// The length comes from the array's type at compile time, so the count in kFamilies follows when a
// slot is added to or taken from a list.
template <size_t N>
constexpr int Count(const Slot (&)[N]) {
  return static_cast<int>(N);
}

// The number after the library name is the base of the family's status block: a missing procedure
// gives 600 + NXR_G32_PROCEDURE_MISSING for type 4. Types 1 and 2 load the same library with the
// same list and differ in kind and base.
constexpr Family kFamilies[] = {
    {0, Kind::kMv, "FBUS32.DLL", 200, "FB_", kMvOrder, Count(kMvOrder)},
    {1, Kind::kMx, "FBUSMX.DLL", 400, "FB_", kMxOrder, Count(kMxOrder)},
    {2, Kind::kDx, "FBUSMX.DLL", 500, "FB_", kMxOrder, Count(kMxOrder)},
    {3, Kind::kFlashPoint, "FP3D32.DLL", 300, "FPV_", kFlashPointOrder, Count(kFlashPointOrder)},
    {4, Kind::kSpectrim, "FBSPECTRIM.DLL", 600, "FB_", kSpectrimOrder, Count(kSpectrimOrder)},
    {5, Kind::kXpress, "XPRESS.DLL", 700, "XP_", kMvOrder, Count(kMvOrder)},
};

// Indexed by Slot, so the entries must stand in the order of that enumeration. The family's prefix
// is left off and joined on by ResolveProcedures. Export lookup is case-sensitive, so the spelling
// "CopyVGARect" matters.
constexpr const char* kSlotNames[kSlotCount] = {
    "Init",       "SetVideoConfig",  "Cleanup",       "GetMiscParm", "SetInputOffset",
    "SetVideoWindow", "VideoLive",   "CopyVGARect",   "WaitMS",      "VideoOffscreen",
    "SetI2CReg",  "CheckSwitch",     "VideoCaptureMem", "WaitVSync", "WaitHSync", "AsyncGrab",
    "SetKeyMode", "SetMiscParm"};

FamilyState gStates[6];

// Types 3 and 5 trade places and the others keep their own number, so each type from 0 to 5 still
// has a block to itself. The type must be in that range, as gStates has six entries.
int Index(int type) { return type == 5 ? 3 : type == 3 ? 5 : type; }

// FlashPoint numbers its refused initialisation apart from its block.
constexpr int kFlashPointInitRefused = 312;

// Rings whose withdrawal the board refused: it may still write them, so
// they are never freed.
std::vector<uint8_t*> gAbandonedRings;

// Spectrim's binding steps after "FB_Init": the ring, cleared, and the
// frame buffer, the ring handed over and the board told to fill it. What
// was made stays made when a step fails.
int SetUpRing(const Family& family, FamilyState& s) {
  Call<FbSetI2cRegProc>(s, kSetI2cReg)(156, 16, 1);
  int status = NXR_OK;
  s.ring = NXR_CreateBYTEVector(static_cast<int>(vendor::kRingBytes), &status);
  // The fallback keeps the answer nonzero even when no status was set; Initialize takes 0 as
  // success and would go on without a ring.
  if (!s.ring) return status ? status : int{NXR_OUT_OF_MEMORY};
  std::memset(s.ring, 0, kRingClearBytes);
  s.frameMemory = NXR_CreateBYTEVector(static_cast<int>(vendor::kRingSlotBytes), &status);
  if (!s.frameMemory) return status ? status : int{NXR_OUT_OF_MEMORY};
  // The descriptor lives in the state block, not on the stack, because the same one is passed
  // again when the ring is withdrawn.
  s.ringMemory = {s.ring, vendor::kRingBytes};
  if (Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem)(&s.ringMemory, vendor::kCaptureHandOver) == vendor::kFailed) {
    return family.base + NXR_G32_CAPTURE_MEMORY_REFUSED;
  }
  // Set only once the board has accepted the ring. From here on the ring must be withdrawn before
  // it is freed, and ReleaseLeftRing goes by this flag.
  s.ringHandedOver = true;
  if (Call<FbAsyncGrabProc>(s, kAsyncGrab)(vendor::kAsyncStart, vendor::kAsyncStartFirst,
                                           vendor::kAsyncStartSecond) == vendor::kFailed) {
    // The ring stays handed over here. As initialized is still 0, the next Initialize gets past
    // its first check and has ReleaseLeftRing withdraw it.
    return family.base + NXR_G32_ASYNC_GRAB_FAILED;
  }
  return NXR_OK;
}

}  // namespace

// Gives null for a type outside the table. Initialize and Shutdown dereference the result
// directly, so they must be called with a type from 0 to 5.
const Family* FindFamily(int type) {
  for (const Family& f : kFamilies) {
    if (f.type == type) return &f;
  }
  return nullptr;
}

const char* ProcedureName(Slot slot) { return kSlotNames[slot]; }

FamilyState& State(int type) { return gStates[Index(type)]; }

// Withdraws first and frees second. When the withdrawal is refused or its procedure was not bound,
// the ring moves to gAbandonedRings and s.ring becomes null, so the free below does nothing to it.
// With nothing left over the whole function has no effect, so it can run before each attempt.
void ReleaseLeftRing(FamilyState& s) {
  if (s.ringHandedOver) {
    if (!s.slots[kVideoCaptureMem] ||
        Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem)(&s.ringMemory, vendor::kCaptureWithdraw) == vendor::kFailed) {
      gAbandonedRings.push_back(s.ring);
      s.ring = nullptr;
    }
    s.ringHandedOver = false;
  }
  std::free(s.ring);
  s.ring = nullptr;
  s.ringMemory = {nullptr, 0};
  std::free(s.frameMemory);
  s.frameMemory = nullptr;
}

// Stops at the first missing name, leaving the earlier slots filled and the later ones null.
// Prefix and slot name make the export name: "FB_" and "Init" give "FB_Init".
int ResolveProcedures(const Family& family, FamilyState& s) {
  for (int i = 0; i < family.procedures; ++i) {
    const Slot slot = family.order[i];
    const std::string name = std::string(family.prefix) + kSlotNames[slot];
    s.slots[slot] = plat::GetProcAddress(s.library, name.c_str());
    if (!s.slots[slot]) return family.base + NXR_G32_PROCEDURE_MISSING;
  }
  return NXR_OK;
}

int Initialize(int type) {
  const Family& family = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() == 1) return NXR_ACQ_ALREADY_INITIALIZED;
  // A failed Spectrim binding may have left its ring with the board: it is
  // withdrawn while the library that holds it is still loaded.
  if (family.kind == Kind::kSpectrim) ReleaseLeftRing(s);
  // A failed binding may have left its library loaded: release it before
  // loading again, so that every attempt holds the library once.
  if (s.library) {
    plat::FreeLibrary(s.library);
    s.library = nullptr;
  }
  // Old addresses point into a library that may be gone. Slots outside the family's list are not
  // written again, so they must be null for checks such as the one in ReleaseLeftRing to mean
  // anything.
  for (void*& slot : s.slots) slot = nullptr;
  if (int loaded = LoadVendorLibrary(family, &s.library)) return loaded;
  if (int resolved = ResolveProcedures(family, s)) return resolved;
  // This call and the cleanup answer 0 on success, while the capture memory calls are compared
  // with vendor::kFailed. The two tests are not interchangeable.
  if (Call<FbInitProc>(s, kInit)() != 0) {
    return family.kind == Kind::kFlashPoint ? kFlashPointInitRefused : family.base + NXR_G32_INIT_REFUSED;
  }
  if (family.kind == Kind::kMv || family.kind == Kind::kXpress) {
    Call<FbSetI2cRegProc>(s, kSetI2cReg)(156, 16, 1);
  }
  if (family.kind == Kind::kSpectrim) {
    if (int ring = SetUpRing(family, s)) return ring;
  }
  if (family.kind == Kind::kXpress) {
    int status = NXR_OK;
    s.frameMemory = NXR_CreateBYTEVector(kXpressBufferBytes, &status);
    if (!s.frameMemory) return status ? status : int{NXR_OUT_OF_MEMORY};
    s.xpressMemory = {s.frameMemory, static_cast<uint32_t>(kXpressBufferBytes)};
    if (Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem)(&s.xpressMemory, vendor::kCaptureHandOver) ==
        vendor::kFailed) {
      // The board did not take the buffer, so it can be freed at once; a later attempt allocates a
      // new one.
      std::free(s.frameMemory);
      s.frameMemory = nullptr;
      s.xpressMemory = {nullptr, 0};
      return family.base + NXR_G32_CAPTURE_MEMORY_REFUSED;
    }
  }
  // Set last: after a failure in an earlier step the flag is still 0 and Initialize may be called
  // again.
  s.initialized = 1;
  return NXR_OK;
}

int Shutdown(int type) {
  const Family& family = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  // Comes before any withdrawal or free below, so that the thread is not left working with memory
  // that is going away.
  EndThreadBeforeRelease(type);
  if (family.kind == Kind::kXpress) {
    if (Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem)(&s.xpressMemory, vendor::kCaptureWithdraw) ==
        vendor::kFailed) {
      // Leaves before the free, because the board may still write the buffer. The family stays
      // initialised and the shutdown can be repeated.
      return family.base + NXR_G32_CAPTURE_MEMORY_REFUSED;
    }
    std::free(s.frameMemory);
    s.frameMemory = nullptr;
    s.xpressMemory = {nullptr, 0};
  }
  if (family.kind == Kind::kSpectrim) {
    // A shutdown repeated after a refused cleanup finds the ring already withdrawn and null, and
    // goes straight on to the cleanup.
    if (s.ring) {
      if (Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem)(&s.ringMemory, vendor::kCaptureWithdraw) ==
          vendor::kFailed) {
        return family.base + NXR_G32_CAPTURE_MEMORY_REFUSED;
      }
      s.ringHandedOver = false;
      std::free(s.ring);
      s.ring = nullptr;
      s.ringMemory = {nullptr, 0};
    }
    std::free(s.frameMemory);
    s.frameMemory = nullptr;
  }
  // On refusal the library, the slots and the initialized flag all stay, so the procedures can
  // still be called for another try.
  if (Call<FbCleanupProc>(s, kCleanup)() != 0) return family.base + NXR_G32_CLEANUP_REFUSED;
  plat::FreeLibrary(s.library);
  s.library = nullptr;
  for (void*& slot : s.slots) slot = nullptr;
  // For FlashPoint this is the readback buffer that SetVideoInputFormat made. It stays until the
  // cleanup has succeeded.
  if (family.kind == Kind::kMv || family.kind == Kind::kFlashPoint) {
    std::free(s.frameMemory);
    s.frameMemory = nullptr;
  }
  if (family.kind == Kind::kMx || family.kind == Kind::kDx) s.frameMemory = nullptr;
  s.configured = 0;
  s.initialized = 0;
  return NXR_OK;
}

int IsInitialized(int type) { return State(type).initialized.load(); }

}  // namespace nxr::grabber32
