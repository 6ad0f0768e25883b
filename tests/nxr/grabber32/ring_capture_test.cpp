// FlashBus Spectrim: the ring handed over at binding and its clear, the
// frame fetch from the slot the board has left, the video-signal query,
// the capture stop's order, and shutdown.
#include <gtest/gtest.h>

#include <cstring>

#include "grabber32_fixture.h"

namespace {

using namespace g32test;
namespace g32 = nxr::grabber32;

using Spectrim = Grabber32;

// Checks the Spectrim family from three sides: the exact text of the commands it sends, the status
// codes it answers, and the bytes in the ring memory it shares with the simulator. Ring returns
// the address the board was handed, so a test can fill that memory and see what the family clears
// or reads. setRingIndex steers which slot a fetch finds, and refuse makes one procedure fail
// until refuse("", 0) lifts it. Most tests start from Ready, since binding alone leaves the input
// unconfigured.
constexpr size_t kRingBytes = 3898800;

uint8_t* Ring(Sim& sim) {
  void* address = nullptr;
  uint32_t size = 0;
  sim.handedMemory(&address, &size);
  // The size check does not stop the test, and the address is null once the ring is withdrawn, so
  // callers assert the pointer before using it.
  EXPECT_EQ(size, kRingBytes);
  return static_cast<uint8_t*>(address);
}

TEST_F(Spectrim, BindingHandsTheRingOverAndStartsTheBoardOnIt) {
  EXPECT_EQ(g32::FindFamily(kSpectrim)->procedures, 16);
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kSpectrim, 0, nullptr), 0);
  // The log is compared whole, which fixes the order: the memory is handed over before
  // FB_AsyncGrab starts the board on it.
  EXPECT_EQ(Log(kSpectrim),
            "FB_Init\nFB_SetI2CReg 156 16 1\nFB_VideoCaptureMem 0x20000 3898800\nFB_AsyncGrab 1 2 0x18000000\n");
  ASSERT_NE(Ring(SimOf(kSpectrim)), nullptr);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kSpectrim), 0);
  // Withdrawn before the clean-up; no ring command at shutdown.
  const std::string log = Log(kSpectrim);
  // Both commands stand in one search string, so nothing may come between the withdrawal and the
  // clean-up.
  EXPECT_NE(log.find("FB_VideoCaptureMem 0x40000 3898800\nFB_Cleanup\n"), std::string::npos) << log;
  // The search starts at the withdrawal because the binding's own FB_AsyncGrab stands earlier in
  // the log.
  EXPECT_EQ(log.find("FB_AsyncGrab", log.find("0x40000")), std::string::npos);
  void* address = nullptr;
  uint32_t size = 0;
  SimOf(kSpectrim).handedMemory(&address, &size);
  EXPECT_EQ(address, nullptr);
}

TEST_F(Spectrim, RefusedRingStartAnswers613AndTheNextBindingWithdrawsTheRingFirst) {
  Sim& sim = SimOf(kSpectrim);
  sim.refuse("AsyncGrab", -1);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kSpectrim, 0, nullptr), 613);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kSpectrim, nullptr), 0);
  // The failed start leaves the family unbound, so shutdown answers 101 and cannot take the ring
  // back; that falls to the next binding.
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kSpectrim), 101);
  sim.refuse("", 0);
  const size_t before = Log(kSpectrim).size();
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kSpectrim, 0, nullptr), 0);
  const std::string again = Log(kSpectrim).substr(before);
  // Position 0 makes the withdrawal the very first new call, ahead of FB_Init.
  EXPECT_EQ(again.find("FB_VideoCaptureMem 0x40000 3898800\n"), 0u) << again;

  // A refused hand-over: 609, unbound.
  ASSERT_EQ(NXR_AcquisitionShutdownFramegrabber(kSpectrim), 0);
  sim.refuse("VideoCaptureMem", -1);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kSpectrim, 0, nullptr), 609);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kSpectrim, nullptr), 0);
}

