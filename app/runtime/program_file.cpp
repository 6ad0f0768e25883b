#include "runtime/program_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "drawing/settings.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/fileset.h"
#include "statusbox/statusbox.h"
#include "runtime/program_file_extras.h"
#include "runtime/program_wide.h"
#include "toolwindows/customer_data_file.h"
#include "runtime/step_block.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

std::string gFileName;
int gFilterIndex = 1;

constexpr const char* kProgramFilter = "Program Toolbox files (*.PRG)|*.prg|All files (*.*)|*.*|";
// Counts the format leaves open get a capacity that keeps their lines within
// their reader's buffers and every walk bounded.
constexpr int kMaxDataGroups = 100;
constexpr int kMaxOverrideReasons = 100;

// ---- side files

struct PatternFile {
  const char* name;
  ImageBuffer* StepPatternImages::*image;
  const char* readError;
  const char* writeError;
};

constexpr PatternFile kAlign1{"AlignPattern1", &StepPatternImages::alignPattern1,
                              "Error reading alignment pattern image file",
                              "Error writing alignment pattern image file"};
constexpr PatternFile kAlign2{"AlignPattern2", &StepPatternImages::alignPattern2,
                              "Error reading alignment pattern image file",
                              "Error writing alignment pattern image file"};
constexpr PatternFile kFb{"FBPatternMatchingPattern", &StepPatternImages::fbPattern,
                          "Error reading Feature-Based Pattern Matching pattern image file",
                          "Error writing Feature-Based Pattern Matching pattern image file"};
constexpr PatternFile kNgc{"NGCPatternMatchingPattern", &StepPatternImages::ngcPattern,
                           "Error reading Correlation-Based Pattern Matching pattern image file",
                           "Error writing Correlation-Based Pattern Matching pattern image file"};
constexpr PatternFile kFastFb{"FastFBPatternMatchingPattern", &StepPatternImages::fastFbPattern,
                              "Error reading Fast Feature-Based Pattern Matching pattern image file",
                              "Error writing Fast Feature-Based Pattern Matching pattern image file"};
constexpr PatternFile kInvariant{"InvariantBasedPatternMatchingPattern", &StepPatternImages::invariantPattern,
                                 "Error reading Invariant-Based Pattern Matching pattern image file",
                                 "Error writing Invariant-Based Pattern Matching pattern image file"};

std::vector<const PatternFile*> PatternFilesOf(int kind) {
  switch (kind) {
    case kStepAlign: return {&kAlign1, &kAlign2};
    case kStepFbPatternMatching: return {&kFb};
    case kStepNgcPatternMatching: return {&kNgc};
    case kStepFastFbPatternMatching: return {&kFastFb};
    case kStepInvariantPatternMatching: return {&kInvariant};
    default: return {};
  }
}

std::string SideFileName(const std::string& path, int index, const PatternFile& file) {
  return path + std::to_string(index) + file.name + ".BMP";
}

void ShowError(plat::Window* owner, const std::string& text, const char* caption = "ERROR!") {
  App_MessageBox(owner, text.c_str(), caption, 0);
}

// ---- the trailer

// The CAD auto pass/fail settings the trailer carries (they live in the
// auto pass/fail settings).
struct ApfSearch {
  double edgeThreshold = 100.0;
  double searchRangeFactor = 2.0;
};

struct Trailer {
  ProgTbxOptions options;
  FiveAxisSettings fiveAxis;
  ApfSearch apf;
  HalvardSettings customer;
  std::optional<std::vector<DataGroupDefinition>> dataGroups;
};

struct OptionPlace {
  int ProgTbxOptions::*field;  // null: reserved
  double newerThan;
};

const OptionPlace kOptionsLine[31] = {
    {&ProgTbxOptions::runMode, -1}, {&ProgTbxOptions::iterationCount, -1},
    {&ProgTbxOptions::disableUserInput, -1}, {&ProgTbxOptions::forceDataExport, -1},
    {&ProgTbxOptions::silenceNonCriticalErrors, -1}, {&ProgTbxOptions::ocrAutoSave, -1},
    {&ProgTbxOptions::pauseDuringOutputTriggers, -1}, {&ProgTbxOptions::startupPauseEnabled, -1},
    {&ProgTbxOptions::startupPauseMs, -1}, {&ProgTbxOptions::keepOutputLevel, -1},
    {&ProgTbxOptions::showLineNumbers, -1}, {&ProgTbxOptions::stopOnError, -1},
    {&ProgTbxOptions::watchdogEnabled, -1}, {&ProgTbxOptions::watchdogSource, 12.405},
    {&ProgTbxOptions::stopMotionAtEnd, -1}, {&ProgTbxOptions::optimizeForSpeed, 13.965},
    {&ProgTbxOptions::resetOutputsAtEnd, -1}, {&ProgTbxOptions::stepPauseEnabled, -1},
    {&ProgTbxOptions::stepPauseMs, -1}, {&ProgTbxOptions::firstStepsOnceEnabled, -1},
    {&ProgTbxOptions::firstStepsOnceCount, -1}, {&ProgTbxOptions::removeAnnotationsAtEnd, -1},
    {&ProgTbxOptions::captureMode, -1}, {&ProgTbxOptions::exposureCoefficient, -1},
    {&ProgTbxOptions::frameTimeCoefficient, -1}, {&ProgTbxOptions::lastStepsAtEndEnabled, -1},
    {&ProgTbxOptions::lastStepsAtEndCount, -1}, {&ProgTbxOptions::failOnNonConvergence, 7.015},
    {nullptr, 8.035}, {&ProgTbxOptions::saveDataGroups, 9.125},
    {&ProgTbxOptions::saveCadAutoPassFail, 10.735},
};

