// Code 39: characters of five bars and four spaces, three of the nine wide,
// framed by the '*' start and stop character; the text keeps the frame.
// Full ASCII reads two-character sequences ("+A" for 'a') as one character.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"

namespace nxr::barcode1d {
namespace {

// Turns the edge positions of one scan profile into Code 39 text. DecodeCode39Profile looks for a
// start character, then takes the following edges in groups of ten, whose nine gaps are one
// character's elements. Each group is judged against narrow widths derived from its own elements,
// so no scale carries over from one character to the next. The finished text may then pass through
// the Full ASCII translation before its length is checked. Apart from the constant tables nothing
// is shared between calls.
struct Character {
  char symbol;
  const char* pattern;  // bar, space, bar, ... ; '1' wide
};

// In search order: digits 1 to 9 and 0, letters, then the punctuation.
constexpr std::array<Character, 44> kCharacters{{
    {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"},
    {'9', "001100100"}, {'0', "000110100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
}};
// Index of '*' in kCharacters, so it has to follow any reordering of that table.
constexpr int kStartStop = 39;

// Full ASCII sequences of the characters 0 to 127, then three more for DEL.
constexpr std::array<const char*, 131> kFullAscii{{
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N",
    "$O", "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C",
    "%D", "%E", " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L",
    "-",  ".",  "/O", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F",
    "%G", "%H", "%I", "%J", "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",
    "K",  "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",
    "Z",  "%K", "%L", "%M", "%N", "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H",
    "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W",
    "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T", "%X", "%Y", "%Z",
}};

struct Widths {
  std::array<float, 9> element;  // bar, space, bar, ...
  float bar = 0.0f, space = 0.0f;  // nominal narrow widths
};

// Reads q[o] to q[o + 9], so o may be at most q.size() - 10. The nominal widths stay 0 until the
// caller sets them.
Widths Measure(const std::vector<float>& q, int o) {
  Widths w;
  for (int i = 0; i < 9; ++i) w.element[i] = std::fabs(q[o + i + 1] - q[o + i]);
  return w;
}

std::array<float, 5> SortedBars(const Widths& w) {
  std::array<float, 5> bars{w.element[0], w.element[2], w.element[4], w.element[6], w.element[8]};
  std::sort(bars.begin(), bars.end());
  return bars;
}
std::array<float, 4> SortedSpaces(const Widths& w) {
  std::array<float, 4> spaces{w.element[1], w.element[3], w.element[5], w.element[7]};
  std::sort(spaces.begin(), spaces.end());
  return spaces;
}

// Widths exactly on a limit pass: with a nominal of 2 samples and nu 1.5, a narrow element may
// measure up to 3.
bool Matches(const Widths& w, const Character& c, float nu, float omega) {
  for (int i = 0; i < 9; ++i) {
    const float nominal = i % 2 == 0 ? w.bar : w.space;
    if (c.pattern[i] == '1' ? w.element[i] < omega * nominal : w.element[i] > nu * nominal)
      return false;
  }
  return true;
}

bool IsStartCharacter(const std::vector<float>& q, int o, float nu, float omega) {
  Widths w = Measure(q, o);
  const auto bars = SortedBars(w);
  const auto spaces = SortedSpaces(w);
  // '*' has two wide bars and one wide space, so the three narrowest of each are its narrow
  // elements.
  w.bar = (bars[0] + bars[1] + bars[2]) / 3.0f;
  w.space = (spaces[0] + spaces[1] + spaces[2]) / 3.0f;
  return Matches(w, kCharacters[kStartStop], nu, omega);
}

char DecodeCharacter(const std::vector<float>& q, int o, float nu, float omega) {
  Widths w = Measure(q, o);
  const auto bars = SortedBars(w);
  w.bar = (bars[0] + bars[1] + bars[2]) / 3.0f;
  // '$', '/', '+' and '%' have three wide spaces, so only the narrowest space is sure to be
  // narrow. Three bars are narrow in every pattern.
  w.space = SortedSpaces(w)[0];
  // Should the limits let several patterns match, the earliest in the table wins.
  for (const Character& c : kCharacters)
    if (Matches(w, c, nu, omega)) return c.symbol;
  return '\0';
}

}  // namespace

bool TranslateCode39FullAscii(std::string& text) {
  if (text.empty() || text.front() != '*' || text.size() == 2) return false;
  if (text.size() < 2) return false;
  std::string result = "*";
  const std::size_t end = text.size() - 1;
  for (std::size_t i = 1; i < end;) {
    bool found = false;
    // No shift character is an entry by itself, so table order cannot split a pair: "*+AB*" gives
    // "+A" at code 97, then "B", hence "*aB*".
    for (std::size_t code = 0; code < kFullAscii.size(); ++code) {
      const char* sequence = kFullAscii[code];
      const std::size_t length = std::strlen(sequence);
      // Stopping at end keeps a sequence from taking in the closing '*'.
      if (i + length > end || text.compare(i, length, sequence) != 0) continue;
      result.push_back(static_cast<char>(code < 128 ? code : 127));
      i += length;
      found = true;
      break;
    }
    if (!found) return false;
  }
  result.push_back('*');
  // The caller's text changes only on success.
  text = std::move(result);
  return true;
}

bool DecodeCode39Profile(const std::vector<float>& q,
                         const BarCode1DCalculationParams& calculation,
                         const BarCode1DSymbologyParams& symbology, DecodedProfile* out) {
  const int c = static_cast<int>(q.size());
  const float nu = calculation.code39NarrowRatio, omega = calculation.code39WideRatio;
  if (c < 10) return false;
  // Steps of two keep the first element on an even edge index, so bars and spaces do not swap
  // roles.
  int o = 0;
  while (o <= c - 10 && !IsStartCharacter(q, o, nu, omega)) o += 2;
  if (o > c - 10) return false;
  out->start = q[o];
  out->text.assign(1, '*');
  // The inter-character gap is not measured: each character takes ten edges.
  for (o += 10; o <= c - 10; o += 10) {
    const char symbol = DecodeCharacter(q, o, nu, omega);
    if (symbol == '\0') return false;
    out->text.push_back(symbol);
  }
  // The size test rejects a lone start character, which would also pass as its own stop.
  if (out->text.size() < 2 || out->text.back() != '*') return false;
  if (symbology.code39FullAscii == 1 && !TranslateCode39FullAscii(out->text)) return false;
  // The length counts both '*' and is taken after translation: "*+A*" counts as 3 with Full ASCII,
  // 4 without.
  if (symbology.code39FixedLength == 1 &&
      static_cast<int>(out->text.size()) != symbology.code39Length)
    return false;
  // With 30 edges the characters begin at 0, 10 and 20, o ends at 30, and q[29] closes the stop
  // character.
  out->end = q[o - 1];
  return true;
}

}  // namespace nxr::barcode1d
