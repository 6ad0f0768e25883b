// The older text layout of the ".EBA" file, for a drawing of two LINEs:
// every version gate and the text cross-section block. The drawing always
// keeps data of its own shape, no count takes memory the lines cannot back
// (15 lines a cross section), and a file that reads is written in the
// binary layout, which reads back to the same bytes.
#include "eba_file/eba_shared.h"

QN_FUZZ_TARGET(eba_text_file) {
  qnfuzz::FreshProgramFolder();
  qnfuzz::EbaFreshState();
  const std::string path =
      qnfuzz::WriteScratchFile("input.EBA", std::string_view(reinterpret_cast<const char*>(data), size));
  const int result = app::APF_ReadEbaTextFile(nullptr, app::Utf8ToUtf16(path).c_str(), qnfuzz::EbaDrawing());
  qnfuzz::EbaCheckState(result, size, 15);
  if (result == 1) qnfuzz::EbaRoundTrip();
  return 0;
}
