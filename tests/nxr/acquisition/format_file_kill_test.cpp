// The camera-format-file conversion killed at random moments: the file is
// the marked original or the whole converted one, and the next start ends
// with the converted file and the original kept beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nxr/acquisition/pixci_state.h"
#include "tests/support/kill_loop.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(FormatFileKill, OriginalOrConvertedWheneverTheConversionDies) {
  const fs::path dir = fs::temp_directory_path() / ("format_kill_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "camera.fmt").string();
  const std::string pad(52, ' ');
  std::string original = "/*\r\n * PIXCI(R) format file\r\n * OS:\t\tWindows 32 bit\r\n";
  std::string converted = "/*\r\n * PIXCI(R) format file\r\n * OS:\t\tWindows 64 bit\r\n";
  original += "272," + pad + "/* ddch.len       */\r\n";
  converted += "    528," + pad + "/* ddch.len       */\r\n";
  // A long tail, so that kills land inside the writes.
  for (int i = 0; i < 3000; ++i) {
    const std::string line = "  " + std::to_string(i) + ",   /* setting */\r\n";
    original += line;
    converted += line;
  }

  qntest::KillLoop loop;
  loop.reset = [&] {
    fs::remove(path + ".x86fmt");
    WriteText(path, original);
  };
  loop.write = [&] { nxr::acq::pixci::ConvertFormatFile(path); };
  loop.check = [&](int run) {
    const std::string now = ReadText(path);
    if (run >= 0) {
      EXPECT_TRUE(now == original || now == converted) << "torn after kill " << run;
    }
    // The next start: converts what is left to convert, never a torn file.
    EXPECT_EQ(nxr::acq::pixci::ConvertFormatFile(path), 0);
    EXPECT_TRUE(ReadText(path) == converted) << "kill " << run;
    EXPECT_TRUE(ReadText(path + ".x86fmt") == original) << "kill " << run;
  };
  qntest::KillWhileWriting(loop, qntest::KillRuns(50));
  fs::remove_all(dir);
}

}  // namespace
