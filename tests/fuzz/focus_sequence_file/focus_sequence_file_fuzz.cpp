// A ".SEQ" image sequence file as the blending window reads it. A file that
// reads has at most 1000 images, each with a one-line path and a finite
// position, an axis of the stage and a known algorithm; what is written
// from it reads back to the same.
#include <cmath>
#include <string>

#include "app_support.h"
#include "toolwindows/focus_sequence_file.h"

QN_FUZZ_TARGET(focus_sequence_file) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const plat::Result<app::SequenceFile> read = app::FocusSequence_Parse(text);
  if (!read) {
    QN_FUZZ_CHECK(read.error().rfind("Error reading file", 0) == 0);
    return 0;
  }
  const app::SequenceFile& file = read.value();
  QN_FUZZ_CHECK(file.images.size() <= static_cast<size_t>(app::kSequenceImageLimit));
  QN_FUZZ_CHECK(file.settings.axis >= 0 && file.settings.axis <= 19);
  QN_FUZZ_CHECK(file.settings.algorithm >= 1 && file.settings.algorithm <= 4);
  for (const app::SequenceEntry& e : file.images) {
    QN_FUZZ_CHECK(!e.path.empty() && e.path.size() <= app::kSequenceLineLimit);
    QN_FUZZ_CHECK(e.path.find_first_of("\r\n") == std::string::npos);
    QN_FUZZ_CHECK(std::isfinite(e.position));
  }
  plat::Result<app::SequenceFile> again = app::FocusSequence_Parse(app::FocusSequence_Text(file));
  QN_FUZZ_CHECK(again.ok());
  QN_FUZZ_CHECK(again->images.size() == file.images.size());
  QN_FUZZ_CHECK(again->settings.axis == file.settings.axis && again->settings.algorithm == file.settings.algorithm);
  for (size_t k = 0; k < file.images.size(); ++k) QN_FUZZ_CHECK(again->images[k].path == file.images[k].path);
  return 0;
}
