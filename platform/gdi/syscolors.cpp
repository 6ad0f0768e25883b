// System colours: the classic grey scheme, and one shared brush per colour.
#include <array>
#include <mutex>

#include "objects.h"
#include "platform/uidraw.h"

namespace plat {
namespace {

constexpr int kColorCount = 31;
constexpr Color kUnused = 0xFFFFFFFFu;  // index 25 has no colour

constexpr std::array<Color, kColorCount> kScheme = {
    Rgb(212, 208, 200),  // scroll bar
    Rgb(58, 110, 165),   // desktop
    Rgb(10, 36, 106),    // active caption
    Rgb(128, 128, 128),  // inactive caption
    Rgb(212, 208, 200),  // menu
    Rgb(255, 255, 255),  // window
    Rgb(0, 0, 0),        // window frame
    Rgb(0, 0, 0),        // menu text
    Rgb(0, 0, 0),        // window text
    Rgb(255, 255, 255),  // caption text
    Rgb(212, 208, 200),  // active border
    Rgb(212, 208, 200),  // inactive border
    Rgb(128, 128, 128),  // application workspace
    Rgb(10, 36, 106),    // highlight
    Rgb(255, 255, 255),  // highlight text
    Rgb(212, 208, 200),  // button face
    Rgb(128, 128, 128),  // button shadow
    Rgb(128, 128, 128),  // grey text
    Rgb(0, 0, 0),        // button text
    Rgb(212, 208, 200),  // inactive caption text
    Rgb(255, 255, 255),  // button highlight
    Rgb(64, 64, 64),     // 3D dark shadow
    Rgb(212, 208, 200),  // 3D light
    Rgb(0, 0, 0),        // tool-tip text
    Rgb(255, 255, 225),  // tool-tip background
    kUnused,
    Rgb(0, 0, 128),      // hot-tracked item
    Rgb(166, 202, 240),  // active caption gradient
    Rgb(192, 192, 192),  // inactive caption gradient
    Rgb(10, 36, 106),    // menu highlight
    Rgb(212, 208, 200),  // menu bar
};

bool Known(int index) { return index >= 0 && index < kColorCount && kScheme[static_cast<size_t>(index)] != kUnused; }

}  // namespace

Color GetSysColor(int index) { return Known(index) ? kScheme[static_cast<size_t>(index)] : 0; }

Brush* GetSysColorBrush(int index) {
  if (!Known(index)) return nullptr;
  static std::once_flag once;
  static std::array<Brush*, kColorCount> brushes{};
  std::call_once(once, [] {
    for (int i = 0; i < kColorCount; ++i) {
      if (!Known(i)) continue;
      Brush* b = CreateSolidBrush(kScheme[static_cast<size_t>(i)]);
      // Shared by every caller for the process's life, like the stock objects.
      if (b) b->stock = true;
      brushes[static_cast<size_t>(i)] = b;
    }
  });
  return brushes[static_cast<size_t>(index)];
}

}  // namespace plat
