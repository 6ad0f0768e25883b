// The Sony XCI-SX1 and XCI-V3 smart cameras: the opening and its steps'
// codes, what a failed opening leaves, grey frames into colour images, the
// triggered grab and its bound, the live modes, the settings, shutdown.
#include <gtest/gtest.h>

#include "grabber32_fixture.h"
#include "nxr/grabber32/smart_cameras.h"
#include "sim/sonyicam/sonyicam_sim.h"

namespace {

using namespace g32test;
namespace sony = nxr::grabber32::sony;

// Runs the two Sony camera types, 8 and 9, against a simulated driver library that logs its calls
// and can be told to refuse one. The fixture adds that library on top of the FlashBus ones and
// binds its controls in SetUp. Tests open a camera through the public API, then check the log, the
// simulator's stored values, the family's own state in sony::Camera, and the pixels. Error codes
// are a base per camera, 1000 or 1100, plus an offset for the failing step. A refusal stays in
// force until refuse_("", 0), so tests lift it before they expect success.
constexpr int kSx1 = 8, kV3 = 9;

class Sony : public Grabber32 {
 protected:
  void SetUp() override {
    Grabber32::SetUp();
    library_ = plat::LoadLibrary("SonyICamDrv.dll");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
    BindSicd("SicdSimReset", &reset_);
    BindSicd("SicdSimSetSize", &setSize_);
    BindSicd("SicdSimSetGrabTime", &setGrabTime_);
    BindSicd("SicdSimRefuse", &refuse_);
    BindSicd("SicdSimCallLog", &callLog_);
    BindSicd("SicdSimValue", &value_);
    BindSicd("SicdSimFrameNumber", &frameNumber_);
    BindSicd("SicdSimIsOpen", &isOpen_);
    reset_();
  }

  void TearDown() override {
    // The pointer is still null when SetUp stopped because the library did not load.
    if (refuse_) refuse_("", 0);
    // The base TearDown handles types 0, 1, 2, 4 and 5, so these two are shut down here, while the
    // driver library is still held.
    for (int type : {kSx1, kV3}) {
      NXR_AcquisitionStopCaptureLiveVideo(type);
      if (sony::IsInitialized(type)) { EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(type), 0) << type; }
    }
    if (library_) plat::FreeLibrary(library_);
    Grabber32::TearDown();
  }

  template <class Proc>
  void BindSicd(const char* name, Proc* proc) {
    *proc = reinterpret_cast<Proc>(plat::GetProcAddress(library_, name));
    ASSERT_NE(*proc, nullptr) << name;
  }

  std::string SicdLog() { return callLog_(); }
  // The offset must be a size taken from this log earlier; substr throws if it lies past the end.
  std::string LogSince(size_t from) { return SicdLog().substr(from); }

  // The picture shows frame n as grey: (v, v, v), the top camera row on top.
  static bool ShowsGreyFrame(ImageBuffer* image, long n) {
    const int w = image->width, h = image->height;
    const std::vector<unsigned char> rgb = nxrtest::Pixels(image);
    for (int y = 0; y < h; ++y) {
      // The driver counts y from the top while Pixels gives the bottom row first, hence h - 1 - y.
      const unsigned char* row = rgb.data() + static_cast<size_t>(h - 1 - y) * w * 3;
      for (int x = 0; x < w; ++x) {
        const unsigned char v = sicdsim::Grey(n, x, y);
        if (row[3 * x] != v || row[3 * x + 1] != v || row[3 * x + 2] != v) return false;
      }
    }
    return true;
  }

  plat::Library* library_ = nullptr;
  SicdSimResetProc reset_ = nullptr;
  SicdSimSetSizeProc setSize_ = nullptr;
  SicdSimSetGrabTimeProc setGrabTime_ = nullptr;
  SicdSimRefuseProc refuse_ = nullptr;
  SicdSimCallLogProc callLog_ = nullptr;
  SicdSimValueProc value_ = nullptr;
  SicdSimFrameNumberProc frameNumber_ = nullptr;
  SicdSimIsOpenProc isOpen_ = nullptr;
};

