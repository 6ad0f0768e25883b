// "qnZoZuza.mml", the file of the multi-magnification lens' settings, as
// text: the reader fills the record line by line from the file's whole text
// (a failure keeps what it read so far), the writer gives the text of the
// running version. Pure: no window, no file, no message.
#pragma once

#include <string>
#include <string_view>

#include "motion/multi_mag.h"

namespace app {

// 1 when every line the file's version holds was read; 0 for a file without
// the product line, one cut short, or a drive address without a dot (which
// becomes "0.0.0.0").
int MultiMag_ParseSettings(std::string_view text, MultiMagLensSettings* settings);
std::string MultiMag_SettingsText(const MultiMagLensSettings& settings);
// "<root>/qnZoZuza.mml".
std::string MultiMag_SettingsPath();

}  // namespace app
