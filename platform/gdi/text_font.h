// The one resolution of logical fonts, shared with the windowing layer so
// that controls draw with the font their texts are measured with.
#pragma once

#include <QFont>

#include "platform/gdi.h"

namespace plat::gdi {
// False for a dead handle or an object that is not a font.
bool QtFontOf(Font* font, QFont* out);
}  // namespace plat::gdi