TEST_F(Sony, BothCamerasOpenInTheirStartState) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kSx1, 0, nullptr), 0);
  const std::string sx1 = SicdLog();
  // Comparing the position with 0 pins this sequence to the start of the log; the two later pieces
  // may stand anywhere after it.
  EXPECT_EQ(sx1.find("SICD_Open 4173 25186\nSICD_DMAStart\nSICD_IntEnable 0\nSICD_Set_ShutterMode 1\n"
                     "SICD_Get_ShutterMode\nSICD_Set_ClampLevel 0\nSICD_Get_ClampLevel\nSICD_Set_CDSGain 47\n"),
            0u)
      << sx1;
  EXPECT_NE(sx1.find("SICD_Set_Binning 0 0\nSICD_Set_Binning 1 0\nSICD_Get_Binning\nSICD_Set_HPScan 0 0 7\n"
                     "SICD_Get_HPScan\nSICD_Set_VPScan 0 0 31\n"),
            std::string::npos);
  EXPECT_NE(sx1.find("SICD_Get_IdealFps\nSICD_Set_StrobeDelay 0\nSICD_Get_Coord\n"), std::string::npos);
  const size_t before = sx1.size();
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kV3, 0, nullptr), 0);
  const std::string v3 = LogSince(before);
  // The first camera is still open here. Both openings pass 4173 and differ in the second
  // argument, and the last VPScan value is 0 instead of 31.
  EXPECT_EQ(v3.find("SICD_Open 4173 4705\n"), 0u);
  EXPECT_NE(v3.find("SICD_Set_VPScan 0 0 0\n"), std::string::npos);
  EXPECT_EQ(value_("CDSGain"), 47);
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(kV3, &status), 640);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageHeight(kV3, &status), 480);
  EXPECT_EQ(status, 0);
  // A second opening of an open camera is refused with 102 and does not restart it.
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kSx1, 0, nullptr), 102);

  // Shutdown: the XCI-SX1 disables interrupts first, the XCI-V3 only closes.
  size_t at = SicdLog().size();
  ASSERT_EQ(NXR_AcquisitionShutdownFramegrabber(kSx1), 0);
  EXPECT_EQ(LogSince(at), "SICD_IntDisable\nSICD_Close 1\n");
  at = SicdLog().size();
  ASSERT_EQ(NXR_AcquisitionShutdownFramegrabber(kV3), 0);
  EXPECT_EQ(LogSince(at), "SICD_Close 1\n");
  EXPECT_EQ(isOpen_(), 0);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kV3), 101);
  // The bound procedure pointers are cleared with the shutdown, so none outlives the library.
  for (void* slot : sony::Camera(kV3).slots) EXPECT_EQ(slot, nullptr);
}

TEST_F(Sony, EachOpeningStepHasItsCode) {
  struct Case {
    const char* procedure;
    int result, offset;
    bool initialised;
  };
  // The offset is added to the camera's base: a refused SICD_Get_VPScan gives 1030 on one and 1130
  // on the other. The last field tells whether the camera counts as initialised afterwards:
  // failures up to SICD_IntEnable undo the opening, the later ones listed leave it open.
  for (Case c : {Case{"SICD_Open", 0, 4, false}, Case{"SICD_DMAStart", 2, 6, false},
                 Case{"SICD_IntEnable", 0, 8, false}, Case{"SICD_Get_ShutterMode", -1, 15, true},
                 Case{"SICD_Set_CameraGain", 0, 21, true}, Case{"SICD_Set_Binning", 0, 25, true},
                 Case{"SICD_Get_VPScan", 0, 30, true}, Case{"SICD_Get_Gamma", 2, 36, true},
                 Case{"SICD_Get_IdealFps", -3, 37, true}, Case{"SICD_Set_StrobeDelay", 0, 38, true}}) {
    for (int type : {kSx1, kV3}) {
      const int base = type == kSx1 ? 1000 : 1100;
      // The failing value differs by procedure: 0 for many, negative for some readers, and 2 for
      // SICD_DMAStart and SICD_Get_Gamma.
      refuse_(c.procedure, c.result);
      EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(type, 0, nullptr), base + c.offset) << c.procedure;
      EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(type, nullptr), c.initialised ? 1 : 0) << c.procedure;
      refuse_("", 0);
      // A camera left open must be closed here, or the next case would get 102 instead of its
      // step's code.
      if (c.initialised) { EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(type), 0); }
    }
  }
}