bool Newer(double version, double threshold) { return threshold < 0 || version > threshold; }

struct TrailerReader {
  LineCursor& cursor;
  double version;
  Trailer& t;

  bool Line(std::string_view* line, int buffer = 1024) { return ProgFile_NextLine(cursor, buffer, line); }

  bool Int(int* out, int buffer = 1024) {
    std::string_view line;
    if (!Line(&line, buffer)) return false;
    const auto values = ProgFile_SplitValues(line);
    std::int32_t v = 0;
    if (values.empty() || !ProgFile_StoreNumber(values[0], Ref(v), false)) return false;
    *out = v;
    return true;
  }

  bool Ints(int* out, std::size_t n) {
    std::string_view line;
    if (!Line(&line)) return false;
    const auto values = ProgFile_SplitValues(line);
    if (values.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t v = 0;
      if (!ProgFile_StoreNumber(values[i], Ref(v), false)) return false;
      out[i] = v;
    }
    return true;
  }

  bool Double(double* out) {
    std::string_view line;
    if (!Line(&line)) return false;
    const auto values = ProgFile_SplitValues(line);
    return !values.empty() && ProgFile_StoreNumber(values[0], Ref(*out), false);
  }

  bool Narrow(std::string* out, int width, int buffer = 1024) {
    std::string_view line;
    if (!Line(&line, buffer)) return false;
    ProgFile_StoreText(ProgFile_Trim(line), RefText(*out, width));
    return true;
  }

  bool Wide(std::u16string* out, int width) {
    std::string_view line;
    if (!Line(&line, 4096)) return false;
    ProgFile_StoreText(ProgFile_Trim(line), RefText(*out, width));
    return true;
  }

  bool Options() {
    std::string_view line;
    if (!Line(&line)) return false;
    const auto values = ProgFile_SplitValues(line);
    std::size_t next = 0;
    for (const OptionPlace& place : kOptionsLine) {
      if (!Newer(version, place.newerThan)) continue;
      if (next >= values.size()) return false;
      std::int32_t v = 0;
      if (!ProgFile_StoreNumber(values[next++], Ref(v), false)) return false;
      if (place.field) t.options.*place.field = v;
    }
    return true;
  }

  bool Window(DataGroupDefinition::Window& w, bool withSize) {
    int flag = 0;
    if (!Int(&flag)) return false;
    w.open = flag == 1;
    if (!w.open) return true;
    int xy[4] = {};
    if (!Ints(xy, withSize ? 4 : 2)) return false;
    w.left = xy[0];
    w.top = xy[1];
    if (withSize) {
      w.width = xy[2];
      w.height = xy[3];
    }
    return true;
  }

  bool Group(DataGroupDefinition& g) {
    g.options[2] = 1;  // option values 3 and 6
    g.options[5] = 1;
    g.windows[3].width = 400;
    g.windows[3].height = 400;
    std::string_view line;
    if (!Line(&line)) return false;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    ProgFile_StoreText(line, RefText(g.name, 1024));
    if (!Int(&g.maximumValues) || !Int(&g.kind) || !Int(&g.excelSetting[0])) return false;
    if (!Wide(&g.workbook, 1024)) return false;
    if (version > 10.425) {
      if (!Wide(&g.sheet, 1024)) return false;
    } else {
      int n = 0;
      if (!Int(&n)) return false;
      g.sheet = Utf8ToUtf16("Sheet" + std::to_string(n));
    }
    if (!Int(&g.excelSetting[1]) || !Int(&g.excelSetting[2])) return false;
    if (version > 10.775 && !Wide(&g.fileToOpen, 1024)) return false;
    if (!Int(&g.options[0])) return false;
    if (version > 10.995)
      for (int i = 1; i <= 3; ++i)
        if (!Int(&g.options[static_cast<std::size_t>(i)])) return false;
    if (!Int(&g.options[4])) return false;
    if (version > 13.505 && !Int(&g.options[5])) return false;
    for (int i = 6; i <= 10; ++i)
      if (!Int(&g.options[static_cast<std::size_t>(i)])) return false;
    if (!Line(&line)) return false;  // an empty line
    if (version > 9.135) {
      int r = 0;
      if (!Int(&r) || r < 0 || r > kMaxOverrideReasons) return false;
      for (int i = 0; i < r; ++i) {
        std::string reason;
        if (!Narrow(&reason, 80)) return false;
        g.overrideReasons.push_back(reason);
      }
    }
    if (!Int(&g.options[11]) || !Int(&g.options[12])) return false;
    if (!Narrow(&g.comPrefix, 1024)) return false;
    if (!Int(&g.options[13]) || !Int(&g.options[14])) return false;
    if (version > 10.055 && !Int(&g.options[15])) return false;
    if (version > 10.215) {
      if (!Int(&g.options[16])) return false;
      g.options[16] = g.options[16] != 0;
    }
    if (version > 14.625)
      for (int i = 17; i <= 20; ++i)
        if (!Int(&g.options[static_cast<std::size_t>(i)])) return false;
    if (version > 11.385) {
      if (!Window(g.windows[0], false)) return false;
      if (g.windows[0].open)
        if (!Window(g.windows[1], false) || !Window(g.windows[2], false) || !Window(g.windows[3], true)) return false;
    }
    return true;
  }

