// The registry of the FlashBus and Xpress families, their state blocks,
// and binding and releasing their vendor libraries.
#include <cstdlib>
#include <string>

#include "nxr/acquisition.h"
#include "nxr/arrays.h"
#include "nxr/grabber32/families.h"

namespace nxr::grabber32 {
namespace {

// Some of these are called by no operation; binding still needs them all.
constexpr std::array<Slot, kProceduresBound> kMxOrder = {
    kInit,   kSetVideoConfig, kCleanup,      kGetMiscParm, kSetInputOffset,  kSetVideoWindow, kVideoLive,
    kCopyVgaRect, kWaitMs,   kVideoOffscreen, kCheckSwitch, kVideoCaptureMem, kWaitVSync};
constexpr std::array<Slot, kProceduresBound> kMvOrder = {
    kInit,   kSetVideoConfig, kCleanup,      kGetMiscParm, kSetInputOffset, kSetVideoWindow,  kVideoLive,
    kCopyVgaRect, kWaitMs,   kVideoOffscreen, kSetI2cReg,   kCheckSwitch,   kVideoCaptureMem};

constexpr Family kFamilies[] = {
    {0, Kind::kMv, "FBUS32.DLL", 200, "FB_", kMvOrder},
    {1, Kind::kMx, "FBUSMX.DLL", 400, "FB_", kMxOrder},
    {2, Kind::kDx, "FBUSMX.DLL", 500, "FB_", kMxOrder},
    {5, Kind::kXpress, "XPRESS.DLL", 700, "XP_", kMvOrder},
};

constexpr const char* kSlotNames[kSlotCount] = {
    "Init",       "SetVideoConfig",  "Cleanup",       "GetMiscParm", "SetInputOffset",
    "SetVideoWindow", "VideoLive",   "CopyVGARect",   "WaitMS",      "VideoOffscreen",
    "SetI2CReg",  "CheckSwitch",     "VideoCaptureMem", "WaitVSync"};

FamilyState gStates[4];

int Index(int type) { return type == 5 ? 3 : type; }

}  // namespace

const Family* FindFamily(int type) {
  for (const Family& f : kFamilies) {
    if (f.type == type) return &f;
  }
  return nullptr;
}

const char* ProcedureName(Slot slot) { return kSlotNames[slot]; }

FamilyState& State(int type) { return gStates[Index(type)]; }

int ResolveProcedures(const Family& family, FamilyState& s) {
  for (Slot slot : family.order) {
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
  // A failed binding may have left its library loaded: release it before
  // loading again, so that every attempt holds the library once.
  if (s.library) {
    plat::FreeLibrary(s.library);
    s.library = nullptr;
  }
  for (void*& slot : s.slots) slot = nullptr;
  if (int loaded = LoadVendorLibrary(family, s)) return loaded;
  if (int resolved = ResolveProcedures(family, s)) return resolved;
  if (Call<FbInitProc>(s, kInit)() != 0) return family.base + NXR_G32_INIT_REFUSED;
  if (family.kind == Kind::kMv || family.kind == Kind::kXpress) {
    Call<FbSetI2cRegProc>(s, kSetI2cReg)(156, 16, 1);
  }
  if (family.kind == Kind::kXpress) {
    int status = NXR_OK;
    s.frameMemory = NXR_CreateBYTEVector(kXpressBufferBytes, &status);
    if (!s.frameMemory) return status ? status : int{NXR_OUT_OF_MEMORY};
    s.xpressMemory = {s.frameMemory, static_cast<uint32_t>(kXpressBufferBytes)};
    if (Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem)(&s.xpressMemory, vendor::kCaptureHandOver) ==
        vendor::kFailed) {
      std::free(s.frameMemory);
      s.frameMemory = nullptr;
      s.xpressMemory = {nullptr, 0};
      return family.base + NXR_G32_CAPTURE_MEMORY_REFUSED;
    }
  }
  s.initialized = 1;
  return NXR_OK;
}

int Shutdown(int type) {
  const Family& family = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  EndThreadBeforeRelease(type);
  if (family.kind == Kind::kXpress) {
    if (Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem)(&s.xpressMemory, vendor::kCaptureWithdraw) ==
        vendor::kFailed) {
      return family.base + NXR_G32_CAPTURE_MEMORY_REFUSED;
    }
    std::free(s.frameMemory);
    s.frameMemory = nullptr;
    s.xpressMemory = {nullptr, 0};
  }
  if (Call<FbCleanupProc>(s, kCleanup)() != 0) return family.base + NXR_G32_CLEANUP_REFUSED;
  plat::FreeLibrary(s.library);
  s.library = nullptr;
  for (void*& slot : s.slots) slot = nullptr;
  if (family.kind == Kind::kMv) {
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