TEST_F(Sony, RefusedCdsAtOpeningLeavesAnOpenCameraWithoutFrameBuffer) {
  refuse_("SICD_Set_CDSGain", 0);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kSx1, 0, nullptr), 1019);
  refuse_("", 0);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kSx1, nullptr), 1);
  // Initialising again is no way out of the half-finished opening: the camera counts as open, so
  // it takes a shutdown first.
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kSx1, 0, nullptr), 102);
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  const size_t before = SicdLog().size();
  // Without a frame buffer the grab, the pull and the capture start all answer 5, and they do so
  // before any trigger or copy, as the log shows below.
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kSx1, 0), 5);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kSx1), 5);
  EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kSx1), 5);
  EXPECT_EQ(LogSince(before).find("SICD_ImgCopy"), std::string::npos);
  EXPECT_EQ(LogSince(before).find("SICD_Gen_Softt"), std::string::npos);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kSx1), 0);
  EXPECT_EQ(isOpen_(), 0);
}

TEST_F(Sony, LibraryWithoutAProcedureIsReleased) {
  for (int type : {kSx1, kV3}) {
    // Loading works but a procedure is missing, which is offset 3. The pointers already found and
    // the library handle must both be dropped again.
    EXPECT_EQ(sony::InitializeFrom(type, "SonyICamDrvNoStrobe.dll"), type == kSx1 ? 1003 : 1103);
    EXPECT_EQ(sony::Camera(type).library, nullptr);
    for (void* slot : sony::Camera(type).slots) EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(type, nullptr), 0);
  }
}

// An odd width: image rows are padded, camera rows are not.
TEST_F(Sony, GrabTriggersAndCopiesGreyFramesOfTheCamerasSizeOnly) {
  // Set before the opening, which already asks for the size. A row is 637 * 3 = 1911 bytes, not a
  // multiple of four, so a copy that ignored the padding would slant the picture.
  setSize_(637, 21);
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kV3, 0, nullptr), 0);
  int status = -1;
  nxrtest::Image image(NXR_AcquisitionCreateCompatibleImageBuffer(kV3, &status));
  ASSERT_TRUE(image);
  const size_t before = SicdLog().size();
  const uint32_t start = plat::GetTickCount();
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kV3, 60000), 0);
  // The 60000 passed to the grab is not waited out on these cameras; the Spectrim family, by
  // contrast, hands that argument to FB_WaitMS.
  EXPECT_LT(plat::GetTickCount() - start, 5000u);
  // The grab asks for the size, sets shutter mode 1 and reads it back, triggers, polls for the
  // end, reads the interrupt count and then copies.
  EXPECT_EQ(LogSince(before),
            "SICD_Get_Coord\nSICD_Set_ShutterMode 1\nSICD_Get_ShutterMode\nSICD_Gen_Softt\nSICD_GetMemFlag\n"
            "SICD_IntCountGet\nSICD_ImgCopy -1\n");
  EXPECT_TRUE(ShowsGreyFrame(image.get(), frameNumber_()));

  // Another size or no image: refused before the camera is asked to act.
  nxrtest::Image larger = nxrtest::MakeImage(640, 480);
  const size_t checked = SicdLog().size();
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(larger.get(), kV3, 0), 21);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(larger.get(), kV3), 21);
  EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(larger.get(), kV3), 21);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(nullptr, kV3, 0), 20);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(nullptr, kV3), 20);
  // The prefix covers every setter at once. Reading the size is still allowed, since the check
  // needs it.
  EXPECT_EQ(LogSince(checked).find("SICD_Set"), std::string::npos);
  EXPECT_EQ(LogSince(checked).find("SICD_ImgCopy"), std::string::npos);

  struct Case {
    const char* procedure;
    int result, expected;
  };
  // Each step of the grab is refused in turn. The offsets do not follow the call order, and a
  // refused SICD_Get_ShutterMode gives 1115 just as it does in the opening.
  for (Case c : {Case{"SICD_Set_ShutterMode", 0, 1114}, Case{"SICD_Get_ShutterMode", -1, 1115},
                 Case{"SICD_Gen_Softt", 0, 1113}, Case{"SICD_GetMemFlag", -1, 1111},
                 Case{"SICD_IntCountGet", -2, 1116}, Case{"SICD_ImgCopy", 0, 1110}}) {
    refuse_(c.procedure, c.result);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kV3, 0), c.expected) << c.procedure;
    refuse_("", 0);
  }
}

