// The presetter's machine file "qnZoZuza.qnpmmi" as its reader takes the
// text. Whatever it reads, the count is 0 to 50 and every text holds at
// most 79 bytes; a newer file changes nothing; what the writer then makes
// of the list reads back whole, and once read writes the same bytes again.
#include <string>

#include "app_support.h"
#include "presetter/settings_files.h"

QN_FUZZ_TARGET(presetter_machines) {
  qnfuzz::FreshProgramFolder();
  app::QNPS_SetDefaultMachines();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int status = app::QNPS_ParseMachineInfoText(text);
  QN_FUZZ_CHECK(status == app::kPresetterFileRead || status == app::kPresetterLineMissing ||
                status == app::kPresetterNewerVersion);
  const app::PresetterMachineInfo& info = app::QNPS_MachineInfo();
  QN_FUZZ_CHECK(info.machineCount >= 0 && info.machineCount <= app::kMaxMachines);
  if (status == app::kPresetterNewerVersion) QN_FUZZ_CHECK(info.machineCount == 1);
  for (const app::MachineRecord& m : info.machines)
    QN_FUZZ_CHECK(m.name.size() <= app::kPresetterTextLimit && m.manufacturer.size() <= app::kPresetterTextLimit &&
                  m.controller.size() <= app::kPresetterTextLimit &&
                  m.additionalInfo.size() <= app::kPresetterTextLimit);
  const std::string written = app::QNPS_MachineInfoFileText();
  QN_FUZZ_CHECK(app::QNPS_ParseMachineInfoText(written) == app::kPresetterFileRead);
  const std::string again = app::QNPS_MachineInfoFileText();
  QN_FUZZ_CHECK(app::QNPS_ParseMachineInfoText(again) == app::kPresetterFileRead);
  QN_FUZZ_CHECK(app::QNPS_MachineInfoFileText() == again);
  return 0;
}
