// The language configuration "qnZozuza.mlc" (the first file of the input)
// and the language file it names (the second, saved as "lang.txt"). Every
// entry of the text table must stay within its limit.
#include "app_support.h"
#include "common/uitext.h"

QN_FUZZ_TARGET(language) {
  const std::vector<std::string_view> files = qnfuzz::SplitFiles(data, size);
  qnfuzz::FreshProgramFolder();
  qnfuzz::WriteScratchFile("program/qnZozuza.mlc", files[0]);
  if (files.size() > 1) qnfuzz::WriteScratchFile("program/lang.txt", files[1]);
  app::UiText_LoadDefaults();
  app::LoadUiLanguage(nullptr);
  for (int k = 0; k < app::kUiTextCount; ++k) QN_FUZZ_CHECK(app::UiText_Get(k).size() <= app::kUiTextLimit);
  return 0;
}
