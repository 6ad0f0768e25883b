// Icons and bitmaps from files next to the program: loading, drawing,
// image statics in dialogs and the class icon of a window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/library.h"
#include "platform/resources.h"
#include "platform/testdriver.h"
#include "platform/testdriver_extras.h"

namespace plat {
namespace {

// Builds small one-colour bitmap and icon files byte by byte, writes them to the program folder
// and checks that loading, drawing, static controls and window classes show the right image. Put16
// and Put32 append little-endian numbers, PutDib uses them for the header and pixels, and Bmp and
// Ico wrap its output in their file headers. Install writes the bytes, remembers the path for
// TearDown to remove, and returns the name the loaders take. Images differ in colour, so one pixel
// tells which was chosen.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, and Put16 does the same with bytes: 0x12345678 is stored as 78 56 34
// 12.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The 40-byte header and bottom-up pixels of a w x h image of one colour
// (R, G, B), 24 or 32 bits; heightFactor 2 for icon images.
void PutDib(std::vector<std::uint8_t>& b, int w, int h, int bits, std::uint32_t rgb, int heightFactor) {
  // Rows are padded to a multiple of four bytes. Seven pixels of 24 bits are 168 bits; (168 + 31)
  // / 32 is 6, so the stride is 24 bytes, 21 of pixels and 3 of padding.
  const int stride = ((w * bits + 31) / 32) * 4;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  // In an icon the header's height counts the colour rows and the mask rows together, hence the
  // factor 2. The loop below still writes h rows; the caller appends the mask.
  Put32(b, static_cast<std::uint32_t>(h * heightFactor));
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(bits));
  // The fields above take 16 bytes; these six zeros bring the header to the 40 it announces. Zero
  // in the first of them means uncompressed pixels.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = 0; y < h; ++y) {
    std::vector<std::uint8_t> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &row[static_cast<size_t>(x * bits / 8)];
      // The colour is 0xRRGGBB but the file stores blue first, so red becomes 00 00 FF.
      p[0] = rgb & 0xFF;
      p[1] = (rgb >> 8) & 0xFF;
      p[2] = (rgb >> 16) & 0xFF;
      // The fourth byte is alpha; left at 0, the pixel would count as transparent.
      if (bits == 32) p[3] = 0xFF;
    }
    b.insert(b.end(), row.begin(), row.end());
  }
}

std::vector<std::uint8_t> Bmp(int w, int h, std::uint32_t rgb) {
  std::vector<std::uint8_t> dib;
  PutDib(dib, w, h, 24, rgb, 1);
  std::vector<std::uint8_t> b{'B', 'M'};
  // The file header is 14 bytes. For 7 x 5 pixels the rest is 40 + 5 * 24 = 160 bytes, so the size
  // written is 174.
  Put32(b, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(b, 0);
  // Pixels start after the 14-byte file header and the 40-byte image header.
  Put32(b, 54);
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

// An icon file holding one image per (size, colour).
std::vector<std::uint8_t> Ico(const std::vector<std::pair<int, std::uint32_t>>& images) {
  std::vector<std::vector<std::uint8_t>> bodies;
  for (auto& [size, rgb] : images) {
    std::vector<std::uint8_t> body;
    PutDib(body, size, size, 32, rgb, 2);
    // The mask has one bit per pixel, with rows padded to four bytes: at size 48 a row takes 8
    // bytes and the mask 384.
    body.resize(body.size() + static_cast<size_t>(((size + 31) / 32) * 4 * size), 0);  // AND mask: all shown
    bodies.push_back(body);
  }
  std::vector<std::uint8_t> b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(images.size()));
  // Image data begins after the 6-byte header and one 16-byte entry per image, at 54 for three
  // images. The offset then grows by each body's size, so the bodies must be appended in the order
  // of their entries.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // Width and height have one byte each. A size of 256 would be cut to 0, which is how the
    // format writes 256.
    b.push_back(static_cast<std::uint8_t>(images[i].first));
    b.push_back(static_cast<std::uint8_t>(images[i].first));
    b.push_back(0);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, static_cast<std::uint32_t>(bodies[i].size()));
    Put32(b, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (auto& body : bodies) b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Resource files written next to the test program, removed afterwards.
class ImagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitWindowing(); }
  void SetUp() override { test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; }); }
  void TearDown() override {
    for (auto& f : files_) std::remove(f.c_str());
    test::DisableResponder();
  }
  // Returns the resource name (unique per process, so parallel runs differ).
  std::string Install(const std::string& stem, const std::string& ext, const std::vector<std::uint8_t>& bytes) {
    // The name leaves out the extension, so installing one stem as both .ico and .bmp gives two
    // files that compete for the same name.
    const std::string name = stem + std::to_string(getpid());
    const std::string path = ProgramFolder() + "/" + name + ext;
    FILE* f = std::fopen(path.c_str(), "wb");
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value; the test below keeps a failed open from being written to.
    EXPECT_NE(f, nullptr) << path;
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    files_.push_back(path);
    return name;
  }
  std::vector<std::string> files_;
};

