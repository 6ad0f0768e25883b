// A correspondence file and a key (the input's first line) as the Quick
// Load field looks it up. A match holds only texts within their limits and
// action codes 0-3 with numbers 0-20; without one the preset results stay.
#include <string>

#include "cad/overlay_toolbox_file.h"
#include "fuzz_target.h"

QN_FUZZ_TARGET(correspondence_file) {
  using namespace app;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  const std::string key = input.substr(0, end);
  const std::string text = end == std::string::npos ? std::string() : input.substr(end + 1);
  CorrespondenceMatch m;
  const int found = DXFOverlayToolbox_LookUpCorrespondenceText(text, key, 1920, 1080, &m);
  QN_FUZZ_CHECK(found == 0 || found == 1);
  if (found == 1) {
    QN_FUZZ_CHECK(!m.dxfFile.empty());
    QN_FUZZ_CHECK(m.dxfFile.size() <= 2047 && m.ancillaryFile.size() <= 2047);
    QN_FUZZ_CHECK(m.measurementToolboxFile.size() <= 2047);
    for (const CorrespondenceAction& a : m.actions) {
      QN_FUZZ_CHECK(a.action >= 0 && a.action <= 3);
      QN_FUZZ_CHECK(a.number >= 0 && a.number <= 20);
      if (a.action == kActionNothing) QN_FUZZ_CHECK(a.text.empty() && a.number == 0);
    }
  } else {
    QN_FUZZ_CHECK(m.width == 1919 && m.height == 1079 && m.hasAncillary == 0);
  }
  return 0;
}
