// Focus stack: components, fusion by each algorithm on a stack whose regions
// are each sharp in one known frame, the surface map and its drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;

// Fuses small synthetic focus stacks and checks the fused picture, the surface map of heights and
// the status codes. Most of the fusion tests start from MakeBandedStack, where x / kBand tells
// which frame is sharp at a pixel and so which colour and height to expect. A test sets the
// algorithm, asks for the fully focused image and only then reads the map, because fusion is what
// fills the map kept in the handle. Handles and returned images go straight into owning wrappers,
// so a failed assertion does not leak them.
struct HandleDeleter {
  void operator()(PerfectFocusHandle* h) const { NXR_PerfectFocusDestroyStructure(h); }
};
using Handle = std::unique_ptr<PerfectFocusHandle, HandleDeleter>;

// Pixels are stored blue first. At and Set both reverse the order, so they must change together.
RgbColor At(ImageBuffer* image, int x, int y) {
  const unsigned char* p = nxr::MemoryRow(image, y) + 3 * x;
  return RgbColor{p[2], p[1], p[0]};
}
void Set(ImageBuffer* image, int x, int y, RgbColor c) {
  unsigned char* p = nxr::MemoryRow(image, y) + 3 * x;
  p[0] = c.B, p[1] = c.G, p[2] = c.R;
}
bool Same(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

// Texture with a gradient at every pixel.
RgbColor Texture(int x, int y) {
  // Unsigned products wrap, so each position gives the same colour on every call and tests can
  // recompute it instead of storing it. Texture(0, 0) is black; Texture(1, 0) has v = 0x9E3779B1
  // and gives 121, 55, 158.
  const unsigned v = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
  return RgbColor{static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
                  static_cast<unsigned char>(v >> 24)};
}

// Bands cover columns 0-19, 20-39 and 40-59. kWidth must stay a multiple of kFrames, or x / kBand
// could reach kFrames and index past kZ.
constexpr int kWidth = 60, kHeight = 20, kFrames = 3, kBand = kWidth / kFrames;
constexpr RgbColor kFlat{120, 130, 140};
// The heights are out of order, and their mean, about 1.17, equals none of them, so a picked
// height cannot be confused with an averaged one.
const float kZ[kFrames] = {1.5f, 4.0f, -2.0f};

class FocusStackTest : public nxrtest::Library {
 protected:
  Handle Create(int width, int height, int* status) {
    return Handle(NXR_PerfectFocusCreateStructure(width, height, status));
  }
  // Frame k shows the texture in vertical band k and a flat colour elsewhere.
  Handle MakeBandedStack() {
    // Starting from -1 means a call that never writes the status fails the check for 0.
    int status = -1;
    Handle h = Create(kWidth, kHeight, &status);
    EXPECT_EQ(status, 0);
    for (int k = 0; k < kFrames; ++k) {
      Image frame = nxrtest::MakeImage(kWidth, kHeight);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          Set(frame.get(), x, y, x / kBand == k ? Texture(x, y) : kFlat);
      // The return value is -1 even on success; the outcome is in status. The frame goes out of
      // scope after each turn, so later fusion relies on the stack holding its own pixels.
      EXPECT_EQ(NXR_PerfectFocusLoadComponentImage(h.get(), frame.get(), kZ[k], &status), -1);
      EXPECT_EQ(status, 0);
    }
    return h;
  }
  // Pixels two away from any band edge and from the image's edge.
  static bool DeepInside(int x, int y) {
    // Leaves columns 2-17 of each band and rows 2-17. At column 20 a three-wide gradient still
    // sees frame 0's texture in column 19, and averaging over neighbours carries that to column
    // 21; column 22 is the first clear one.
    const int inBand = x % kBand;
    return inBand >= 2 && inBand < kBand - 2 && y >= 2 && y < kHeight - 2;
  }
};

TEST_F(FocusStackTest, IdenticalImagesFuseToThemselvesAtFirstHeight) {
  int status = -1;
  Handle h = Create(24, 16, &status);
  Image picture = nxrtest::MakeImage(24, 16);
  nxrtest::FillPattern(picture.get());
  // Both components are equally sharp everywhere, so the expected 7.25 shows that a tie goes to
  // the one loaded first.
  NXR_PerfectFocusLoadComponentImage(h.get(), picture.get(), 7.25f, &status);
  NXR_PerfectFocusLoadComponentImage(h.get(), picture.get(), 9.0f, &status);
  ASSERT_EQ(NXR_PerfectFocusSetAlgorithm(h.get(), 1), 0);
  Image fused(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 3, 0, &status));
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(fused);
  EXPECT_EQ(nxrtest::Pixels(fused.get()), nxrtest::Pixels(picture.get()));
  // Half-pixel offsets check lookups between grid points. They are dropped in the last column and
  // row, where 23.5 or 15.5 would lie outside the map.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x)
      ASSERT_EQ(NXR_PerfectFocusGetZPositionOnSurfaceMap(
                    h.get(), {x + (x < 23 ? 0.5f : 0.0f), y + (y < 15 ? 0.5f : 0.0f)}, &status),
                7.25f);
}

