/*
 * Exercises the life of an image buffer: creation, pixel access, the optional deeper sample plane,
 * copying and destruction. Pixels are checked both through the C functions and directly in bitmap
 * memory, where rows run bottom-up, channels are stored blue first and rows are padded. Copies of
 * attached tool structures are tested with a fake family that a fixture registers in place of the
 * real one and puts back afterwards. Whole-buffer copies carry structures along, while plain image
 * copies are tested on pixels and on matching size and depth.
 */
#include <cstring>

#include "nxr/core/image_ops.h"
#include "nxr/core/tool_families.h"
#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;
using nxrtest::MakeImage;
using ImageBufferTest = nxrtest::Library;

TEST_F(ImageBufferTest, CreationLimitsAndStride) {
  int status = -1;
  EXPECT_EQ(NXR_CreateImageBuffer(3, 100, &status), nullptr);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(NXR_CreateImageBuffer(100, 3, &status), nullptr);
  EXPECT_EQ(status, 15);

  struct Case { int width, stride, padding; };
  // A row is three bytes per pixel rounded up to a multiple of four: width 5 needs 15 bytes, so
  // the stride is 16 with 1 byte of padding. The four widths cover every possible padding, 0 to 3.
  for (Case c : {Case{4, 12, 0}, Case{5, 16, 1}, Case{6, 20, 2}, Case{7, 24, 3}}) {
    Image image = MakeImage(c.width, 4);
    ASSERT_TRUE(image);
    int width = c.width;
    EXPECT_EQ(NXR_GetImageRowWidthExportFunction(&width, &status), c.stride) << c.width;
    EXPECT_EQ(NXR_GetBitmapPaddingExportFunction(c.width, &status), c.padding) << c.width;
    plat::BitmapInfo info;
    ASSERT_TRUE(plat::GetBitmapInfo(image->bitmap, &info));
    EXPECT_EQ(info.stride, c.stride);
    EXPECT_EQ(info.height, 4);  // positive: bottom-up
  }
  EXPECT_EQ(NXR_GetImageRowWidthExportFunction(nullptr, &status), 0);
  EXPECT_EQ(status, 20);
}

TEST_F(ImageBufferTest, NewBufferDefaults) {
  Image image = MakeImage(9, 5);
  ASSERT_TRUE(image);
  int status = -1;
  EXPECT_EQ(NXR_GetImageWidth(image.get(), &status), 9);
  EXPECT_EQ(NXR_GetImageHeight(image.get(), &status), 5);
  for (unsigned char byte : nxrtest::Pixels(image.get())) ASSERT_EQ(byte, 0);
  const nxr::ImageSettings& s = image->settings;
  EXPECT_EQ(s.calibrationX, 1.0f);
  EXPECT_EQ(s.calibrationY, 1.0f);
  EXPECT_EQ(s.linearUnits, 0);
  EXPECT_EQ(s.line.width, 1);
  EXPECT_EQ(s.markerSize, 10);
  EXPECT_STREQ(s.font.faceName, plat::SystemFontLogFont().faceName);
  EXPECT_EQ(NXR_GetImageBitDepthFlag(image.get(), &status), 0);
  EXPECT_EQ(NXR_GetImageCoordinateSystemFlag(image.get(), &status), 0);
  // A fresh slot must be empty in both fields, since a tool family may look at the present flag
  // alone before it uses the pointer, as the fake one below does.
  for (const nxr::ToolSlot& slot : image->slots) {
    EXPECT_EQ(slot.structure, nullptr);
    EXPECT_EQ(slot.present, 0);
  }
}