  bool DataGroups() {
    int g = 0;
    if (!Int(&g) || g > kMaxDataGroups) return false;
    std::vector<DataGroupDefinition> groups(static_cast<std::size_t>(g > 0 ? g : 0));
    for (auto& group : groups)
      if (!Group(group)) return false;
    t.dataGroups = std::move(groups);
    return true;
  }

  bool Read() {
    ProgTbxOptions& o = t.options;
    if (version > 6.025) {
      if (!Options()) return false;
      if (version > 9.125 && o.saveDataGroups == 1 && !DataGroups()) return false;
      if (version > 10.745 && o.saveCadAutoPassFail == 1)
        if (!Double(&t.apf.edgeThreshold) || !Double(&t.apf.searchRangeFactor)) return false;
      std::string text;
      if (!Narrow(&text, kUndefinedValueTextBytes)) return false;
      o.undefinedValueText.fill(0);
      text.copy(o.undefinedValueText.data(), text.size());
    }
    o.autoLaunch = 0;
    if (version > 9.395 && !Int(&o.autoLaunch)) return false;
    FiveAxisSettings& f = t.fiveAxis;
    if (version > 10.395) {
      if (!Double(&f.fixtureHeight) || !Double(&f.rotationOffsetX) || !Double(&f.rotationOffsetY)) return false;
    } else {
      f = FiveAxisSettings{};
    }
    f.apply = 1;
    if (version > 10.535 && !Int(&f.apply)) return false;
    f.firstAxisReverse = f.secondAxisReverse = 0;
    if (version > 10.895 && (!Int(&f.firstAxisReverse) || !Int(&f.secondAxisReverse))) return false;
    f.applyToPart = 0;
    if (version > 11.075 && !Int(&f.applyToPart)) return false;
    f.applyFixtureOffset = 0;
    if (version > 11.255 && !Int(&f.applyFixtureOffset)) return false;
    int errors[5] = {0, 1, 0, 0, 1};
    if (version > 16.205 && !Ints(errors, 5)) return false;
    o.setResultOnError = errors[0];
    o.errorResultVariable = errors[1];
    o.errorResultValue = errors[2];
    o.jumpOnError = errors[3];
    o.errorJumpStep = errors[4];
    for (double& m : f.reorientationMultipliers) {
      m = 1.0;
      if (version > 16.555 && !Double(&m)) return false;
    }
    if (Halvard_IsModeEnabled()) {
      HalvardSettings& c = t.customer;
      std::string_view line;
      // A file saved without the block has the step settings there.
      if (!Line(&line) || ProgFile_IsExtrasHeader(line)) return false;
      if (!line.empty()) c.driveLetter = line[0];
      if (!Narrow(&c.folder, 1024) || !Int(&c.firstLength) || !Int(&c.secondLength) || !Int(&c.firstKind) ||
          !Int(&c.secondKind))
        return false;
    }
    // The reader stops at the end of the trailer, as the format's own reader
    // does: whatever follows it (a line an editor added, a second copy) is
    // not part of the program and is ignored, not refused; only the block
    // of step settings is looked for there, once the program is read.
    return true;
  }
};

// ---- writing the text

void Add(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

std::string Fixed(const char* format, double v) {
  std::string text;
  ProgFile_AppendNumber(text, Ref(v), format);
  return text;
}

// A text line of the trailer as its reader keeps it in a field of `width`
// bytes (UTF-16 units when `wide`), read with a buffer of `buffer`.
void AddText(std::string& out, std::string_view text, int width, int buffer = 1024, bool wide = false,
             bool keepLeadingBlanks = false) {
  const FieldRef field{wide ? FieldType::kWide : FieldType::kNarrow, nullptr, width};
  Add(out, ProgFile_TextLine(text, field, buffer, keepLeadingBlanks));
}

void AddWindow(std::string& out, const DataGroupDefinition::Window& w, bool withSize) {
  Add(out, w.open ? "1" : "0");
  if (!w.open) return;
  Add(out, withSize ? std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.width) + " " +
                          std::to_string(w.height)
                    : std::to_string(w.left) + " " + std::to_string(w.top));
}

