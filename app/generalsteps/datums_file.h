// Datums files (".DTM"): datums kept across runs as text. Line 1 holds the
// number of datums N; each of the next N lines holds one datum, its 46
// values in the order of DatumRecord, each written "%.10f" and followed by
// one blank. Lines end with CR LF when written; either end is read. An
// empty file holds no datums. Anything after the 46th number of a line and
// any line after the N-th datum is ignored.
//
// The text readers are pure: they take the file's bytes, read each line
// whole whatever its length, and never allocate more datums than the text
// has lines, so a count in the file cannot ask for more memory than the
// file itself took.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datums/datum_table.h"

namespace app {

// The count on line 1: its first blank-separated token as a decimal
// integer (a token that is not a number reads as 0; digits beyond 64 bits
// keep to its limits). False, with *count 0, when the text has no line 1
// or line 1 holds no token.
bool DatumsFile_ParseCount(std::string_view text, std::int64_t* count);

// The `count` datum lines after line 1. Empty for count 0 or less.
struct DatumsFileRead {
  bool ok = false;  // every line was there with 46 numbers
  std::vector<DatumRecord> datums;
};
DatumsFileRead DatumsFile_ParseDatums(std::string_view text, std::int64_t count);

// One datum line with its CR LF.
std::string DatumsFile_FormatDatum(const DatumRecord& datum);
// A whole file of these datums: the count line, then one line each.
std::string DatumsFile_Compose(const std::vector<DatumRecord>& datums);

// The files themselves. Each returns "" on success, else the step error in
// the step's own words (the path as given).
//
// The count of the file at `path`: false when the file cannot be read or
// its line 1 holds no token.
bool DatumsFile_ReadCount(const std::string& path, std::int64_t* count);
// The first `count` (1 or more) datums of the file at `path`.
std::string DatumsFile_ReadDatums(const std::string& path, std::int64_t count, std::vector<DatumRecord>* datums);
// Adds `datum` as the file's last datum, rewriting the file whole through a
// safe save (a missing file is created holding it alone). A file whose
// announced datums cannot all be read is left as it was.
std::string DatumsFile_AppendDatum(const std::string& path, const DatumRecord& datum);
// Empties an existing file; a missing file stays missing. Silent.
void DatumsFile_Clear(const std::string& path);

}  // namespace app
