/*
 * Tests how Windows bitmaps are read and written, and how file names are checked, all through the
 * NXR_ functions. Pixels are compared with one fixed pattern whose row 0 is the bottom of the
 * picture; the library writes it in some tests, and others build the file byte by byte. Hand-made
 * files reach depths, row orders and header sizes that differ from the 24-bit file with a 40-byte
 * header the writer produces, and damaged copies pin the status for each kind of fault. The tests
 * work in the fixture's scratch folder, so fixed file names can be reused from case to case.
 */
#include <sys/stat.h>

#include "../../support/hostile_files.h"
#include "files_fixture.h"

namespace {

using filestest::Files;
using nxrtest::Image;
using BmpFiles = Files;

// A hand-made bitmap of the pattern, with the given depth and row order.
std::vector<unsigned char> MakeBitmap(int width, int height, int bits, bool topDown,
                                      std::uint32_t extraHeader = 0) {
  const int bytes = bits / 8;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) /
  // 4 * 4 gives 16.
  const int rowBytes = (width * bytes + 3) / 4 * 4;
  const std::uint32_t offset = 54 + extraHeader;
  // Bytes not set below keep 0xEE, so row padding and extra header bytes hold filler that would
  // show up if a reader took it for pixels.
  std::vector<unsigned char> f(offset + static_cast<std::size_t>(rowBytes) * height, 0xEE);
  f[0] = 'B', f[1] = 'M';
  filestest::Put32(f, 2, static_cast<std::uint32_t>(f.size()));
  filestest::Put32(f, 6, 0);
  filestest::Put32(f, 10, offset);
  // The extra bytes count as part of the info header, so header size and pixel offset grow
  // together: 12 extra bytes give 52 and 66.
  filestest::Put32(f, 14, 40 + extraHeader);
  filestest::Put32(f, 18, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored from the top down; the cast keeps the two's complement
  // bits, so -4 is stored as 0xFFFFFFFC.
  filestest::Put32(f, 22, static_cast<std::uint32_t>(topDown ? -height : height));
  filestest::Put16(f, 26, 1);
  filestest::Put16(f, 28, static_cast<std::uint32_t>(bits));
  // Zero in the compression field, the first of these, means plain uncompressed rows.
  for (std::size_t i = 30; i < 54; ++i) f[i] = 0;
  for (int i = 0; i < height; ++i) {
    const int y = topDown ? height - 1 - i : i;  // picture row from the bottom
    unsigned char* row = f.data() + offset + static_cast<std::size_t>(i) * rowBytes;
    for (int x = 0; x < width; ++x) {
      RgbColor c = nxrtest::PatternColor(x, y);
      if (bits == 8) {
        // The byte is meant as a grey level. The palette area holds only filler, so a reader that
        // looked colours up there would fail the comparison.
        row[x] = c.R;
      } else {
        row[bytes * x] = c.B, row[bytes * x + 1] = c.G, row[bytes * x + 2] = c.R;
        if (bits == 32) row[4 * x + 3] = 0x77;
      }
    }
  }
  return f;
}

// Returned rows run from the bottom up without padding, so pixel (x, y) starts at 3 * (y * width +
// x). The size is asserted first because the loops index by the expected width and height. A
// failed assertion leaves only this helper; the calling test goes on.
void ExpectPattern(ImageBuffer* image, int width, int height, bool grey) {
  int status;
  ASSERT_EQ(NXR_GetImageWidth(image, &status), width);
  ASSERT_EQ(NXR_GetImageHeight(image, &status), height);
  std::vector<unsigned char> data = nxrtest::Pixels(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      RgbColor c = nxrtest::PatternColor(x, y);
      const unsigned char* p = data.data() + 3 * (y * width + x);
      RgbColor want = grey ? RgbColor{c.R, c.R, c.R} : c;
      ASSERT_EQ(p[0], want.R) << x << "," << y;
      ASSERT_EQ(p[1], want.G) << x << "," << y;
      ASSERT_EQ(p[2], want.B) << x << "," << y;
    }
}

// Rows of 12, 15, 18 and 21 bytes need 0, 1, 2 and 3 bytes of padding, which covers each possible
// remainder.
TEST_F(BmpFiles, RoundTripForEveryRowPadding) {
  for (int width : {4, 5, 6, 7}) {
    Image image = nxrtest::MakeImage(width, 5);
    nxrtest::FillPattern(image.get());
    const std::string path = Path("round.bmp");
    ASSERT_EQ(NXR_WriteWindowsBitmapFile(image.get(), path.c_str()), 0);
    std::vector<unsigned char> file = ReadAll(path);
    const std::size_t stride = (3 * width + 3) / 4 * 4;
    ASSERT_EQ(file.size(), 54 + stride * 5);
    EXPECT_EQ(filestest::Get32(file, 2), 0u);   // file size left 0
    EXPECT_EQ(filestest::Get32(file, 10), 54u);
    EXPECT_EQ(filestest::Get32(file, 14), 40u);
    EXPECT_EQ(filestest::Get16(file, 28), 24u);
    EXPECT_EQ(filestest::Get32(file, 38), 0u);  // resolution 0

    // Starting from -1 proves that a successful read stores 0 itself.
    int status = -1;
    Image back(NXR_ReadWindowsBitmapFile(path.c_str(), &status));
    ASSERT_TRUE(back) << width;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(nxrtest::Pixels(back.get()), nxrtest::Pixels(image.get())) << width;
  }
}

// The writer's temporary beside the file must not pass the name limit.
TEST_F(BmpFiles, NamesUpToTheLimitAreWritten) {
  Image image = nxrtest::MakeImage(4, 5);
  nxrtest::FillPattern(image.get());
  for (std::size_t length = 247; length <= 255; ++length) {
    // The extension takes 4 characters, so the name has exactly the wanted length, up to 255, the
    // usual longest file name on Linux.
    const std::string path = Path(std::string(length - 4, 'p') + ".BMP");
    ASSERT_EQ(NXR_WriteWindowsBitmapFile(image.get(), path.c_str()), 0) << length;
    int status = -1;
    Image back(NXR_ReadWindowsBitmapFile(path.c_str(), &status));
    ASSERT_TRUE(back) << length;
    EXPECT_EQ(nxrtest::Pixels(back.get()), nxrtest::Pixels(image.get())) << length;
    // The count of one is the bitmap itself; removing it below keeps the count right for the next
    // length.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "left a temporary";
    std::filesystem::remove(path);
  }
}

TEST_F(BmpFiles, ReadsEveryDepthAndRowOrder) {
  struct Case { int width, bits; bool topDown; std::uint32_t extra; };
  // The 1024 extra bytes are room for 256 palette entries of four bytes. The 32-bit rows need no
  // padding at either width, while the 5-pixel rows at 24 and 8 bits grow to 16 and 8 bytes.
  for (Case c : {Case{5, 24, false, 0}, Case{5, 24, true, 0}, Case{5, 8, false, 1024},
                 Case{6, 32, true, 12}, Case{7, 32, false, 0}}) {
    const std::string path = Path("in.bmp");
    WriteAll(path, MakeBitmap(c.width, 4, c.bits, c.topDown, c.extra));
    int status = -1;
    Image image(NXR_ReadWindowsBitmapFile(path.c_str(), &status));
    ASSERT_TRUE(image) << c.bits << " bits, status " << status;
    ExpectPattern(image.get(), c.width, 4, c.bits == 8);
  }
}

TEST_F(BmpFiles, RefusesMissingTruncatedAndUnsupportedFiles) {
  const std::vector<unsigned char> good = MakeBitmap(5, 4, 24, false);
  // Copies the good file and overwrites one field, four bytes if wide and otherwise two, so each
  // case differs from a readable file in one place only.
  auto with = [&](std::size_t at, std::uint32_t value, bool wide) {
    std::vector<unsigned char> f = good;
    wide ? filestest::Put32(f, at, value) : filestest::Put16(f, at, value);
    return f;
  };
  std::vector<unsigned char> notBm = good;
  notBm[0] = 'X';
  struct Case { const char* what; std::vector<unsigned char> bytes; int status; };
  // A header that cannot be read whole, or an offset beyond the 118 bytes of the file, gives 35; a
  // header with unsupported values gives 36; missing pixel rows give 31.
  const Case cases[] = {
      {"shorter than 14 bytes", {'B', 'M', 0, 0}, 35},
      {"info header cut", std::vector<unsigned char>(good.begin(), good.begin() + 30), 35},
      {"signature", notBm, 36},
      {"pixel offset below 54", with(10, 40, true), 36},
      {"header size", with(14, 20, true), 36},
      {"16 bits", with(28, 16, false), 36},
      {"run-length compressed", with(30, 1, true), 36},
      {"two planes", with(26, 2, false), 36},
      {"zero width", with(18, 0, true), 36},
      {"zero height", with(22, 0, true), 36},
      {"rows cut", std::vector<unsigned char>(good.begin(), good.end() - 10), 31},
      {"huge height, no rows", with(22, 0x7FFFFFFF, true), 31},
      {"offset past the end", with(10, 100000, true), 35},
  };
  for (const Case& c : cases) {
    const std::string path = Path("bad.bmp");
    WriteAll(path, c.bytes);
    int status = -1;
    EXPECT_EQ(NXR_ReadWindowsBitmapFile(path.c_str(), &status), nullptr) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  int status = -1;
  EXPECT_EQ(NXR_ReadWindowsBitmapFile(Path("missing.bmp").c_str(), &status), nullptr);
  EXPECT_EQ(status, 30);
  Image image = nxrtest::MakeImage(4, 4);
  EXPECT_EQ(NXR_WriteWindowsBitmapFile(image.get(), Path("no/such/folder.bmp").c_str()), 30);
  EXPECT_EQ(NXR_WriteWindowsBitmapFile(nullptr, Path("x.bmp").c_str()), 20);
}

TEST_F(BmpFiles, OlderHeaderIsReadAsEightBit) {
  // 12-byte header: 16-bit width and height, palette of 3-byte entries.
  const int width = 5, height = 4, rowBytes = 8;
  // 14 bytes of file header and 12 of info header come before the palette, so the pixels start at
  // 26 + 768 = 794.
  const std::uint32_t offset = 26 + 256 * 3;
  // The palette stays all zero: grey levels can come back only if the pixel bytes are used
  // directly.
  std::vector<unsigned char> f(offset + rowBytes * height, 0);
  f[0] = 'B', f[1] = 'M';
  filestest::Put32(f, 10, offset);
  filestest::Put32(f, 14, 12);
  filestest::Put16(f, 18, width);
  filestest::Put16(f, 20, height);
  filestest::Put16(f, 22, 1);
  filestest::Put16(f, 24, 8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) f[offset + y * rowBytes + x] = nxrtest::PatternColor(x, y).R;
  WriteAll(Path("core.bmp"), f);
  int status = -1;
  Image image(NXR_ReadWindowsBitmapFile(Path("core.bmp").c_str(), &status));
  ASSERT_TRUE(image) << status;
  ExpectPattern(image.get(), width, height, true);
}

// A name that reaches a pipe, a folder, a device or a file it may not read
// is refused at once by every image reader, as a file that cannot be opened
// (the pipe would block the open for ever, the device feed it without end).
// The existence check answers without blocking: a pipe or device opens, so
// it exists; a folder or an unreadable file does not.
TEST_F(BmpFiles, ReadersRefuseWhatIsNotARegularFile) {
  for (const qntest::Hostile kind : qntest::HostileKinds()) {
    const std::string path = Path("hostile.bmp");
    ASSERT_TRUE(qntest::MakeHostile(path, kind)) << qntest::HostileName(kind);
    int status = -1;
    EXPECT_EQ(NXR_ReadWindowsBitmapFile(path.c_str(), &status), nullptr) << qntest::HostileName(kind);
    EXPECT_EQ(status, 30) << qntest::HostileName(kind);
    EXPECT_EQ(NXR_ReadTIFFImageFile(path.c_str(), &status), nullptr) << qntest::HostileName(kind);
    EXPECT_NE(status, 0) << qntest::HostileName(kind);
    EXPECT_EQ(NXR_ReadJPEGImageFile(path.c_str(), &status), nullptr) << qntest::HostileName(kind);
    EXPECT_NE(status, 0) << qntest::HostileName(kind);
    // A positive answer therefore does not promise that a reader will accept the name.
    const bool opens = kind == qntest::Hostile::kFifo || kind == qntest::Hostile::kDevZeroLink;
    EXPECT_EQ(NXR_DoesFileExist(path.c_str(), &status), opens ? 1 : 0) << qntest::HostileName(kind);
  }
}

// The order matters: the validity check creates the file it is asked about, so existence is tested
// before and after it.
TEST_F(BmpFiles, FileChecks) {
  int status = -1;
  const std::string fresh = Path("fresh.txt");
  EXPECT_EQ(NXR_DoesFileExist(fresh.c_str(), &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_IsFilenameValid(fresh.c_str(), &status), 1);
  struct stat info;
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);  // an empty file is left behind
  EXPECT_EQ(info.st_size, 0);
  EXPECT_EQ(NXR_DoesFileExist(fresh.c_str(), &status), 1);

  // With two bytes in the file, the validity check must open it without truncating.
  WriteAll(fresh, {'a', 'b'});
  EXPECT_EQ(NXR_IsFilenameValid(fresh.c_str(), &status), 1);
  EXPECT_EQ(ReadAll(fresh).size(), 2u);  // contents kept

  EXPECT_EQ(NXR_IsFilenameValid(Path("missing/x.txt").c_str(), &status), 0);
  EXPECT_EQ(NXR_DoesFileExist(folder_.string().c_str(), &status), 0);  // a folder

  // The wide variant takes UTF-16 text and relies on fresh.txt still being there from the steps
  // above.
  const std::u16string wide = std::u16string(folder_.u16string()) + u"/fresh.txt";
  EXPECT_EQ(NXR_DoesFileExistW(wide.c_str(), &status), 1);
  EXPECT_EQ(NXR_DoesFileExistW((folder_.u16string() + u"/nope").c_str(), &status), 0);
}

}  // namespace
