// A drawing's ".APF" control-section file of any version: a read never holds
// more sections than the file has lines, a refused one holds none, and a file
// that reads writes back to a text that reads whole and writes the same
// bytes again.
#include <cstdint>
#include <string>
#include <string_view>

#include "apf/apf_file.h"
#include "common/msgbox.h"
#include "fuzz_target.h"

namespace {

std::int64_t LineCount(std::string_view text) {
  std::int64_t n = 0;
  for (char c : text) n += c == '\n' || c == '\r';
  return n + 1;
}

}  // namespace

QN_FUZZ_TARGET(apf_file) {
  app::App_SetSilentMode(1);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::ApfParse read = app::APF_ParseApfText(text);
  if (read.set == nullptr) {
    QN_FUZZ_CHECK(read.outcome != app::kApfParseOk);
    return 0;
  }
  QN_FUZZ_CHECK(read.set->count == read.count && read.count >= 0 && read.count < LineCount(text));
  QN_FUZZ_CHECK(read.outcome == app::kApfParseOk || read.outcome == app::kApfParseMissing);
  if (read.outcome != app::kApfParseOk) return 0;
  const std::string written =
      app::APF_ComposeApfText(*read.set, read.autoAlignMode.value_or(0), read.hideAllSections.value_or(0));
  const app::ApfParse back = app::APF_ParseApfText(written);
  QN_FUZZ_CHECK(back.outcome == app::kApfParseOk && back.set != nullptr && back.count == read.count);
  QN_FUZZ_CHECK(back.autoAlignMode.value_or(-1) == read.autoAlignMode.value_or(0));
  QN_FUZZ_CHECK(back.hideAllSections.value_or(-1) == read.hideAllSections.value_or(0));
  QN_FUZZ_CHECK(app::APF_ComposeApfText(*back.set, *back.autoAlignMode, *back.hideAllSections) == written);
  return 0;
}
