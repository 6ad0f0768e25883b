// The digital I/O file "qnZoZuza.dio": whatever it holds, a file that reads
// names a known device type and a board within its range, and one that does
// not says why.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "io/digital_io.h"
#include "io/settings_file.h"

QN_FUZZ_TARGET(dio_file) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  std::string error;
  if (!app::IoSettings_Split(text, 1, 2, &values, nullptr, &error)) {
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  QN_FUZZ_CHECK(values.size() <= 2);
  app::DigitalIOConfig config;
  if (app::DigitalIO_ParseConfig(values, &config, &error)) {
    QN_FUZZ_CHECK(config.type >= app::kDioNone && config.type <= app::kDioUsbErb08);
    QN_FUZZ_CHECK(config.board >= 0 && config.board <= 14);
  } else {
    QN_FUZZ_CHECK(!error.empty());
  }
  return 0;
}