TEST_F(FocusStackTest, PickingAlgorithmsTakeEachBandFromItsSharpFrame) {
  Handle h = MakeBandedStack();
  for (int algorithm : {1, 4}) {
    ASSERT_EQ(NXR_PerfectFocusSetAlgorithm(h.get(), algorithm), 0);
    int status = -1;
    Image fused(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 3, 0, &status));
    ASSERT_EQ(status, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!DeepInside(x, y)) continue;
        ASSERT_TRUE(Same(At(fused.get(), x, y), Texture(x, y))) << algorithm << " " << x << "," << y;
        // Exact comparison holds because a picking algorithm copies a component's height without
        // arithmetic.
        ASSERT_EQ(NXR_PerfectFocusGetZPositionOnSurfaceMap(h.get(), {float(x), float(y)}, &status),
                  kZ[x / kBand]);
      }
    // Column 45 lies in band 2, so the flat colour and kZ[0] can only come from the tie rule, not
    // from the band's own frame.
    if (algorithm == 1) {
      // The outermost ring has no gradient in any frame: component 0 there.
      EXPECT_TRUE(Same(At(fused.get(), 45, 0), kFlat));
      EXPECT_EQ(NXR_PerfectFocusGetZPositionOnSurfaceMap(h.get(), {45, 0}, &status), kZ[0]);
    } else {
      // Averaged over the neighbourhood, the ring sees the sharp row inside.
      EXPECT_EQ(NXR_PerfectFocusGetZPositionOnSurfaceMap(h.get(), {45, 0}, &status), kZ[2]);
    }
  }
}

// Inside a band the other two frames are flat and get no weight, so the blend comes down to the
// sharp frame, within rounding.
TEST_F(FocusStackTest, BlendingAlgorithmsWeighBySharpnessAndAverageWhereFlat) {
  Handle h = MakeBandedStack();
  for (int algorithm : {2, 3}) {
    ASSERT_EQ(NXR_PerfectFocusSetAlgorithm(h.get(), algorithm), 0);
    int status = -1;
    Image fused(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 3, 0, &status));
    ASSERT_EQ(status, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!DeepInside(x, y)) continue;
        const RgbColor got = At(fused.get(), x, y), want = Texture(x, y);
        ASSERT_NEAR(got.R, want.R, 1) << algorithm << " " << x << "," << y;
        ASSERT_NEAR(got.B, want.B, 1);
        ASSERT_NEAR(NXR_PerfectFocusGetZPositionOnSurfaceMap(h.get(), {float(x), float(y)}, &status),
                    kZ[x / kBand], 1e-4);
      }
    // Border pixels: the plain mean colour of the components and the mean height.
    const RgbColor corner = At(fused.get(), 0, 0), t = Texture(0, 0);
    // Integer division truncates: Texture(0, 0) is black, so red is 240 / 3 = 80 and green is 260
    // / 3 = 86.
    EXPECT_EQ(corner.R, (t.R + 2 * kFlat.R) / 3);
    EXPECT_EQ(corner.G, (t.G + 2 * kFlat.G) / 3);
    EXPECT_NEAR(NXR_PerfectFocusGetZPositionOnSurfaceMap(h.get(), {0, 0}, &status),
                (kZ[0] + kZ[1] + kZ[2]) / 3, 1e-5);
  }
}

