// Icons and bitmaps installed as files next to the program.
//
// A resource name "Name" is looked for in the program folder (the folder of
// the running executable) as Name.ico, Name.png, then Name.bmp for icons and
// Name.bmp, then Name.png for bitmaps; a name that already ends in one of
// these extensions is taken as it is. Every call returns null when the file
// is missing or unreadable; handles are checked, stale ones refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace plat {

struct Icon;  // pixels with transparency, straight alpha

inline constexpr int kIconSize = 32;  // what LoadIcon and kLrDefaultSize give

// A 32 x 32 icon (the nearest size an .ico holds, scaled when it has none).
Icon* LoadIcon(void* instance, const std::string& name);
// A 24-bit bottom-up DIB section of the image's own size.
Bitmap* LoadBitmap(void* instance, const std::string& name);

inline constexpr unsigned kImageBitmap = 0;
inline constexpr unsigned kImageIcon = 1;
inline constexpr unsigned kLrLoadFromFile = 0x10;  // name is a file path
inline constexpr unsigned kLrDefaultSize = 0x40;   // icons: 32 x 32 when cx, cy are 0
// kImageBitmap gives a Bitmap*, kImageIcon an Icon*. cx, cy > 0 scale to
// that size; 0 keeps the image's own size (icons: kLrDefaultSize asks for
// 32 x 32 instead).
void* LoadImage(void* instance, const std::string& name, unsigned type, int cx, int cy, unsigned flags);

bool DestroyIcon(Icon* icon);
bool IsIcon(const Icon* icon);
bool GetIconSize(const Icon* icon, Size* size);
// Pixels as 0xAARRGGBB (straight alpha), rows top-down.
bool GetIconPixels(const Icon* icon, std::vector<std::uint32_t>* argb, Size* size);
// Draws the icon at its own size with its top-left corner at (x, y),
// blending by its transparency.
bool DrawIcon(Dc* dc, int x, int y, Icon* icon);

}  // namespace plat