TEST_F(Sony, GrabThatNeverFinishesEndsAfterFiveSeconds) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kSx1, 0, nullptr), 0);
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  // A grab time of -1 means the frame never completes, which leaves the family's own time limit to
  // end the wait.
  setGrabTime_(-1);
  const uint32_t start = plat::GetTickCount();
  // Running out of time shares offset 13 with a refused trigger, so the code alone does not tell
  // the two apart.
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kSx1, 0), 1013);
  EXPECT_GE(plat::GetTickCount() - start, 5000u);
}

TEST_F(Sony, LiveModesAndThePullWithoutLiveVideo) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kSx1, 0, nullptr), 0);
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  // The pull depends on no live mode.
  ASSERT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kSx1), 0);
  EXPECT_TRUE(ShowsGreyFrame(image.get(), frameNumber_()));
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kSx1), 104);

  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kSx1), 0);
  // Live video runs in shutter mode 0, and stopping it puts mode 1 back.
  EXPECT_EQ(value_("ShutterMode"), 0);
  ASSERT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kSx1), 0);
  EXPECT_TRUE(ShowsGreyFrame(image.get(), frameNumber_()));
  ASSERT_EQ(NXR_AcquisitionStopLiveVideo(kSx1), 0);
  EXPECT_EQ(value_("ShutterMode"), 1);
  refuse_("SICD_Set_ShutterMode", 0);
  // Start and stop both go through the same setter, so a refusal gives 1014 from either.
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kSx1), 1014);
  EXPECT_EQ(NXR_AcquisitionStopLiveVideo(kSx1), 1014);
  refuse_("", 0);

  // The thread's frames reach the caller's image whole.
  ASSERT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kSx1), 0);
  EXPECT_EQ(value_("ShutterMode"), 0);
  const long first = frameNumber_();
  EXPECT_TRUE(WaitFor([&] {
    const long n = frameNumber_();
    // The count must have moved past its value at the start. Frame n - 1 is accepted too, because
    // the camera may have counted a new frame that the thread has not copied yet.
    return n > first && (ShowsGreyFrame(image.get(), n) || ShowsGreyFrame(image.get(), n - 1));
  }));
  refuse_("SICD_Set_ShutterMode", 0);
  EXPECT_EQ(NXR_AcquisitionStopCaptureAndDisplayLiveVideo(kSx1), 1014);
  // The thread is ended before the shutter mode is restored, so it is gone even though the stop
  // failed. The live flag stays 1, which lets the next stop finish instead of answering 104.
  EXPECT_EQ(sony::Camera(kSx1).threadEnded.load(), 1);
  EXPECT_EQ(sony::Camera(kSx1).live.load(), 1);
  refuse_("", 0);
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kSx1), 0);
  EXPECT_EQ(value_("ShutterMode"), 1);
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kSx1), 104);
}

