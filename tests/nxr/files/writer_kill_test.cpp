// The BMP and TIFF writers killed at random moments: the file holds the old
// picture or the new one, never a mix.
#include "files_fixture.h"
#include "tests/support/kill_loop.h"

namespace {

using nxrtest::Image;
using WriterKill = filestest::Files;

struct Writer {
  const char* name;
  int (*write)(ImageBuffer*, const char*);
};

TEST_F(WriterKill, OldOrNewFileWheneverTheWriterDies) {
  for (const Writer& writer : {Writer{"bmp", NXR_WriteWindowsBitmapFile}, Writer{"tif", NXR_WriteTIFFImageFile}}) {
    const std::string path = Path(std::string("killed.") + writer.name);
    // Big enough that a kill lands inside the write most of the time.
    Image oldImage = nxrtest::MakeImage(200, 150);
    Image newImage = nxrtest::MakeImage(200, 150);
    nxrtest::FillPattern(newImage.get());
    ASSERT_EQ(writer.write(oldImage.get(), path.c_str()), 0);
    const std::vector<unsigned char> oldBytes = ReadAll(path);
    ASSERT_EQ(writer.write(newImage.get(), path.c_str()), 0);
    const std::vector<unsigned char> newBytes = ReadAll(path);

    qntest::KillLoop loop;
    loop.reset = [&] { WriteAll(path, oldBytes); };
    loop.write = [&] { writer.write(newImage.get(), path.c_str()); };
    loop.check = [&](int run) {
      const std::vector<unsigned char> now = ReadAll(path);
      if (run < 0) {
        EXPECT_TRUE(now == newBytes) << writer.name << ": the finished write";
      } else {
        EXPECT_TRUE(now == oldBytes || now == newBytes) << writer.name << ": torn after kill " << run;
      }
    };
    qntest::KillWhileWriting(loop, qntest::KillRuns(50));
  }
}

}  // namespace
