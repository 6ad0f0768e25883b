/*
 * Splits a correction file's text into lines and reads numbers out of them. CorrectionLines only
 * views the text, which must outlive it; the two number readers keep no state. Bad input shows
 * differently: the real reader returns false, the integer reader gives 0 or an end of int.
 */
#include "motion/correction_lines.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "platform/numbers.h"

namespace app {

bool CorrectionLines::Next(std::string* line) {
  // A final LF adds no empty line, but blank lines in between count: "a\n" gives one line,
  // "a\n\nb" three.
  if (at_ >= text_.size()) return false;
  const size_t end = text_.find('\n', at_);
  std::string_view whole = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
  at_ = end == std::string_view::npos ? text_.size() : end + 1;
  if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
  line->assign(whole.substr(0, limit_));
  ++read_;
  return true;
}

bool CorrectionLines_FirstReal(std::string_view text, double* value, std::string_view* rest) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return false;
  size_t end = text.find_first_of(" \t", begin);
  if (end == std::string_view::npos) end = text.size();
  const std::string token(text.substr(begin, end - begin));
  double read = 0.0;
  // A number prefix, as atof takes it. The files keep float32 values:
  // infinities, NaNs and numbers beyond a float's range are no numbers here.
  if (plat::ScanC(token.c_str(), "%lf", &read) != 1 || !(std::fabs(read) <= FLT_MAX)) return false;
  *value = read;
  // What follows the token, so a caller can pass it back in for the next number: "1.5 2" leaves "
  // 2".
  if (rest != nullptr) *rest = text.substr(end);
  return true;
}

int CorrectionLines_Integer(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return 0;
  text.remove_prefix(begin);
  // from_chars accepts a minus sign but no plus; "+5" would otherwise read as 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On overflow from_chars leaves value untouched, so the sign has to come from the text.
  if (error == std::errc::result_out_of_range) return !text.empty() && text.front() == '-' ? INT_MIN : INT_MAX;
  if (error != std::errc()) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace app
