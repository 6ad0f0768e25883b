// C-locale number formatting and parsing.
#include "platform/numbers.h"

#include <locale.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plat {
namespace {

// Turns numbers into text and back the same way whatever locale the program has set. The printf
// and scanf style calls run under a ScopedCLocale, which puts one shared C locale on the calling
// thread; AtofC hands that locale to strtod_l, while FormatDouble and ParseDouble use to_chars and
// from_chars, which ignore locales.
locale_t CLocale() {
  static locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Switches the calling thread to the C locale for its lifetime.
class ScopedCLocale {
 public:
  ScopedCLocale() : previous_(::uselocale(CLocale())) {}
  ~ScopedCLocale() { ::uselocale(previous_); }
  // A copy would restore the previous locale twice, so copying is ruled out.
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_;
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string FormatCV(const char* format, va_list arguments) {
  ScopedCLocale c;
  // The first vsnprintf uses up the list it is given; the copy keeps `arguments` fresh for a
  // second pass.
  va_list copy;
  va_copy(copy, arguments);
  char small[256];
  int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return {};
  // A length of 255 still fits beside the terminator; 256 takes the second pass with 257 bytes.
  if (static_cast<size_t>(length) < sizeof small) return std::string(small, static_cast<size_t>(length));
  std::vector<char> large(static_cast<size_t>(length) + 1);
  std::vsnprintf(large.data(), large.size(), format, arguments);
  return std::string(large.data(), static_cast<size_t>(length));
}

std::string FormatC(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatCV(format, arguments);
  va_end(arguments);
  return text;
}

int ScanC(const char* text, const char* format, ...) {
  ScopedCLocale c;
  va_list arguments;
  va_start(arguments, format);
  int count = std::vsscanf(text, format, arguments);
  va_end(arguments);
  return count;
}

// Gives the shortest text that reads back as the same double, so 0.1 becomes "0.1".
std::string FormatDouble(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

std::optional<double> ParseDouble(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {  // from_chars takes no '+'
    text.remove_prefix(1);
    // Without this, "+-5" would pass as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters ("1.5x") and out-of-range values are refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

double AtofC(const char* text) {
  if (!text) return 0;
  return ::strtod_l(text, nullptr, CLocale());
}

}  // namespace plat
