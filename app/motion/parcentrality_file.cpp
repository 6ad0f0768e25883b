// "qnZoZuza.mpc": the five header lines, the enable flag (files after
// 10.235), then per magnification a reserved line, `defined`, the pattern
// rectangle (after 10.175), the search area, 20 stage positions (two
// numbers before 10.15), two reserved numbers, 12 intensities and the
// correlation parameters (after 10.165).
#include "motion/parcentrality_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/folders.h"
#include "common/product.h"
#include "motion/correction_lines.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// A longer line is cut here and its rest thrown away.
constexpr size_t kLineLimit = 255;
// A file whose version equals a limit follows the older layout for this one and the next two,
// which are compared with >. kStagePositionsVersion is compared with >=, so a 10.15 file already
// holds twenty positions.
constexpr float kEnableLineVersion = 10.235f;
constexpr float kPatternRoiVersion = 10.175f;
constexpr float kParametersVersion = 10.165f;
constexpr float kStagePositionsVersion = 10.15f;

// A line that holds no number, or an infinite or NaN one, gives 0. The finite test matters because
// NaN passes through std::clamp unchanged and would survive HoldInRange.
float Real(const std::string& line) {
  double value = 0.0;
  if (!CorrectionLines_FirstReal(line, &value) || !std::isfinite(value)) return 0.0f;
  return static_cast<float>(value);
}

// Hands out one line per call. At the end of the text the calls return false and leave the target
// alone, so a field that was not reached keeps its default.
class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text, kLineLimit) {}
  bool Integer(int32_t* value) {
    if (!lines_.Next(&line_)) return false;
    *value = CorrectionLines_Integer(line_);
    return true;
  }
  bool Decimal(float* value) {
    if (!lines_.Next(&line_)) return false;
    *value = Real(line_);
    return true;
  }
  bool Skip() { return lines_.Next(&line_); }
  const std::string& Line() const { return line_; }

 private:
  CorrectionLines lines_;
  std::string line_;
};

// A record as the file gave it, held in range.
void HoldInRange(MagnificationPattern* r) {
  // Any value other than 1 counts as not defined.
  r->defined = r->defined == 1 ? 1 : 0;
  MultiMagParcentrality_NormalizeRoi(&r->patternRoi);
  MultiMagParcentrality_NormalizeRoi(&r->searchRoi);
  for (float& i : r->illumination) i = std::clamp(i, 0.0f, 1.0f);
  r->matchThreshold = std::clamp(r->matchThreshold, 0.0f, 1.0f);
  r->decimation = std::max(r->decimation, 1);
  r->correlationKind = r->correlationKind == 1 ? 1 : 0;
}

// Reads one record in file order and stops at the first missing line; the fields before it stay
// filled.
bool ReadRecord(Reader& in, float version, MagnificationPattern* r, int* definedRead) {
  int32_t reserved = 0;
  float ignored = 0.0f;
  if (!in.Integer(&reserved) || !in.Integer(&r->defined)) return false;
  // Counted whatever the value was, and before the rest of the record, so a record cut short after
  // this line is included.
  ++*definedRead;
  if (version > kPatternRoiVersion) {
    // The pattern rectangle is stored left, right, bottom, top, but the search area below is
    // bottom, top, left, right. The writer repeats both orders.
    for (int32_t* v : {&r->patternRoi.left, &r->patternRoi.right, &r->patternRoi.bottom, &r->patternRoi.top})
      if (!in.Integer(v)) return false;
  }
  for (int32_t* v : {&r->searchRoi.bottom, &r->searchRoi.top, &r->searchRoi.left, &r->searchRoi.right})
    if (!in.Integer(v)) return false;
  if (version >= kStagePositionsVersion) {
    for (float& p : r->stagePositions)
      if (!in.Decimal(&p)) return false;
  } else {
    // The two old numbers are read only to keep the lines in step; the positions stay 0.
    for (int i = 0; i < 2; ++i)
      if (!in.Decimal(&ignored)) return false;
  }
  for (int i = 0; i < 2; ++i)
    if (!in.Decimal(&ignored)) return false;
  for (float& level : r->illumination)
    if (!in.Decimal(&level)) return false;
  // Older files keep the default threshold 0.9, decimation 1 and correlation kind 0.
  if (version > kParametersVersion) {
    if (!in.Decimal(&r->matchThreshold) || !in.Integer(&r->decimation) || !in.Integer(&r->correlationKind))
      return false;
  }
  return true;
}

}  // namespace

// The two pairs are ordered independently: left 300 and right 120 become 120 and 300 whatever
// bottom and top hold. Equal values stay.
void MultiMagParcentrality_NormalizeRoi(ROI* roi) {
  if (roi->left > roi->right) std::swap(roi->left, roi->right);
  if (roi->bottom > roi->top) std::swap(roi->bottom, roi->top);
}

int MultiMagParcentrality_ReadSettingsText(std::string_view text, ParcentralitySettingsText* out) {
  *out = ParcentralitySettingsText{};
  Reader in(text);
  // Only the start of the line must match, so text after the product line is accepted.
  if (!in.Skip() || in.Line().rfind(kProductLine, 0) != 0) return 0;
  // Two steps reach the third header line, which carries the version; two more below pass the
  // fifth.
  if (!in.Skip() || !in.Skip()) return 0;
  out->version = App_ParseFileVersion(in.Line());
  if (!in.Skip() || !in.Skip()) return 0;
  if (out->version > kEnableLineVersion) {
    if (!in.Integer(&out->correctionEnabled)) return 0;
    out->correctionEnabled = out->correctionEnabled == 1 ? 1 : 0;
    out->enabledRead = 1;
  }
  int complete = 1;
  for (MagnificationPattern& record : out->records) {
    if (!ReadRecord(in, out->version, &record, &out->definedRead)) complete = 0;
    // Done for an incomplete record too, since its values are kept.
    HoldInRange(&record);
    if (complete == 0) break;
  }
  return complete;
}

// Writes the newest layout whatever was loaded, so the header's version must be above 10.235 for
// the reader to expect every line.
std::string MultiMagParcentrality_WriteSettingsText(int32_t correctionEnabled,
                                                    const MagnificationPattern records[kMagnificationCount]) {
  std::string text = App_FileHeader("\n");
  const auto integer = [&](int32_t v) { text += plat::FormatC("%d\n", v); };
  // Ten decimals: the float 0.9 is written as 0.8999999762.
  const auto decimal = [&](float v) { text += plat::FormatC("%.10f\n", static_cast<double>(v)); };
  integer(correctionEnabled);
  for (int m = 0; m < kMagnificationCount; ++m) {
    const MagnificationPattern& r = records[m];
    integer(0);
    integer(r.defined);
    for (int32_t v : {r.patternRoi.left, r.patternRoi.right, r.patternRoi.bottom, r.patternRoi.top}) integer(v);
    for (int32_t v : {r.searchRoi.bottom, r.searchRoi.top, r.searchRoi.left, r.searchRoi.right}) integer(v);
    for (float p : r.stagePositions) decimal(p);
    decimal(0.0f);
    decimal(0.0f);
    for (float level : r.illumination) decimal(level);
    decimal(r.matchThreshold);
    integer(r.decimation);
    integer(r.correlationKind);
  }
  return text;
}

std::string MultiMagParcentrality_PatternBitmapPath(const std::string& setupsFolder, int magnification) {
  return plat::JoinPath(setupsFolder, plat::FormatC("%s-%d%s", "qnZoZuza_mpc", magnification, ".BMP"));
}

}  // namespace app