bool AddDataGroups(std::string& out, const std::vector<DataGroupDefinition>& groups, std::string* error) {
  if (groups.size() > static_cast<std::size_t>(kMaxDataGroups)) {
    if (error) *error = "too many data groups";
    return false;
  }
  Add(out, std::to_string(groups.size()));
  for (const DataGroupDefinition& g : groups) {
    const auto& o = g.options;
    AddText(out, g.name, 1024, 1024, false, true);  // its reader keeps leading blanks
    Add(out, std::to_string(g.maximumValues));
    Add(out, std::to_string(g.kind));
    Add(out, std::to_string(g.excelSetting[0]));
    AddText(out, Utf16ToUtf8(g.workbook), 1024, 4096, true);
    AddText(out, Utf16ToUtf8(g.sheet), 1024, 4096, true);
    Add(out, std::to_string(g.excelSetting[1]));
    Add(out, std::to_string(g.excelSetting[2]));
    AddText(out, Utf16ToUtf8(g.fileToOpen), 1024, 4096, true);
    for (int i = 0; i <= 10; ++i) Add(out, std::to_string(o[static_cast<std::size_t>(i)]));
    Add(out, "");
    if (g.overrideReasons.size() > static_cast<std::size_t>(kMaxOverrideReasons)) {
      if (error) *error = "too many override reasons";
      return false;
    }
    Add(out, std::to_string(g.overrideReasons.size()));
    for (const std::string& reason : g.overrideReasons) AddText(out, reason, 80);
    Add(out, std::to_string(o[11]));
    Add(out, std::to_string(o[12]));
    AddText(out, g.comPrefix, 1024);
    for (int i = 13; i <= 20; ++i) Add(out, std::to_string(o[static_cast<std::size_t>(i)]));
    AddWindow(out, g.windows[0], false);
    if (g.windows[0].open) {
      AddWindow(out, g.windows[1], false);
      AddWindow(out, g.windows[2], false);
      AddWindow(out, g.windows[3], true);
    }
  }
  return true;
}

bool AddTrailer(std::string& out, std::string* error) {
  const ProgTbxOptions& o = ProgTbx_Options();
  std::string line;
  for (const OptionPlace& place : kOptionsLine) {
    if (!line.empty()) line += ' ';
    line += place.field ? std::to_string(o.*place.field) : "0";
  }
  Add(out, line);
  if (o.saveDataGroups == 1 && !AddDataGroups(out, DataPack_GetDataGroupDefinitions(), error)) return false;
  if (o.saveCadAutoPassFail == 1) {
    const APFSettings apf = APF_GetSettings();
    Add(out, Fixed("%.6f", apf.edgeThreshold));
    Add(out, Fixed("%.6f", apf.searchRangeFactor));
  }
  const auto& undefinedText = o.undefinedValueText;
  AddText(out, {undefinedText.data(), strnlen(undefinedText.data(), undefinedText.size())}, kUndefinedValueTextBytes);
  Add(out, std::to_string(o.autoLaunch));
  const FiveAxisSettings f = ProgTbx_FiveAxisSettings();
  Add(out, Fixed("%.10f", f.fixtureHeight));
  Add(out, Fixed("%.10f", f.rotationOffsetX));
  Add(out, Fixed("%.10f", f.rotationOffsetY));
  Add(out, std::to_string(f.apply));
  Add(out, std::to_string(f.firstAxisReverse));
  Add(out, std::to_string(f.secondAxisReverse));
  Add(out, std::to_string(f.applyToPart));
  Add(out, std::to_string(f.applyFixtureOffset));
  Add(out, std::to_string(o.setResultOnError) + " " + std::to_string(o.errorResultVariable) + " " +
               std::to_string(o.errorResultValue) + " " + std::to_string(o.jumpOnError) + " " +
               std::to_string(o.errorJumpStep));
  for (const double m : f.reorientationMultipliers) Add(out, Fixed("%.10f", m));
  if (Halvard_IsModeEnabled()) {
    const HalvardSettings& c = Halvard_Settings();
    // The reader takes the line's first byte: a letter that is no character
    // of its own is left out, and the line read keeps the letter there was.
    const auto letter = static_cast<unsigned char>(c.driveLetter);
    Add(out, letter >= 0x20 && letter < 0x7F ? std::string(1, c.driveLetter) : std::string());
    AddText(out, c.folder, 1024);
    Add(out, std::to_string(c.firstLength));
    Add(out, std::to_string(c.secondLength));
    Add(out, std::to_string(c.firstKind));
    Add(out, std::to_string(c.secondKind));
  }
  return true;
}

StepWideValues CurrentWideValues() {
  return StepWideValues{ProgTbx_Options().watchdogLevel, ProgTbx_Options().watchdogChannel, App_IsSilentMode()};
}

// ---- sharing the steps among threads

// Consecutive ranges of a program's steps, one per thread: up to four
// threads (the calling one among them), at least kStepsPerThread steps
// each, so that a small program stays on the calling thread.
class StepRanges {
 public:
  explicit StepRanges(int steps) : steps_(std::max(steps, 0)) {
    const int hardware = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    count_ = std::clamp(std::min(steps_ / kStepsPerThread, std::min(hardware, kMostThreads)), 1, kMostThreads);
  }

  int count() const { return count_; }

  // Runs `work(range, first, last)` for every range, the first on the
  // calling thread, and returns when all are done. A range whose thread
  // cannot be started runs on the calling thread; an exception of any range
  // is thrown again here once all have ended.
  template <class Work>
  void Run(Work work) const {
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count_));
    auto one = [&](int range) {
      try {
        work(range, First(range), First(range + 1));
      } catch (...) {
        failures[static_cast<std::size_t>(range)] = std::current_exception();
      }
    };
    std::vector<std::thread> threads;
    for (int range = 1; range < count_; ++range) {
      try {
        threads.emplace_back(one, range);
      } catch (const std::system_error&) {
        one(range);
      }
    }
    one(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
  }

 private:
  static constexpr int kMostThreads = 4;
  static constexpr int kStepsPerThread = 100;
  int First(int range) const {
    return static_cast<int>(static_cast<long long>(steps_) * range / count_);
  }
  int steps_;
  int count_ = 1;
};

// ---- reading

