// The multi-function board file "qnZoZuza.mfb": whatever it holds, a file
// that reads says present or not and a board within its range.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "io/multi_function_board.h"
#include "io/settings_file.h"

QN_FUZZ_TARGET(mfb_file) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  std::string error;
  if (!app::IoSettings_Split(text, 1, 2, &values, nullptr, &error)) {
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  app::MultiFunctionBoardConfig config;
  if (app::MultiFunctionBoard_ParseConfig(values, &config, &error)) {
    QN_FUZZ_CHECK(config.present == 0 || config.present == 1);
    QN_FUZZ_CHECK(config.board >= 0 && config.board <= 15);
  } else {
    QN_FUZZ_CHECK(!error.empty());
  }
  return 0;
}
