// The ".EBA" file as a drawing load reads it, for a drawing of two LINEs
// (a text file goes on to the text reader): the drawing always keeps data
// of its own shape, no count of the file takes memory the file cannot
// back (60 bytes a cross section), and a file that reads writes back to
// one that reads to the same bytes.
#include "eba_shared.h"

QN_FUZZ_TARGET(eba_file) {
  qnfuzz::FreshProgramFolder();
  qnfuzz::EbaFreshState();
  const std::string path =
      qnfuzz::WriteScratchFile("input.EBA", std::string_view(reinterpret_cast<const char*>(data), size));
  const int result = app::APF_ReadEbaFile(nullptr, app::Utf8ToUtf16(path).c_str(), qnfuzz::EbaDrawing());
  // A text file's cross sections take 15 lines of at least one byte each.
  const bool binary = std::string_view(reinterpret_cast<const char*>(data), size).starts_with("Binary File Type");
  qnfuzz::EbaCheckState(result, size, binary ? 60 : 15);
  if (result == 1) qnfuzz::EbaRoundTrip();
  return 0;
}