// Steps and trailer of a file, checked whole into scratch records, then
// (when `apply`) read into the program.
struct ProgramReader {
  std::string_view text;
  double version = 0;
  int stepCount = 0;
  LineCursor steps;  // at the first step block

  // H1-H8: the version line and the step count, checked before anything
  // else of the file is looked at.
  bool Header(plat::Window* owner, bool* refused) {
    LineCursor cursor{text, 0};
    std::string_view line;
    constexpr int kUnchecked = INT_MAX;  // lines read and ignored
    for (int h = 0; h < 2; ++h)
      if (!ProgFile_NextLine(cursor, kUnchecked, &line)) return false;
    if (!ProgFile_NextLine(cursor, 1024, &line)) return false;
    const float parsed = App_ParseFileVersion(std::string(line));
    if (!App_CheckFileVersion(owner, parsed, "program file", "Invalid Program File")) {
      *refused = true;
      return false;
    }
    version = parsed;
    for (int h = 3; h < 7; ++h)
      if (!ProgFile_NextLine(cursor, kUnchecked, &line)) return false;
    if (!ProgFile_NextLine(cursor, 1024, &line)) return false;
    const auto values = ProgFile_SplitValues(line);
    std::int32_t n = 0;
    if (values.size() != 1 || !ProgFile_StoreNumber(values[0], Ref(n), false) || n < 0 ||
        n > ProgTbx_StepCapacity())
      return false;
    stepCount = n;
    steps = cursor;
    return true;
  }

  // The check: every step block read into a scratch record, reset before
  // each as the program's records are before they are read, then the
  // trailer into `trailer`. `starts` gets where each step block begins,
  // `trailerEnd` where the text after the trailer does. A
  // step kind outside 1-48 is stored as read, without a range check, as the
  // format has always been read: such a step loads, is listed, and is passed
  // over by a run (the dispatch executes kinds 1-48 only).
  bool Check(Trailer& trailer, StepWideValues& wide, std::vector<std::size_t>& starts, std::size_t& trailerEnd) const {
    auto reset = std::make_unique<ProgTbxStepRecord>();
    ProgTbx_ResetStepRecord(reset.get(), 0);
    LineCursor cursor = steps;
    const bool whole = (StepRanges(stepCount).count() > 1 && CheckInParallel(*reset, trailer, wide, starts, cursor)) ||
                       CheckInOrder(*reset, trailer, wide, starts, cursor);
    ProgTbx_ResetStepRecord(reset.get(), 1);
    if (!whole) return false;
    TrailerReader reader{cursor, version, trailer};
    if (!reader.Read()) return false;
    trailerEnd = cursor.offset;
    return true;
  }

  bool CheckInOrder(const ProgTbxStepRecord& reset, Trailer& trailer, StepWideValues& wide,
                    std::vector<std::size_t>& starts, LineCursor& cursor) const {
    cursor = steps;
    wide.options = &trailer.options;
    auto scratch = std::make_unique<ProgTbxStepRecord>();
    starts.assign(static_cast<std::size_t>(stepCount), 0);
    bool whole = true;
    for (int i = 0; i < stepCount && whole; ++i) {
      starts[static_cast<std::size_t>(i)] = cursor.offset;
      ProgTbx_ResetStepRecordLike(*scratch, reset);
      StepIo io{*scratch, wide};
      whole = ProgFile_ReadStepBlock(cursor, version, io);
    }
    ProgTbx_ResetStepRecord(scratch.get(), 1);
    return whole;
  }

  // The same check, a range of steps per thread: a skim finds where the
  // blocks begin, then each block is read from there and must end where the
  // next begins, so the blocks read are exactly those of a check in order.
  // What the steps carry beyond their records (the program-wide values and
  // the options of old files) is on one line of every block, so the last
  // block gives it, as in order. False, with nothing changed, whenever
  // anything fails or disagrees: the check in order then decides.
  bool CheckInParallel(const ProgTbxStepRecord& reset, Trailer& trailer, StepWideValues& wide,
                       std::vector<std::size_t>& starts, LineCursor& end) const {
    std::vector<std::size_t> found(static_cast<std::size_t>(stepCount) + 1, 0);
    LineCursor cursor = steps;
    {
      auto scratch = std::make_unique<ProgTbxStepRecord>();
      ProgTbx_ResetStepRecordLike(*scratch, reset);
      StepWideValues ignored;
      bool skimmed = true;
      for (int i = 0; i < stepCount && skimmed; ++i) {
        found[static_cast<std::size_t>(i)] = cursor.offset;
        StepIo io{*scratch, ignored};
        skimmed = ProgFile_SkimStepBlock(cursor, version, io);
      }
      ProgTbx_ResetStepRecord(scratch.get(), 1);
      if (!skimmed) return false;
    }
    found.back() = cursor.offset;

    Trailer lastTrailer = trailer;
    StepWideValues lastWide = wide;
    lastWide.options = &lastTrailer.options;
    const StepRanges ranges(stepCount);
    std::vector<char> whole(static_cast<std::size_t>(ranges.count()), 0);
    ranges.Run([&](int range, int first, int last) {
      auto scratch = std::make_unique<ProgTbxStepRecord>();
      ProgTbxOptions options;
      StepWideValues own = wide;
      own.options = &options;
      StepWideValues& carried = last == stepCount ? lastWide : own;
      bool ok = true;
      for (int i = first; i < last && ok; ++i) {
        LineCursor at{text, found[static_cast<std::size_t>(i)]};
        ProgTbx_ResetStepRecordLike(*scratch, reset);
        StepIo io{*scratch, carried};
        ok = ProgFile_ReadStepBlock(at, version, io) && at.offset == found[static_cast<std::size_t>(i) + 1];
      }
      ProgTbx_ResetStepRecord(scratch.get(), 1);
      whole[static_cast<std::size_t>(range)] = ok;
    });
    if (std::find(whole.begin(), whole.end(), 0) != whole.end()) return false;
    found.pop_back();
    starts = std::move(found);
    trailer = std::move(lastTrailer);
    wide = lastWide;
    wide.options = &trailer.options;
    end = cursor;
    return true;
  }