TEST_F(FocusStackTest, SurfaceMapDrawsHeightAsGrey) {
  Handle h = MakeBandedStack();
  Image drawn = nxrtest::MakeImage(kWidth, kHeight);
  // The pattern makes sure the black found below was drawn, not left over from a fresh image.
  nxrtest::FillPattern(drawn.get());
  // Before any fusion the map is flat: black.
  ASSERT_EQ(NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(drawn.get(), h.get()), 0);
  for (const unsigned char byte : nxrtest::Pixels(drawn.get())) ASSERT_EQ(byte, 0);

  ASSERT_EQ(NXR_PerfectFocusSetAlgorithm(h.get(), 1), 0);
  int status = -1;
  // The picture is not examined; the call is needed to fill the surface map.
  Image fused(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 3, 0, &status));
  ASSERT_EQ(NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(drawn.get(), h.get()), 0);
  // Heights -2 (black), 1.5 and 4 (white) in bands 2, 0, 1.
  EXPECT_EQ(At(drawn.get(), 50, 10).R, 0);
  EXPECT_EQ(At(drawn.get(), 30, 10).G, 255);
  // Heights span 6 and 1.5 lies 3.5 above the lowest, so 255 / 6 * 3.5 = 148.75 is cut to 148.
  EXPECT_EQ(At(drawn.get(), 10, 10).B, static_cast<int>(255.0f / 6.0f * 3.5f));

  Image other = nxrtest::MakeImage(kWidth + 1, kHeight);
  EXPECT_EQ(NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(other.get(), h.get()),
            NXR_SIZE_MISMATCH);
  // With both arguments null, the handle's error is the one reported.
  EXPECT_EQ(NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(nullptr, nullptr),
            NXR_FOCUS_NO_HANDLE);
  EXPECT_EQ(NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(nullptr, h.get()),
            NXR_NULL_IMAGE);
}

TEST_F(FocusStackTest, SurfaceMapLookupBounds) {
  int status = -1;
  Handle h = Create(10, 6, &status);
  struct Case {
    NXR_POINT_2Df p;
    int status;
  };
  // Valid positions run from 0 to 9 and 0 to 5 inclusive. NAN compares false with both limits, so
  // a check that only looks for values outside them would let it through.
  for (const Case& c : {Case{{9.5f, 2}, 14}, Case{{9.0f, 5.0f}, 0}, Case{{0, 0}, 0},
                        Case{{-0.1f, 0}, 14}, Case{{2, 5.5f}, 14}, Case{{2, -1}, 14},
                        Case{{NAN, 1}, 14}}) {
    // A rejected lookup and an unfused map both give 0, so only the status tells them apart.
    EXPECT_EQ(NXR_PerfectFocusGetZPositionOnSurfaceMap(h.get(), c.p, &status), 0.0f);
    EXPECT_EQ(status, c.status) << c.p.x << "," << c.p.y;
  }
}

