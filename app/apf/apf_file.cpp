// The ".APF" file: its reader (any version up to our own, each field behind
// the version that brought it), its writer (always the current version,
// through the safe save) and the load that follows every drawing load.
#include "apf/apf_file.h"

#include <charconv>
#include <cstring>
#include <mutex>
#include <string_view>

#include "apf/apf.h"
#include "cad/dxf_overlay.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/textconv.h"
#include "drawing/control_sections.h"
#include "nxr/utilities.h"
#include "platform/files.h"

namespace app {
namespace {

// Control sections travel between a drawing's ".APF" companion file and the program's normal and
// mirrored section sets. A drawing load derives and stores the companion path, looks for the file,
// parses it into a new set, derives the mirrored set and installs both; without a file, empty sets
// are created. Writing composes the text from the installed normal set alone. Reader and writer
// share the kSectionInts table for the integers of a section line, but the header and the trailing
// defaults are spelled out in each and must be changed together.
constexpr const char* kHeaderLine = "CAD Auto Pass/Fail Data";
constexpr std::size_t kMaxPathUnits = 1024;

// The companion file of the loaded drawing and the drawing it belongs to.
struct FilePaths {
  // Guards both strings. A load replaces them under one lock, but the two getters lock separately,
  // so a pair of calls can straddle a load.
  std::mutex lock;
  std::u16string apf;
  std::u16string drawing;
};

FilePaths& Paths() {
  // Built on the first call; the language makes this initialisation safe between threads.
  static FilePaths paths;
  return paths;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// The tokens are views into the caller's text and must not outlive it. Runs of blanks give no
// empty tokens, so "1.0  2.0 " has two.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Numbers in the C locale: a whole token, an optional '+' as the C library
// takes it.
bool ParseFloat(std::string_view token, float* value) {
  // std::from_chars does not accept a leading plus sign, so it is removed first.
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), *value);
  // The number must fill the whole token: "12x" is refused, although its first two characters
  // would convert.
  return ec == std::errc() && end == token.data() + token.size() && !token.empty();
}

bool ParseInt(std::string_view token, std::int32_t* value) {
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  // A decimal such as "3.0" is refused, since conversion stops at the point and the token is not
  // used up.
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), *value);
  return ec == std::errc() && end == token.data() + token.size() && !token.empty();
}

// Only the first token counts and the rest of the line is ignored; a blank line fails.
bool LineFloat(std::string_view line, float* value) {
  const std::vector<std::string_view> f = Fields(line);
  return !f.empty() && ParseFloat(f[0], value);
}

bool LineInt(std::string_view line, std::int32_t* value) {
  const std::vector<std::string_view> f = Fields(line);
  return !f.empty() && ParseInt(f[0], value);
}

// The integer fields of a section line in file order, each with the
// version after which it is written and what an older file gives it.
struct IntField {
  // A pointer to member lets the reader and the writer walk the same table instead of naming each
  // field twice.
  std::vector<std::int32_t> ControlSectionSet::*field;
  double newerThan;
  std::int32_t absent;
};
// Row order is the order on the line, not the order of versions, so rows must not be sorted. A
// 9.00 file, for example, holds just three of these integers: useForAutoAlign, outputDeviation and
// dataGroup.
const IntField kSectionInts[] = {
    {&ControlSectionSet::useForAutoAlign, 7.955, 0},  {&ControlSectionSet::alignMode, 9.795, 0},
    {&ControlSectionSet::alignDatum, 9.795, 1},       {&ControlSectionSet::useForPassFail, 9.705, 1},
    {&ControlSectionSet::passFailMode, 9.805, 0},     {&ControlSectionSet::passFailDatum, 9.805, 1},
    {&ControlSectionSet::imageBufferAssociated, 15.255, 0}, {&ControlSectionSet::imageBufferNumber, 15.255, 0},
    {&ControlSectionSet::outputDeviation, 8.945, 0},  {&ControlSectionSet::dataGroup, 8.945, 1},
    {&ControlSectionSet::absoluteValue, 16.505, 0},
};

