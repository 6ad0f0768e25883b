// The pattern-matching kinds as a run meets them. At the start of a run
// each step's pattern image is taught once into a pattern record of the
// image library, kept in the kind's table; an execution lends the step's
// record to the program image's tool for its search and takes it back, so
// that the tool only ever holds a record of its own (one without feature
// tables, carrying the last step's size and reference point for drawing).
// That record dies with the tool when the program image is made anew; the
// table's records never do, and the end of the run frees them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/session.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "imagesteps/manual_assist.h"
#include "imagesteps/pattern_matching.h"
#include "imagesteps/pattern_settings.h"
#include "imagesteps/run_hooks.h"
#include "io/com_port_output.h"
#include "motion/dispatch.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/pattern.h"
#include "nxr/utilities.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kLuminance = 3;
constexpr int kSobel = 0;
// The preparation status for which ExecuteFeature chooses the memory text; any other nonzero
// status gets the general one.
constexpr int kOutOfMemory = 5;

// Reports `text` for a failed call; true when the call succeeded.
bool Check(int status, const char* text) {
  // Zero is success for the calls checked here. Callers also pass a literal 1 to report a missing
  // object by the same route, as LoadPatterns does for a step without a pattern image.
  // COMPortOutput_Send follows another convention and must not be passed through here.
  if (status == 0) return true;
  ProgTbx_ReportStepError(text);
  return false;
}

