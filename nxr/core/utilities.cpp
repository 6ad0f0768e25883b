// Angle, string and number utilities.
#include "nxr/utilities.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <wctype.h>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

namespace nxr {
namespace {

constexpr double kTwoPiDouble = 6.28318530717958;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Beyond this many steps the stepping loops would crawl (or never end, once
// the step is below the angle's precision): reduce with a remainder first.
constexpr float kStepsBeforeReduction = 1024.0f;

float Reduce(float angle, float step) {
  // fmod keeps the sign of the angle and leaves its size below one step, so the loops in Normalise
  // have at most a step or so left to do. With a step of 360 the limit is 368640: 400000 is
  // reduced to 40, while 720 is returned unchanged.
  if (std::fabs(angle) > step * kStepsBeforeReduction) return std::fmod(angle, step);
  return angle;
}

// Adds step while below low; subtracts it while at or above high (or, with
// includeHigh, while above high).
float Normalise(float* angle, float low, float high, float step, bool includeHigh) {
  if (!angle) return 0.0f;
  float a = *angle;
  // Infinity would never leave the stepping loops, and NaN has no place in a range. Both are
  // returned as they are and *angle is not written.
  if (!std::isfinite(a)) return a;
  a = Reduce(a, step);
  while (a < low) a += step;
  // Subtracting after adding also catches rounding: a tiny negative angle plus 360 can round to
  // exactly 360, which the half-open form then turns into 0. With includeHigh a value equal to
  // high stays, and so does one equal to low.
  if (includeHigh)
    while (a > high) a -= step;
  else
    while (a >= high) a -= step;
  *angle = a;
  return a;
}

// Case mapping of the Unicode locale, whatever the process's own locale.
locale_t UnicodeLocale() {
  // Built once on first use and kept for the life of the process. If the system lacks C.UTF-8, the
  // plain C locale takes over.
  static locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

char32_t Upper(char32_t c) {
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), UnicodeLocale()));
}

// Length of the UTF-8 sequence at p (at most the bytes left before the
// terminator) and its code point; 0 for a malformed sequence.
int DecodeUtf8(const unsigned char* p, char32_t* out) {
  unsigned char b = p[0];
  int length;
  char32_t c;
  if (b < 0x80) {
    *out = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    length = 2;
    // The lead byte gives its low bits and each continuation byte adds six more: C3 A9 starts as
    // 3, then (3 << 6) | 0x29 gives 0xE9.
    c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3;
    c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4;
    c = b & 0x07;
  } else {
    // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence. *out is
    // left unset, so callers must test for 0 first.
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;  // also stops at the terminator
    c = (c << 6) | (p[i] & 0x3F);
  }
  *out = c;
  return length;
}

int EncodedLength(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes exactly EncodedLength(c) bytes and no terminator, so the caller must have that much room
// at p. U+00C9 becomes C3 89.
void EncodeUtf8(char32_t c, unsigned char* p) {
  switch (EncodedLength(c)) {
    case 1: p[0] = static_cast<unsigned char>(c); break;
    case 2:
      p[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      p[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      break;
    case 3:
      p[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      p[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      p[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      break;
    default:
      p[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
      p[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      p[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      p[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
}

template <class Char>
std::size_t Length(const Char* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

template <class Char>
int RemoveTrailing(Char* text) {
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!text) return NXR_NULL_DATA;
  // Works back from the end, zeroing spaces and line feeds only; a tab or carriage return stops
  // it. A string of nothing else ends up empty, with n > 0 guarding the read of text[n - 1].
  for (std::size_t n = Length(text); n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n'); --n)
    text[n - 1] = 0;
  return NXR_OK;
}

template <class Char>
int RemoveLeading(Char* text) {
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!text) return NXR_NULL_DATA;
  const std::size_t n = Length(text);
  if (n < 2) return NXR_OK;
  // Only spaces count here, not line feeds, and the scan stops before the last character, so three
  // spaces become one.
  std::size_t spaces = 0;
  while (spaces < n - 1 && text[spaces] == ' ') ++spaces;
  // The ranges overlap, hence memmove, and the + 1 carries the terminator along. For two spaces
  // followed by "ab", n is 4 and spaces is 2, so 3 units move.
  if (spaces > 0) std::memmove(text, text + spaces, (n - spaces + 1) * sizeof(Char));
  return NXR_OK;
}

template <class Char>
int RemoveBoth(Char* text) {
  // Trailing goes first so that an all-space string is already empty when RemoveLeading, which
  // would keep one space, sees it.
  if (int status = RemoveTrailing(text)) return status;
  return RemoveLeading(text);
}

}  // namespace
}  // namespace nxr

using nxr::SetStatus;

int NXR_ConvertDecimalDegreesToRadians(float degrees, float* radians) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!radians) return NXR_NULL_DATA;
  *radians = static_cast<float>(degrees * nxr::kTwoPiDouble / 360.0);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ConvertRadiansToDecimalDegrees(float radians, float* degrees) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!degrees) return NXR_NULL_DATA;
  *degrees = static_cast<float>(radians * 360.0 / nxr::kTwoPiDouble);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ConvertDecimalDegreesToDegreesMinutesSecondsFormat(float x, float* degrees, float* minutes,
                                                            float* seconds) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!degrees || !minutes || !seconds) return NXR_NULL_DATA;
  // floor rounds downwards, so for a negative angle only the degrees are negative: -1.25 gives -2
  // degrees, 45 minutes and 0 seconds. The inverse function's plain sum turns that back into
  // -1.25.
  const float whole = std::floor(x);
  const float fraction = x - whole;
  const float m = fraction * 60.0f;
  *degrees = whole;
  *minutes = std::floor(m);
  *seconds = (m - std::floor(m)) * 60.0f;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ConvertDegreesMinutesSecondsToDecimalDegrees(float degrees, float minutes, float seconds,
                                                     float* x) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!x) return NXR_NULL_DATA;
  *x = (seconds / 60.0f + minutes) / 60.0f + degrees;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(float* angle) try {
  // The result is both stored in *angle and returned. A null pointer gives 0, and 360 itself
  // becomes 0.
  return nxr::Normalise(angle, 0.0f, 360.0f, 360.0f, false);
} NXR_CATCH_AS_NOTHING

float NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(float* angle) try {
  return nxr::Normalise(angle, 0.0f, nxr::kTwoPi, nxr::kTwoPi, false);
} NXR_CATCH_AS_NOTHING

float NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToPi(float* angle) try {
  // The step is pi rather than a full turn, so directions half a turn apart give the same result:
  // 1.5 pi becomes 0.5 pi.
  return nxr::Normalise(angle, 0.0f, nxr::kPi, nxr::kPi, false);
} NXR_CATCH_AS_NOTHING

float NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi(float* angle) try {
  return nxr::Normalise(angle, -nxr::kPi, nxr::kPi, nxr::kTwoPi, true);
} NXR_CATCH_AS_NOTHING

int NXR_IsDoubleAValidFiniteNumber(double x, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  SetStatus(status, NXR_OK);
  const double limit = std::numeric_limits<double>::max();
  // The limits shut out both infinities. A 0 is also returned when the library is not initialised,
  // which the status distinguishes.
  return !std::isnan(x) && x >= -limit && x <= limit ? 1 : 0;
} NXR_CATCH_INTO(status)

int NXR_IsFloatAValidFiniteNumber(float x, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  SetStatus(status, NXR_OK);
  const float limit = std::numeric_limits<float>::max();
  return !std::isnan(x) && x >= -limit && x <= limit ? 1 : 0;
} NXR_CATCH_INTO(status)

int NXR_ConvertCharToUppercase(char* c) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!c) return NXR_NULL_DATA;
  const unsigned char b = static_cast<unsigned char>(*c);
  // A byte of a multi-byte sequence is not a character on its own.
  if (b >= 0x80) return NXR_UPPERCASE_INCOMPLETE;
  if (b >= 'a' && b <= 'z') *c = static_cast<char>(b - 'a' + 'A');
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ConvertStringToUppercase(char* text) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!text) return NXR_NULL_DATA;
  int status = NXR_OK;
  auto* p = reinterpret_cast<unsigned char*>(text);
  while (*p) {
    char32_t c;
    int length = nxr::DecodeUtf8(p, &c);
    if (length == 0) {
      status = NXR_UPPERCASE_INCOMPLETE;
      // Skips a single byte, so decoding picks up again at the next valid sequence. The rest of
      // the string is still converted, and the incomplete status remains until the end.
      ++p;
      continue;
    }
    // Only a form of the same encoded length fits in place.
    char32_t upper = nxr::Upper(c);
    // The text must not grow or shrink: é and É both take two bytes and are swapped in place, but
    // the two-byte dotless ı, whose capital is the one-byte I, stays as it is. Such a skip does
    // not change the status.
    if (upper != c && nxr::EncodedLength(upper) == length) nxr::EncodeUtf8(upper, p);
    p += length;
  }
  return status;
} NXR_CATCH_AS_STATUS

int NXR_ConvertStringToUppercaseW(char16_t* text) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!text) return NXR_NULL_DATA;
  for (char16_t* p = text; *p; ++p) {
    if (*p >= 0xD800 && *p <= 0xDFFF) continue;  // surrogate halves have no case here
    char32_t upper = nxr::Upper(*p);
    // The result must fit one UTF-16 unit and must not be a surrogate half; otherwise the original
    // unit is kept.
    if (upper <= 0xFFFF && (upper < 0xD800 || upper > 0xDFFF)) *p = static_cast<char16_t>(upper);
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_RemoveTrailingWhiteSpacesFromString(char* text) try {
  return nxr::RemoveTrailing(text);
} NXR_CATCH_AS_STATUS
int NXR_RemoveTrailingWhiteSpacesFromStringW(char16_t* text) try {
  return nxr::RemoveTrailing(text);
} NXR_CATCH_AS_STATUS
int NXR_RemoveLeadingWhiteSpacesFromString(char* text) try {
  return nxr::RemoveLeading(text);
} NXR_CATCH_AS_STATUS
int NXR_RemoveLeadingWhiteSpacesFromStringW(char16_t* text) try {
  return nxr::RemoveLeading(text);
} NXR_CATCH_AS_STATUS
int NXR_RemoveLeadingAndTrailingWhiteSpacesFromString(char* text) try {
  return nxr::RemoveBoth(text);
} NXR_CATCH_AS_STATUS
int NXR_RemoveLeadingAndTrailingWhiteSpacesFromStringW(char16_t* text) try {
  return nxr::RemoveBoth(text);
} NXR_CATCH_AS_STATUS

int NXR_RemoveNonAlphaNumericCharsFromString(char* text) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!text) return NXR_NULL_DATA;
  char* out = text;
  // Compacts in place: out never gets ahead of in, so no character is overwritten before it is
  // read. "a-1 b" becomes "a1b". Bytes outside ASCII match none of the ranges, so accented UTF-8
  // letters are dropped whole.
  for (const char* in = text; *in; ++in) {
    const char c = *in;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) *out++ = c;
  }
  *out = '\0';
  return NXR_OK;
} NXR_CATCH_AS_STATUS