// Returns false at the first missing or malformed token; whatever was stored for this section
// before that stays in the set.
bool ReadSection(std::string_view line, double v, ControlSectionSet* s, int i) {
  const std::vector<std::string_view> f = Fields(line);
  std::size_t next = 0;
  auto take = [&](std::string_view* token) {
    if (next >= f.size()) return false;
    *token = f[next++];
    return true;
  };
  std::string_view t;
  float values[5];
  for (float& value : values)
    if (!take(&t) || !ParseFloat(t, &value)) return false;
  s->location[i] = {values[0], values[1]};
  s->positiveTolerance[i] = values[2];
  s->negativeTolerance[i] = values[3];
  s->orientation[i] = values[4];
  // Older files could hold a reversed band; turning the section round keeps
  // its meaning.
  if (v < 13.645 && s->positiveTolerance[i] < -s->negativeTolerance[i]) {
    // With tolerances -2 and 1 the test holds, as -2 is below -1. They become 2 and -1, so the
    // band that ran from -1 to -2 now runs from 1 to 2 in the opposite direction.
    s->positiveTolerance[i] = -s->positiveTolerance[i];
    s->negativeTolerance[i] = -s->negativeTolerance[i];
    // An orientation of 270 becomes 450 here, which is why the angle is normalised next.
    s->orientation[i] += 180.0f;
    NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&s->orientation[i]);
  }
  std::int32_t side = 0;
  if (!take(&t) || !ParseInt(t, &side)) return false;
  if (side != 0 && side != 1) return false;
  // The file code is the inverse of the flag: 0 sets it to 1 and 1 sets it to 0. The writer
  // inverts it again.
  s->deviationOnPositiveSide[i] = side == 0 ? 1 : 0;
  for (const IntField& field : kSectionInts) {
    // Starts from the value for older files. When the version test fails, no token is taken, so
    // the following fields stay aligned.
    std::int32_t value = field.absent;
    if (v > field.newerThan && (!take(&t) || !ParseInt(t, &value))) return false;
    (s->*field.field)[i] = value;
  }
  return true;
}

void AppendFixed5(std::string& out, float value) {
  char buffer[64];
  // The result does not depend on the locale and has no terminating zero, hence the append up to
  // the returned end. The largest float needs 39 digits, a sign, a point and five decimals, 46
  // characters in all.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 5);
  // Only a value beyond the buffer fails, which a float never is.
  out.append(buffer, ec == std::errc() ? end : buffer);
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

std::string Utf8(const char16_t* text) { return text ? Utf16ToUtf8(text) : std::string(); }

void ShowCannotOpen(plat::Window* owner, const std::string& path) {
  App_MessageBox(owner, ("Cannot open file " + path).c_str(), "ERROR!", 0);
}

void ShowReadError(plat::Window* owner, const std::string& path) {
  App_MessageBox(owner, ("Error reading file " + path).c_str(), "ERROR!", 0);
}

// As a failed creation of the sets leaves them: none.
void NoSets() {
  // The flag is cleared before the pointers, and a successful read sets it after them, so it does
  // not announce sets that are not in place.
  APF_SetSectionSetsExist(0);
  APF_SetControlSections(nullptr);
  APF_SetMirroredControlSections(nullptr);
}

}  // namespace

// Tries the exact path first, then searches the folder and returns the found entry's own name. An
// empty result means not found, and also covers a folder that cannot be listed.
std::string APF_FindCompanionFile(const std::string& path) {
  if (plat::FileExists(path)) return path;
  const std::size_t slash = path.find_last_of('/');
  // "a/b/part.APF" splits into "a/b" and "part.APF"; a path without a slash is looked up in the
  // current folder and returned without a folder.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The listing matches names as patterns: a name that is one matches others.
  if (name.find_first_of("*?") != std::string::npos) return {};
  const auto entries = plat::ListFolder(folder, name);
  if (!entries) return {};
  for (const plat::FolderEntry& e : entries.value())
    if (!e.isFolder) return slash == std::string::npos ? e.name : folder + "/" + e.name;
  return {};
}

