/*
 * Gives the stage plug-ins number parsing and rounding, a message box, a wait limit and a settings
 * file search. Both rounding functions end in Saturate, so a value out of range never reaches a
 * plain cast. LeadingWholeNumber chains LeadingNumber and TruncateToInt32 and gives 0 for text
 * without a number, where FiniteNumberPrefix gives no value.
 */
#include "plugin_support.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/files.h"
#include "platform/library.h"
#include "platform/msgbox.h"

namespace qnstage {

void ShowBox(plat::Window* owner, const std::string& text, const std::string& caption, unsigned iconFlags) {
  plat::MessageBox(owner, text, caption, plat::kMbOk | iconFlags);
}

uint64_t WaitLimitMs() {
  if (const char* text = std::getenv("QN_STAGE_WAIT_LIMIT_MS")) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Text without digits leaves end at text and, like 0, falls through to the default; "500ms"
    // gives 500.
    if (end != text && value > 0) return value;
  }
  return 120000;
}

std::string FindSettingsFile(const std::string& name) {
  const std::string here = plat::JoinPath(plat::CurrentDirectory(), name);
  if (plat::FileExists(here)) return here;
  const std::string beside = plat::JoinPath(plat::ProgramFolder(), name);
  if (plat::FileExists(beside)) return beside;
  return {};
}

namespace {
int32_t Saturate(double value) {
  if (std::isnan(value)) return 0;
  // Casting a double outside the int32_t range is undefined, so both ends are caught first: 3e9
  // gives 2147483647.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
}  // namespace

double LeadingNumber(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  // from_chars takes a minus sign but rejects a leading plus.
  if (start < text.size() && text[start] == '+') ++start;
  double value = 0;
  auto r = std::from_chars(text.data() + start, text.data() + text.size(), value);
  return r.ec == std::errc() ? value : 0.0;
}

int32_t LeadingWholeNumber(std::string_view text) {
  // Cuts off fractions, exponents and the words for infinity and NaN, so "12.7" and "12e3" both
  // give 12.
  const size_t cut = text.find_first_of(".eEnNiIxX");
  return TruncateToInt32(LeadingNumber(text.substr(0, cut)));
}

std::optional<double> FiniteNumberPrefix(const std::string& text) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0)) return std::nullopt;
  char* stop = nullptr;
  const double value = ::strtod_l(text.c_str(), &stop, c);
  if (stop == text.c_str() || !std::isfinite(value)) return std::nullopt;
  return value;
}

int32_t RoundToInt32(double value) { return Saturate(std::round(value)); }
int32_t TruncateToInt32(double value) { return Saturate(std::trunc(value)); }

}  // namespace qnstage
