// The presetter's debug frames: the camera's view of one revolution of a
// tool, 44 frames "0.bmp" to "43.bmp", for a station without camera and
// rotary axis. A dark tool fills the frame left of its edge on a light
// ground; the edge swings a few pixels round the revolution, as a tool a
// little off the axis does.
//   presetterframes FOLDER [WIDTH HEIGHT]   (the camera's size, 640 x 480)
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 44;
constexpr double kPi = 3.14159265358979323846;

void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A 24-bit bottom-up bitmap, rows padded to 4 bytes; the tool's edge at
// column `edge`.
std::vector<unsigned char> Frame(int width, int height, int edge) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t pixels = stride * static_cast<std::uint32_t>(height);
  std::vector<unsigned char> out;
  out.reserve(54 + pixels);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + pixels);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixels);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char level = x < edge ? 35 : 225;
      out.insert(out.end(), 3, level);
    }
    out.insert(out.end(), stride - static_cast<std::uint32_t>(width) * 3, 0);
  }
  return out;
}

bool Size(const char* text, int* value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 16 || v > 8192) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 640, height = 480;
  if ((argc != 2 && argc != 4) || (argc == 4 && (!Size(argv[2], &width) || !Size(argv[3], &height)))) {
    std::fprintf(stderr, "usage: presetterframes FOLDER [WIDTH HEIGHT] (16 to 8192 pixels each)\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "presetterframes: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  for (int i = 0; i < kFrames; ++i) {
    const int edge = width * 5 / 16 + static_cast<int>(std::lround(4 * std::sin(2 * kPi * i / kFrames)));
    const std::vector<unsigned char> bytes = Frame(width, height, edge);
    const std::filesystem::path path = folder / (std::to_string(i) + ".bmp");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
      std::fprintf(stderr, "presetterframes: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
