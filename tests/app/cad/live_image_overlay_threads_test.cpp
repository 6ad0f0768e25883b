// The overlay image's cache shared between the thread that draws (live
// video) and the GUI thread that resets, re-reads and frees it. Meant for
// the ThreadSanitizer build (QN_TSAN) as well as the normal one, where
// AddressSanitizer catches a copy freed under a drawing.
#include <atomic>
#include <chrono>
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

  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread live([&] {
    int st = 0;
    ImageBuffer* frame = NXR_CreateImageBuffer(640, 480, &st);
    while (!stop.load()) {
      LiveImageOverlay_DrawOnDisplay(frame);
      frames.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // about a frame rate's pace
    }
    NXR_DestroyImageBuffer(frame);
  });

  // The GUI thread for two seconds: each pass turns the overlay (a new
  // rotated copy), rescales it, centres it again and reads the file again.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int passes = 0;
  for (; std::chrono::steady_clock::now() < end && passes < 100000; ++passes) {
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.rotation = static_cast<float>((passes * 17) % 400) - 20.0f;
    DXFOverlay_SetPlacement(p);
    OverlayImageSettings w = LiveImageOverlay_GetImageSettings();
    w.scaling = passes % 3 == 0 ? 1.0f : 0.5f + static_cast<float>(passes % 5) * 0.25f;
    LiveImageOverlay_SetImageSettings(w);
    LiveImageOverlay_ResetImagePlacement();
    LiveImageOverlay_SetImageRebuildFlag(1);
    EXPECT_EQ(LiveImageOverlay_ReloadImageFile(nullptr), 1);
  }
  // Shut-down frees the cache while the thread may be drawing from it.
  LiveImageOverlay_FreeImages();
  ASSERT_TRUE(plat::test::WaitFor([&] { return frames.load() > 10; }, 60000, "frames drawn"));
  stop.store(true);
  live.join();
  Session_SetLiveVideoOn(false);
  EXPECT_GT(passes, 10);
}

}  // namespace
}  // namespace app::cadtest
