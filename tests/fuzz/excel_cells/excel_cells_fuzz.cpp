// A workbook peer's companion ".cells" file as it is read back when the
// workbook is first touched: every cell read must be one a sheet can hold,
// and writing the cells out again and reading them gives the same cells.
#include <string>

#include "fuzz_target.h"
#include "sim/excelpeer/workbooks.h"

QN_FUZZ_TARGET(excel_cells) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const excelpeer::Companion read = excelpeer::ReadCompanion(content);
  std::string again;
  for (const auto& [sheet, cells] : read.sheets) {
    for (const auto& [at, text] : cells) {
      QN_FUZZ_CHECK(at.first >= 1 && at.first <= excelpeer::kMaxRow);
      QN_FUZZ_CHECK(at.second >= 1 && at.second <= excelpeer::kMaxColumn);
      again += excelpeer::CompanionCellLine(sheet, at.first, at.second, text);
    }
  }
  if (read.written.known) again += excelpeer::CompanionStampLine(read.written);
  const excelpeer::Companion reread = excelpeer::ReadCompanion(again);
  QN_FUZZ_CHECK(reread.badLines == 0);
  QN_FUZZ_CHECK(reread.sheets == read.sheets);
  QN_FUZZ_CHECK(reread.written.known == read.written.known && reread.written.size == read.written.size &&
                reread.written.mtimeNs == read.written.mtimeNs);
  // The items the program sends, from the same bytes.
  uint32_t row = 0, column = 0;
  if (excelpeer::ParseItem(content, &row, &column))
    QN_FUZZ_CHECK(row >= 1 && row <= excelpeer::kMaxRow && column >= 1 && column <= excelpeer::kMaxColumn);
  return 0;
}
