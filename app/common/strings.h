// String routines the settings readers share.
#pragma once

#include <string>

namespace app {

// String routines of the settings readers (in place).
void String_TrimRight(std::string& s);   // blanks and newlines from the end
void String_TrimRightW(std::u16string& s);  // also U+FEFF
void String_TrimLeft(std::string& s);    // leading blanks, never the last character
void String_TrimLeftW(std::u16string& s);
void String_Trim(std::string& s);
void String_TrimW(std::u16string& s);
int String_IsHexDigit(char c);
// Upper-cases both characters in place; 0 when either is not a hex digit.
int String_HexPairToByte(char* pair);

}  // namespace app
