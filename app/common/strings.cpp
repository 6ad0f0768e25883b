// The settings readers' string routines.
#include "common/strings.h"

#include <cctype>

namespace app {

namespace {
// Tabs and carriage returns stay: "ab \r\n" loses only its newline.
template <class S>
void TrimRightOf(S& s, bool bom) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || (bom && s.back() == 0xFEFF))) s.pop_back();
}
template <class S>
void TrimLeftOf(S& s) {
  // A single character is kept even when it is a blank; likewise three blanks are cut down to one
  // by the loop below.
  if (s.size() < 2) return;
  size_t n = 0;
  while (n + 1 < s.size() && s[n] == ' ') ++n;
  s.erase(0, n);
}
}  // namespace

void String_TrimRight(std::string& s) { TrimRightOf(s, false); }
void String_TrimRightW(std::u16string& s) { TrimRightOf(s, true); }
void String_TrimLeft(std::string& s) { TrimLeftOf(s); }
void String_TrimLeftW(std::u16string& s) { TrimLeftOf(s); }
// The right end goes first, so a text of blanks alone becomes empty; the left trim by itself would
// leave one blank.
void String_Trim(std::string& s) {
  String_TrimRight(s);
  String_TrimLeft(s);
}
void String_TrimW(std::u16string& s) {
  String_TrimRightW(s);
  String_TrimLeftW(s);
}

int String_IsHexDigit(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') ? 1 : 0;
}

// "3f" becomes "3F" and gives 3 * 16 + 15 = 63. The result 0 stands for "00" as well as for a bad
// pair, so a caller that must tell them apart has to test the digits itself.
int String_HexPairToByte(char* pair) {
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    pair[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pair[i])));
    if (!String_IsHexDigit(pair[i])) return 0;
    value = value * 16 + (pair[i] <= '9' ? pair[i] - '0' : pair[i] - 'A' + 10);
  }
  return value;
}

}  // namespace app