// In 0xRRGGBB order, as PutDib takes them and as PixelAt results are compared.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

TEST_F(ImagesTest, IconsComeFromTheProgramFolderAtThirtyTwoPixels) {
  // The .ico wins over a .bmp of the same name, and of its images the one
  // nearest 32 from above is taken.
  const std::string name = Install("QnTestIcon", ".ico", Ico({{16, kRed}, {48, kGreen}, {64, kBlue}}));
  Install("QnTestIcon", ".bmp", Bmp(8, 8, kBlue));
  Icon* icon = LoadIcon(nullptr, name);
  ASSERT_NE(icon, nullptr);
  Size size;
  ASSERT_TRUE(GetIconSize(icon, &size));
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 32);
  std::vector<std::uint32_t> px;
  ASSERT_TRUE(GetIconPixels(icon, &px, &size));
  // The centre pixel of the 32 x 32 result, opaque. Green proves the 48 image was taken: 16 is
  // red, while 64 and the .bmp are blue.
  EXPECT_EQ(px[16 * 32 + 16], 0xFF000000u | kGreen);

  // Drawn at its own size where asked.
  BitmapInfoHeader h;
  h.width = 40;
  h.height = 40;
  void* bits = nullptr;
  Bitmap* target = CreateDibSection(nullptr, h, &bits);
  Dc* dc = CreateCompatibleDc(nullptr);
  GdiObject* old = SelectObject(dc, target);
  FillRect(dc, Rect{0, 0, 40, 40}, GetStockObject(kWhiteBrush));
  ASSERT_TRUE(DrawIcon(dc, 4, 5, icon));
  // Drawn at (4, 5) with 32 pixels a side, the icon covers x 4 to 35 and y 5 to 36. The first two
  // points are its opposite corners, the next two lie one pixel outside.
  EXPECT_EQ(GetPixel(dc, 4, 5), Rgb(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 35, 36), Rgb(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 3, 5), Rgb(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 36, 36), Rgb(255, 255, 255));
  // The bitmap is taken out of the device context before either is deleted, since a bitmap must
  // not be deleted while selected.
  SelectObject(dc, old);
  DeleteDc(dc);
  DeleteObject(target);

  // The stale handle must be recognised: a second destroy and a size query both report false.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(GetIconSize(icon, &size));
  EXPECT_EQ(LoadIcon(nullptr, "QnNoSuchIcon"), nullptr);
}

TEST_F(ImagesTest, BitmapsLoadAtTheirSizeOrScaledAndFromAPath) {
  const std::string name = Install("QnTestBitmap", ".bmp", Bmp(7, 5, kRed));
  Bitmap* b = LoadBitmap(nullptr, name);
  ASSERT_NE(b, nullptr);
  BitmapInfo info;
  ASSERT_TRUE(GetBitmapInfo(b, &info));
  EXPECT_EQ(info.width, 7);
  EXPECT_EQ(info.height, 5);
  EXPECT_EQ(info.bitCount, 24);
  // Bytes are in blue, green, red order, so p[2] is the red part. With one colour throughout, it
  // does not matter which row comes first in memory.
  const auto* p = static_cast<const std::uint8_t*>(info.bits);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[2], 255);
  DeleteObject(b);

  // Here the name carries its extension, unlike the LoadBitmap call above. The requested 14 x 10
  // is twice the file's size, so a result of 7 x 5 would mean the size was ignored.
  auto* scaled = static_cast<Bitmap*>(LoadImage(nullptr, name + ".bmp", kImageBitmap, 14, 10, 0));
  ASSERT_NE(scaled, nullptr);
  GetBitmapInfo(scaled, &info);
  EXPECT_EQ(info.width, 14);
  EXPECT_EQ(info.height, 10);
  DeleteObject(scaled);

  auto* fromFile = static_cast<Bitmap*>(
      LoadImage(nullptr, ProgramFolder() + "/" + name + ".bmp", kImageBitmap, 0, 0, kLrLoadFromFile));
  ASSERT_NE(fromFile, nullptr);
  DeleteObject(fromFile);
  // No .ico was installed under this name, so the icon has to come from the .bmp. With both sizes
  // 0, kLrDefaultSize makes it kIconSize wide.
  auto* icon = static_cast<Icon*>(LoadImage(nullptr, name, kImageIcon, 0, 0, kLrDefaultSize));
  ASSERT_NE(icon, nullptr);
  Size size;
  GetIconSize(icon, &size);
  EXPECT_EQ(size.cx, kIconSize);
  DestroyIcon(icon);
  EXPECT_EQ(LoadImage(nullptr, name, 7, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImage(nullptr, "/no/such/file.bmp", kImageBitmap, 0, 0, kLrLoadFromFile), nullptr);
}

