/*
 * Holds the two program-wide tables and turns a one-based number into a record, answering null
 * unless the number is in range and its flag is exactly 1.
 */
#include "datums/datum_table.h"

namespace app {
namespace {
DatumTable gDatums;
LineTable gLines;
}  // namespace

DatumTable& ProgTbx_Datums() { return gDatums; }
LineTable& Measure_Lines() { return gLines; }

const DatumRecord* ProgTbx_DefinedDatum(int number) {
  if (number < 1 || number > kDatumCount || gDatums.defined[number - 1] != 1) return nullptr;
  return &gDatums.records[number - 1];
}

const LineRecord* Measure_DefinedLine(int number) {
  if (number < 1 || number > kLineCount || gLines.defined[number - 1] != 1) return nullptr;
  return &gLines.records[number - 1];
}

// Assigns in place, so record pointers handed out earlier stay valid and then read zeros.
void ProgTbx_ClearDatums() { gDatums = DatumTable{}; }
void Measure_ClearLines() { gLines = LineTable{}; }

}  // namespace app
