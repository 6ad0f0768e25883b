// What the two ".EBA" targets share: the drawing every input is read for
// (two LINEs), a clean state before each input, the checks on what a read
// leaves, and the round trip of a file that read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "apf/eba_file.h"
#include "apf/entity_data.h"
#include "app_support.h"
#include "drawing/cad_drawing.h"
#include "common/textconv.h"
#include "platform/files.h"

namespace qnfuzz {

inline const app::CadDrawing* EbaDrawing() {
  static const app::CadDrawing drawing = [] {
    app::CadDrawing d;
    d.lineCount = 2;
    return d;
  }();
  return &drawing;
}

inline void EbaFreshState() {
  app::APF_ShutdownEntityData();
  app::APF_ClearTolerancesReadIn();
  app::APF_SetEntityDataReadFromFile(0);
  app::APF_SetCrossSectionsReadFromFile(0);
  app::APF_ToothCheckerSettings() = app::ToothCheckerSettings{};
  app::APF_ResetToothCheckerLabelSettings();
}

// Whatever the input, the drawing has data of its own shape, texts within
// their rooms and no more cross sections than `perSection` bytes of input
// each could hold.
inline void EbaCheckState(int result, std::size_t inputSize, std::size_t perSection) {
  QN_FUZZ_CHECK(result == 0 || result == 1);
  const app::EntityPassFailData* d = app::APF_GetEntityData();
  QN_FUZZ_CHECK(d != nullptr && app::APF_HasEntityData() == 1);
  QN_FUZZ_CHECK(d->lineCount == 2 && d->lineRecords.size() == 2 && app::APF_CountRecords(*d) == 2);
  QN_FUZZ_CHECK(d->edgePointFileName.size() <= app::kEdgePointNameRoom);
  QN_FUZZ_CHECK(app::APF_ToothCheckerLabelSettings().labelText.size() <= app::kToothLabelRoom);
  std::uint64_t sections = 0;
  app::APF_ForEachRecord(d, [&](const app::EntityPassFailRecord& r) {
    QN_FUZZ_CHECK(r.crossSections.size() == static_cast<std::size_t>(r.crossSectionCount) ||
                  r.crossSectionsValid == 0);
    sections += r.crossSections.size();
    if (result == 1) QN_FUZZ_CHECK(r.decimation >= 1.0f);
  });
  QN_FUZZ_CHECK(sections * perSection <= inputSize);
}

// A file that read writes back to one that reads again, and writing that
// gives the same bytes.
inline void EbaRoundTrip() {
  const std::string first = ScratchFolder() + "/first.EBA", second = ScratchFolder() + "/second.EBA";
  QN_FUZZ_CHECK(app::APF_WriteEbaFile(nullptr, app::Utf8ToUtf16(first).c_str()) == 1);
  QN_FUZZ_CHECK(app::APF_ReadEbaFile(nullptr, app::Utf8ToUtf16(first).c_str(), EbaDrawing()) == 1);
  QN_FUZZ_CHECK(app::APF_WriteEbaFile(nullptr, app::Utf8ToUtf16(second).c_str()) == 1);
  QN_FUZZ_CHECK(*plat::ReadFile(first) == *plat::ReadFile(second));
}

}  // namespace qnfuzz