TEST_F(ImageBufferTest, ImageDataIsBottomRowFirstInRgbOrder) {
  Image image = MakeImage(4, 4);
  ASSERT_TRUE(image);
  // Memory row 0 (bottom of the picture), pixel 1: blue 10, green 20, red 30.
  std::uint8_t* p = nxr::MemoryRow(image.get(), 0) + 3;
  p[0] = 10, p[1] = 20, p[2] = 30;
  // Memory row 3 (top), pixel 0.
  p = nxr::MemoryRow(image.get(), 3);
  p[0] = 1, p[1] = 2, p[2] = 3;
  unsigned char data[48];
  ASSERT_EQ(NXR_GetImageData(image.get(), data, 4, 4), 0);
  // Packed data has no padding and swaps the channel order, so bytes 3 to 5 are pixel 1 of the
  // bottom row as red, green, blue. The top row starts at 3 rows * 12 bytes = 36.
  EXPECT_EQ(data[3], 30);
  EXPECT_EQ(data[4], 20);
  EXPECT_EQ(data[5], 10);
  EXPECT_EQ(data[36], 3);
  EXPECT_EQ(data[37], 2);
  EXPECT_EQ(data[38], 1);

  // SetImageData is the inverse, and padding bytes do not shift rows.
  Image odd = MakeImage(5, 4);
  nxrtest::FillPattern(odd.get());
  std::vector<unsigned char> packed = nxrtest::Pixels(odd.get());
  Image copy = MakeImage(5, 4);
  ASSERT_EQ(NXR_SetImageData(copy.get(), packed.data(), 5, 4), 0);
  // The top row is the telling one: if the padding byte were counted as data, the error would grow
  // by one byte a row and reach three here. Comparing 15 bytes leaves the padding itself out.
  EXPECT_EQ(std::memcmp(nxr::MemoryRow(copy.get(), 3), nxr::MemoryRow(odd.get(), 3), 15), 0);

  // Each fault has its own code: a size that differs from the image's gives 21, a null data
  // pointer 25 and a null image 20.
  EXPECT_EQ(NXR_GetImageData(image.get(), data, 4, 5), 21);
  EXPECT_EQ(NXR_GetImageData(image.get(), nullptr, 4, 4), 25);
  EXPECT_EQ(NXR_SetImageData(nullptr, data, 4, 4), 20);
}

TEST_F(ImageBufferTest, BitDepthFlagCreatesAndRemovesThePlane) {
  Image image = MakeImage(5, 4);
  nxrtest::FillPattern(image.get());
  int status = -1;
  ASSERT_EQ(NXR_SetImageBitDepthFlag(image.get(), 1), 0);
  EXPECT_EQ(NXR_GetImageBitDepthFlag(image.get(), &status), 1);
  ASSERT_NE(image->extendedPlane, nullptr);
  // The plane is packed at 15 samples a row although the bitmap's stride is 16, so the two need
  // different row arithmetic. Its samples start out as the plain byte values, not scaled up.
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 15; ++i)
      ASSERT_EQ(image->extendedPlane[r * 15 + i], nxr::MemoryRow(image.get(), r)[i]);

  // 10-bit samples map back to bytes by a shift of two.
  image->extendedPlane[0] = 1023;
  ASSERT_EQ(nxr::FillBitmapFromExtendedPlane(image.get()), 0);
  EXPECT_EQ(image->bits[0], 255);

  // The refused value must leave the plane in place; switching to 0 afterwards removes it and
  // clears the pointer.
  EXPECT_EQ(NXR_SetImageBitDepthFlag(image.get(), 2), 15);
  ASSERT_EQ(NXR_SetImageBitDepthFlag(image.get(), 0), 0);
  EXPECT_EQ(NXR_GetImageBitDepthFlag(image.get(), &status), 0);
  EXPECT_EQ(image->extendedPlane, nullptr);
}

TEST_F(ImageBufferTest, CoordinateSystemFlag) {
  Image image = MakeImage(4, 4);
  int status = -1;
  EXPECT_EQ(NXR_SetImageCoordinateSystemFlag(image.get(), 1), 0);
  EXPECT_EQ(NXR_SetImageCoordinateSystemFlag(image.get(), 2), 15);
  EXPECT_EQ(NXR_GetImageCoordinateSystemFlag(image.get(), &status), 1);
  EXPECT_EQ(NXR_SetImageCoordinateSystemFlag(nullptr, 0), 20);
}

