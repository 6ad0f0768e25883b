// Conversions between the program's narrow text (UTF-8) and UTF-16, and
// copies cut to a character limit.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Invalid UTF-8 bytes become U+FFFD; characters beyond the BMP become pairs.
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// The text cut to at most `limit` characters (UTF-16 units / bytes; a cut
// never splits a surrogate pair or a UTF-8 sequence).
std::u16string CutText(std::u16string_view text, size_t limit);
std::string CutText(std::string_view text, size_t limit);

}  // namespace app