TEST_F(Spectrim, RingClearLeavesTheThirdSlotAsItWas) {
  Ready(kSpectrim);
  uint8_t* ring = Ring(SimOf(kSpectrim));
  ASSERT_NE(ring, nullptr);
  // A non-zero fill makes the clear visible: bytes it reaches turn 0, the others stay 0x5A.
  std::memset(ring, 0x5A, kRingBytes);
  ASSERT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kSpectrim, 1, 0, 0), 0);
  // A third of the ring is 3,898,800 / 3 = 1,299,600 bytes. The offsets are the first byte, the
  // last of the first third and the last of the second; 2,599,200 below begins the part that must
  // survive.
  for (size_t at : {size_t{0}, size_t{1299599}, size_t{2599199}}) EXPECT_EQ(ring[at], 0) << at;
  for (size_t at : {size_t{2599200}, size_t{3000000}, size_t{3898799}}) EXPECT_EQ(ring[at], 0x5A) << at;
  // The plain live start clears it as well.
  std::memset(ring, 0x5A, kRingBytes);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kSpectrim), 0);
  EXPECT_EQ(ring[2599199], 0);
  EXPECT_EQ(ring[2599200], 0x5A);
}

TEST_F(Spectrim, FetchReadsTheSlotTheBoardHasLeft) {
  Ready(kSpectrim);
  Sim& sim = SimOf(kSpectrim);
  nxrtest::Image image = Compatible(kSpectrim);
  ASSERT_TRUE(image);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kSpectrim), 0);
  uint8_t* ring = Ring(sim);
  ASSERT_NE(ring, nullptr);
  // Slot 2 of a 640 x 480 ring starts at byte 1,843,200: a mark there is
  // the top-left pixel of the picture.
  sim.setRingIndex(2, 0);
  ASSERT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kSpectrim), 0);
  // Read after the fetch, since the manual board makes new frames during the family's calls and an
  // earlier number could be out of date.
  const long n = sim.frameNumber();
  EXPECT_EQ(RowsOfFrame(image.get(), n), 480);
  // Ring pixels run blue, green, red, the reverse of the order in which RowsOfFrame reads the
  // picture.
  EXPECT_EQ(ring[1843200], fbsim::Blue(n, 0, 0));
  EXPECT_EQ(ring[1843200 + 1], fbsim::Green(n, 0, 0));
  EXPECT_EQ(ring[1843200 + 2], fbsim::Red(n, 0, 0));
  EXPECT_NE(Log(kSpectrim).find("FB_AsyncGrab 7 0 0x20000000\n"), std::string::npos);
}

TEST_F(Spectrim, SlotIndexOutsideTheRingOrABoardThatNeverMovesOnAnswers613) {
  Ready(kSpectrim);
  Sim& sim = SimOf(kSpectrim);
  nxrtest::Image image = Compatible(kSpectrim);
  ASSERT_TRUE(image);
  nxrtest::FillPattern(image.get());
  // Kept to show that none of the three failed fetches below touches the caller's image.
  const std::vector<unsigned char> before = nxrtest::Pixels(image.get());
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kSpectrim), 0);
  // Valid slots are 0 to 2, so 3 and -1 are the nearest values outside on either side.
  for (int index : {3, -1}) {
    sim.setRingIndex(index, 1);
    EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kSpectrim), 613) << index;
  }
  sim.setRingIndex(1, 1);
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kSpectrim), 613);
  // With a valid index the fetch waits for the board to move on, and gives up with 613 after no
  // less than 2000 ms.
  EXPECT_GE(plat::GetTickCount() - start, 2000u);
  EXPECT_EQ(nxrtest::Pixels(image.get()), before);
  ASSERT_EQ(NXR_AcquisitionStopLiveVideo(kSpectrim), 0);
  sim.setRingIndex(1, 0);
  // The same slot serves a grab once the board moves again, so the timeout leaves no lasting
  // error.
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kSpectrim, 5), 0);
  EXPECT_EQ(RowsOfFrame(image.get(), sim.frameNumber()), 480);
}

TEST_F(Spectrim, GrabStepsAndTheirRefusals) {
  Ready(kSpectrim);
  Sim& sim = SimOf(kSpectrim);
  nxrtest::Image image = Compatible(kSpectrim);
  ASSERT_TRUE(image);
  const size_t before = Log(kSpectrim).size();
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kSpectrim, 7), 0);
  // The grab runs the video just for its own frame: start, wait, ask for the slot, stop. The
  // caller's 7 arrives as FB_WaitMS 7.
  EXPECT_EQ(Log(kSpectrim).substr(before),
            "FB_VideoOffscreen 640 480 24 1\nFB_VideoLive 1 2\nFB_WaitMS 7\nFB_AsyncGrab 7 0 0x20000000\n"
            "FB_VideoLive 0 2\n");
  EXPECT_EQ(RowsOfFrame(image.get(), sim.frameNumber()), 480);
  struct Case {
    const char* procedure;
    int expected;
  };
  // The three entry points share these opening steps, so a refusal gives the same code from each
  // of them.
  for (Case c : {Case{"VideoOffscreen", 610}, Case{"VideoLive", 611}}) {
    sim.refuse(c.procedure, 1);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kSpectrim, 0), c.expected);
    EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kSpectrim), c.expected);
    EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kSpectrim), c.expected);
    sim.refuse("", 0);
  }
  // The family is set to 640 x 480, so a 760 x 570 image is refused with 21; a null image has its
  // own code, 20.
  nxrtest::Image pal = nxrtest::MakeImage(760, 570);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(pal.get(), kSpectrim, 0), 21);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(nullptr, kSpectrim, 0), 20);
}

