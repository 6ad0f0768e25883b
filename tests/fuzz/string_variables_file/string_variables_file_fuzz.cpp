// A string variables file as the reader takes its text. Whatever it reads,
// every text keeps at most 255 units; what it then writes reads back to the
// same texts and writes the same file again.
#include <array>
#include <string>

#include "app_support.h"
#include "variables/variables.h"

QN_FUZZ_TARGET(string_variables_file) {
  qnfuzz::FreshProgramFolder();
  for (int n = 1; n <= app::kVariableCount; ++n) app::Variables_SetStringVariableW(n, u"");
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::Variables_ReadStringText(text);
  std::array<std::u16string, app::kVariableCount> read;
  for (int n = 1; n <= app::kVariableCount; ++n) {
    read[static_cast<size_t>(n - 1)] = app::StringVariables_Get(n);
    QN_FUZZ_CHECK(read[static_cast<size_t>(n - 1)].size() <= app::kStringVariableUnits);
  }
  const std::string written = app::Variables_StringFileText();
  QN_FUZZ_CHECK(app::Variables_ReadStringText(written) == app::VariablesFileRead::kRead);
  // A text that held a line end is written with a blank there; the rest
  // come back as they were.
  for (int n = 1; n <= app::kVariableCount; ++n) {
    const std::u16string& before = read[static_cast<size_t>(n - 1)];
    const std::u16string after = app::StringVariables_Get(n);
    if (before.find_first_of(u"\r\n") == std::u16string::npos) QN_FUZZ_CHECK(after == before);
  }
  QN_FUZZ_CHECK(app::Variables_StringFileText() == written);
  return 0;
}