// A tool family standing in for a real one: its structure is one int.
struct FakeFamily {
  static constexpr nxr::ToolFamily kSlot = nxr::kSnakes;
  // When nonzero, Duplicate returns this code instead of copying. It is static and so outlives a
  // test, which is why the fixture resets it in SetUp.
  static inline int failDuplicateWith = 0;
  static int Destroy(ImageBuffer* image) {
    nxr::ToolSlot& slot = image->slots[kSlot];
    if (!slot.present) return NXR_NO_SNAKES;
    delete static_cast<int*>(slot.structure);
    // Clearing the slot makes a second Destroy return the "none" code instead of deleting the same
    // int twice.
    slot = nxr::ToolSlot{};
    return 0;
  }
  // Both early returns come before the destination is touched, so a failed duplicate leaves its
  // old structure intact. Source and destination must be different images, because Destroy would
  // empty the slot about to be read.
  static int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
    const nxr::ToolSlot& from = source->slots[kSlot];
    if (!from.present) return NXR_NO_SNAKES;
    if (failDuplicateWith) return failDuplicateWith;
    // The result is ignored because a destination without a structure is fine. The new int then
    // gives each image a structure of its own to delete.
    Destroy(destination);
    destination->slots[kSlot] = {new int(*static_cast<int*>(from.structure)), 1};
    return 0;
  }
  // The slot must be empty beforehand, as an earlier structure would be overwritten without being
  // deleted.
  static void Attach(ImageBuffer* image, int value) {
    image->slots[kSlot] = {new int(value), 1};
  }
  // -1 stands for no structure, so tests must not attach that value.
  static int Value(const ImageBuffer* image) {
    const nxr::ToolSlot& slot = image->slots[kSlot];
    return slot.present ? *static_cast<int*>(slot.structure) : -1;
  }
};

class ToolCascade : public nxrtest::Library {
 protected:
  // The real operations are copied by value before the fake ones replace them. The images are
  // locals of the test bodies, so they are gone by the time TearDown restores the real family, and
  // no fake int is handed to it.
  void SetUp() override {
    nxrtest::Library::SetUp();
    const nxr::ToolFamilyOps* real = nxr::GetToolFamily(FakeFamily::kSlot);
    if (real) saved_ = *real;
    hadReal_ = real != nullptr;
    nxr::RegisterToolFamily(FakeFamily::kSlot, {NXR_NO_SNAKES, FakeFamily::Destroy, FakeFamily::Duplicate});
    FakeFamily::failDuplicateWith = 0;
  }
  void TearDown() override {
    if (hadReal_) nxr::RegisterToolFamily(FakeFamily::kSlot, saved_);
  }
  nxr::ToolFamilyOps saved_{};
  bool hadReal_ = false;
};

TEST_F(ToolCascade, DuplicateCopiesEverythingButTheCoordinateFlag) {
  Image source = MakeImage(6, 5);
  nxrtest::FillPattern(source.get());
  ASSERT_EQ(NXR_SetImageBitDepthFlag(source.get(), 1), 0);
  // 999 does not fit in a byte, so finding it in the copy proves that the plane itself was copied
  // and not rebuilt from the bitmap.
  source->extendedPlane[7] = 999;
  source->settings.calibrationX = 0.5f;
  source->settings.markerSize = 3;
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(source.get(), 1), 0);
  FakeFamily::Attach(source.get(), 42);

  int status = -1;
  Image copy(NXR_DuplicateImageBuffer(source.get(), &status));
  ASSERT_TRUE(copy);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nxrtest::Pixels(copy.get()), nxrtest::Pixels(source.get()));
  EXPECT_EQ(NXR_GetImageBitDepthFlag(copy.get(), &status), 1);
  EXPECT_EQ(copy->extendedPlane[7], 999);
  EXPECT_EQ(copy->settings.calibrationX, 0.5f);
  EXPECT_EQ(copy->settings.markerSize, 3);
  EXPECT_EQ(NXR_GetImageCoordinateSystemFlag(copy.get(), &status), 0);
  EXPECT_EQ(FakeFamily::Value(copy.get()), 42);

  // Compatible: size, depth and settings, but black and without structures.
  Image compatible(NXR_CreateCompatibleImageBuffer(source.get(), &status));
  ASSERT_TRUE(compatible);
  EXPECT_EQ(NXR_GetImageBitDepthFlag(compatible.get(), &status), 1);
  EXPECT_EQ(compatible->settings.calibrationX, 0.5f);
  EXPECT_EQ(FakeFamily::Value(compatible.get()), -1);
  for (unsigned char byte : nxrtest::Pixels(compatible.get())) ASSERT_EQ(byte, 0);
}