// Works on text alone and reports through the outcome, leaving messages and the installed sets to
// the caller. The set stays null when parsing stops before the sections are allocated.
ApfParse APF_ParseApfText(std::string_view text) {
  ApfParse r;
  const std::vector<std::string> lines = plat::SplitTextLines(text);
  std::size_t next = 0;
  // At the end of the text the view is left unchanged and false returned. Header lines whose
  // content is not used are skipped without a check, because the next checked read fails anyway.
  auto line = [&](std::string_view* out) {
    if (next >= lines.size()) return false;
    *out = lines[next++];
    return true;
  };
  std::string_view l;
  line(&l);  // the product line
  if (!line(&l) || l.substr(0, std::strlen(kHeaderLine)) != kHeaderLine) {
    r.outcome = kApfParseBadHeader;
    return r;
  }
  line(&l);
  r.version = line(&l) ? App_ParseFileVersion(std::string(l)) : 0.0f;
  const double v = r.version;
  // Half a step of a two-decimal version is allowed for float rounding: if our version were 16.78,
  // a 16.78 file would pass and a 16.79 file would be too new.
  if (v - 0.005 > double(App_ParseFileVersion(App_VersionLine()))) {
    r.outcome = kApfParseTooNew;
    return r;
  }
  line(&l);
  line(&l);
  // Zero is a valid count and gives a set without sections.
  std::int32_t n = -1;
  if (!line(&l) || !LineInt(l, &n) || n < 0) {
    r.outcome = kApfParseBadCount;
    return r;
  }
  // A file shorter than its count cannot be read whole: refuse it before
  // allocating sections it does not hold.
  if (static_cast<std::uint64_t>(n) > lines.size() - next) {
    r.outcome = kApfParseMissing;
    return r;
  }
  r.count = n;
  int ok = 0;
  r.set.reset(APF_CreateSectionSet(nullptr, n, &ok));
  if (ok != 1) {
    r.outcome = kApfParseNoMemory;
    return r;
  }
  ControlSectionSet* s = r.set.get();
  // Set in advance so that each early return below reports an incomplete file; only the last step
  // changes it to success.
  r.outcome = kApfParseMissing;
  for (int i = 0; i < n; ++i) {
    if (!line(&l)) return r;
    if (!ReadSection(l, v, s, i)) return r;
  }
  // The && chain fixes the reading order as well as the checks: positive tolerance first, then
  // negative, each on its own line.
  if (v > 7.465 && !(line(&l) && LineFloat(l, &s->defaultPositiveTolerance) && line(&l) &&
                     LineFloat(l, &s->defaultNegativeTolerance)))
    return r;
  if (v > 14.835) {
    // The order is that of the lines in the file. The auto-align mode that follows belongs to no
    // section set, so it goes into the result and stays unset for older files.
    std::int32_t* ints[] = {&s->defaultDeviationOnPositiveSide, &s->defaultUseForAutoAlign, &s->defaultAlignMode,
                            &s->defaultAlignDatum,             &s->defaultUseForPassFail,  &s->defaultPassFailMode,
                            &s->defaultPassFailDatum,          &s->defaultOutputDeviation, &s->defaultDataGroup};
    for (std::int32_t* value : ints)
      if (!line(&l) || !LineInt(l, value)) return r;
    std::int32_t mode = 0;
    if (!line(&l) || !LineInt(l, &mode)) return r;
    r.autoAlignMode = mode;
  }
  if (v > 15.255 && !(line(&l) && LineInt(l, &s->defaultImageBufferAssociated) && line(&l) &&
                      LineInt(l, &s->defaultImageBufferNumber)))
    return r;
  if (v > 16.505 && !(line(&l) && LineInt(l, &s->defaultAbsoluteValue))) return r;
  // These version blocks follow one another in the file by rising version, so a new value belongs
  // after this one with a higher threshold.
  if (v > 16.775) {
    std::int32_t hide = 0;
    if (!line(&l) || !LineInt(l, &hide)) return r;
    r.hideAllSections = hide;
  }
  r.outcome = kApfParseOk;
  return r;
}

