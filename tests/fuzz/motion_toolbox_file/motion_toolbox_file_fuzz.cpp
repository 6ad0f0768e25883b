// A Motion Toolbox file (".ntb", "MotionToolbox.sav") as the reader takes
// its text. Whatever it reads, a label holds at most 79 characters and no
// line end, the count stays 10 or 20 and is the file's only when the whole
// file was read, and what is read writes back as 423 lines that read again
// to the same entries.
#include <string>

#include "fuzz_target.h"
#include "motion/motion_toolbox.h"

QN_FUZZ_TARGET(motion_toolbox_file) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::MotionToolbox_ClearEntries();
  app::MotionToolbox_SetButtonCount(10);
  const int read = app::MotionToolbox_ReadText(text);
  QN_FUZZ_CHECK(read == 0 || read == 1);
  const int count = app::MotionToolbox_ButtonCount();
  QN_FUZZ_CHECK(count == 10 || count == 20);
  if (read == 0) QN_FUZZ_CHECK(count == 10);
  for (int k = 0; k < app::kToolboxEntryCount; ++k) {
    const std::string& label = app::MotionToolbox_Entry(k).label;
    QN_FUZZ_CHECK(label.size() <= static_cast<size_t>(app::kToolboxLabelLimit));
    QN_FUZZ_CHECK(label.find('\n') == std::string::npos);
  }
  const std::string written = app::MotionToolbox_WriteText();
  size_t lines = 0;
  for (char c : written) lines += c == '\n';
  // A CR inside a label ends no line of this reader.
  QN_FUZZ_CHECK(lines == 423);
  app::MotionToolbox_ClearEntries();
  QN_FUZZ_CHECK(app::MotionToolbox_ReadText(written) == 1);
  QN_FUZZ_CHECK(app::MotionToolbox_WriteText() == written);
  return 0;
}