// The family's code must come back unchanged as the status, together with a null image; 5 is
// simply a value the fake was told to return.
TEST_F(ToolCascade, FailingFamilyDuplicateYieldsItsCode) {
  Image source = MakeImage(4, 4);
  FakeFamily::Attach(source.get(), 1);
  FakeFamily::failDuplicateWith = 5;
  int status = -1;
  EXPECT_EQ(NXR_DuplicateImageBuffer(source.get(), &status), nullptr);
  EXPECT_EQ(status, 5);  // and the half-made copy is not leaked
}

TEST_F(ToolCascade, CopyImageBufferRebuildsTheDestinationInPlace) {
  Image source = MakeImage(7, 6);
  nxrtest::FillPattern(source.get());
  source->settings.linearUnits = 3;
  FakeFamily::Attach(source.get(), 7);
  // The destination differs in size, structure and coordinate flag, so each of them has to be
  // replaced. The caller's pointer must stay valid throughout, which is why the checks go through
  // the handle taken before the copy.
  Image destination = MakeImage(4, 4);
  FakeFamily::Attach(destination.get(), 99);
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(destination.get(), 1), 0);
  ImageBuffer* handle = destination.get();

  ASSERT_EQ(NXR_CopyImageBuffer(handle, source.get()), 0);
  int status = -1;
  EXPECT_EQ(NXR_GetImageWidth(handle, &status), 7);
  EXPECT_EQ(NXR_GetImageHeight(handle, &status), 6);
  EXPECT_EQ(nxrtest::Pixels(handle), nxrtest::Pixels(source.get()));
  EXPECT_EQ(handle->settings.linearUnits, 3);
  EXPECT_EQ(FakeFamily::Value(handle), 7);
  EXPECT_EQ(NXR_GetImageCoordinateSystemFlag(handle, &status), 0);

  // Onto itself: nothing is lost.
  ASSERT_EQ(NXR_CopyImageBuffer(source.get(), source.get()), 0);
  // A plain run of the fake Duplicate with one image on both sides would destroy the value before
  // reading it, so 7 shows that copying onto itself is handled apart. The earlier copy serves as
  // the reference for the pixels.
  EXPECT_EQ(FakeFamily::Value(source.get()), 7);
  EXPECT_EQ(nxrtest::Pixels(source.get()), nxrtest::Pixels(handle));
}

// Unlike NXR_CopyImageBuffer, this copy never adapts the destination: one extra row, or a deeper
// plane on one side alone, gives 90.
TEST_F(ImageBufferTest, CopyImageNeedsEqualSizeAndDepth) {
  Image a = MakeImage(5, 5), b = MakeImage(5, 5), c = MakeImage(5, 6);
  nxrtest::FillPattern(a.get());
  ASSERT_EQ(NXR_CopyImage(b.get(), a.get()), 0);
  EXPECT_EQ(nxrtest::Pixels(b.get()), nxrtest::Pixels(a.get()));
  EXPECT_EQ(NXR_CopyImage(c.get(), a.get()), 90);
  ASSERT_EQ(NXR_SetImageBitDepthFlag(b.get(), 1), 0);
  EXPECT_EQ(NXR_CopyImage(b.get(), a.get()), 90);
  EXPECT_EQ(NXR_CopyImage(nullptr, a.get()), 20);
}