TEST_F(Spectrim, VideoSignalWaits55MsBeforeAsking) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kSpectrim, 0, nullptr), 0);
  int signal = -1;
  // Bound but not yet configured: the query needs an input format first and answers 103.
  EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kSpectrim, &signal), 103);
  ASSERT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kSpectrim, 0, 1, 0), 0);
  Sim& sim = SimOf(kSpectrim);
  for (int value : {1, 0, 7}) {
    sim.setSignal(value);
    const size_t before = Log(kSpectrim).size();
    EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kSpectrim, &signal), 0);
    // Exactly 1 counts as a good signal; another non-zero answer such as 7 is reported as 0.
    EXPECT_EQ(signal, value == 1 ? 1 : 0);
    EXPECT_EQ(Log(kSpectrim).substr(before), "FB_WaitMS 55\nFB_GetMiscParm 10\n");
  }
  sim.refuse("GetMiscParm", -1);
  EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kSpectrim, &signal), 612);
  EXPECT_EQ(signal, 0);
  int standard = -1, input = -1, channel = -1;
  EXPECT_EQ(NXR_AcquisitionGetVideoInputFormatAndChannel(kSpectrim, &standard, &input, &channel), 0);
  EXPECT_EQ(input, 1);
  EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kSpectrim, 2, 0, 0), 607);
  EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kSpectrim, 0, 3, 0), 608);
}

// The manual board fills a slot each time the thread waits for one: the
// slots are never written while the thread reads them.
TEST_F(Spectrim, CaptureStopEndsTheThreadBeforeTheVideo) {
  Ready(kSpectrim);
  Sim& sim = SimOf(kSpectrim);
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kSpectrim), 104);
  nxrtest::Image image = Compatible(kSpectrim);
  ASSERT_TRUE(image);
  ASSERT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kSpectrim), 0);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kSpectrim, 0), 107);
  // Whole frames only: every row of the picture is of one frame.
  const long first = sim.frameNumber();
  // The board moves on while the picture is compared, so each frame number since the start is
  // tried. A picture caught in mid-copy matches none of them in full and is looked at again.
  EXPECT_TRUE(WaitFor([&] {
    for (long n = first; n <= sim.frameNumber(); ++n) {
      if (RowsOfFrame(image.get(), n) == 480) return true;
    }
    return false;
  }));
  sim.refuse("VideoLive", 1);
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kSpectrim), 611);
  // The thread had ended before the video was asked to stop.
  EXPECT_EQ(g32::State(kSpectrim).threadEnded.load(), 1);
  EXPECT_FALSE(g32::State(kSpectrim).thread.started());
  sim.refuse("", 0);
  // The refused stop left the capture marked as running, so a second stop can finish the job, here
  // through the other entry point. After that, 104 says nothing is running.
  EXPECT_EQ(NXR_AcquisitionStopCaptureAndDisplayLiveVideo(kSpectrim), 0);
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kSpectrim), 104);
}

TEST_F(Spectrim, RefusedWithdrawalAtShutdownReleasesNothing) {
  Ready(kSpectrim);
  Sim& sim = SimOf(kSpectrim);
  sim.refuse("VideoCaptureMem", -1);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kSpectrim), 609);
  // The family stays bound and keeps its ring, so the shutdown can be tried again.
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kSpectrim, nullptr), 1);
  EXPECT_NE(g32::State(kSpectrim).ring, nullptr);
  sim.refuse("", 0);
  sim.refuse("Cleanup", 1);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kSpectrim), 604);
  // The ring went back before the clean-up was refused.
  EXPECT_EQ(g32::State(kSpectrim).ring, nullptr);
}

}  // namespace
