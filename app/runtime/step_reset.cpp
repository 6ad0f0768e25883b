/*
 * Restores step records to their defaults and manages the series of points a record owns. A reset
 * gathers what depends on the session (image size, line colour, system font, folder) into a
 * context, copies a cached settings block built from the line table, then destroys the pattern
 * images and frees or remakes the point series. The context is gathered once per call, so a reset
 * of many records asks the session once. The cached block is shared by the resets that take a
 * context; resetting from an already reset record copies that record instead and touches neither
 * cache nor session.
 */
#include "runtime/step_reset.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "imagecmds/imagecmds.h"
#include "nxr/arrays.h"
#include "nxr/image.h"
#include "platform/gdi.h"
#include "runtime/program_wide.h"
#include "runtime/step_lines.h"

namespace app {
namespace {

// The 640 by 480 size stands when there is no current image or its size cannot be used; region
// edges then default to 639 and 479.
struct ResetContext {
  int imageWidth = 640;
  int imageHeight = 480;
  std::array<int, 3> lineColour{};  // the preferences' primary colour
  plat::LogFont font;
  std::string imageFolder;  // where a new Save Image to Disk step saves
};

// The field is reached through an untyped pointer, so f.type must match its real type or the write
// covers the wrong bytes. Casts to integers truncate, so 2.9 becomes 2, and v must fit the target
// type. Text fields ignore v and become empty.
void SetNumber(const FieldRef& f, double v) {
  switch (f.type) {
    case FieldType::kInt: *static_cast<std::int32_t*>(f.at) = static_cast<std::int32_t>(v); break;
    case FieldType::kByte: *static_cast<std::uint8_t*>(f.at) = static_cast<std::uint8_t>(v); break;
    case FieldType::kFloat: *static_cast<float*>(f.at) = static_cast<float>(v); break;
    case FieldType::kDouble: *static_cast<double*>(f.at) = v; break;
    case FieldType::kChar: *static_cast<char16_t*>(f.at) = static_cast<char16_t>(v); break;
    case FieldType::kNarrow: static_cast<std::string*>(f.at)->clear(); break;
    case FieldType::kWide:
      // A negative width marks a bare char16_t buffer, emptied by a zero in its first place;
      // otherwise the field is a std::u16string.
      if (f.width < 0) static_cast<char16_t*>(f.at)[0] = 0;
      else static_cast<std::u16string*>(f.at)->clear();
      break;
  }
}

// The places 13 to 25 come from ValueDesc::number and run in the order of StepFont's members,
// height to pitchAndFamily. The face name has no place here because ResetValue copies it as text.
double FontField(const plat::LogFont& font, int place) {
  switch (place) {
    case 13: return font.height;
    case 14: return font.width;
    case 15: return font.escapement;
    case 16: return font.orientation;
    case 17: return font.weight;
    case 18: return font.italic;
    case 19: return font.underline;
    case 20: return font.strikeOut;
    case 21: return font.charSet;
    case 22: return font.outPrecision;
    case 23: return font.clipPrecision;
    case 24: return font.quality;
    case 25: return font.pitchAndFamily;
    default: return 0;
  }
}

// What v.number means depends on defaultKind: the value itself for kNumber, a channel 0 to 2 for
// kLineColour, a place for FontField with kSystemFont.
void ResetValue(const ValueDesc& v, StepIo& io, int index, const ResetContext& ctx) {
  if (!v.at) return;
  const FieldRef f = v.at(io, index);
  switch (v.defaultKind) {
    case kNumber: SetNumber(f, v.number); break;
    case kImageWidthMinus1: SetNumber(f, ctx.imageWidth - 1); break;
    case kImageHeightMinus1: SetNumber(f, ctx.imageHeight - 1); break;
    case kLineColour: SetNumber(f, ctx.lineColour[static_cast<std::size_t>(v.number)]); break;
    // Repeated entries are numbered from 1, so index 0 gets 1 and index 99 gets 100.
    case kIndexPlus1: SetNumber(f, index + 1); break;
    case kSystemFont:
      if (f.type == FieldType::kNarrow) *static_cast<std::string*>(f.at) = ctx.font.faceName;
      else SetNumber(f, FontField(ctx.font, static_cast<int>(v.number)));
      break;
    case kDefaultText:
      // A field of another type is left as it was, which in a freshly made record is its
      // initialiser.
      if (f.type == FieldType::kNarrow) *static_cast<std::string*>(f.at) = v.text;
      break;
  }
}

// Every index a line's values can take, whatever the current counts.
int IndexCount(const LineDesc& line) {
  // Zero makes the loops in ResetFields pass over these lines.
  if (line.shape == kReserved || line.shape == kPointCount || line.shape == kPointRows) return 0;
  // The capacity wins over the repeat, so entries beyond the current count get their defaults as
  // well.
  if (line.count || line.repeat > 1 || line.capacity > 0) return line.capacity > 0 ? line.capacity : line.repeat;
  return 1;
}

// Walks the line table and then the extras, so a field gets its default by being listed there.
// Whatever an accessor places in the scratch values is dropped on return.
void ResetFields(ProgTbxStepRecord& record, const ResetContext& ctx) {
  StepWideValues scratch;
  StepIo io{record, scratch};
  for (std::size_t l = 0; l < kStepLineCount; ++l) {
    const LineDesc& line = kStepLines[l];
    // A repeated group (a line with group > 1) repeats the next lines with
    // its own index range.
    int indexes = IndexCount(line);
    if (line.group > 1) {
      // The first line's index count serves the whole group, and the second test keeps a group
      // from running past the table's end.
      for (int g = 0; g < line.group && l + g < kStepLineCount; ++g) {
        const LineDesc& member = kStepLines[l + g];
        for (int k = 0; k < indexes; ++k)
          for (std::size_t v = 0; v < member.valueCount; ++v) ResetValue(member.values[v], io, k, ctx);
      }
      l += line.group - 1;
      continue;
    }
    for (int k = 0; k < indexes; ++k)
      for (std::size_t v = 0; v < line.valueCount; ++v) ResetValue(line.values[v], io, k, ctx);
  }
  for (std::size_t e = 0; e < kStepExtraCount; ++e)
    for (int k = 0; k < kStepExtras[e].entries; ++k) SetNumber(kStepExtras[e].at(io, k), kStepExtras[e].number);
}

// Takes the pointer by reference so that the owner's field becomes null and a second call does
// nothing.
void DestroyImage(ImageBuffer*& image) {
  if (image) NXR_DestroyImageBuffer(image);
  image = nullptr;
}

ResetContext CurrentContext() {
  ResetContext ctx;
  if (ImageBuffer* image = App_CurrentImage()) {
    int status = 0;
    const int w = NXR_GetImageWidth(image, &status);
    const int h = NXR_GetImageHeight(image, &status);
    // Width and height are taken as a pair, so a real width is not mixed with the initial height.
    if (w > 0 && h > 0) {
      ctx.imageWidth = w;
      ctx.imageHeight = h;
    }
  }
  ctx.lineColour = ProgTbx_DefaultLineColour();
  ctx.font = plat::SystemFontLogFont();
  ctx.imageFolder = ImageCmds_RememberedFolder();
  return ctx;
}

// The defaults for one image size and line colour, made once from the
// table: a reset copies them, so that resetting the 2000 records of a new
// program stays cheap.
const StepKindSettings& Defaults(const ResetContext& ctx) {
  struct Cached {
    int width = 0, height = 0;
    std::array<int, 3> lineColour{};
    std::unique_ptr<ProgTbxStepRecord> record;
  };
  static Cached cached;
  if (!cached.record || cached.width != ctx.imageWidth || cached.height != ctx.imageHeight ||
      cached.lineColour != ctx.lineColour) {
    // A new record is built rather than the old one refilled, so fields the tables do not list
    // start from their initialisers.
    cached.record = std::make_unique<ProgTbxStepRecord>();
    ResetFields(*cached.record, ctx);
    cached.width = ctx.imageWidth;
    cached.height = ctx.imageHeight;
    cached.lineColour = ctx.lineColour;
  }
  // The reference points into the cached record and dies at the next rebuild, so a caller must
  // copy from it at once.
  return cached.record->settings;
}

// What a reset does beyond the names, kind and settings.
void ReleaseImagesAndPoints(ProgTbxStepRecord& record, int release) {
  DestroyImage(record.patterns.alignPattern1);
  DestroyImage(record.patterns.alignPattern2);
  DestroyImage(record.patterns.fbPattern);
  DestroyImage(record.patterns.ngcPattern);
  DestroyImage(record.patterns.fastFbPattern);
  DestroyImage(record.patterns.invariantPattern);
  // The flag turns into a row count: release 1 asks for no rows and so just frees, release 0 asks
  // for one row.
  ProgTbx_AllocatePointSeries(record.points, release ? 0 : 1);
}

void ResetWithContext(ProgTbxStepRecord& record, int release, const ResetContext& ctx) {
  record.name.fill(0);
  record.displayName.fill(0);
  record.settings = Defaults(ctx);
  // This must follow the block copy, which would overwrite it; the folder is not among the values
  // that trigger a rebuild of the cache.
  record.settings.saveImage.folder = ctx.imageFolder;
  record.kind = kStepImageCapture;
  ReleaseImagesAndPoints(record, release);
}

void ReportSeriesFailure(const char* text) {
  // The run thread must not wait for a box: while a program runs it is posted.
  if (Session_RunState() != kRunStopped) App_MessageBoxPosted(nullptr, text, "ERROR!", 0);
  else App_MessageBox(nullptr, text, "ERROR!", 0);
}

}  // namespace

int ProgTbx_AllocatePointSeries(PointSeries& series, int rows) {
  if (series.rows) {
    int status = 0;
    // The rows are freed with the count they were made with, so rowCount must not be changed apart
    // from rows.
    NXR_DestroyFloatArray(series.rows, series.rowCount, &status);
    series.rows = nullptr;
    if (status != 0) {
      series.rowCount = 0;
      ReportSeriesFailure(
          "Memory de-allocation error: error freeing structure for motion control series of points");
      return 0;
    }
  }
  series.rowCount = 0;
  // Zero or fewer rows is a request to free, and succeeds.
  if (rows < 1) return 1;
  int status = 0;
  series.rows = NXR_CreateFloatArray(rows, kPointSeriesAxes, &status);
  series.rowCount = rows;
  if (!series.rows || status != 0) {
    series.rows = nullptr;
    ReportSeriesFailure(
        "Memory allocation error: error allocating structure for motion control series of points");
    return 0;
  }
  return 1;
}

void ProgTbx_ResetStepRecord(ProgTbxStepRecord* record, int release) {
  if (!record) return;
  ResetWithContext(*record, release, CurrentContext());
}

void ProgTbx_ResetStepRecordLike(ProgTbxStepRecord& record, const ProgTbxStepRecord& reset) {
  record.name = reset.name;
  record.displayName = reset.displayName;
  record.settings = reset.settings;
  record.kind = reset.kind;
  // The pattern images and rows of `reset` are not copied, so the two records do not come to share
  // them.
  ReleaseImagesAndPoints(record, 0);
}

namespace {
int gStepCapacity = kMaxSteps;
}  // namespace

int ProgTbx_StepCapacity() { return gStepCapacity; }
// The clamp keeps the loop in ProgTbx_ResetStepRecordsFrom inside program.steps: -5 gives 0 and
// 5000 gives kMaxSteps.
void ProgTbx_SetStepCapacityForTest(int steps) { gStepCapacity = std::clamp(steps, 0, kMaxSteps); }

void ProgTbx_ResetStepRecordsFrom(int first, int release) {
  if (first < 0) first = 0;
  const int last = ProgTbx_StepCapacity();
  if (first >= last) return;
  const ResetContext ctx = CurrentContext();
  ProgTbxProgram& program = ProgTbx_Program();
  for (int i = first; i < last; ++i) ResetWithContext(program.steps[static_cast<std::size_t>(i)], release, ctx);
}

void ProgTbx_ResetAllStepRecords() { ProgTbx_ResetStepRecordsFrom(0, 1); }

void ProgTbx_NewProgram() {
  ProgTbxProgram& program = ProgTbx_Program();
  program.currentStep = 1;
  program.firstVisibleStep = 1;
  program.stepCount = 0;
  program.unsaved = 0;
  ProgTbx_ResetStepRecordsFrom(0, 0);
  ProgTbx_ResetFiveAxisSettings();
}

}  // namespace app
