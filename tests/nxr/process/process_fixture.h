// Images for the processing tests: made, filled and read pixel by pixel.
#pragma once

#include <vector>

#include "NXRx64.h"
#include "nxr/nxr_test_support.h"

// Readable failures for colours.
inline std::ostream& operator<<(std::ostream& os, RgbColor c) {
  return os << "(" << int(c.R) << ", " << int(c.G) << ", " << int(c.B) << ")";
}

// Found by argument-dependent lookup, RgbColor being a global type.
inline bool operator==(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

namespace proctest {

class ProcessTest : public nxrtest::Library {
 protected:
  ImageBuffer* Make(int w, int h, RgbColor fill = {0, 0, 0}) {
    images_.push_back(nxrtest::MakeImage(w, h));
    ImageBuffer* image = images_.back().get();
    EXPECT_EQ(NXR_SetImageColor(image, fill), 0);
    return image;
  }
  ImageBuffer* Pattern(int w, int h) {
    ImageBuffer* image = Make(w, h);
    nxrtest::FillPattern(image);
    return image;
  }
  static void Set(ImageBuffer* image, int x, int y, RgbColor c) {
    ASSERT_EQ(NXR_SetPixelColor(image, NXR_POINT_2Di{x, y}, c), 0);
  }
  static RgbColor Get(ImageBuffer* image, int x, int y) {
    int status = -1;
    const RgbColor c = NXR_GetPixelColor(image, NXR_POINT_2Di{x, y}, &status);
    EXPECT_EQ(status, 0);
    return c;
  }
  static RgbColor Grey(int v) {
    const auto b = static_cast<unsigned char>(v);
    return RgbColor{b, b, b};
  }

 private:
  std::vector<nxrtest::Image> images_;
};

}  // namespace proctest
