// A Measurement Toolbox file (".mtb", "MeasurementToolbox.sav") as the reader
// takes its text. Whatever it reads, a caption and the texts hold at most 79
// characters and no line end, every list count stays within its list, the
// number of tools stays 10 or 20 and changes only when every button was
// read, and what is read writes back as the file's 3065 lines, which read
// again to the same file.
#include <string>

#include "fuzz_target.h"
#include "toolwindows/measurement_toolbox.h"

namespace {

void CheckButtons() {
  for (int k = 0; k < app::kMeasurementToolboxButtons; ++k) {
    const app::MeasurementToolboxButton b = app::MeasurementToolbox_GetButton(k);
    QN_FUZZ_CHECK(b.caption.size() <= app::kMeasurementToolCaptionLimit);
    QN_FUZZ_CHECK(b.caption.find(u'\n') == std::u16string::npos);
    QN_FUZZ_CHECK(b.labelParts.userLabel.size() <= 79);
    const app::MeasurementSettings& s = b.settings;
    QN_FUZZ_CHECK(s.m2mUserCoordinateX[79] == 0 && s.m2mUserCoordinateY[79] == 0);
    for (int count : {s.marker1NumberOfDatums, s.marker2NumberOfDatums, s.miscNumberOfDatums, s.generalNumberOfDatums})
      QN_FUZZ_CHECK(count >= 0 && count <= app::kSettingsDatumListSize);
    for (int count : {s.marker1NumberOfLines, s.marker2NumberOfLines, s.generalNumberOfLines})
      QN_FUZZ_CHECK(count >= 0 && count <= 2);
    QN_FUZZ_CHECK(s.miscNumberOfLines >= 0 && s.miscNumberOfLines <= 4);
  }
}

size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

QN_FUZZ_TARGET(measurement_toolbox_file) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::MeasurementToolbox_ClearAllButtons();
  app::MeasurementToolbox_SetToolCount(10);
  const int read = app::MeasurementToolbox_ReadText(text);
  QN_FUZZ_CHECK(read == 0 || read == 1);
  const int count = app::MeasurementToolbox_GetToolCount();
  QN_FUZZ_CHECK(count == 10 || count == 20);
  if (read == 0) QN_FUZZ_CHECK(count == 10);
  CheckButtons();
  // A number is written as the reader took it; one more pass settles the
  // decimals a float cannot hold, and from then on the file stays the same.
  const std::string first = app::MeasurementToolbox_WriteText();
  QN_FUZZ_CHECK(LineCount(first) == 2 + 20 * 153 + 3);
  QN_FUZZ_CHECK(app::MeasurementToolbox_ReadText(first) == 1);
  const std::string second = app::MeasurementToolbox_WriteText();
  app::MeasurementToolbox_ClearAllButtons();
  QN_FUZZ_CHECK(app::MeasurementToolbox_ReadText(second) == 1);
  QN_FUZZ_CHECK(app::MeasurementToolbox_WriteText() == second);
  return 0;
}
