/*
 * Exercises reading typed values from a memory-mapped file. Each test writes a small file into a
 * temporary folder, opens it as a MappedFile and reads at explicit offsets, or in sequence through
 * a MappedCursor over the same mapping. Reads are bounds-checked and report failure by returning
 * false.
 */
#include "platform/filemap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

TEST(MappedFile, ReadsLittleEndianValuesInsideTheFile) {
  TempFolder tmp;
  const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F};
  ASSERT_TRUE(plat::WriteFile(tmp / "f.eba", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes)));
  plat::MappedFile file;
  ASSERT_TRUE(file.Open(tmp / "f.eba"));
  ASSERT_EQ(file.size(), sizeof bytes);

  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  int32_t i32 = 0;
  float f32 = 0;
  EXPECT_TRUE(file.ReadU8(0, &u8));
  EXPECT_EQ(u8, 0x01);
  // Offset 1 is unaligned for a 16-bit value: 0x02 + 0x03 * 256 = 0x0302.
  EXPECT_TRUE(file.ReadU16(1, &u16));
  EXPECT_EQ(u16, 0x0302);
  EXPECT_TRUE(file.ReadU32(0, &u32));
  EXPECT_EQ(u32, 0x04030201u);
  EXPECT_TRUE(file.ReadI32(4, &i32));
  EXPECT_EQ(i32, -2);
  EXPECT_TRUE(file.ReadF32(8, &f32));
  EXPECT_EQ(f32, 1.5f);
  char tail[4];
  EXPECT_TRUE(file.ReadBytes(8, 4, tail));
  EXPECT_EQ(std::memcmp(tail, bytes + 8, 4), 0);
}

TEST(MappedFile, ReadsPastTheEndFailAndLeaveTheOutputAlone) {
  TempFolder tmp;
  ASSERT_TRUE(plat::WriteFile(tmp / "short.eba", "Binary"));  // 6 bytes
  plat::MappedFile file;
  ASSERT_TRUE(file.Open(tmp / "short.eba"));
  uint32_t u32 = 77;
  uint16_t u16 = 77;
  double f64 = 7;
  char buffer[8] = {};
  // Bytes 4 and 5 are the last two of six, so this read just fits; four bytes from offset 3 would
  // end at 7.
  EXPECT_TRUE(file.ReadU16(4, &u16));
  EXPECT_FALSE(file.ReadU32(3, &u32));
  EXPECT_FALSE(file.ReadU16(5, &u16));
  EXPECT_FALSE(file.ReadF64(0, &f64));
  EXPECT_FALSE(file.ReadBytes(0, 7, buffer));
  // SIZE_MAX + 2 wraps to 1, which a check on the sum alone would accept.
  EXPECT_FALSE(file.ReadBytes(SIZE_MAX, 2, buffer));  // offset + count would wrap
  EXPECT_FALSE(file.ReadBytes(2, SIZE_MAX, buffer));
  // Reading nothing exactly at the end is allowed.
  EXPECT_TRUE(file.ReadBytes(6, 0, buffer));
  EXPECT_EQ(u32, 77u);
  EXPECT_EQ(f64, 7);

  plat::MappedCursor cursor(file);
  char head[4];
  EXPECT_TRUE(cursor.ReadBytes(4, head));
  EXPECT_EQ(cursor.remaining(), 2u);
  EXPECT_FALSE(cursor.ReadU32(&u32));
  EXPECT_TRUE(cursor.failed());
  EXPECT_FALSE(cursor.ReadU8(reinterpret_cast<uint8_t*>(head)));  // stays failed though a byte is left
  // The failed reads did not move the cursor.
  EXPECT_EQ(cursor.offset(), 4u);
}

TEST(MappedFile, EmptyMissingAndFolder) {
  TempFolder tmp;
  ASSERT_TRUE(plat::WriteFile(tmp / "empty.eba", ""));
  plat::MappedFile file;
  ASSERT_TRUE(file.Open(tmp / "empty.eba"));
  uint8_t u8;
  EXPECT_EQ(file.size(), 0u);
  EXPECT_FALSE(file.ReadU8(0, &u8));

  // The object still has the empty file open here; a failed Open leaves it closed instead of
  // keeping the earlier mapping.
  plat::Outcome missing = file.Open(tmp / "none.eba");
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(file.isOpen());
  EXPECT_NE(missing.error().find("none.eba"), std::string::npos) << missing.error();
  EXPECT_FALSE(file.Open(tmp.path()).ok());
}

}  // namespace
