// The ".EBA" file: the binary writer and reader and the older text reader.
#include "apf/eba_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "apf/eba_blocks.h"
#include "apf/entity_data.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "platform/files.h"

namespace app {
namespace {

// Saves and restores the entity pass/fail data together with the shared tooth checker settings.
// Writing composes the whole file in memory and then hands it to the safe save. Reading starts
// with the binary layout and passes to the text reader when the leading mark differs. Both readers
// check the version first, create fresh data from the drawing, compare the file's counts with it
// and then fill the records and settings in place. Values carry no tags in either layout, so the
// order of reads must match the order in the file exactly. Values read before a failure stay in
// the data and settings.
constexpr std::string_view kBinaryMark = "Binary File Type";
constexpr std::string_view kTitle = "CAD Entity-Based Auto Pass/Fail Data";
// The product line is padded with zero bytes, or cut, to exactly this size, and the reader skips
// the same number of bytes without looking at them. A different value would shift everything after
// it in existing files.
constexpr std::size_t kProductRoom = 21;
constexpr std::size_t kVersionRoom = 1023;
constexpr const char* kFileKind = "Auto Pass/Fail Control Section settings file";
constexpr const char* kNewerCaption = "Invalid Program File";

// The counts after `selectedCount`, in file order, with their messages and
// the versions that first held them (0: every version).
struct CountField {
  // A pointer to member lets one table serve the writer and both readers, so the order of the
  // counts is kept in one place.
  std::int32_t EntityPassFailData::*field;
  const char* entities;
  float newerThan;
};
// The limits lie between two-decimal versions, so float rounding cannot tip a comparison: 16.62 is
// above 16.615 and has the points list count, while 16.61 is below it and has none. ReadTextBody
// repeats the two nonzero limits when it picks the record lists, so they must change together.
constexpr CountField kCounts[] = {
    {&EntityPassFailData::lineCount, "line entities", 0},
    {&EntityPassFailData::circleCount, "circle entities", 0},
    {&EntityPassFailData::pointListCount, "Custom Points Lists entities", 16.615f},
    {&EntityPassFailData::lwPolylineSegmentCount, "lwpolyline entity segments", 0},
    {&EntityPassFailData::polylineSegmentCount, "polyline entity segments", 0},
    {&EntityPassFailData::arcCount, "arc entities", 0},
    {&EntityPassFailData::splineCount, "spline entities", 0},
    {&EntityPassFailData::ellipseCount, "ellipse entities", 0},
    {&EntityPassFailData::solidEdgeCount, "solid entities", 9.505f},
};

// A version gate: the file holds the item when its version is greater.
bool Holds(float version, float newerThan) { return newerThan == 0 || version > newerThan; }

void ShowPathMessage(plat::Window* owner, const std::u16string& path, const char16_t* before,
                     const char16_t* after = u"") {
  const std::u16string text = std::u16string(before) + u" " + path + after;
  App_MessageBoxW(owner, text.c_str(), u"ERROR!", 0);
}

// kShort means that the values ran out, and kRefused that a message has already been shown. The
// text reader needs the difference so that it doesn't report a refused file twice.
enum class Counts { kOk, kShort, kRefused };

// selectedCount and the further counts, each compared with the drawing's.
template <class NextInt>
Counts ReadCounts(plat::Window* owner, EntityPassFailData* data, float version, NextInt next) {
  // `next` delivers one integer from either layout and returns false when it can't, which keeps
  // the checks below the same for binary and text files.
  if (!next(&data->selectedCount)) return Counts::kShort;
  if (data->selectedCount < 0) {
    App_MessageBox(owner, "Entity-based auto Pass/Fail data: Invalid number of selected entities.", "ERROR!", 0);
    // The rejected number is already in the data at this point, so it is put back to 0 before the
    // data is left to the caller.
    data->selectedCount = 0;
    return Counts::kRefused;
  }
  for (const CountField& count : kCounts) {
    // A count the file's version doesn't hold is passed over without calling `next`; reading it
    // would consume the value that belongs to the following field.
    if (!Holds(version, count.newerThan)) continue;
    std::int32_t n = 0;
    if (!next(&n)) return Counts::kShort;
    // Records are stored by position and not by any key, so the counts must agree exactly. With 12
    // lines in the drawing and 11 in the file, the twelfth line would take the values of whatever
    // record comes next, and all later values would be shifted too.
    if (n == data->*count.field) continue;
    const std::string text = std::string("The number of ") + count.entities +
                             " in the Entity-Based Auto Pass/Fail\ndata file does not match the DXF file's contents.";
    App_MessageBox(owner, text.c_str(), "ERROR!", 0);
    data->selectedCount = 0;
    return Counts::kRefused;
  }
  return Counts::kOk;
}

// The label as the file stores it: narrow, at most 80 bytes cut on a
// character boundary, without outer white space.
std::string StoredLabel(const std::u16string& label) {
  // The cut comes before the trimming because cutting can leave a blank at the new end of the
  // text.
  std::string narrow = CutText(Utf16ToUtf8(label), kToothLabelRoom);
  // std::isspace is undefined for negative values, and bytes of multi-byte characters can be
  // negative in a plain char, hence the cast.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto first = std::find_if_not(narrow.begin(), narrow.end(), blank);
  // base() turns the reverse position into one past the last character kept. For " ab " the range
  // runs from 1 to 3 and gives "ab". In an all-blank label `first` is the end and `last` the
  // beginning, so the test below yields an empty string.
  const auto last = std::find_if_not(narrow.rbegin(), narrow.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

std::u16string ReadLabel(const std::string& narrow) {
  std::u16string wide = CutText(Utf8ToUtf16(narrow), kToothLabelRoom);
  String_TrimW(wide);
  return wide;
}

// A spacing below one pixel (or NaN) from a file would ask for endless
// cross sections; it becomes 1.
void KeepSpacing(float* decimation) {
  // The negated comparison is what catches NaN, since every ordered comparison with NaN is false;
  // `*decimation < 1.0f` would let it through. So 0.25 and NaN become 1, and 1 or 2.5 stay as they
  // are.
  if (!(*decimation >= 1.0f)) *decimation = 1.0f;
}

// Takes the data from the shared accessor, so it must run after the reader has created and filled
// it. At version 14.94 the maximum is computed whatever the flag says; at 14.95 the file's own
// value stands if the flag is 1.
void RecomputeLargestTolerance(float version) {
  const EntityPassFailData* data = APF_GetEntityData();
  if (data && (version < 14.945f || data->largestToleranceFound != 1)) APF_ComputeMaximumTolerance();
}

// ---- binary -----------------------------------------------------------------------

std::string Compose(const EntityPassFailData& d) {
  // The tooth and label settings do not belong to the entity data passed in; they are shared
  // program-wide, and reading a file overwrites them as well.
  const ToothCheckerSettings& tooth = APF_ToothCheckerSettings();
  const ToothCheckerLabelSettings& label = APF_ToothCheckerLabelSettings();
  std::string out;
  auto i32 = [&out](std::int32_t v) { EbaPutInt32(&out, v); };
  auto f32 = [&out](float v) { EbaPutFloat32(&out, v); };
  // A text goes out as its byte count followed by the bytes, without a terminator: "abc" is the
  // integer 3 and then three bytes. The mark, product and title have fixed sizes and so need no
  // count.
  auto text = [&](const std::string& t) {
    i32(static_cast<std::int32_t>(t.size()));
    out += t;
  };

  out += kBinaryMark;
  std::string product(kProductLine);
  product.resize(kProductRoom, '\0');
  out += product;
  out += kTitle;
  text(App_VersionLine());

  i32(d.selectedCount);
  // Every count is written regardless of the limits in the table, which matter to the readers
  // alone.
  for (const CountField& count : kCounts) i32(d.*count.field);
  // Each record is twenty values with no separator. ReadBinaryBody walks the records with the same
  // function and lists the fields in the same order; a field added, removed or moved here must be
  // changed there too.
  APF_ForEachRecord(&d, [&](const EntityPassFailRecord& r) {
    i32(r.selected), i32(r.selectionOrder), f32(r.positiveTolerance), f32(r.negativeTolerance);
    f32(r.markerX), f32(r.markerY), f32(r.markerAngle), i32(r.reversed), f32(r.decimation);
    f32(r.outOfSpecPercent), i32(r.toleranceMode), f32(r.beginPositiveTolerance), f32(r.beginNegativeTolerance);
    f32(r.endPositiveTolerance), f32(r.endNegativeTolerance), i32(r.test), i32(r.hideNominal);
    i32(r.showMaxDeviation), i32(r.profileNumber), i32(r.crestOrRoot);
  });

  f32(d.defaultPositiveTolerance), f32(d.defaultNegativeTolerance), f32(d.defaultDecimation);
  f32(d.defaultOutOfSpecPercent), i32(d.defaultToleranceMode), f32(d.defaultBeginPositiveTolerance);
  f32(d.defaultBeginNegativeTolerance), f32(d.defaultEndPositiveTolerance), f32(d.defaultEndNegativeTolerance);
  i32(d.defaultTest), i32(d.defaultProfileNumber), i32(d.defaultCrestOrRoot), f32(d.cadOutOfSpecPercent);
  i32(d.cadHideNominal), i32(tooth.displayPoints), f32(tooth.thresholdCoefficientCopy);
  f32(tooth.thresholdCoefficient);
  // The array lengths are not stored, so they are part of the file layout. Changing the size of
  // either array makes existing binary files read out of step.
  for (std::int32_t v : tooth.outputEnabled) i32(v);
  for (std::int32_t v : tooth.dataGroupNumber) i32(v);
  // Reduced to exactly 0 or 1 so that the stored flag agrees with the presence of the blocks: the
  // reader expects them after a 1 and nowhere else.
  const int readIn = APF_AreTolerancesReadIn() == 1 ? 1 : 0;
  i32(readIn);
  if (readIn == 1) APF_WriteCrossSectionBlocks(&d, &out);
  i32(d.outputEdgePoints);
  // The reader refuses a name longer than this limit instead of shortening it, so the cut has to
  // happen here.
  text(CutText(d.edgePointFileName, kEdgePointNameRoom));
  i32(d.edgePointFileMode), i32(d.largestToleranceFound), f32(d.largestTolerance);
  i32(label.customizeLabel), i32(label.useLabelText);
  text(StoredLabel(label.labelText));
  i32(label.appendStringVariable), i32(label.stringVariableNumber), i32(label.appendNumericalVariable);
  i32(label.numericalVariableNumber), i32(label.appendPointNumbers);
  for (std::int32_t v : label.partOrder) i32(v);
  i32(d.cadTest), f32(d.controlSectionDecimation);
  return out;
}

// The binary file after its version check, into the fresh data: 1 when read
// whole, 0 when it ended early or was refused (values read so far stay).
int ReadBinaryBody(plat::Window* owner, EntityPassFailData* d, EbaBytes& c, float version) {
  auto i32 = [&c](std::int32_t* v) { return c.ReadInt32(v); };
  auto f32 = [&c](float* v) { return c.ReadFloat32(v); };
  // In the binary layout the version decides which counts are present and whether the largest
  // tolerance is recomputed; the other values are read unconditionally. A file that ends within
  // the counts gives 0 without a message, unlike in the text reader.
  if (ReadCounts(owner, d, version, i32) != Counts::kOk) return 0;

  bool ok = true;
  APF_ForEachRecord(d, [&](EntityPassFailRecord& r) {
    // The visitor cannot stop the walk, so `ok` does it in effect: after the first failed read the
    // remaining records are visited but nothing more is taken from the file. The spacing is still
    // corrected in each of them, so a partly read file leaves no unusable spacing.
    ok = ok && i32(&r.selected) && i32(&r.selectionOrder) && f32(&r.positiveTolerance) &&
         f32(&r.negativeTolerance) && f32(&r.markerX) && f32(&r.markerY) && f32(&r.markerAngle) &&
         i32(&r.reversed) && f32(&r.decimation) && f32(&r.outOfSpecPercent) && i32(&r.toleranceMode) &&
         f32(&r.beginPositiveTolerance) && f32(&r.beginNegativeTolerance) && f32(&r.endPositiveTolerance) &&
         f32(&r.endNegativeTolerance) && i32(&r.test) && i32(&r.hideNominal) && i32(&r.showMaxDeviation) &&
         i32(&r.profileNumber) && i32(&r.crestOrRoot);
    KeepSpacing(&r.decimation);
  });
  if (!ok) return 0;

  ToothCheckerSettings& tooth = APF_ToothCheckerSettings();
  // && evaluates from left to right and stops at the first failure, so the order of the operands
  // is the order in the file.
  ok = f32(&d->defaultPositiveTolerance) && f32(&d->defaultNegativeTolerance) && f32(&d->defaultDecimation) &&
       f32(&d->defaultOutOfSpecPercent) && i32(&d->defaultToleranceMode) &&
       f32(&d->defaultBeginPositiveTolerance) && f32(&d->defaultBeginNegativeTolerance) &&
       f32(&d->defaultEndPositiveTolerance) && f32(&d->defaultEndNegativeTolerance) && i32(&d->defaultTest) &&
       i32(&d->defaultProfileNumber) && i32(&d->defaultCrestOrRoot) && f32(&d->cadOutOfSpecPercent) &&
       i32(&d->cadHideNominal) && i32(&tooth.displayPoints) && f32(&tooth.thresholdCoefficientCopy) &&
       f32(&tooth.thresholdCoefficient);
  // Done before `ok` is tested, because after a short read the data remains in use with whatever
  // spacing it holds.
  KeepSpacing(&d->defaultDecimation);
  for (std::int32_t& v : tooth.outputEnabled) ok = ok && i32(&v);
  for (std::int32_t& v : tooth.dataGroupNumber) ok = ok && i32(&v);
  std::int32_t readIn = 0;
  if (!ok || !i32(&readIn)) return 0;
  APF_SetTolerancesReadIn(readIn);
  if (readIn == 1) {
    // The flag for sections taken from the file is set after the blocks have been read completely.
    // A failure here returns with the tolerances flag already set and the other one untouched.
    if (APF_ReadCrossSectionBlocksBinary(owner, d, c) != 0) return 0;
    APF_SetCrossSectionsReadFromFile(1);
  }

  std::int32_t length = 0;
  std::string name;
  if (!i32(&d->outputEdgePoints) || !i32(&length) || length > static_cast<std::int32_t>(kEdgePointNameRoom) ||
      !c.ReadText(length, &name))
    return 0;
  // Assigned once the whole name has been read, so a failure above leaves the name of the fresh
  // data in place.
  d->edgePointFileName = name;
  if (!i32(&d->edgePointFileMode) || !i32(&d->largestToleranceFound) || !f32(&d->largestTolerance)) return 0;
  RecomputeLargestTolerance(version);

  ToothCheckerLabelSettings& label = APF_ToothCheckerLabelSettings();
  std::string narrow;
  if (!i32(&label.customizeLabel) || !i32(&label.useLabelText) || !i32(&length) || !c.ReadText(length, &narrow))
    return 0;
  // The writer limits the label in bytes and this test counts UTF-16 units. UTF-8 never needs
  // fewer bytes than units, so a stored label fits: 80 bytes of two-byte characters are 40 units.
  if (Utf8ToUtf16(narrow).size() > kToothLabelRoom) return 0;
  label.labelText = ReadLabel(narrow);
  ok = i32(&label.appendStringVariable) && i32(&label.stringVariableNumber) &&
       i32(&label.appendNumericalVariable) && i32(&label.numericalVariableNumber) && i32(&label.appendPointNumbers);
  for (std::int32_t& v : label.partOrder) ok = ok && i32(&v);
  return ok && i32(&d->cadTest) && f32(&d->controlSectionDecimation) ? 1 : 0;
}

// ---- text ---------------------------------------------------------------------------

// One record of the text layout; a custom points list record has every line.
bool ReadTextRecord(EbaLines& l, EntityPassFailRecord* r, float v, bool allLines) {
  auto i32 = [&l](std::int32_t* x) { return l.NextInt(x); };
  auto f32 = [&l](float* x) { return l.NextFloat(x); };
  // The limits below follow the position of the lines and do not rise steadily. Version 9.5 has
  // the decimation (7.985), lacks the out-of-spec percentage (9.605) and yet has the five
  // tolerance lines after it (9.105). A value that is absent keeps what the fresh record holds.
  auto since = [&](float newerThan) { return allLines || v > newerThan; };
  if (!(i32(&r->selected) && i32(&r->selectionOrder) && f32(&r->positiveTolerance) && f32(&r->negativeTolerance) &&
        f32(&r->markerX) && f32(&r->markerY) && f32(&r->markerAngle) && i32(&r->reversed)))
    return false;
  if (since(7.985f) && !f32(&r->decimation)) return false;
  KeepSpacing(&r->decimation);
  if (since(9.605f) && !f32(&r->outOfSpecPercent)) return false;
  if (since(9.105f) && !(i32(&r->toleranceMode) && f32(&r->beginPositiveTolerance) &&
                         f32(&r->beginNegativeTolerance) && f32(&r->endPositiveTolerance) &&
                         f32(&r->endNegativeTolerance)))
    return false;
  if (since(9.875f) && !i32(&r->test)) return false;
  if (since(13.405f) && !i32(&r->hideNominal)) return false;
  // Version 13.9 skips this line but still reads the profile number and crest or root below, whose
  // limit is lower. Sorting these tests by version would break the line order.
  if (since(14.205f) && !i32(&r->showMaxDeviation)) return false;
  if (since(13.445f) && !(i32(&r->profileNumber) && i32(&r->crestOrRoot))) return false;
  return true;
}

// kMissing makes the caller show its general read error; after kBlockFailed it returns 0 without
// adding a message.
enum class TextRead { kOk, kMissing, kBlockFailed };

TextRead ReadTextBody(plat::Window* owner, EntityPassFailData* d, EbaLines& l, float v, const std::u16string& path) {
  auto i32 = [&l](std::int32_t* x) { return l.NextInt(x); };
  auto f32 = [&l](float* x) { return l.NextFloat(x); };
  // The lists are walked by type here, not with APF_ForEachRecord, because older files have no
  // records at all for two of the types. Their limits equal those of the matching counts in
  // kCounts.
  for (int type : kEntityListOrder) {
    if (type == kApfPointList && !(v > 16.615f)) continue;
    if (type == kApfSolid && !(v > 9.505f)) continue;
    for (EntityPassFailRecord& r : *APF_RecordList(d, type))
      if (!ReadTextRecord(l, &r, v, type == kApfPointList)) return TextRead::kMissing;
  }
  if (!(f32(&d->defaultPositiveTolerance) && f32(&d->defaultNegativeTolerance))) return TextRead::kMissing;
  if (v > 7.985f && !f32(&d->defaultDecimation)) return TextRead::kMissing;
  KeepSpacing(&d->defaultDecimation);
  if (v > 9.605f && !f32(&d->defaultOutOfSpecPercent)) return TextRead::kMissing;
  if (v > 9.105f && !(i32(&d->defaultToleranceMode) && f32(&d->defaultBeginPositiveTolerance) &&
                      f32(&d->defaultBeginNegativeTolerance) && f32(&d->defaultEndPositiveTolerance) &&
                      f32(&d->defaultEndNegativeTolerance)))
    return TextRead::kMissing;
  if (v > 13.615f && !(i32(&d->defaultTest) && i32(&d->defaultProfileNumber) && i32(&d->defaultCrestOrRoot)))
    return TextRead::kMissing;
  // This limit is higher than the next one although its lines come first: version 13.7 skips these
  // two values and reads the tooth settings.
  if (v > 13.915f && !(f32(&d->cadOutOfSpecPercent) && i32(&d->cadHideNominal))) return TextRead::kMissing;
  ToothCheckerSettings& tooth = APF_ToothCheckerSettings();
  if (v > 13.685f) {
    bool ok = i32(&tooth.displayPoints) && f32(&tooth.thresholdCoefficientCopy) && f32(&tooth.thresholdCoefficient);
    for (std::int32_t& x : tooth.outputEnabled) ok = ok && i32(&x);
    for (std::int32_t& x : tooth.dataGroupNumber) ok = ok && i32(&x);
    if (!ok) return TextRead::kMissing;
  }
  if (v > 13.735f) {
    std::int32_t readIn = 0;
    if (!i32(&readIn)) return TextRead::kMissing;
    APF_SetTolerancesReadIn(readIn);
    if (readIn == 1) {
      if (APF_ReadCrossSectionBlocksText(owner, d, l, path) != 0) return TextRead::kBlockFailed;
      APF_SetCrossSectionsReadFromFile(1);
    }
  }
  std::string line;
  if (v > 14.295f) {
    // The name takes a line of its own between two integers and has no length in front, so it is
    // fetched with Next and trimmed afterwards.
    if (!i32(&d->outputEdgePoints) || !l.Next(&line) || !i32(&d->edgePointFileMode)) return TextRead::kMissing;
    String_Trim(line);
    d->edgePointFileName = line;
  }
  if (v > 14.945f && !(i32(&d->largestToleranceFound) && f32(&d->largestTolerance))) return TextRead::kMissing;
  RecomputeLargestTolerance(v);
  if (v > 15.425f) {
    ToothCheckerLabelSettings& label = APF_ToothCheckerLabelSettings();
    if (!(i32(&label.customizeLabel) && i32(&label.useLabelText) && l.Next(&line))) return TextRead::kMissing;
    String_Trim(line);
    label.labelText = ReadLabel(line);
    if (!(i32(&label.appendStringVariable) && i32(&label.stringVariableNumber) &&
          i32(&label.appendNumericalVariable) && i32(&label.numericalVariableNumber) &&
          i32(&label.appendPointNumbers) && l.Next(&line)))
      return TextRead::kMissing;
    // Up to five codes separated by blanks; missing ones keep their values.
    std::size_t at = 0;
    for (std::int32_t& code : label.partOrder) {
      at = line.find_first_not_of(" \t", at);
      if (at == std::string::npos) break;
      // The last code has no blank after it, so the search returns npos and min turns that into
      // the end of the line. For "3 1 2" the codes end at 1, 3 and 5; the next search then finds
      // nothing, the loop stops, and the remaining entries are left alone.
      const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
      code = EbaParseInt(std::string_view(line).substr(at, end - at));
      at = end;
    }
  }
  // The last two values arrived separately: version 16.80 has the first and not the second.
  if (v > 16.785f && !i32(&d->cadTest)) return TextRead::kMissing;
  if (v > 16.835f && !f32(&d->controlSectionDecimation)) return TextRead::kMissing;
  return TextRead::kOk;
}

}  // namespace

// Everything is composed before the disk is touched, so a failure while composing cannot damage an
// existing file.
int APF_WriteEbaFile(plat::Window* owner, const char16_t* path) {
  const EntityPassFailData* data = APF_GetEntityData();
  if (APF_HasEntityData() != 1 || data == nullptr) {
    App_MessageBox(owner, "Entity-based Auto pass/fail data memory structures do not exist",
                   "Error writing auto pass/fail data to file", 0);
    return 0;
  }
  const std::u16string wide = path ? std::u16string(path) : std::u16string();
  std::string bytes;
  try {
    bytes = Compose(*data);
  } catch (const std::bad_alloc&) {
    // Running out of memory is turned into empty bytes, which the test below treats as a failed
    // save. A successful Compose is never empty because it begins with the mark.
    bytes.clear();
  }
  if (wide.empty() || bytes.empty() || !plat::SafeSave(Utf16ToUtf8(wide), bytes)) {
    ShowPathMessage(owner, wide, u"Cannot open file");
    return 0;
  }
  return 1;
}

// Exits before the binary body create fresh data from the drawing, except the hand-over to the
// text reader, which creates its own.
int APF_ReadEbaFile(plat::Window* owner, const char16_t* path, const CadDrawing* drawing) {
  const std::u16string wide = path ? std::u16string(path) : std::u16string();
  plat::Result<std::string> file = plat::ReadFile(Utf16ToUtf8(wide));
  if (!file) {
    ShowPathMessage(owner, wide, u"Cannot open file", u" code:1");
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  if (file->size() < 8) {
    ShowPathMessage(owner, wide, u"Cannot open file", u" code:5");
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  EbaBytes c(*file);
  std::string mark, skipped, versionText;
  if (!c.ReadText(static_cast<std::int64_t>(kBinaryMark.size()), &mark)) {
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  // Only an exact mark continues as binary. Anything else is read again from the path as text,
  // where the title line decides whether it is accepted.
  if (mark != kBinaryMark) return APF_ReadEbaTextFile(owner, path, drawing);
  std::int32_t length = 0;
  // The product and title, 21 + 36 = 57 bytes, are skipped without comparison. The version text
  // has a length in front, which is checked against its limit before the text is read.
  if (!c.ReadText(static_cast<std::int64_t>(kProductRoom + kTitle.size()), &skipped) || !c.ReadInt32(&length) ||
      length > static_cast<std::int32_t>(kVersionRoom) || !c.ReadText(length, &versionText)) {
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  const float version = App_ParseFileVersion(versionText);
  if (!App_CheckFileVersion(owner, version, kFileKind, kNewerCaption)) {
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  if (APF_CreateEntityData(owner, drawing) != 1) return 0;
  // Set after the data exists and before the body is read, so it remains 1 even if the body turns
  // out to be short.
  APF_SetEntityDataReadFromFile(1);
  return ReadBinaryBody(owner, APF_GetEntityData(), c, version);
}

int APF_ReadEbaTextFile(plat::Window* owner, const char16_t* path, const CadDrawing* drawing) {
  const std::u16string wide = path ? std::u16string(path) : std::u16string();
  plat::Result<std::vector<std::string>> read = plat::ReadTextLines(Utf16ToUtf8(wide));
  if (!read) {
    ShowPathMessage(owner, wide, u"Cannot open file");
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  EbaLines lines(std::move(read.value()));
  std::string line, title, versionLine;
  // The first line is not examined and the second must begin with the title. If either is missing,
  // the title test is skipped and the plain read error below is shown instead of the header
  // message.
  const bool header = lines.Next(&line) && lines.Next(&title);
  if (header && title.compare(0, kTitle.size(), kTitle) != 0) {
    ShowPathMessage(owner, wide, u"Error reading file", u"\nInvalid entity-based auto Pass/Fail data file header.");
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  if (!header || !lines.Next(&line) || !lines.Next(&versionLine)) {
    ShowPathMessage(owner, wide, u"Error reading file");
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  const float version = App_ParseFileVersion(versionLine);
  if (!App_CheckFileVersion(owner, version, kFileKind, kNewerCaption)) {
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  // Two more lines are passed over unread. With the four header lines before them, the selected
  // count is the seventh line taken from the file.
  if (!lines.Next(&line) || !lines.Next(&line)) {
    ShowPathMessage(owner, wide, u"Error reading file");
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  if (APF_CreateEntityData(owner, drawing) != 1) return 0;
  APF_SetEntityDataReadFromFile(1);
  EntityPassFailData* data = APF_GetEntityData();
  const Counts counts = ReadCounts(owner, data, version, [&lines](std::int32_t* n) { return lines.NextInt(n); });
  if (counts == Counts::kRefused) return 0;
  const TextRead body = counts == Counts::kOk ? ReadTextBody(owner, data, lines, version, wide) : TextRead::kMissing;
  if (body == TextRead::kMissing) ShowPathMessage(owner, wide, u"Error reading file");
  return body == TextRead::kOk ? 1 : 0;
}

// The exact path is tried first, so a file differing only in case cannot displace it. Otherwise
// the first suitable entry of the folder listing is taken: for "/jobs/Part.eba" an entry
// "part.EBA" gives "/jobs/part.EBA". A folder that can't be listed counts as no companion.
std::u16string EbaFile_FindCompanion(const std::u16string& path) {
  if (App_FileExistsW(path) == 1) return path;
  const std::string narrow = Utf16ToUtf8(path);
  const std::size_t slash = narrow.find_last_of('/');
  // The slash stays with the folder so that a file directly under the root yields "/" and not an
  // empty folder name.
  const std::string folder = slash == std::string::npos ? std::string(".") : narrow.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? narrow : narrow.substr(slash + 1);
  // The folder's listing ignores letter case in its pattern; a name with
  // wildcard characters of its own is matched exactly instead.
  if (name.find_first_of("*?") != std::string::npos) return {};
  plat::Result<std::vector<plat::FolderEntry>> entries = plat::ListFolder(folder, name);
  if (!entries) return {};
  for (const plat::FolderEntry& e : *entries) {
    if (e.isFolder) continue;
    const std::string found = slash == std::string::npos ? e.name : narrow.substr(0, slash + 1) + e.name;
    if (App_FileExists(found) == 1) return Utf8ToUtf16(found);
  }
  return {};
}

}  // namespace app