// Half the width and height, kept as fractions: a 101 by 50 image gives (50.5, 25). A null image
// gives (0, 0). The feature families teach this point as the reference point, and ExecuteNgc adds
// it to a corner to get the centre.
NXR_POINT_2Df Centre(ImageBuffer* image) {
  int status = 0;
  const int w = image ? NXR_GetImageWidth(image, &status) : 0;
  const int h = image ? NXR_GetImageHeight(image, &status) : 0;
  return {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
}

// Each family fills these by position, so a text added or moved here has to be added or moved in
// all three lists. All are strings, and the compiler would not notice a swap.
struct Texts {
  const char *roi, *grey, *params, *load, *get, *set, *unload, *prepareMemory, *prepare, *carry, *coords,
      *coefficient, *orientation, *drawRoi, *drawMatch;
};

// ---- the three families of the library, told apart by their functions ----------

struct FbFamily {
  using Pattern = FBPatternStructure;
  // Does two jobs: it picks the settings and pattern image that are read from a step, and it
  // decides which steps LoadPatterns teaches for this family.
  static constexpr int kKind = kStepFbPatternMatching;
  static constexpr Texts kTexts{
      "Error setting the Feature-Based Pattern Matching ROI.",
      "Error setting Feature-Based Pattern Matching grayscale variable.",
      "Error setting Feature-Based Pattern Matching calculation parameters.",
      "Error loading Feature-Based Pattern Matching pattern image.",
      "Feature-Based Pattern Matching: error getting the pattern structure.",
      "Feature-Based Pattern Matching: error setting the pattern structure.",
      "Feature-Based Pattern Matching: error unloading the pattern structure.",
      "Error preparing Feature-Based Pattern Matching analysis\n(Memory Allocation Error).",
      "Error preparing Feature-Based Pattern Matching analysis.",
      "Error carrying out Feature-Based Pattern Matching analysis.",
      "Error getting the Feature-Based Pattern Matching match coordinates.",
      "An error occured when computing the Feature-Based Pattern Matching correlation coefficient.",
      "Error getting the Feature-Based Pattern Matching match orientation.",
      "Error drawing the Feature-Based Pattern Matching ROI.",
      "Error drawing the Feature-Based Pattern Matching match."};
  // The vector holds only pointers. The records behind them are allocated and freed one by one
  // with Alloc and Free, so a record can move between the tool and a slot on its own.
  static Pattern** AllocVector(int n, int* st) { return NXR_FBPatternMatchingAllocatePatternStructureVectorExport(n, st); }
  static int FreeVector(Pattern** v) { return NXR_FBPatternMatchingFreePatternStructureVectorExport(v); }
  static Pattern* Alloc(int* st) { return NXR_FBPatternMatchingAllocatePatternStructureExport(st); }
  static int Free(Pattern* p) { return NXR_FBPatternMatchingFreePatternStructureExport(p); }
  static int SetRoi(ImageBuffer* i, const ROI* r) { return NXR_FBPatternMatchingSetROI(i, r); }
  static int SetGrey(ImageBuffer* i) { return NXR_FBPatternMatchingSetGrayscaleVar(i, kLuminance); }
  static int SetParams(ImageBuffer* i, const PatternSettings& s) {
    // Filled by position in the order of the library's structure, which differs from the fast
    // family's after the fourth value.
    const FBCalculationParams p{s.minimumEdgeMagnitude, s.decimation,     kSobel,           s.degreesForAveraging,
                                s.optimizeNegative,     s.edgeWeighting, s.correlationKind};
    return NXR_FBPatternMatchingSetCalculationParams(i, &p);
  }
  static int Load(ImageBuffer* i, ImageBuffer* pattern) {
    // With the centre as reference point, the found coordinates refer to the pattern's centre,
    // which is also the point WriteDatum takes as its reference.
    return NXR_FBPatternMatchingLoadPattern(i, pattern, Centre(pattern));
  }
  static Pattern* Get(ImageBuffer* i, int* st) { return NXR_FBPatternMatchingGetPattern(i, st); }
  static int Set(ImageBuffer* i, Pattern* p) { return NXR_FBPatternMatchingSetPattern(i, p); }
  static int Unload(ImageBuffer* i) { return NXR_FBPatternMatchingUnLoadPattern(i); }
  // Returns nothing: a refused resolution or range is reported, and the search still runs with
  // what the tool holds.
  static void SetAngles(ImageBuffer* i, const PatternSettings& s) {
    Check(NXR_FBPatternMatchingSetAngularResolution(i, s.angularResolution),
          "Error setting Feature-Based Pattern Matching angular resolution.");
    Check(NXR_FBPatternMatchingSetAngularSearchRange(i, {s.angleFrom, s.angleTo}),
          "Error setting Feature-Based Pattern Matching angular search range.");
  }
  static int Prepare(ImageBuffer* i) { return NXR_FBPatternMatchingPrepareAnalysis(i); }
  static FBMatchResult Carry(ImageBuffer* i, int* st) { return NXR_FBPatternMatchingCarryOutAnalysis(i, st); }
  static NXR_POINT_2Df Coords(ImageBuffer* i, const FBMatchResult* m, int* st) {
    return NXR_FBPatternMatchingGetMatchCoords(i, m, st);
  }
  static float Coefficient(const FBMatchResult* m, int* st) {
    return NXR_FBPatternMatchingGetMatchCorrelationCoefficient(m, st);
  }
  static float Orientation(const FBMatchResult* m, int* st) { return NXR_FBPatternMatchingGetMatchOrientation(m, st); }
  static int DrawRoi(ImageBuffer* p, ImageBuffer* c) { return NXR_FBPatternMatchingDrawROIIndirect(p, c, 1); }
  static int DrawMatch(ImageBuffer* p, ImageBuffer* c, const FBMatchResult* m) {
    return NXR_FBPatternMatchingDrawMatchReferencePointAndOrientationIndirect(p, c, m, 0);
  }
};

// Offers the same function names as FbFamily, so the tables, Lent and ExecuteFeature compile for
// either one. The differences stay inside, chiefly in SetParams and in the empty SetAngles.
struct FastFbFamily {
  using Pattern = FastFBPatternStructure;
  static constexpr int kKind = kStepFastFbPatternMatching;
  static constexpr Texts kTexts{
      "Error setting the Fast Feature-Based Pattern Matching ROI.",
      "Error setting the Fast Feature-Based Pattern Matching grayscale variable.",
      "Error setting the Fast Feature-Based Pattern Matching calculation parameters.",
      "Error loading the Fast Feature-Based Pattern Matching pattern image.",
      "Fast Feature-Based Pattern Matching: error getting the pattern structure.",
      "Fast Feature-Based Pattern Matching: error setting the pattern structure.",
      "Fast Feature-Based Pattern Matching: error unloading the pattern structure.",
      "Error preparing Fast Feature-Based Pattern Matching analysis\n(Memory Allocation Error).",
      "Error preparing Fast Feature-Based Pattern Matching analysis.",
      "Error carrying out Fast Feature-Based Pattern Matching analysis.",
      "Error getting the Fast Feature-Based Pattern Matching match coordinates.",
      "An error occured when computing the Fast Feature-Based Pattern Matching correlation coefficient.",
      "Error getting the Fast Feature-Based Pattern Matching match orientation.",
      "Error drawing the Fast Feature-Based Pattern Matching ROI.",
      "Error drawing the Fast Feature-Based Pattern Matching match."};
  static Pattern** AllocVector(int n, int* st) {
    return NXR_FastFBPatternMatchingAllocatePatternStructureVectorExport(n, st);
  }
  static int FreeVector(Pattern** v) { return NXR_FastFBPatternMatchingFreePatternStructureVectorExport(v); }
  static Pattern* Alloc(int* st) { return NXR_FastFBPatternMatchingAllocatePatternStructureExport(st); }
  static int Free(Pattern* p) { return NXR_FastFBPatternMatchingFreePatternStructureExport(p); }
  static int SetRoi(ImageBuffer* i, const ROI* r) { return NXR_FastFBPatternMatchingSetROI(i, r); }
  static int SetGrey(ImageBuffer* i) { return NXR_FastFBPatternMatchingSetGrayscaleVar(i, kLuminance); }
  static int SetParams(ImageBuffer* i, const PatternSettings& s) {
    // The last value, the orientation method, is always the library's first.
    const FastFBCalculationParams p{s.minimumEdgeMagnitude, s.decimation,      kSobel, s.grayscaleRange,
                                    s.edgeWeighting,        s.correlationKind, 0};
    return NXR_FastFBPatternMatchingSetCalculationParams(i, &p);
  }
  static int Load(ImageBuffer* i, ImageBuffer* pattern) {
    return NXR_FastFBPatternMatchingLoadPattern(i, pattern, Centre(pattern));
  }
  static Pattern* Get(ImageBuffer* i, int* st) { return NXR_FastFBPatternMatchingGetPattern(i, st); }
  static int Set(ImageBuffer* i, Pattern* p) { return NXR_FastFBPatternMatchingSetPattern(i, p); }
  static int Unload(ImageBuffer* i) { return NXR_FastFBPatternMatchingUnLoadPattern(i); }
  static void SetAngles(ImageBuffer*, const PatternSettings&) {}  // the match reports its orientation
  static int Prepare(ImageBuffer* i) { return NXR_FastFBPatternMatchingPrepareAnalysis(i); }
  static FBMatchResult Carry(ImageBuffer* i, int* st) { return NXR_FastFBPatternMatchingCarryOutAnalysis(i, st); }
  static NXR_POINT_2Df Coords(ImageBuffer* i, const FBMatchResult* m, int* st) {
    return NXR_FastFBPatternMatchingGetMatchCoords(i, m, st);
  }
  static float Coefficient(const FBMatchResult* m, int* st) {
    return NXR_FastFBPatternMatchingGetMatchCorrelationCoefficient(m, st);
  }
  static float Orientation(const FBMatchResult* m, int* st) {
    return NXR_FastFBPatternMatchingGetMatchOrientation(m, st);
  }
  static int DrawRoi(ImageBuffer* p, ImageBuffer* c) { return NXR_FastFBPatternMatchingDrawROIIndirect(p, c, 1); }
  static int DrawMatch(ImageBuffer* p, ImageBuffer* c, const FBMatchResult* m) {
    return NXR_FastFBPatternMatchingDrawMatchReferencePointAndOrientationIndirect(p, c, m, 0);
  }
};

// Has just the functions that the tables and Lent need, plus the grey and parameter setters.
// Without Prepare, Carry or Orientation it cannot be used with ExecuteFeature; ExecuteNgc calls
// the library directly for the rest.
struct NgcFamily {
  using Pattern = NGCPatternStructure;
  static constexpr int kKind = kStepNgcPatternMatching;
  static constexpr Texts kTexts{
      "Error setting the Correlation-Based Pattern Matching ROI.",
      "Error setting Correlation-Based Pattern Matching grayscale variable.",
      "Error setting Correlation-Based Pattern Matching calculation parameters.",
      "Error loading Correlation-Based Pattern Matching pattern image.",
      "Correlation-Based Pattern Matching: error getting the pattern structure.",
      "Correlation-Based Pattern Matching: error setting the pattern structure.",
      "Correlation-Based Pattern Matching: error unloading the pattern structure.",
      "Error preparing the Correlation-Based Pattern Matching analysis.",
      "Error preparing the Correlation-Based Pattern Matching analysis.",
      "Error carrying out Correlation-Based Pattern Matching analysis.",
      "Error getting the Correlation-Based Pattern Matching match coordinates.",
      "Error getting the Correlation-Based Pattern Matching correlation coefficient.",
      "",
      "Error drawing the Correlation-Based Pattern Matching ROI.",
      "Error drawing the Correlation-Based Pattern Matching match."};
  static Pattern** AllocVector(int n, int* st) { return NXR_PatternMatchingNGCAllocatePatternStructureVectorExport(n, st); }
  static int FreeVector(Pattern** v) { return NXR_PatternMatchingNGCFreePatternStructureVectorExport(v); }
  static Pattern* Alloc(int* st) { return NXR_PatternMatchingNGCAllocatePatternStructureExport(st); }
  static int Free(Pattern* p) { return NXR_PatternMatchingNGCFreePatternStructureExport(p); }
  static int SetGrey(ImageBuffer* i) { return NXR_PatternMatchingNGCSetGrayscaleVar(i, kLuminance); }
  static int SetParams(ImageBuffer* i, const PatternSettings& s) {
    return NXR_PatternMatchingNGCSetCalculationParams(i, {s.decimation, s.correlationKind});
  }
  // No reference point is given here, so this family's matches are located by their corner and
  // ExecuteNgc works out the centre itself.
  static int Load(ImageBuffer* i, ImageBuffer* pattern) { return NXR_PatternMatchingNGCLoadPattern(i, pattern); }
  static Pattern* Get(ImageBuffer* i, int* st) { return NXR_PatternMatchingNGCGetPattern(i, st); }
  static int Set(ImageBuffer* i, Pattern* p) { return NXR_PatternMatchingNGCSetPattern(i, p); }
  static int Unload(ImageBuffer* i) { return NXR_PatternMatchingNGCUnLoadPattern(i); }
};

// The header a drawing needs, never the tables.
void CopyHeader(FBPatternStructure& to, const FBPatternStructure& from) {
  // Copied member by member because assigning the whole structure would also bring along whatever
  // refers to the feature tables, and those must stay with the record in the slot.
  to.width = from.width, to.height = from.height, to.referenceX = from.referenceX, to.referenceY = from.referenceY;
}
void CopyHeader(FastFBPatternStructure& to, const FastFBPatternStructure& from) {
  to.width = from.width, to.height = from.height, to.referenceX = from.referenceX, to.referenceY = from.referenceY;
  to.orientation = from.orientation;
}
void CopyHeader(NGCPatternStructure& to, const NGCPatternStructure& from) {
  to.width = from.width, to.height = from.height;
}

// ---- pattern tables ----------------------------------------------------------------

template <class F>
struct Table {
  // Null while nothing is loaded. An entry belongs to the table and stays null for a step of
  // another kind or one whose teaching failed.
  typename F::Pattern** slots = nullptr;
  // The number of steps covered, not of patterns taught. It is 0 for a program without steps,
  // although the vector then still has one entry.
  int count = 0;
};
template <class F>
Table<F>& TableOf() {
  // One instance for each family, living as long as the process. Loading, executing and unloading
  // all share it, and the reference lets them replace its contents in place.
  static Table<F> table;
  return table;
}

// Answers null for a missing table, an index out of range and a step without a taught record
// alike, so callers need a single test. The result still belongs to the table.
template <class F>
typename F::Pattern* Slot(int index) {
  const Table<F>& t = TableOf<F>();
  return t.slots != nullptr && index >= 0 && index < t.count ? t.slots[index] : nullptr;
}

// Frees every record by way of the tool: set the record, unload its tables, put the tool's own
// record back, then free. Does nothing when no table exists, so it may be called twice or before
// any load.
template <class F>
void UnloadPatterns() {
  Table<F>& t = TableOf<F>();
  if (t.slots == nullptr) return;
  ImageBuffer* program = ProgTbx_ProgramImage();
  for (int i = 0; i < t.count; ++i) {
    typename F::Pattern* own = t.slots[i];
    if (own == nullptr) continue;
    // Cleared before the record is released, so that Slot can no longer hand out a pointer to it.
    t.slots[i] = nullptr;
    // The record's tables go through the tool; its own record comes back after.
    int status = 0;
    // The record the tool holds now. It is only remembered here, to be put back after the swap,
    // and is never freed by this function.
    typename F::Pattern* held = program ? F::Get(program, &status) : nullptr;
    // With no program image, no held record or a refused swap, the unload step is skipped and the
    // record goes straight to F::Free.
    if (held == nullptr || status != 0 || !Check(F::Set(program, own), F::kTexts.set)) {
      F::Free(own);
      continue;
    }
    // Unload names no record and works on the one the tool holds, which is why it has to stand
    // between the two Set calls.
    Check(F::Unload(program), F::kTexts.unload);
    // Freed only once the tool has its own record back. If that swap fails the tool may still
    // point at this one, and freeing it would leave a dangling pointer there.
    if (Check(F::Set(program, held), F::kTexts.set)) F::Free(own);
  }
  // By now the loop has emptied the slots, so only the vector itself is left to free.
  F::FreeVector(t.slots);
  t = Table<F>{};
}

template <class F>
void LoadPatterns() {
  // A table from an earlier load goes first; overwriting `slots` would lose its records.
  UnloadPatterns<F>();
  Table<F>& t = TableOf<F>();
  ProgTbxProgram& p = ProgTbx_Program();
  // Keeps the loop inside the program's step array even if the stored count is negative or too
  // large.
  const int count = std::clamp(p.stepCount, 0, kMaxSteps);
  int status = 0;
  // At least one entry is requested, so a program without steps does not ask for a vector of
  // length zero. `count` stays 0 in that case and Slot never reaches the spare entry.
  t.slots = F::AllocVector(std::max(count, 1), &status);
  if (t.slots == nullptr || status != 0) {
    t = Table<F>{};
    ProgTbx_ReportStepError("Memory Allocation Error.");
    return;
  }
  t.count = count;
  std::fill(t.slots, t.slots + std::max(count, 1), nullptr);  // the library hands the vector out uninitialised
  ImageBuffer* program = ProgTbx_ProgramImage();
  for (int i = 0; i < count; ++i) {
    ProgTbxStepRecord& step = p.steps[static_cast<size_t>(i)];
    // Slots are numbered like the steps, with gaps for other kinds. With kinds A, B, A, the table
    // of A fills slots 0 and 2, and an executor can look up its record by step index alone.
    if (step.kind != F::kKind) continue;
    const PatternSettings s = PatternMatching_Read(step, F::kKind);
    // Grey variable and parameters go in before the pattern is loaded, so that each pattern is
    // taught under its own step's settings and not those of the step before. A failure is reported
    // but does not stop the teaching.
    Check(F::SetGrey(program), F::kTexts.grey);
    Check(F::SetParams(program, s), F::kTexts.params);
    ImageBuffer* pattern = *PatternMatching_PatternImage(step, F::kKind);
    if (!Check(pattern ? F::Load(program, pattern) : 1, F::kTexts.load)) continue;
    // The tool's current record, which F::Load has just filled. It can move into the table only
    // after the tool has been given another one.
    typename F::Pattern* taught = F::Get(program, &status);
    if (taught == nullptr || status != 0) {
      ProgTbx_ReportStepError(F::kTexts.get);
      continue;
    }
    // The next step's pattern goes into a record of its own.
    typename F::Pattern* fresh = F::Alloc(&status);
    if (fresh == nullptr || status != 0) {
      ProgTbx_ReportStepError("Memory Allocation Error.");
      // Ends the whole load. Slots filled so far remain usable, this step and the later ones stay
      // null, and the record just taught remains with the tool.
      return;
    }
    *fresh = typename F::Pattern{};
    // If the tool refuses the new record it still holds the taught one. The slot then has to stay
    // null, or the table and the tool would both own the same record.
    if (!Check(F::Set(program, fresh), F::kTexts.set)) {
      F::Free(fresh);
      continue;
    }
    t.slots[i] = taught;
  }
}

// Lends step `index`'s record to the tool; `Return` takes it back and
// leaves the tool its own record with the step's header.
template <class F>
struct Lent {
  // An executor creates this just before the search and must call Return itself afterwards, since
  // no destructor does it. Between the two, the tool works directly on the table's record, not on
  // a copy.
  ImageBuffer* program;
  // The tool's own record, kept here while the step's record takes its place.
  typename F::Pattern* held = nullptr;
  // Stays the table's property throughout; nothing in this structure frees it.
  typename F::Pattern* own = nullptr;
  // True only while the tool holds the step's record. That makes Return harmless after a failed
  // loan and when called a second time.
  bool lent = false;

  Lent(ImageBuffer* image, int index) : program(image), own(Slot<F>(index)) {
    int status = 0;
    held = F::Get(program, &status);
    if (status != 0) held = nullptr;
    // Both records are required: without `held` there would be nothing to put back. If either is
    // missing, the 1 makes Check report the set error and the tool keeps what it had.
    lent = Check(held != nullptr && own != nullptr ? F::Set(program, own) : 1, F::kTexts.set);
  }
  void Return() {
    if (!lent) return;
    // Stays true when the swap back fails, so the tool is still treated as holding the step's
    // record and the lines below leave that record alone.
    lent = !Check(F::Set(program, held), F::kTexts.set);
    if (lent) return;
    // Must follow the swap: Unload acts on the record the tool holds, and one step earlier it
    // would wipe the tables taught for this step.
    F::Unload(program);  // the tool's own record keeps no tables of another pattern
    // Copied last, so the unload cannot disturb it. Drawing after the search relies on these
    // values.
    CopyHeader(*held, *own);
  }
};

// ---- what the executors share ----------------------------------------------------

struct Outcome {
  NXR_POINT_2Df at{};   // the found position (NGC: the match's corner)
  float coefficient = 0;
  float radians = 0;
  int passed = 0;
};

// An index out of range gives the nearest step instead of reading outside the array: -1 gives step
// 0.
ProgTbxStepRecord& StepAt(int index) { return ProgTbx_Program().steps[static_cast<size_t>(std::clamp(index, 0, kMaxSteps - 1))]; }

ROI Registered(int index, const PatternRect& search) {
  // The order is left, top, right, bottom, as ROI takes it. The array is read back after the call,
  // so whatever the call leaves there becomes the area that is searched and later reported.
  int rois[1][4] = {{search.left, search.top, search.right, search.bottom}};
  ProgTbxStep_RegisterRois(index, rois, 1);
  return ROI{rois[0][0], rois[0][1], rois[0][2], rois[0][3]};
}

// Datum N set from a passing run, only its defined flag cleared by a failing one.
void WriteDatum(const ProgTbxStepRecord& step, const PatternSettings& s, NXR_POINT_2Df found, float radians,
                int passed) {
  // Datums are numbered from 1 in the settings and from 0 in the table: datum 3 is entry 2. A
  // number outside 1 to kDatumCount means the step writes no datum.
  if (s.datum < 1 || s.datum > kDatumCount) return;
  DatumTable& table = ProgTbx_Datums();
  const size_t n = static_cast<size_t>(s.datum - 1);
  table.defined[n] = passed ? 1 : 0;
  if (!passed) return;
  DatumRecord& d = table.records[n];
  // The centre of the taught rectangle: edges at 100 and 201 give 150.5. The found position must
  // therefore be a centre too, and ExecuteNgc converts its corner before calling.
  d.referenceX = static_cast<float>(s.pattern.left + s.pattern.right) * 0.5f;
  d.referenceY = static_cast<float>(s.pattern.top + s.pattern.bottom) * 0.5f;
  d.currentX = found.x;
  d.currentY = found.y;
  // The taught pattern counts as unrotated, so the current angle, in radians, is the whole
  // rotation since teaching.
  d.referenceAngle = 0;
  d.currentAngle = radians;
  const int axes = std::clamp(MotionControl_GetAxisCount(), 0, kStageAxisCount);
  const bool motion = MotionControl_IsPresent() != 0;
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  // The stage positions stored with the step, used as the reference, against the positions
  // belonging to the current image.
  const std::array<float, 20>& taught = step.settings.counting.perPointValueSharedImageKinds;
  const std::array<float, 20>& recorded = ProgTbx_ProgramAxisPositions();
  for (int k = 0; k < axes; ++k) {
    const size_t a = static_cast<size_t>(k);
    // Comes before the use of `recorded` below. As that is a reference, a position which this call
    // stores there is already seen by the division.
    if (motion) MotionControl_ReadAxisPosition(App_MainWindow(), k);
    d.referenceStage[a] = motion ? taught[a] : 0;
    // The recorded positions are in the current length unit, so dividing takes the unit out again:
    // with a factor of 25.4, 50.8 is stored as 2. Without motion, or with a factor of 0, the entry
    // is 0.
    d.currentStage[a] = motion && factor != 0 ? recorded[a] / factor : 0;
  }
}

// Outputs, data group: what follows the verdict for every kind.
void Report(int index, const PatternSettings& s, float coefficient, int passed, const ROI& area) {
  // Outputs fire for a pass and a fail alike, and before the early returns, which concern only the
  // data group.
  ProgTbxStep_FireOutputs(passed, s.outputs);
  const OutputTriggerSettings& o = s.outputs;
  if (o.sendToDataGroup != 1) return;
  // Passes-only drops failing results and fails-only drops passing ones; any other setting lets
  // both through.
  if ((o.whichResults == kAddPassesOnly && !passed) || (o.whichResults == kAddFailsOnly && passed)) return;
  constexpr int kCoefficientUnit = 3;
  // The value halfway between the threshold and a perfect 1 is sent along with the two limits: a
  // threshold of 0.8 gives 0.9, between 0.8 and 1.0.
  ProgTbxStep_SendToDataGroup(index, o.dataGroup, coefficient, kCoefficientUnit, (s.threshold + 1.0f) * 0.5f,
                              s.threshold, 1.0f, passed, 3, "", PixelRoi{area.left, area.top, area.right, area.bottom});
}

void Redraw() {
  Display_LayoutImageView(0, 1);
  Display_RefreshImage();
}

// One run of a feature-based step: configure the tool, lend it the record for the search, then
// judge, draw and report. A failed library call is reported and its result replaced by zeros, so a
// result line is still posted and the outputs are still handled.
template <class F>
void ExecuteFeature(int index) {
  const ProgTbxStepRecord& step = StepAt(index);
  const PatternSettings s = PatternMatching_Read(step, F::kKind);
  ImageBuffer* program = ProgTbx_ProgramImage();
  ImageBuffer* current = App_CurrentImage();
  const ROI area = Registered(index, s.search);
  Check(F::SetRoi(program, &area), F::kTexts.roi);
  Check(F::SetGrey(program), F::kTexts.grey);
  Check(F::SetParams(program, s), F::kTexts.params);
  F::SetAngles(program, s);
  // Covers preparation and search, the two calls that need the taught tables, and ends before
  // anything is drawn.
  Lent<F> lent(program, index);
  int status = F::Prepare(program);
  if (status != 0) ProgTbx_ReportStepError(status == kOutOfMemory ? F::kTexts.prepareMemory : F::kTexts.prepare);
  FBMatchResult match = F::Carry(program, &status);
  // An empty match takes the place of a failed one, because the calls below still read it.
  if (!Check(status, F::kTexts.carry)) match = FBMatchResult{};
  // From here on the tool has its own record again, carrying this step's header, and the drawing
  // calls below work with that.
  lent.Return();
  NXR_POINT_2Df at = F::Coords(program, &match, &status);
  if (!Check(status, F::kTexts.coords)) at = {};
  float c = F::Coefficient(&match, &status);
  // Zero fails against any positive threshold, so a coefficient that could not be computed does
  // not count as a good match.
  if (!Check(status, F::kTexts.coefficient)) c = 0;

  // The limit itself passes: a coefficient equal to the threshold is a pass.
  int passed = c >= s.threshold ? 1 : 0;
  if (!passed && s.manualAssist == 1) {
    int pass = 1;
    NXR_POINT_2Df position = at;
    float coefficient = c;
    ImageBuffer* pattern = *PatternMatching_PatternImage(StepAt(index), F::kKind);
    // Works on copies, which are taken over only when the call returns 1; otherwise the measured
    // values and the failing verdict stand. `match` is not altered, so the orientation and the
    // drawn match still come from the search.
    if (ProgTbxStep_RunManualAssist(index, &pass, &position, &coefficient, s.correlationKind, pattern) == 1) {
      at = position, c = coefficient, passed = pass == 1 ? 1 : 0;
    }
  }
  float radians = 0, degrees = 0;
  // The orientation is fetched only if something uses it: a datum about to be written, or a
  // transmission, which takes place whatever the verdict.
  const bool needAngle = (passed && s.datum >= 1 && s.datum <= kDatumCount) || s.transmit == 1;
  if (needAngle) {
    degrees = F::Orientation(&match, &status);
    if (!Check(status, F::kTexts.orientation)) degrees = 0;
    Check(NXR_ConvertDecimalDegreesToRadians(degrees, &radians), "Error converting degrees to radians.");
  }
  // Called for failing runs as well, since that is what clears the datum's defined flag.
  WriteDatum(step, s, at, radians, passed);
  if (s.displayResult == 1) {
    Check(F::DrawRoi(program, current), F::kTexts.drawRoi);
    Check(F::DrawMatch(program, current, &match), F::kTexts.drawMatch);
    // The shapes have been put on the current image already; this condition only decides whether
    // the view is refreshed to show them.
    if (s.onlyDisplayOnPass != 1 || c >= s.threshold) Redraw();
  }
  const std::string text =
      plat::FormatC("%s Result: %s%.3f", PatternMatching_KindName(F::kKind), "Correlation Coefficient = ", c);
  ProgTbxStep_PostResultLine(index, text.c_str(), passed);
  Report(index, s, c, passed, area);
  if (s.transmit == 1) ProgTbxStep_TransmitMatch(s.port, s.lineEnds, at.x, at.y, degrees);
}

// A length in the current unit from image pixels along x (axis 0) or y (axis 1).
std::string LengthText(float pixels, int axis, bool withStage) {
  // Pixels times the axis scale times the unit factor: 200 pixels at 0.01 with a factor of 1 give
  // 2. If the stage stands at 10, `withStage` makes it 12.
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  float value = f * (axis == 0 ? scale.X : scale.Y) * pixels;
  if (withStage) {
    // Added after the factor because stage positions are already in the current unit. The same
    // number selects the image axis and the stage axis, so 0 is x and 1 is y for both.
    value += ProgTbx_ProgramAxisPositions()[static_cast<size_t>(axis)];
    return MotionControl_FormatAxisValue(MotionControl_IsRotaryAxis(axis), value);
  }
  return Units_FormatValue(App_MainWindow(), ProgTbx_ProgramImage(), -1, kKindLength, value);
}

// Follows the same course as ExecuteFeature, but this family keeps its matches inside the tool and
// hands out match numbers. The best one is fetched by number, and position and score are read
// separately.
void ExecuteNgc(int index) {
  using F = NgcFamily;
  const ProgTbxStepRecord& step = StepAt(index);
  const PatternSettings s = PatternMatching_Read(step, F::kKind);
  ImageBuffer* program = ProgTbx_ProgramImage();
  ImageBuffer* current = App_CurrentImage();
  const ROI area = Registered(index, s.search);
  Check(NXR_PatternMatchingNGCSetROI(program, &area), F::kTexts.roi);
  Check(F::SetGrey(program), F::kTexts.grey);
  // Every placement is a match; the step judges the best one itself.
  Check(NXR_PatternMatchingNGCSetMatchThreshold(program, 0.0f), "Error setting Correlation-Based Pattern Matching match threshold.");
  Check(F::SetParams(program, s), F::kTexts.params);
  Check(NXR_PatternMatchingNGCPrepareAnalysis(program), F::kTexts.prepare);
  // Lent for the search alone; here the preparation has already run, unlike in ExecuteFeature.
  Lent<F> lent(program, index);
  Check(NXR_PatternMatchingNGCCarryOutAnalysis(program), F::kTexts.carry);
  lent.Return();
  int status = 0;
  const int best = NXR_PatternMatchingNGCGetHighestScoreMatchNumber(program, &status);
  // A failure is only reported. The two reads below check their own status and fall back to a zero
  // corner and a zero score.
  Check(status, "Error getting Correlation-Based Pattern Matching best match data.");
  NXR_POINT_2Df corner = NXR_PatternMatchingNGCGetMatchCoords(program, best, &status);
  if (!Check(status, F::kTexts.coords)) corner = {};
  float score = NXR_PatternMatchingNGCGetMatchScore(program, best, &status);
  if (!Check(status, F::kTexts.coefficient)) score = 0;

  // The size is taken from the table's record. If the step was never taught, both sizes are 0 and
  // the rectangle drawn below shrinks to a point.
  const NGCPatternStructure* own = Slot<F>(index);
  const int w = own ? own->width : 0, h = own ? own->height : 0;
  int passed = score >= s.threshold ? 1 : 0;
  ImageBuffer* pattern = *PatternMatching_PatternImage(StepAt(index), F::kKind);
  if (!passed && s.manualAssist == 1) {
    // The operator places the pattern's centre; the corner follows from it.
    const float hx = static_cast<float>(w / 2), hy = static_cast<float>(h / 2);
    int pass = 1;
    NXR_POINT_2Df position{corner.x + hx, corner.y + hy};
    float coefficient = score;
    if (ProgTbxStep_RunManualAssist(index, &pass, &position, &coefficient, s.correlationKind, pattern) == 1) {
      corner = {position.x - hx, position.y - hy}, score = coefficient, passed = pass == 1 ? 1 : 0;
    }
  }
  // Here the exact half is used, 25.5 for a width of 51, so the datum and the result text get the
  // true centre. A missing pattern image adds nothing.
  const NXR_POINT_2Df half = Centre(pattern);
  const NXR_POINT_2Df centre{corner.x + half.x, corner.y + half.y};
  // This kind measures no rotation, so the datum's angle is always 0.
  WriteDatum(step, s, centre, 0.0f, passed);
  if (s.displayResult == 1) {
    const DrawingDefaults defaults = GeneralPreferences_Get();
    // Line settings belong to the image and stay in force until changed: primary for the search
    // area, secondary for the match, and primary again at the end.
    NXR_DrawingSetLineParameters(current, &defaults.primary);
    Check(NXR_PatternMatchingNGCDrawROIIndirect(program, current, 1), F::kTexts.drawRoi);
    if (s.onlyDisplayOnPass != 1 || score >= s.threshold) {
      NXR_DrawingSetLineParameters(current, &defaults.secondary);
      // Rounds down on both sides of zero: 12.7 becomes 12 and -0.5 becomes -1, where a plain cast
      // would give 0.
      const int x = static_cast<int>(std::floor(corner.x)), y = static_cast<int>(std::floor(corner.y));
      int drawn = NXR_DrawRectangle(current, {x, y}, {x + w, y + h});
      const float cx = corner.x + static_cast<float>(w) * 0.5f, cy = corner.y + static_cast<float>(h) * 0.5f;
      // Each arm of the centre cross is a tenth of the size in whole pixels, but at least 5: a
      // width of 84 gives 8, a width of 30 gives 5 instead of 3.
      const float ax = static_cast<float>(std::max(static_cast<int>(0.1f * static_cast<float>(w)), 5));
      const float ay = static_cast<float>(std::max(static_cast<int>(0.1f * static_cast<float>(h)), 5));
      // Each part is drawn only if the one before succeeded, so `drawn` keeps the first failure
      // and a single error is reported.
      if (drawn == 0) drawn = NXR_DrawLine(current, {cx - ax, cy}, {cx + ax, cy});
      if (drawn == 0) drawn = NXR_DrawLine(current, {cx, cy - ay}, {cx, cy + ay});
      Check(drawn, F::kTexts.drawMatch);
      Redraw();
    }
    NXR_DrawingSetLineParameters(current, &defaults.primary);
  }
  std::string text = plat::FormatC("%s%s%.3f", "Correlation-Based Pattern Matching Result: ", "Correlation Coefficient = ", score);
  // A failing result shows the coefficient alone. The centre is given without the stage position,
  // unlike the transmitted values, which include it when motion is present.
  if (passed) {
    const std::string unit = Units_GetUnitName(kKindLength, 0);
    text += plat::FormatC(" - %s - %s (%s): %s - %s (%s): %s", "PASS", "X", unit.c_str(),
                          LengthText(centre.x, 0, false).c_str(), "Y", unit.c_str(), LengthText(centre.y, 1, false).c_str());
  }
  ProgTbxStep_PostResultLine(index, text.c_str(), passed ? -1 : 0);
  Report(index, s, score, passed, area);
}

}  // namespace

