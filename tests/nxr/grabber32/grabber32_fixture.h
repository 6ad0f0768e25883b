// The FlashBus, Spectrim and Xpress families of libNXR.so on the vendor-library
// simulators: the simulators' test controls, and every family shut down
// after each test.
#pragma once

#include <map>
#include <string>

#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/grabber32/families.h"
#include "nxr/nxr_test_support.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "sim/flashbus/flashbus_sim.h"

namespace g32test {

// Puts the vendor-library simulators under a test's control: SetUp loads four of them, binds their
// control functions into one Sim per DLL, resets them and switches them to manual frames. A test
// then picks a simulator by grabber type through SimOf, configures the family with Ready, and
// judges the outcome by the call log or by the pixels RowsOfFrame compares. Types 1 and 2 share
// one simulator, and with it one log and one set of refusals. TearDown undoes this in order:
// capture, live video, refusals, shutdown, then the DLL handles.
constexpr int kMv = 0, kMx = 1, kDx = 2, kSpectrim = 4, kXpress = 5;

struct Sim {
  plat::Library* library = nullptr;
  FbSimResetProc reset;
  FbSimSetManualProc setManual;
  FbSimNextFrameProc nextFrame;
  FbSimFrameNumberProc frameNumber;
  FbSimSetRecordProc setRecord;
  FbSimSetRowBytesProc setRowBytes;
  FbSimRefuseProc refuse;
  FbSimSetSignalProc setSignal;
  FbSimCallLogProc callLog;
  FbSimOpenCountProc openCount;
  FbSimDepthWordsProc depthWords;
  FbSimHandedMemoryProc handedMemory;
  FbSimSetRingIndexProc setRingIndex = nullptr;  // FBSPECTRIM only
};

inline const char* LibraryOf(int type) {
  return type == kMv ? "FBUS32.DLL" : type == kXpress ? "XPRESS.DLL" : type == kSpectrim ? "FBSPECTRIM.DLL" : "FBUSMX.DLL";
}

class Grabber32 : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    for (const char* name : {"FBUS32.DLL", "FBUSMX.DLL", "FBSPECTRIM.DLL", "XPRESS.DLL"}) {
      Sim& sim = sims_[name];
      sim.library = plat::LoadLibrary(name);
      ASSERT_NE(sim.library, nullptr) << plat::LastLibraryError();
      Bind(sim, "FbSimReset", &sim.reset);
      Bind(sim, "FbSimSetManual", &sim.setManual);
      Bind(sim, "FbSimNextFrame", &sim.nextFrame);
      Bind(sim, "FbSimFrameNumber", &sim.frameNumber);
      Bind(sim, "FbSimSetRecord", &sim.setRecord);
      Bind(sim, "FbSimSetRowBytes", &sim.setRowBytes);
      Bind(sim, "FbSimRefuse", &sim.refuse);
      Bind(sim, "FbSimSetSignal", &sim.setSignal);
      Bind(sim, "FbSimCallLog", &sim.callLog);
      Bind(sim, "FbSimOpenCount", &sim.openCount);
      Bind(sim, "FbSimDepthWords", &sim.depthWords);
      Bind(sim, "FbSimHandedMemory", &sim.handedMemory);
      if (std::string(name) == "FBSPECTRIM.DLL") Bind(sim, "FbSimSetRingIndex", &sim.setRingIndex);
      sim.reset();
      // Frames change only at the board's calls: what a test expects is
      // known, and no board thread writes beside the family's.
      sim.setManual(1);
    }
  }

  void TearDown() override {
    for (int type : {kMv, kMx, kDx, kSpectrim, kXpress}) {
      NXR_AcquisitionStopCaptureLiveVideo(type);
      NXR_AcquisitionStopLiveVideo(type);
      // Refusals a test left behind are lifted before the shutdown, or the shutdown below would
      // answer their code instead of 0.
      for (auto& [name, sim] : sims_) sim.refuse("", 0);
      if (nxr::grabber32::IsInitialized(type)) { EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(type), 0) << type; }
    }
    // The handles go last, because the refuse pointers called above point into these DLLs.
    for (auto& [name, sim] : sims_) {
      if (sim.library) plat::FreeLibrary(sim.library);
    }
  }

  // Proc is deduced from the field whose address is passed, so the cast matches its type. The
  // result goes out through a pointer because ASSERT_NE needs a function returning void.
  template <class Proc>
  void Bind(const Sim& sim, const char* name, Proc* proc) {
    *proc = reinterpret_cast<Proc>(plat::GetProcAddress(sim.library, name));
    ASSERT_NE(*proc, nullptr) << name;
  }

  Sim& SimOf(int type) { return sims_[LibraryOf(type)]; }
  // The log grows from the reset in SetUp. To see one step's calls, note its size first and take
  // the substr from there.
  std::string Log(int type) { return SimOf(type).callLog(); }

  // Bound and configured: standard 0 (640 x 480) or the camera file.
  void Ready(int type) {
    ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(type, 0, nullptr), 0) << type;
    if (type == kMv || type == kSpectrim || type == kXpress) {
      ASSERT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(type, 0, 0, 0), 0);
    } else {
      ASSERT_EQ(NXR_AcquisitionLoadCamFile(type, 0), 0);
    }
  }

  nxrtest::Image Compatible(int type) {
    int status = -1;
    nxrtest::Image image(NXR_AcquisitionCreateCompatibleImageBuffer(type, &status));
    EXPECT_EQ(status, 0);
    return image;
  }

  // The number of picture rows (from the top) whose pixels are frame n's.
  static int RowsOfFrame(ImageBuffer* image, long n) {
    const int w = image->width, h = image->height;
    const std::vector<unsigned char> rgb = nxrtest::Pixels(image);
    for (int y = 0; y < h; ++y) {
      // Pixels is read as packed rows of w * 3 bytes, bottom row first: at 640 x 480, y = 0 starts
      // at 479 * 1920 = 919,680.
      const unsigned char* row = rgb.data() + static_cast<size_t>(h - 1 - y) * w * 3;
      for (int x = 0; x < w; ++x) {
        if (row[3 * x] != fbsim::Red(n, x, y) || row[3 * x + 1] != fbsim::Green(n, x, y) ||
            row[3 * x + 2] != fbsim::Blue(n, x, y)) {
          // The first wrong pixel ends the count: 200 means rows 0 to 199 match frame n and row
          // 200 does not.
          return y;
        }
      }
    }
    return h;
  }

  // Waits for a condition with a deadline that a loaded machine meets.
  template <class Condition>
  static bool WaitFor(Condition condition, uint32_t deadlineMs = 20000) {
    const uint32_t start = plat::GetTickCount();
    while (!condition()) {
      // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
      // ms.
      if (plat::GetTickCount() - start > deadlineMs) return false;
      plat::Sleep(2);
    }
    return true;
  }

  std::map<std::string, Sim> sims_;
};

}  // namespace g32test