TEST_F(FocusStackTest, ComponentsLoadUnloadAndLimits) {
  int status = -1;
  EXPECT_EQ(Create(0, 5, &status), nullptr);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
  EXPECT_EQ(Create(5, -1, &status), nullptr);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);

  Handle h = Create(5, 4, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(NXR_PerfectFocusGetAlgorithm(h.get(), &status), 3);
  // The wrong frame has the same 20 pixels, so comparing areas alone would not reject it.
  Image frame = nxrtest::MakeImage(5, 4), wrong = nxrtest::MakeImage(4, 5);
  NXR_PerfectFocusLoadComponentImage(h.get(), wrong.get(), 0, &status);
  EXPECT_EQ(status, NXR_SIZE_MISMATCH);
  NXR_PerfectFocusLoadComponentImage(h.get(), nullptr, 0, &status);
  EXPECT_EQ(status, NXR_NULL_IMAGE);

  nxrtest::FillPattern(frame.get());
  NXR_PerfectFocusLoadComponentImage(h.get(), frame.get(), 0.0f, &status);
  EXPECT_EQ(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 3, 0, &status), nullptr);
  EXPECT_EQ(status, NXR_FOCUS_TOO_FEW_COMPONENTS);
  // Brings the stack to its limit of 1000. Each height equals its index, which makes the shift
  // after unloading visible.
  for (int k = 1; k < 1000; ++k)
    NXR_PerfectFocusLoadComponentImage(h.get(), frame.get(), static_cast<float>(k), &status);
  EXPECT_EQ(status, 0);
  NXR_PerfectFocusLoadComponentImage(h.get(), frame.get(), 1000.0f, &status);
  EXPECT_EQ(status, NXR_FOCUS_STACK_FULL);
  EXPECT_EQ(NXR_PerfectFocusGetNumberOfComponentImages(h.get(), &status), 1000);

  // Unloading moves the later components down.
  EXPECT_EQ(NXR_PerfectFocusUnLoadComponentImage(h.get(), 1000), NXR_INVALID_PARAMETER);
  ASSERT_EQ(NXR_PerfectFocusUnLoadComponentImage(h.get(), 3), 0);
  float z = 0;
  Image copy(NXR_PerfectFocusGetComponentImage(h.get(), 3, &z, &status));
  ASSERT_EQ(status, 0);
  // Height 4 was at index 4 and has moved to 3. With 999 components left, the last valid index is
  // 998, so 999 fails below.
  EXPECT_EQ(z, 4.0f);
  EXPECT_EQ(nxrtest::Pixels(copy.get()), nxrtest::Pixels(frame.get()));
  EXPECT_EQ(NXR_PerfectFocusGetComponentImage(h.get(), 999, &z, &status), nullptr);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
  ASSERT_EQ(NXR_PerfectFocusUnLoadAllComponentImages(h.get()), 0);
  EXPECT_EQ(NXR_PerfectFocusGetNumberOfComponentImages(h.get(), &status), 0);
}

TEST_F(FocusStackTest, ArgumentChecks) {
  Handle h = MakeBandedStack();
  int status = -1;
  for (int algorithm : {0, 5}) EXPECT_EQ(NXR_PerfectFocusSetAlgorithm(h.get(), algorithm), 15);
  EXPECT_EQ(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 8, 0, &status), nullptr);
  EXPECT_EQ(status, NXR_INVALID_GRAYSCALE_VARIABLE);
  EXPECT_EQ(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 3, 4, &status), nullptr);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_PerfectFocusGetFullyFocusedImage(nullptr, 3, 0, &status), nullptr);
  EXPECT_EQ(status, NXR_FOCUS_NO_HANDLE);
  EXPECT_EQ(NXR_PerfectFocusSmoothSurfaceMap(h.get()), 0);
  // Called directly because unique_ptr skips its deleter for a null pointer.
  EXPECT_EQ(NXR_PerfectFocusDestroyStructure(nullptr), NXR_FOCUS_NO_HANDLE);
  // Every operator finds the sharp band in the middle of each band.
  ASSERT_EQ(NXR_PerfectFocusSetAlgorithm(h.get(), 1), 0);
  for (int op = 0; op < 4; ++op) {
    Image fused(NXR_PerfectFocusGetFullyFocusedImage(h.get(), 5, op, &status));
    ASSERT_EQ(status, 0) << op;
    // Column 30 is in band 1; an operator that found no gradient would fall back to kZ[0] and fail
    // here.
    EXPECT_EQ(NXR_PerfectFocusGetZPositionOnSurfaceMap(h.get(), {30, 10}, &status), kZ[1]) << op;
  }
}

}  // namespace