TEST_F(Sony, SettingsReachTheCameraAndRefusalsHaveOneCodeEach) {
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionGetCDS(kSx1, &status), 0);
  EXPECT_EQ(status, 101);
  int gamma = 5, threshold = 6;
  EXPECT_EQ(NXR_AcquisitionGetGammaAndThreshold(kSx1, &gamma, &threshold), 101);
  // The outputs start at 5 and 6 to show that a refused read sets them to 0.
  EXPECT_EQ(gamma, 0);
  EXPECT_EQ(threshold, 0);
  EXPECT_EQ(NXR_AcquisitionSetGain(kV3, 3), 101);
  // The type is checked before the opening: this grabber is not initialised either, yet it answers
  // 105 and not 101.
  EXPECT_EQ(NXR_AcquisitionSetCDS(kMv, 3), 105);

  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kV3, 0, nullptr), 0);
  struct Case {
    int (*set)(FrameGrabberType, int);
    int (*get)(FrameGrabberType, int*);
    const char* setter;
    const char* key;
  };
  for (Case c : {Case{NXR_AcquisitionSetCDS, NXR_AcquisitionGetCDS, "SICD_Set_CDSGain", "CDSGain"},
                 Case{NXR_AcquisitionSetClamp, NXR_AcquisitionGetClamp, "SICD_Set_ClampLevel", "ClampLevel"},
                 Case{NXR_AcquisitionSetGain, NXR_AcquisitionGetGain, "SICD_Set_CameraGain", "CameraGain"},
                 Case{NXR_AcquisitionSetShutterSpeed, NXR_AcquisitionGetShutterSpeed, "SICD_Set_ShutterSpeed",
                      "ShutterSpeed"}}) {
    EXPECT_EQ(c.set(kV3, 12), 0) << c.key;
    // The value is checked in the simulator as well as through the getter, so a getter that merely
    // returned a remembered number would not hide a setter that never reached the camera.
    EXPECT_EQ(value_(c.key), 12);
    status = -1;
    EXPECT_EQ(c.get(kV3, &status), 12);
    EXPECT_EQ(status, 0);
    refuse_(c.setter, 0);
    // The four setters share one refusal code, so 1131 does not say which setting failed.
    EXPECT_EQ(c.set(kV3, 13), 1131) << c.key;
    refuse_("", 0);
  }
  EXPECT_EQ(NXR_AcquisitionSetGammaAndThreshold(kV3, 2, 90), 0);
  EXPECT_EQ(NXR_AcquisitionGetGammaAndThreshold(kV3, &gamma, &threshold), 0);
  EXPECT_EQ(gamma, 2);
  EXPECT_EQ(threshold, 90);
  refuse_("SICD_Set_Gamma", 0);
  EXPECT_EQ(NXR_AcquisitionSetGammaAndThreshold(kV3, 1, 1), 1135);
  // The setter's refusal need not be lifted first, as this read does not use the setter.
  refuse_("SICD_Get_Gamma", 0);
  EXPECT_EQ(NXR_AcquisitionGetGammaAndThreshold(kV3, &gamma, &threshold), 1136);
  // A failed read clears the 2 that the successful one left here.
  EXPECT_EQ(gamma, 0);
  // A reader's failure is the camera's value: passed on as it is.
  refuse_("SICD_Get_CDSGain", -7);
  EXPECT_EQ(NXR_AcquisitionGetCDS(kV3, &status), -7);
  // The status stays 0 although the reader failed, so the returned value is the only sign of it.
  EXPECT_EQ(status, 0);
}

TEST_F(Sony, RefusedInterruptDisableKeepsTheCameraOpen) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kSx1, 0, nullptr), 0);
  refuse_("SICD_IntDisable", 0);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kSx1), 1009);
  // Nothing was closed, so the shutdown can be repeated once the refusal is lifted.
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kSx1, nullptr), 1);
  refuse_("", 0);
  refuse_("SICD_Close", 0);
  // This time the interrupts are disabled and the close is the step that fails, with its own code.
  // TearDown lifts the refusal and shuts the camera down if it still counts as open.
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kSx1), 1005);
}

}  // namespace
