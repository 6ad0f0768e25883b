// A numerical variables file as the reader takes its text. Whatever it
// reads, every kind is 0 or 1, an integer has 0 digits and a real 0-13;
// what it then writes reads back whole with the same kinds and digits.
#include <array>
#include <string>

#include "app_support.h"
#include "variables/variables.h"

namespace {

struct Kinds {
  std::array<int, app::kVariableCount> real{}, digits{};
};

Kinds Current() {
  Kinds k;
  for (int n = 1; n <= app::kVariableCount; ++n) {
    float value = 0;
    app::NumericalVariables_Get(n, &value, &k.real[static_cast<size_t>(n - 1)], &k.digits[static_cast<size_t>(n - 1)]);
  }
  return k;
}

}  // namespace

QN_FUZZ_TARGET(numerical_variables_file) {
  qnfuzz::FreshProgramFolder();
  for (int n = 1; n <= app::kVariableCount; ++n) {
    app::Variables_SetNumericalKind(n, 0, 0);
    app::Variables_SetNumericalVariable(n, 0.0f);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::Variables_ReadNumericalText(text);
  const Kinds read = Current();
  for (int i = 0; i < app::kVariableCount; ++i) {
    QN_FUZZ_CHECK(read.real[static_cast<size_t>(i)] == 0 || read.real[static_cast<size_t>(i)] == 1);
    QN_FUZZ_CHECK(read.digits[static_cast<size_t>(i)] >= 0 && read.digits[static_cast<size_t>(i)] <= 13);
    if (read.real[static_cast<size_t>(i)] == 0) QN_FUZZ_CHECK(read.digits[static_cast<size_t>(i)] == 0);
    (void)app::NumericalVariables_Text(i + 1);
  }
  (void)app::Variables_PrintedPage(0);
  const std::string written = app::Variables_NumericalFileText();
  QN_FUZZ_CHECK(app::Variables_ReadNumericalText(written) == app::VariablesFileRead::kRead);
  const Kinds again = Current();
  QN_FUZZ_CHECK(again.real == read.real && again.digits == read.digits);
  return 0;
}
