#include "motion/correction_lines.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "platform/numbers.h"

namespace app {

bool CorrectionLines::Next(std::string* line) {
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
  if (rest != nullptr) *rest = text.substr(end);
  return true;
}

}  // namespace app