// Sends x, y and the angle as three separate texts in that order, each in the current unit. The
// angle arrives in degrees.
void ProgTbxStep_TransmitMatch(int port, int lineEnds, float x, float y, float degrees) {
  const bool motion = MotionControl_IsPresent() != 0;
  constexpr float kRadiansToDegrees = 57.29578f;
  // Dividing by 57.29578 turns degrees into radians and the unit factor turns those into the
  // chosen unit. With a factor of 57.29578 the value is unchanged; with a factor of 1, 90 becomes
  // about 1.5708.
  const float angle = degrees * (Units_GetAngleFactor(Units_GetAngleUnit()) / kRadiansToDegrees);
  const std::string texts[3] = {LengthText(x, 0, motion), LengthText(y, 1, motion),
                                Units_FormatValue(App_MainWindow(), ProgTbx_ProgramImage(), -1, kKindAngle, angle)};
  for (const std::string& t : texts) {
    // A result of 1 means sent, 0 a port that is not initialized, and anything else a transfer
    // error.
    const int sent = COMPortOutput_Send(port, lineEnds == 1 ? t + "\n\r" : t);
    if (sent == 1) continue;
    if (sent == 0) {
      ProgTbx_ReportStepError(plat::FormatC("%s%d - %s", "COMM port #", port, "not initialized.").c_str());
    } else {
      const COMPortOutputEntry* entry = COMPortOutput_GetEntry(port);
      // Without an entry the name is built from the number, so port 3 appears as COM3.
      const std::string name = entry ? entry->name : plat::FormatC("COM%d", port);
      ProgTbx_ReportStepError(
          plat::FormatC("%s:\n%s %s", "COMM Port Error", "Error reading from and/or writing to", name.c_str()).c_str());
    }
    // The first failure drops the remaining texts, so one match reports at most one port error.
    return;
  }
}

// The templates above are local to this source file; these plain functions are how the rest of the
// program reaches them.
void ProgTbxStep_ExecuteFbPatternMatching(int index) { ExecuteFeature<FbFamily>(index); }
void ProgTbxStep_ExecuteFastFbPatternMatching(int index) { ExecuteFeature<FastFbFamily>(index); }
void ProgTbxStep_ExecuteNgcPatternMatching(int index) { ExecuteNgc(index); }

// Each pair touches only its own family's table, so one kind can be loaded or unloaded without
// disturbing the others. Loading has to come before the first execution, or Slot finds no record
// to lend.
void ProgTbxStep_LoadFbPatterns() { LoadPatterns<FbFamily>(); }
void ProgTbxStep_UnloadFbPatterns() { UnloadPatterns<FbFamily>(); }
void ProgTbxStep_LoadFastFbPatterns() { LoadPatterns<FastFbFamily>(); }
void ProgTbxStep_UnloadFastFbPatterns() { UnloadPatterns<FastFbFamily>(); }
void ProgTbxStep_LoadNgcPatterns() { LoadPatterns<NgcFamily>(); }
void ProgTbxStep_UnloadNgcPatterns() { UnloadPatterns<NgcFamily>(); }

}  // namespace app
