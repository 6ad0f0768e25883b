// A datums file: its count line, then the datum lines it announces. Whatever
// it holds, a read that succeeds has exactly the announced datums, each from
// a line of its own, and writing them gives a file that reads back to the
// same values as ten decimals keep them (the largest floats included); a
// read that fails never holds more than there were lines.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "generalsteps/datums_file.h"

namespace {

std::int64_t LineCount(std::string_view text) {
  std::int64_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++n;
  }
  return n + 1;
}

// Ten decimals keep every value to within 5e-11, plus the float's own
// rounding on either side; infinities and NaN come back as they were.
bool AsWritten(const app::DatumRecord& read, const app::DatumRecord& back) {
  const float* x = &read.referenceX;
  const float* y = &back.referenceX;
  for (int i = 0; i < 46; ++i) {
    if (std::isnan(x[i]) || std::isinf(x[i])) {
      if (std::isnan(x[i]) ? !std::isnan(y[i]) : x[i] != y[i]) return false;
      continue;
    }
    const double tolerance = 1e-10 + std::fabs(static_cast<double>(x[i])) * std::ldexp(1.0, -22);
    if (!std::isfinite(y[i]) || std::fabs(static_cast<double>(y[i]) - x[i]) > tolerance) return false;
  }
  return true;
}

}  // namespace

QN_FUZZ_TARGET(datums_file) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int64_t count = -1;
  const bool counted = app::DatumsFile_ParseCount(text, &count);
  if (!counted) QN_FUZZ_CHECK(count == 0);
  if (count < 1) return 0;
  const app::DatumsFileRead read = app::DatumsFile_ParseDatums(text, count);
  QN_FUZZ_CHECK(static_cast<std::int64_t>(read.datums.size()) < LineCount(text));
  if (!read.ok) {
    QN_FUZZ_CHECK(static_cast<std::int64_t>(read.datums.size()) < count);
    return 0;
  }
  QN_FUZZ_CHECK(static_cast<std::int64_t>(read.datums.size()) == count);
  const std::string written = app::DatumsFile_Compose(read.datums);
  std::int64_t again = 0;
  QN_FUZZ_CHECK(app::DatumsFile_ParseCount(written, &again) && again == count);
  const app::DatumsFileRead back = app::DatumsFile_ParseDatums(written, again);
  QN_FUZZ_CHECK(back.ok && back.datums.size() == read.datums.size());
  for (size_t i = 0; i < back.datums.size(); ++i) QN_FUZZ_CHECK(AsWritten(read.datums[i], back.datums[i]));
  return 0;
}