std::intptr_t PlainDlgProc(Window*, unsigned m, WParam, LParam) { return m == kWmInitDialog ? 1 : 0; }

TEST_F(ImagesTest, ImageStaticsShowTheNamedResourceAndTakeNewImages) {
  const std::string bmp = Install("QnTestStaticBmp", ".bmp", Bmp(12, 12, kRed));
  const std::string ico = Install("QnTestStaticIco", ".ico", Ico({{32, kBlue}}));
  // An image static names its resource in the item's text field, so the files must be installed
  // before the dialog is created.
  RegisterDialogTemplate("QnImageStaticDialog",
                         {"Images", 0, 0, 120, 80, kWsPopup | kWsCaption, "MS Shell Dlg", 8, false, "",
                          {{"STATIC", 10, bmp, 5, 5, 30, 30, kSsBitmap},
                           {"STATIC", 11, ico, 50, 5, 30, 30, kSsIcon}}});
  Window* dlg = CreateDialogParam(nullptr, "QnImageStaticDialog", nullptr, &PlainDlgProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, kSwShow);
  Window* pic = GetDlgItem(dlg, 10);
  Window* iconStatic = GetDlgItem(dlg, 11);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(test::PixelAt(pic, 1, 1), kRed);
  EXPECT_EQ(test::PixelAt(iconStatic, 2, 2), kBlue);

  // A new bitmap replaces the shown one; the old handle comes back.
  const std::string green = Install("QnTestStaticGreen", ".bmp", Bmp(12, 12, kGreen));
  Bitmap* mine = LoadBitmap(nullptr, green);
  const LResult previous = SendMessage(pic, kStmSetImage, kImageBitmap, reinterpret_cast<LParam>(mine));
  // Nonzero because the control already held the bitmap named by the template.
  EXPECT_NE(previous, 0);
  // The same handle comes back, so the control shows the caller's bitmap itself. The caller still
  // owns it and deletes it at the end.
  EXPECT_EQ(SendMessage(pic, kStmGetImage, kImageBitmap, 0), reinterpret_cast<LResult>(mine));
  EXPECT_EQ(test::PixelAt(pic, 1, 1), kGreen);
  DestroyWindow(dlg);
  // The caller's bitmap outlives the control.
  BitmapInfo info;
  EXPECT_TRUE(GetBitmapInfo(mine, &info));
  DeleteObject(mine);
}

LResult IconProc(Window* w, unsigned m, WParam wp, LParam lp) { return DefWindowProc(w, m, wp, lp); }

TEST_F(ImagesTest, ClassIconBecomesTheWindowIcon) {
  const std::string ico = Install("QnTestClassIcon", ".ico", Ico({{32, kGreen}}));
  WindowClass cls;
  cls.name = "QnIconClass";
  cls.proc = &IconProc;
  // The window gets its icon through the class alone; the test sends no message to set one.
  cls.iconName = ico;
  RegisterClass(cls);
  Window* w = CreateWindowEx(0, "QnIconClass", "Icon", kWsOverlappedWindow, 0, 0, 200, 100, nullptr, 0, nullptr,
                             nullptr);
  ASSERT_NE(w, nullptr);
  const auto px = test::WindowIcon(w);
  // Fatal on a mismatch, because the next line indexes element 528 and a window without an icon
  // might give fewer pixels.
  ASSERT_EQ(px.size(), 32u * 32u);
  EXPECT_EQ(px[16 * 32 + 16], 0xFF000000u | kGreen);
  DestroyWindow(w);
}

}  // namespace
}  // namespace plat
