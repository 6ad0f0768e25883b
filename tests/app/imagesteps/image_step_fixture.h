// A run of image steps on a picture of our own: pictures as packed RGB
// bytes (bottom row first), and a probe step that keeps the program image
// each time the run reaches it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/runtime/fixture.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "runtime/options.h"
#include "runtime/program_image.h"

namespace app {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // bottom row first

  RgbColor At(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * width + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  bool operator==(const Picture&) const = default;
};

inline void PrintTo(const Picture& p, std::ostream* out) {
  *out << p.width << "x" << p.height;
  if (!p.rgb.empty()) *out << " first " << int{p.rgb[0]} << "," << int{p.rgb[1]} << "," << int{p.rgb[2]};
}

inline Picture Read(ImageBuffer* image) {
  Picture p;
  int st = 0;
  p.width = NXR_GetImageWidth(image, &st);
  p.height = NXR_GetImageHeight(image, &st);
  p.rgb.resize(3 * static_cast<size_t>(p.width) * p.height);
  EXPECT_EQ(NXR_GetImageData(image, p.rgb.data(), p.width, p.height), 0);
  return p;
}

inline Picture Paint(int width, int height, const std::function<RgbColor(int x, int y)>& colour) {
  Picture p{width, height, std::vector<unsigned char>(3 * static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const RgbColor c = colour(x, y);
      const size_t i = 3 * (static_cast<size_t>(y) * width + x);
      p.rgb[i] = c.R, p.rgb[i + 1] = c.G, p.rgb[i + 2] = c.B;
    }
  return p;
}

// A picture whose pixels all differ in at least one channel.
inline Picture Coded(int width, int height) {
  return Paint(width, height, [](int x, int y) {
    return RgbColor{static_cast<unsigned char>(x), static_cast<unsigned char>(y), static_cast<unsigned char>(x / 256 + 16 * (y / 256))};
  });
}

inline Picture Grey(int width, int height, unsigned char level) {
  return Paint(width, height, [level](int, int) { return RgbColor{level, level, level}; });
}

inline ImageBuffer* MakeImage(const Picture& p) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(p.width, p.height, &st);
  EXPECT_EQ(NXR_SetImageData(image, p.rgb.data(), p.width, p.height), 0);
  return image;
}

class ImageStepTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The process's own: the same test may run beside it in another build.
    folder = std::filesystem::path(::testing::TempDir()) /
             ("imagesteps_" + std::to_string(::getpid()) + "_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ProgTbx_Options().runMode = 1;
    ProgTbx_Options().iterationCount = 1;
    ProgTbx_Options().stopOnError = 0;
    // The shown image stays as the steps left it.
    ProgTbx_Options().removeAnnotationsAtEnd = 0;
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  // The picture the run starts from.
  static void Show(const Picture& p) { App_ReplaceCurrentImage(MakeImage(p)); }
  // Steps of kind `kind` keep the program image as they see it.
  void Probe(int kind) {
    ProgTbx_SetExecutorForTest(kind, [this](int, int*) {
      std::lock_guard<std::mutex> hold(lock);
      seen.push_back(Read(ProgTbx_ProgramImage()));
      return 1;
    });
  }
  std::vector<Picture> Seen() {
    std::lock_guard<std::mutex> hold(lock);
    return seen;
  }
  std::string WriteBitmap(const std::string& name, const Picture& p) {
    const std::string path = (folder / name).string();
    ImageBuffer* image = MakeImage(p);
    EXPECT_EQ(NXR_WriteWindowsBitmapFile(image, path.c_str()), 0);
    NXR_DestroyImageBuffer(image);
    return path;
  }
  void Run() {
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(AwaitEnd());
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& b : Boxes()) texts.push_back(b.text);
    return texts;
  }

  std::filesystem::path folder;
  std::mutex lock;
  std::vector<Picture> seen;
};

}  // namespace app