  // Steps `first` to `last` (exclusive) of a checked file into `target(i)`,
  // from where the check found them. What the steps carry beyond their
  // records (the program-wide values, old files' options) was kept by the
  // check, so it goes nowhere here.
  template <typename Target>
  void ReadSteps(const std::vector<std::size_t>& starts, int first, int last, Target target) const {
    StepWideValues ignored;
    for (int i = first; i < last; ++i) {
      LineCursor cursor{text, starts[static_cast<std::size_t>(i)]};
      StepIo io{target(i), ignored};
      ProgFile_ReadStepBlock(cursor, version, io);
    }
  }
};

void ReadSideFiles(plat::Window* owner, const std::string& path, int fileIndex, ProgTbxStepRecord& record) {
  for (const PatternFile* file : PatternFilesOf(record.kind)) {
    const std::string name = SideFileName(path, fileIndex, *file);
    int status = 0;
    ImageBuffer* image = NXR_ReadWindowsBitmapFile(name.c_str(), &status);
    if (!image || status != 0) {
      if (image) NXR_DestroyImageBuffer(image);
      image = nullptr;
      ShowError(owner, std::string(file->readError) + " \"" + name + "\"");
    }
    record.patterns.*(file->image) = image;
  }
}

void ApplyTrailer(plat::Window* owner, Trailer& trailer) {
  const int watchdogLevel = ProgTbx_Options().watchdogLevel;
  const int watchdogChannel = ProgTbx_Options().watchdogChannel;
  ProgTbx_Options() = trailer.options;
  ProgTbx_Options().watchdogLevel = watchdogLevel;
  ProgTbx_Options().watchdogChannel = watchdogChannel;
  ProgTbx_StoreFiveAxisSettings(trailer.fiveAxis);
  APFSettings apf = APF_GetSettings();
  apf.edgeThreshold = float(trailer.apf.edgeThreshold);
  apf.searchRangeFactor = float(trailer.apf.searchRangeFactor);
  APF_SetSettings(apf);
  if (Halvard_IsModeEnabled()) Halvard_Settings() = trailer.customer;
  if (trailer.dataGroups) {
    DataPack_ApplyDataGroupDefinitions(owner, *trailer.dataGroups);
    DataPack_RestoreDataGroupWindows(owner, *trailer.dataGroups);
  }
}

Trailer CurrentTrailer() {
  Trailer t;
  t.options = ProgTbx_Options();
  t.fiveAxis = ProgTbx_FiveAxisSettings();
  const APFSettings apf = APF_GetSettings();
  t.apf = {apf.edgeThreshold, apf.searchRangeFactor};
  t.customer = Halvard_Settings();
  return t;
}

// ---- the program and its side files as one set

std::string JournalName(const std::string& path) { return path + ".journal"; }

// Whether `name` is the temporary of one of the program's side files:
// path, step index, pattern name, ".BMP" and its temporary (and the bitmap
// writer's own temporary behind that).
bool IsSideFileTemporary(const std::string& path, std::string_view name) {
  const auto matches = [&](const std::string& side) {
    const std::string tmp = plat::TemporaryName(side);
    return name == tmp || name == plat::TemporaryName(tmp);
  };
  if (name.size() > path.size() && name.compare(0, path.size(), path) == 0) {
    std::string_view rest = name.substr(path.size());
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits > 0) {
      const int index = std::stoi(std::string(rest.substr(0, digits)));
      for (const PatternFile* file : {&kAlign1, &kAlign2, &kFb, &kNgc, &kFastFb, &kInvariant})
        if (matches(SideFileName(path, index, *file))) return true;
    }
  }
  // A temporary whose name was shortened to fit keeps only the beginning of
  // its side file's name: only a name that long can be one, and it is
  // checked against every step's side files.
  const std::size_t slash = name.rfind('/');
  const std::size_t length = name.size() - (slash == std::string_view::npos ? 0 : slash + 1);
  if (length + 4 <= plat::kFileNameLimit) return false;
  for (int index = 0; index < kMaxSteps; ++index)
    for (const PatternFile* file : {&kAlign1, &kAlign2, &kFb, &kNgc, &kFastFb, &kInvariant})
      if (matches(SideFileName(path, index, *file))) return true;
  return false;
}