// Writes each field without version tests, so the version line must be above 16.775, the highest
// threshold in the reader. The six lines before the count must match what the reader steps over.
std::string APF_ComposeApfText(const ControlSectionSet& s, int autoAlignMode, int hideAllSections) {
  std::string out;
  Line(out, kProductLine);
  Line(out, kHeaderLine);
  Line(out, "");
  Line(out, App_VersionLine());
  Line(out, kMakerNotice);
  Line(out, "");
  Line(out, std::to_string(s.count));
  for (int i = 0; i < s.count; ++i) {
    for (float value : {s.location[i].x, s.location[i].y, s.positiveTolerance[i], s.negativeTolerance[i],
                        s.orientation[i]}) {
      AppendFixed5(out, value);
      out += "  ";
    }
    // The file keeps the side as a code: 0 the positive end, 1 the negative.
    out += s.deviationOnPositiveSide[i] == 1 ? "0 " : "1 ";
    // The same table drives the reader, so both sides agree on the order of the integers.
    for (const IntField& field : kSectionInts) out += std::to_string((s.*field.field)[i]) + ' ';
    out += "\r\n";
  }
  for (float value : {s.defaultPositiveTolerance, s.defaultNegativeTolerance}) {
    AppendFixed5(out, value);
    out += "\r\n";
  }
  // One value per line in the reader's order: nine defaults, the auto-align mode, the two image
  // buffer values, the absolute-value flag and the hide flag.
  for (int value : {s.defaultDeviationOnPositiveSide, s.defaultUseForAutoAlign, s.defaultAlignMode,
                    s.defaultAlignDatum, s.defaultUseForPassFail, s.defaultPassFailMode, s.defaultPassFailDatum,
                    s.defaultOutputDeviation, s.defaultDataGroup, autoAlignMode, s.defaultImageBufferAssociated,
                    s.defaultImageBufferNumber, s.defaultAbsoluteValue, hideAllSections})
    Line(out, std::to_string(value));
  return out;
}

// Returns 1 only after a complete read. A result of 0 can leave empty sets, no sets after a failed
// allocation, or partly filled sets when the file broke off among or after its sections.
int APF_ReadApfFile(plat::Window* owner, const char16_t* path) {
  const std::string name = Utf8(path);
  auto emptySets = [&] {
    APF_CreateControlSectionSets(owner, 0);
    return 0;
  };
  const plat::Result<std::string> text = plat::ReadFile(name);
  if (!text) {
    ShowCannotOpen(owner, name);
    return emptySets();
  }
  ApfParse r = APF_ParseApfText(text.value());
  switch (r.outcome) {
    case kApfParseBadHeader:
      App_MessageBox(owner, ("Error reading file " + name + "\nInvalid auto Pass/Fail data file header.").c_str(),
                     "ERROR!", 0);
      return emptySets();
    case kApfParseTooNew: {
      const std::string message =
          std::string("The Auto Pass/Fail Control Section settings file cannot be read.\nIt was created using a "
                      "more recent version\nof ") +
          kProductLine + " than the one that you are currently running.";
      App_MessageBox(owner, message.c_str(), "Invalid Program File", 0);
      return emptySets();
    }
    case kApfParseBadCount:
      App_MessageBox(owner, ("Error reading file " + name + "\nInvalid number of control points.").c_str(), "ERROR!",
                     0);
      return emptySets();
    case kApfParseNoMemory:
      App_MessageBox(owner, "Error creating Pass/Fail data structure.", "ERROR!", 0);
      NoSets();
      return 0;
    // Success and an incomplete file both go on; the test for a null set below separates a file
    // refused before allocation from one that broke off later.
    default:
      break;
  }
  if (r.set == nullptr) {  // cut short before its sections could be made
    ShowReadError(owner, name);
    return emptySets();
  }
  int ok = 0;
  // The mirrored set is not in the file, so it is created with the same count and filled from the
  // normal one.
  ControlSectionSet* mirrored = APF_CreateSectionSet(owner, r.count, &ok);
  if (ok != 1) {
    App_MessageBox(owner, "Error creating Pass/Fail data structure.", "ERROR!", 0);
    NoSets();
    return 0;
  }
  if (r.outcome == kApfParseOk) {
    APF_ComputeSectionEnds(r.set.get());
    APF_MirrorControlSections(mirrored, r.set.get());
    APF_ClearControlSectionResults(r.set.get());
    APF_ClearControlSectionResults(mirrored);
    // Older files leave this value and the hide flag unset, and the current mode and settings then
    // stay as they are.
    if (r.autoAlignMode) DXFOverlay_SetAutoAlignModes(*r.autoAlignMode);
    if (r.hideAllSections) {
      // The settings are fetched and put back as a whole so that only this one member changes.
      APFSettings settings = APF_GetSettings();
      settings.hideAllSections = *r.hideAllSections;
      APF_SetSettings(settings);
    }
  }
  // A failed read keeps the sets it made for this file, partly filled.
  APF_SetControlSections(r.set.release());
  APF_SetMirroredControlSections(mirrored);
  APF_SetSectionSetsExist(1);
  // The error is reported only after the sets are installed, so 0 here does not mean that there
  // are none.
  if (r.outcome != kApfParseOk) {
    ShowReadError(owner, name);
    return 0;
  }
  return 1;
}

