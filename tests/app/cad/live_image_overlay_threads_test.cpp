// The overlay image's cache shared between the thread that draws (live
// video) and the GUI thread that resets, re-reads and frees it. Meant for
// the ThreadSanitizer build (QN_TSAN) as well as the normal one, where
// AddressSanitizer catches a copy freed under a drawing.
#include <atomic>
#include <thread>

#include "cad/live_image_overlay.h"
#include "cad_fixture.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/pixels.h"

namespace app::cadtest {
namespace {

class OverlayThreads : public CadTest {};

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

  // The live thread draws without pause; each pass of the GUI thread
  // waits for a frame drawn since it began, so every change meets a
  // drawing however the machine schedules the two threads. A failed
  // assertion ends the test with the thread stopped and joined.
  std::atomic<int> frames{0};
  std::jthread live([&](std::stop_token stop) {
    int st = 0;
    ImageBuffer* frame = NXR_CreateImageBuffer(640, 480, &st);
    while (!stop.stop_requested()) {
      LiveImageOverlay_DrawOnDisplay(frame);
      frames.fetch_add(1);
    }
    NXR_DestroyImageBuffer(frame);
  });
  auto frameAfter = [&](int seen) {
    return plat::test::WaitFor([&] { return frames.load() > seen; }, 60000, "a frame drawn");
  };

  // Each pass turns the overlay (a new rotated copy), rescales it, centres
  // it again and reads the file again.
  ASSERT_TRUE(frameAfter(0));
  for (int pass = 0; pass < 60; ++pass) {
    const int seen = frames.load();
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.rotation = static_cast<float>((pass * 17) % 400) - 20.0f;
    DXFOverlay_SetPlacement(p);
    OverlayImageSettings w = LiveImageOverlay_GetImageSettings();
    w.scaling = pass % 3 == 0 ? 1.0f : 0.5f + static_cast<float>(pass % 5) * 0.25f;
    LiveImageOverlay_SetImageSettings(w);
    LiveImageOverlay_ResetImagePlacement();
    LiveImageOverlay_SetImageRebuildFlag(1);
    EXPECT_EQ(LiveImageOverlay_ReloadImageFile(nullptr), 1);
    ASSERT_TRUE(frameAfter(seen));
  }
  // Shut-down frees the cache while the thread is drawing from it; the
  // frames after it draw nothing.
  LiveImageOverlay_FreeImages();
  const int freed = frames.load();
  EXPECT_TRUE(frameAfter(freed + 1));
  live.request_stop();
  live.join();
  Session_SetLiveVideoOn(false);
}

}  // namespace
}  // namespace app::cadtest