// Before the program is read or written: a save cut short after its
// journal is completed; the temporaries of one cut short before it are
// removed (the old set is whole).
bool RecoverProgramSet(const std::string& path) {
  if (!plat::RecoverFileSet(JournalName(path))) return false;
  (void)plat::DeleteFile(plat::TemporaryName(path));
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  auto entries = plat::ListFolder(folder, "*.tmp");
  if (!entries) return true;
  for (const plat::FolderEntry& entry : *entries)
    if (!entry.isFolder && IsSideFileTemporary(path, prefix + entry.name)) (void)plat::DeleteFile(prefix + entry.name);
  return true;
}

// The program file and the side files of its steps replace the old ones as
// one set: a crash at any moment leaves the old set or the new one.
int SaveProgramSet(plat::Window* owner, const std::string& path, const std::string& text) {
  if (!RecoverProgramSet(path)) {
    ShowError(owner, "Error writing file " + path);
    return 0;
  }
  plat::FileSetSave set(JournalName(path));
  if (!set.Add(path, text)) {
    ShowError(owner, "Cannot open file " + plat::TemporaryName(path));
    return 0;
  }
  const ProgTbxProgram& program = ProgTbx_Program();
  for (int i = 0; i < program.stepCount; ++i) {
    const ProgTbxStepRecord& record = program.steps[static_cast<std::size_t>(i)];
    for (const PatternFile* file : PatternFilesOf(record.kind)) {
      const std::string name = SideFileName(path, i, *file);
      ImageBuffer* image = record.patterns.*(file->image);
      plat::Result<std::string> sideTmp = set.Stage(name);
      if (!sideTmp || !image || NXR_WriteWindowsBitmapFile(image, sideTmp->c_str()) != NXR_OK) {
        ShowError(owner, std::string(file->writeError) + " \"" + name + "\"");
        return 0;
      }
    }
  }
  if (!set.Commit()) {
    ShowError(owner, "Error writing file " + path);
    return 0;
  }
  return 1;
}

}  // namespace

const std::string& ProgTbx_ProgramFileName() { return gFileName; }
void ProgTbx_SetProgramFileName(const std::string& path) { gFileName = path; }
void ProgTbx_ClearProgramFileName() { gFileName.clear(); }

std::string ProgTbx_ProgramFileText(std::string* error) {
  const ProgTbxProgram& program = ProgTbx_Program();
  std::string out = "\xEF\xBB\xBF";
  out += App_FileHeader("\r\n");
  Add(out, "Program file.");
  Add(out, "");
  Add(out, std::to_string(program.stepCount));
  // Each range of steps is written into a text of its own, then the texts
  // are joined in order into `out`, reserved once at their total, each
  // handed back as soon as it is joined: the peak stays near one text. A
  // failing step reports the error of the first one in the program.
  const StepRanges ranges(program.stepCount);
  std::vector<std::string> texts(static_cast<std::size_t>(ranges.count()));
  std::vector<std::string> extras(texts.size());  // the range's lines of the block after the trailer
  std::vector<std::string> errors(texts.size());
  std::vector<char> written(texts.size(), 0);
  const StepWideValues wide = CurrentWideValues();
  ranges.Run([&](int range, int first, int last) {
    std::string& text = texts[static_cast<std::size_t>(range)];
    StepWideValues own = wide;
    for (int i = first; i < last; ++i) {
      // The writer only reads the record; the table's accessors are shared
      // with the reader, hence the cast.
      auto& record = const_cast<ProgTbxStepRecord&>(program.steps[static_cast<std::size_t>(i)]);
      StepIo io{record, own};
      ProgFile_WriteStepExtras(extras[static_cast<std::size_t>(range)], record, i + 1);
      const std::size_t before = text.size();
      if (!ProgFile_WriteStepBlock(text, io, &errors[static_cast<std::size_t>(range)])) return;
      // Room for the range's other steps at the first one's size, so that
      // the text is not moved as it grows (blocks differ little in size).
      if (i == first) plat::ReserveLargeText(text, (text.size() - before) * static_cast<std::size_t>(last - first) + 65536);
    }
    written[static_cast<std::size_t>(range)] = 1;
  });
  std::size_t total = out.size() + 65536;  // the trailer's room besides
  for (std::size_t r = 0; r < texts.size(); ++r) {
    if (!written[r]) {
      if (error) *error = errors[r];
      return {};
    }
    total += texts[r].size();
  }
  plat::ReserveLargeText(out, total - out.size());
  for (std::string& text : texts) {
    out += text;
    std::string().swap(text);
  }
  if (!AddTrailer(out, error)) return {};
  std::string lines;
  for (const std::string& range : extras) lines += range;
  ProgFile_AppendExtrasBlock(out, lines);
  return out;
}