int APF_WriteApfFile(plat::Window* owner, const char16_t* path) {
  if (APF_HaveControlSectionSets() != 1) {
    App_MessageBox(owner, "Auto pass/fail data memory structures do not exist",
                   "Error writing auto pass/fail data to file", 0);
    return 0;
  }
  // The shared pointer keeps this set alive while the text is composed, even if another set is
  // installed meanwhile.
  const std::shared_ptr<ControlSectionSet> placed = APF_ShareControlSections();
  if (placed == nullptr) {
    App_MessageBox(owner, "Invalid auto pass/fail data structure", "Error writing auto pass/fail data to file", 0);
    return 0;
  }
  std::string name = Utf8(path);
  // A drawing whose path could not give a companion name has none: say which
  // drawing, rather than write another's file.
  if (name.empty()) {
    ShowCannotOpen(owner, Utf16ToUtf8(APF_GetControlSectionDrawingPath()));
    return 0;
  }
  // The mode and the hide flag live outside the set, so they are fetched here to go into the same
  // file.
  const std::string text =
      APF_ComposeApfText(*placed, DXFOverlay_GetDefaultAutoAlignMode(), APF_GetSettings().hideAllSections);
  if (!plat::SafeSave(name, text)) {
    ShowCannotOpen(owner, name);
    return 0;
  }
  return 1;
}

std::u16string APF_GetControlSectionFilePath() {
  FilePaths& p = Paths();
  std::lock_guard guard(p.lock);
  return p.apf;
}

std::u16string APF_GetControlSectionDrawingPath() {
  FilePaths& p = Paths();
  std::lock_guard guard(p.lock);
  return p.drawing;
}

void APF_LoadControlSectionsForDrawing(plat::Window* owner, const char16_t* dxfPath) {
  APF_ResetSetupCurrentSection();
  const std::u16string drawing = dxfPath ? std::u16string(dxfPath) : std::u16string();
  // The last four units are replaced, so "gear.DXF" gives "gear.APF". A path of four units or
  // fewer, or of 1024 or more, gives no companion name, and the path stays empty.
  std::u16string apf;
  if (drawing.size() > 4 && drawing.size() < kMaxPathUnits) apf = drawing.substr(0, drawing.size() - 4) + u".APF";
  {
    // The inner block ends the lock before the file is read. The mutex is not recursive, so a path
    // getter called on this thread during the read would otherwise lock it twice.
    FilePaths& p = Paths();
    std::lock_guard guard(p.lock);
    p.drawing = drawing;
    p.apf = apf;
  }
  if (!apf.empty()) {
    // Only the read uses the name that was found; the stored path remains the derived one.
    const std::string found = APF_FindCompanionFile(Utf16ToUtf8(apf));
    if (!found.empty()) {
      APF_ReadApfFile(owner, Utf8ToUtf16(found).c_str());
      return;
    }
  }
  // A drawing without a companion file is a normal case: it gets empty sets and no message.
  APF_CreateControlSectionSets(owner, 0);
}

}  // namespace app
