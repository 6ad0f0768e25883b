// The COM-port output settings file "qnZoZuza.cpo": whatever it holds, the
// ports read keep their limits and write back as they were read.
#include <string>

#include "fuzz_target.h"
#include "io/com_port_output.h"
#include "platform/serial.h"

QN_FUZZ_TARGET(com_output) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::ComOutputFile file;
  std::string error;
  if (!app::COMPortOutput_ParseFile(text, &file, &error)) {
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const app::ComOutputPortSettings& port : file.ports) {
    QN_FUZZ_CHECK(port.enabled == 0 || port.enabled == 1);
    QN_FUZZ_CHECK(port.delayMs >= 0 && port.delayMs <= 60000);
    QN_FUZZ_CHECK(plat::ParseSerialSettings(port.lineSettings).ok());
  }
  app::ComOutputFile again;
  const std::string header = "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\n\n\n";
  QN_FUZZ_CHECK(app::COMPortOutput_ParseFile(header + app::COMPortOutput_EncodeFile(file), &again, &error));
  for (size_t p = 0; p < file.ports.size(); ++p) {
    QN_FUZZ_CHECK(again.ports[p].enabled == file.ports[p].enabled);
    QN_FUZZ_CHECK(again.ports[p].delayMs == file.ports[p].delayMs);
  }
  return 0;
}