int ProgTbx_ReadProgramFile(plat::Window* owner, const std::string& path, int firstIndex) {
  if (Session_RunState() != kRunStopped) return 0;
  if (firstIndex < 0 || firstIndex > ProgTbx_StepCapacity()) return 0;
  if (!RecoverProgramSet(path)) {
    ShowError(owner, "Cannot open file " + path);
    return 0;
  }
  auto content = plat::ReadFile(path);
  if (!content) {
    ShowError(owner, "Cannot open file " + path);
    return 0;
  }
  std::string_view text = content.value();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ProgramReader reader;
  reader.text = text;
  auto damaged = [&] {
    ShowError(owner, "Error reading file " + path);
    return 0;
  };
  bool refused = false;
  if (!reader.Header(owner, &refused)) return refused ? 0 : damaged();
  if (!ProgFile_ValidText(text)) return damaged();
  if (firstIndex + reader.stepCount > ProgTbx_StepCapacity()) {
    ShowError(owner, "The program cannot hold more than 2000 steps.");
    return 0;
  }

  // The whole file is checked before anything changes; the program's
  // records are then read from the checked text, a range of steps per
  // thread. The check's trailer and program-wide values are the ones the
  // file gives, so they are kept rather than read again.
  Trailer trailer = CurrentTrailer();
  StepWideValues wide = CurrentWideValues();
  std::vector<std::size_t> starts;
  std::size_t trailerEnd = 0;
  if (!reader.Check(trailer, wide, starts, trailerEnd)) return damaged();

  ProgTbxProgram& program = ProgTbx_Program();
  if (firstIndex == 0) ProgTbx_NewProgram();
  else ProgTbx_ResetStepRecordsFrom(firstIndex, 0);
  StepRanges(reader.stepCount).Run([&](int, int first, int last) {
    reader.ReadSteps(starts, first, last,
                     [&](int i) -> ProgTbxStepRecord& { return program.steps[static_cast<std::size_t>(firstIndex + i)]; });
  });
  // The step settings after the trailer never refuse the program: what
  // cannot be taken is skipped, and said so.
  const ExtrasRead extras =
      ProgFile_ReadStepExtras(text, trailerEnd, program.steps.data() + firstIndex, reader.stepCount);
  if (extras.skipped > 0)
    StatusBox_PostMessage(("Program file " + path + ": " + std::to_string(extras.skipped) +
                           " unreadable step setting line(s) skipped").c_str());
  for (int i = 0; i < reader.stepCount; ++i)
    ReadSideFiles(owner, path, i, program.steps[static_cast<std::size_t>(firstIndex + i)]);
  program.stepCount = firstIndex + reader.stepCount;
  ApplyTrailer(owner, trailer);
  if (reader.stepCount > 0) {
    ProgTbx_Options().watchdogLevel = wide.watchdogLevel;
    ProgTbx_Options().watchdogChannel = wide.watchdogChannel;
    App_SetSilentMode(wide.silentMode);
  }
  return 1;
}

int ProgTbx_LoadProgramFile(plat::Window* owner, const std::string& path, int rememberName) {
  Log_AppendEntry(owner, path.c_str(), "Loading Program Toolbox File");
  const int result = ProgTbx_ReadProgramFile(owner, path, 0);
  if (!result) return 0;
  if (rememberName) ProgTbx_SetProgramFileName(path);
  // Data groups that carry their spreadsheet rows over follow the program.
  if (ProgTbx_Options().saveDataGroups == 1 && DataPack_HasDdeCarryover()) {
    DataPack_SetCarryoverFilePath(ProgTbx_ProgramFileName());
    DataPack_ReadProgramCarryoverFile(owner, ProgTbx_ProgramFileName());
  } else {
    DataPack_SetCarryoverFilePath("");
  }
  StatusBox_PostMessage(("Opening Program file " + path).c_str());
  ProgTbxProgram& program = ProgTbx_Program();
  program.currentStep = 1;
  program.firstVisibleStep = 1;
  StatusBox_ReplaceLastLine(("Opening Program file " + path + " - Finished").c_str());
  program.unsaved = 0;
  return 1;
}

int ProgTbx_AppendProgramFile(plat::Window* owner, const std::string& path) {
  ProgTbxProgram& program = ProgTbx_Program();
  const int result = ProgTbx_ReadProgramFile(owner, path, program.stepCount);
  if (result) program.unsaved = 1;
  return result;
}

int ProgTbx_WriteProgramFile(plat::Window* owner, const std::string& path) {
  std::string error;
  const std::string text = ProgTbx_ProgramFileText(&error);
  if (text.empty()) {
    ShowError(owner, "Error writing file " + path);
    return 0;
  }
  return SaveProgramSet(owner, path, text);
}

int ProgTbx_OpenProgramFile(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kProgramFilter;
  record.filterIndex = gFilterIndex;
  record.title = "Open a Program file";
  record.defaultExt = "prg";
  record.flags = plat::kOfnExplorer | plat::kOfnPathMustExist | plat::kOfnFileMustExist | plat::kOfnHideReadOnly |
                 plat::kOfnNoNetworkButton;
  if (!plat::GetOpenFileName(record)) return 0;
  gFilterIndex = record.filterIndex;
  return ProgTbx_LoadProgramFile(owner, record.fileName, 1);
}

int ProgTbx_SaveProgramAs(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kProgramFilter;
  record.filterIndex = 1;
  record.title = "Save the Program Toolbox file";
  record.defaultExt = "prg";
  record.flags = plat::kOfnExplorer | plat::kOfnOverwritePrompt | plat::kOfnPathMustExist |
                 plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  if (!plat::GetSaveFileName(record)) return 0;
  StatusBox_PostMessage(("Saving the Program Toolbox file " + record.fileName).c_str());
  const int result = ProgTbx_WriteProgramFile(owner, record.fileName);
  StatusBox_PostMessage("Finished");
  if (!result) return 0;
  ProgTbx_SetProgramFileName(record.fileName);
  if (ProgTbx_Options().saveDataGroups == 1 && DataPack_HasDdeCarryover()) DataPack_SetCarryoverFilePath(record.fileName);
  ProgTbx_Program().unsaved = 0;
  return 1;
}

}  // namespace app
