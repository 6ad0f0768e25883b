// The RS-232 instrument file "qnZoZuza.rs232" and an instrument's reply:
// whatever they hold, the records read keep their limits and a reply reads
// as a number or 0.
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "io/com_port_measurement.h"
#include "measure/roll_pin.h"

QN_FUZZ_TARGET(rs232_devices) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::ComPortDeviceFile file;
  std::string error;
  if (app::COMPortMeasurement_ParseFile(text, &file, &error)) {
    QN_FUZZ_CHECK(file.count >= 0 && file.count <= app::kComPortDeviceCount);
    for (int d = 0; d < file.count; ++d) {
      const app::ComPortDeviceRecord& r = file.records[d];
      QN_FUZZ_CHECK(r.description.size() <= app::kComPortTextLimit);
      QN_FUZZ_CHECK(r.requestCommand.size() <= app::kComPortTextLimit);
      QN_FUZZ_CHECK(r.appendCR == 0 || r.appendCR == 1);
      QN_FUZZ_CHECK(r.comPort >= 1 && r.comPort <= 8);
      QN_FUZZ_CHECK(r.replyDelayMs >= 0 && r.replyDelayMs <= 60000);
      const std::string request = app::Measure_Rs232Request(r.requestCommand, r.appendCR, 79);
      QN_FUZZ_CHECK(request.size() <= 79);
    }
  } else {
    QN_FUZZ_CHECK(!error.empty());
  }
  // The same bytes as a reply, as the exchange keeps it: 79 characters and
  // a terminator.
  char reply[80] = {};
  std::memcpy(reply, data, size < 79 ? size : 79);
  (void)app::Measure_ParseRs232Reply(reply);
  return 0;
}
