// "DXFOverlayToolbox.sav" of any version as the reader takes it. Whatever
// it reads, every text stays within its limit, the displayed count is 10,
// 20 or 40, the pinned count 0-40 and the page 0 or 20; what was read writes
// back to 1571 lines that read whole and write the same bytes again.
#include <string>

#include "cad/overlay_toolbox_file.h"
#include "cad/overlay_toolbox_presets.h"
#include "fuzz_target.h"

QN_FUZZ_TARGET(overlay_toolbox_sav) {
  using namespace app;
  const std::string text(reinterpret_cast<const char*>(data), size);
  DXFOverlayToolbox_State() = OverlayToolboxState{};
  const int read = DXFOverlayToolbox_ReadText(text);
  QN_FUZZ_CHECK(read == 0 || read == 1);
  const OverlayToolboxState& s = DXFOverlayToolbox_State();
  QN_FUZZ_CHECK(s.displayed == 10 || s.displayed == 20 || s.displayed == 40);
  QN_FUZZ_CHECK(s.pinned >= 0 && s.pinned <= kToolboxButtonCount);
  QN_FUZZ_CHECK(s.page == 0 || s.page == 20);
  for (const OverlayToolboxButton& b : s.buttons) {
    QN_FUZZ_CHECK(b.name.size() <= kToolboxNameLimit);
    QN_FUZZ_CHECK(b.dxfFile.size() <= kToolboxPathLimit);
    QN_FUZZ_CHECK(b.ancillaryFile.size() <= kToolboxAncillaryLimit);
    QN_FUZZ_CHECK(b.name.find(u'\n') == std::u16string::npos);
  }
  const std::string written = DXFOverlayToolbox_WriteText();
  size_t lines = 0;
  for (char c : written) lines += c == '\n';
  QN_FUZZ_CHECK(lines == 1571);
  DXFOverlayToolbox_State() = OverlayToolboxState{};
  QN_FUZZ_CHECK(DXFOverlayToolbox_ReadText(written) == 1);
  QN_FUZZ_CHECK(DXFOverlayToolbox_WriteText() == written);
  return 0;
}
