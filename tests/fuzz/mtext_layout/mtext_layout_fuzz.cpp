// An MTEXT text broken into lines and pieces with a fixed font, as read and
// mirrored. The first byte chooses the reference width (0: no wrapping);
// every further byte is one UTF-16 unit of the text, at most 4095 of them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "drawing/cad_drawing.h"
#include "cad/cad_layout.h"
#include "fuzz_target.h"
#include "platform/gdi.h"

namespace {

constexpr std::size_t kMaxUnits = 4095;
constexpr double kScale = 2.5;

void CheckPieces(const app::CadMText& m, std::size_t units) {
  QN_FUZZ_CHECK(m.pieceCount >= 1 && m.lineStrings != nullptr && m.pieces != nullptr);
  int lines = 0;
  std::size_t total = 0;
  for (int k = 0; k < m.pieceCount; ++k) {
    QN_FUZZ_CHECK(m.lineStrings[k] != nullptr);
    total += std::char_traits<char16_t>::length(m.lineStrings[k]);
    const app::CadMTextPiece& p = m.pieces[k];
    if (k == 0 || p.newLine) ++lines;
    QN_FUZZ_CHECK(std::isfinite(p.width) && p.width >= 0 && std::isfinite(p.offsetX));
  }
  // Every character of a piece comes from at least one unit of the text.
  QN_FUZZ_CHECK(total <= units);
  QN_FUZZ_CHECK(lines == m.lineCount);
}

}  // namespace

QN_FUZZ_TARGET(mtext_layout) {
  if (size == 0) return 0;
  const std::size_t units = std::min(size - 1, kMaxUnits);
  app::CadDrawing** slot = app::DXFOverlay_GetDrawingSlot(0);
  app::CadDrawing** mirroredSlot = app::DXFOverlay_GetMirroredDrawingSlot(0);
  app::DXFOverlay_FreeDrawingPair(slot, mirroredSlot);
  QN_FUZZ_CHECK(app::DXFOverlay_CreateDrawingPair(slot, mirroredSlot) == 0);
  QN_FUZZ_CHECK(app::DXFOverlay_AllocMTexts(slot, mirroredSlot, 1) == 0);
  for (app::CadDrawing* d : {*slot, *mirroredSlot}) {
    d->mtextCount = 1;
    app::CadMText& m = d->mtexts[0];
    m.text = new char16_t[units + 1];
    for (std::size_t i = 0; i < units; ++i) m.text[i] = data[i + 1];
    m.text[units] = 0;
    m.height = 3;
    m.referenceWidth = data[0] * 0.5f;
  }
  std::size_t length = 0;
  while (length < units && (*slot)->mtexts[0].text[length] != 0) ++length;

  plat::LogFont lf;
  lf.height = -20;
  lf.weight = 400;
  std::strcpy(lf.faceName, "Times New Roman");
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::Font* font = plat::CreateFontIndirect(lf);
  plat::GdiObject* old = plat::SelectObject(dc, font);
  int result = 0;
  app::DXFOverlay_BuildMTextLines(dc, 0, *slot, *mirroredSlot, kScale, &result);
  plat::SelectObject(dc, old);
  plat::DeleteObject(font);
  plat::ReleaseDc(nullptr, dc);

  QN_FUZZ_CHECK(result == 0);
  const app::CadMText& a = (*slot)->mtexts[0];
  const app::CadMText& b = (*mirroredSlot)->mtexts[0];
  CheckPieces(a, length);
  CheckPieces(b, length);
  QN_FUZZ_CHECK(a.pieceCount == b.pieceCount);
  // Mirrored pieces count back from each line's end.
  for (int k = 0; k < b.pieceCount; ++k) {
    const bool lastOfLine = k + 1 == b.pieceCount || b.pieces[k + 1].newLine == 1;
    if (lastOfLine) QN_FUZZ_CHECK(b.pieces[k].offsetX == 0);
    QN_FUZZ_CHECK(b.pieces[k].offsetX <= 0);
    QN_FUZZ_CHECK(std::char_traits<char16_t>::compare(a.lineStrings[k], b.lineStrings[k],
                                                      std::char_traits<char16_t>::length(a.lineStrings[k]) + 1) == 0);
  }
  app::DXFOverlay_FreeDrawingPair(slot, mirroredSlot);
  return 0;
}
