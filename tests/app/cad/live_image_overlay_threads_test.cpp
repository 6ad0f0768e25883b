// The live overlay drawn by one thread (live video) while the GUI thread
// changes what it draws: the overlay image's cache reset, re-read and
// freed, and the kind, pen, placement and scale every kind reads. Meant
// for the ThreadSanitizer build (QN_TSAN) as well as the normal one, where
// AddressSanitizer catches a copy freed under a drawing.
#include <atomic>
#include <thread>

#include "cad/live_image_overlay.h"
#include "cad_fixture.h"
#include "calibration/calibration.h"
#include "imagecmds/imagecmds.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/pixels.h"

namespace app::cadtest {
namespace {

class OverlayThreads : public CadTest {};

// The live thread draws without pause until the test ends (a failed
// assertion included); frameAfter(n) waits for its frame n + 1.
class LiveDrawing {
 public:
  LiveDrawing()
      : thread_([this](std::stop_token stop) {
          int status = 0;
          ImageBuffer* frame = NXR_CreateImageBuffer(640, 480, &status);
          while (!stop.stop_requested()) {
            LiveImageOverlay_DrawOnDisplay(frame);
            frames_.fetch_add(1);
          }
          NXR_DestroyImageBuffer(frame);
        }) {}
  int Frames() const { return frames_.load(); }
  bool FrameAfter(int seen) {
    return plat::test::WaitFor([&] { return frames_.load() > seen; }, 60000, "a frame drawn");
  }

 private:
  std::atomic<int> frames_{0};
  std::jthread thread_;
};

TEST_F(OverlayThreads, DrawingAtFrameRateWhileTheGuiThreadResetsAndRereads) {
  int status = 0;
  ImageBuffer* picture = NXR_CreateImageBuffer(160, 120, &status);
  NXR_SetImageColor(picture, RgbColor{255, 255, 255});
  const std::string path = (root / "overlay.bmp").string();
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(picture, path.c_str()), 0);
  NXR_DestroyImageBuffer(picture);
  LiveImageOverlaySettings s;
  s.kind = kOverlayImage, s.imagePath = path;
  LiveImageOverlay_SetSettings(s);
  ASSERT_EQ(LiveImageOverlay_ReadImageFile(nullptr, path), 1);
  OverlayImageSettings v;
  v.type = 1, v.transparency = 0.25f, v.scaling = 1.5f;
  LiveImageOverlay_SetImageSettings(v);
  Session_SetLiveVideoOn(true);

  // Each pass of the GUI thread waits for a frame drawn since it began, so
  // every change meets a drawing however the machine schedules the two
  // threads. Each pass turns the overlay (a new rotated copy), rescales it,
  // centres it again and reads the file again.
  LiveDrawing live;
  ASSERT_TRUE(live.FrameAfter(0));
  for (int pass = 0; pass < 60; ++pass) {
    const int seen = live.Frames();
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.rotation = static_cast<float>((pass * 17) % 400) - 20.0f;
    DXFOverlay_SetPlacement(p);
    OverlayImageSettings w = LiveImageOverlay_GetImageSettings();
    w.scaling = pass % 3 == 0 ? 1.0f : 0.5f + static_cast<float>(pass % 5) * 0.25f;
    LiveImageOverlay_SetImageSettings(w);
    LiveImageOverlay_ResetImagePlacement();
    LiveImageOverlay_SetImageRebuildFlag(1);
    EXPECT_EQ(LiveImageOverlay_ReloadImageFile(nullptr), 1);
    ASSERT_TRUE(live.FrameAfter(seen));
  }
  // Shut-down frees the cache while the thread is drawing from it; the
  // frames after it draw nothing.
  LiveImageOverlay_FreeImages();
  EXPECT_TRUE(live.FrameAfter(live.Frames() + 1));
  Session_SetLiveVideoOn(false);
}

TEST_F(OverlayThreads, EveryKindDrawnWhileTheGuiThreadChangesKindPenPlacementAndScale) {
  const CalibrationCoefficients kept = Calibration_GetCoefficients();
  Session_SetLiveVideoOn(true);
  constexpr int kKinds[] = {kOverlayCrosshair, kOverlayBullseye, kOverlayBuilder, kOverlayCad, kOverlayImage};
  {
    LiveDrawing live;
    ASSERT_TRUE(live.FrameAfter(0));
    for (int pass = 0; pass < 50; ++pass) {
      const int seen = live.Frames();
      LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
      s.kind = kKinds[pass % 5];
      s.rings = 1 + pass % 7;
      s.lineWidth = 1 + pass % 3;
      s.lineStyle = pass % 3;
      s.lineColor = CadRgb{static_cast<std::uint8_t>(pass * 5), 0, 255};
      LiveImageOverlay_SetSettings(s);
      CadOverlayPlacement p = DXFOverlay_GetPlacement();
      p.translationX = static_cast<float>(pass % 9) * 0.01f;
      p.rotation = static_cast<float>(pass * 7);
      DXFOverlay_SetPlacement(p);
      App_SetFovZeroOffsets(static_cast<float>(pass % 4), -static_cast<float>(pass % 3));
      Calibration_SetCoefficients({0.001f * static_cast<float>(1 + pass % 4), 0.001f});
      Units_SetUnits(pass % 2 == 0 ? kUnitInch : kUnitMillimeter, kAngleDegrees);
      ASSERT_TRUE(live.FrameAfter(seen));
    }
  }
  LiveImageOverlay_SetKind(kOverlayNone);
  App_SetFovZeroOffsets(0, 0);
  Calibration_SetCoefficients(kept);
  Session_SetLiveVideoOn(false);
}

}  // namespace
}  // namespace app::cadtest
