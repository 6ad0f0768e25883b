// The motorized optics' file "qnZoZuza.mo": a file that does not read leaves
// the configuration as it was and says why; one that reads gives a port,
// limit switches and polarity the lens can use, and writes back to a file
// that reads to the same configuration.
#include <string>

#include "fuzz_target.h"
#include "motion/optics_config.h"

namespace {

bool Same(const app::MotorizedOpticsConfig& a, const app::MotorizedOpticsConfig& b) {
  return a.present == b.present && a.comPort == b.comPort && a.controllerKind == b.controllerKind &&
         a.limitSwitches == b.limitSwitches && a.zoomPolarity == b.zoomPolarity;
}

}  // namespace

QN_FUZZ_TARGET(optics_config) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A start the file cannot give, so that a refusal that changed anything shows.
  app::MotorizedOpticsConfig start;
  start.present = 7;
  start.comPort = 99;
  start.controllerKind = -3;
  start.limitSwitches = 5;
  start.zoomPolarity = 4;
  app::MotorizedOpticsConfig read = start;
  std::string error;
  const int result = app::MotorizedOptics_ParseConfig(text, &read, &error);
  QN_FUZZ_CHECK(result == 0 || result == 1);
  if (result == 0) {
    QN_FUZZ_CHECK(Same(read, start));
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  QN_FUZZ_CHECK(read.present == 0 || read.present == 1);
  if (read.present == 1) {
    QN_FUZZ_CHECK(read.comPort >= 1 && read.comPort <= 8);
    QN_FUZZ_CHECK(read.limitSwitches == 1 || read.limitSwitches == 2);
    QN_FUZZ_CHECK(read.zoomPolarity == 0 || read.zoomPolarity == 1);
  }
  app::MotorizedOpticsConfig back = start;
  QN_FUZZ_CHECK(app::MotorizedOptics_ParseConfig(app::MotorizedOptics_ConfigText(read), &back) == 1);
  QN_FUZZ_CHECK(back.present == read.present);
  if (read.present == 1) QN_FUZZ_CHECK(Same(back, read));
  return 0;
}