TEST_F(ImageBufferTest, CopyImagePortionChecksAndCopies) {
  Image source = MakeImage(8, 8), destination = MakeImage(6, 6);
  nxrtest::FillPattern(source.get());
  // Fields are the destination origin, the source origin, the size and the expected status. Limits
  // are origin plus size: column 6 + 3 = 9 exceeds the source's 8, and 4 + 3 = 7 exceeds the
  // destination's 6.
  struct Case { NXR_POINT_2Di d, s; NXR_SIZE_2Di size; int status; };
  const Case cases[] = {
      {{0, 0}, {0, 0}, {3, 1}, 15},    // one row is too few
      {{0, 0}, {-1, 0}, {3, 3}, 15},   // negative origin
      {{0, 0}, {6, 0}, {3, 3}, 15},    // past the source's last column
      {{0, 0}, {0, 6}, {3, 3}, 15},    // past the source's last row
      {{4, 0}, {0, 0}, {3, 3}, 15},    // past the destination's last column
      {{0, 0}, {0, 0}, {0, 3}, 0},     // width 0 copies nothing
      {{0, 0}, {0, 0}, {3, 0x7fffffff}, 15},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NXR_CopyImagePortion(destination.get(), source.get(), c.d, c.s, c.size), c.status)
        << c.s.x << "," << c.s.y << " " << c.size.width << "x" << c.size.height;
  // The destination started black, so this shows that neither the refused calls nor the zero-width
  // one wrote a pixel.
  for (unsigned char byte : nxrtest::Pixels(destination.get())) ASSERT_EQ(byte, 0);

  ASSERT_EQ(NXR_CopyImagePortion(destination.get(), source.get(), {1, 2}, {3, 4}, {4, 3}), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const std::uint8_t* p = nxr::MemoryRow(destination.get(), y) + 3 * x;
      bool inside = x >= 1 && x < 5 && y >= 2 && y < 5;
      // The destination block starts at (1, 2) and the source block at (3, 4), so a source pixel
      // lies 2 further along both axes: destination (4, 4) takes source (6, 6).
      RgbColor want = inside ? nxrtest::PatternColor(x + 2, y + 2) : RgbColor{0, 0, 0};
      ASSERT_EQ(p[2], want.R) << x << "," << y;
      ASSERT_EQ(p[0], want.B) << x << "," << y;
    }

  Image deep = MakeImage(6, 6);
  ASSERT_EQ(NXR_SetImageBitDepthFlag(deep.get(), 1), 0);
  // The rectangle fits both images, which leaves the differing depth as the reason for 90.
  EXPECT_EQ(NXR_CopyImagePortion(deep.get(), source.get(), {0, 0}, {0, 0}, {2, 2}), 90);
}

TEST_F(ImageBufferTest, CopyImagePortionWithinOneImageOverlapping) {
  Image image = MakeImage(6, 8);
  nxrtest::FillPattern(image.get());
  // Rows 0 to 4 move to rows 2 to 6, so rows 2 to 4 are both read and written. Copying upwards
  // from row 0 would overwrite row 2 before it is read for row 4, which would then show row 0; the
  // order must protect rows still to be read.
  ASSERT_EQ(NXR_CopyImagePortion(image.get(), image.get(), {0, 2}, {0, 0}, {6, 5}), 0);
  for (int y = 2; y < 7; ++y)
    ASSERT_EQ(nxr::MemoryRow(image.get(), y)[2], nxrtest::PatternColor(0, y - 2).R) << y;
}

TEST_F(ImageBufferTest, DestroyRejectsNull) {
  EXPECT_EQ(NXR_DestroyImageBuffer(nullptr), 20);
}

}  // namespace
