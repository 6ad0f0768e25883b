// The correction data file "qnZoZuza.dist": one value per line, a keyword
// first, no settings header. The parser works on text so that tests and the
// fuzz target need no files; the file forms read the program folder and
// report through the message-box service.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "correction/distortion.h"
#include "correction/distortion_internal.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Turns the correction data into text and back, and moves that text between memory and disk. The
// keyword on the first line decides which values follow, and the parser and the formatter must
// agree on their order. Reading parses straight into the shared data under the data lock, whereas
// writing formats a snapshot and so holds no lock during the file work. Message boxes are opened
// only after the lock has been released.
constexpr const char* kRadialKeyword = "RADIAL_DISTORTION_CORRECTION";
constexpr const char* kNonUniformKeyword = "NON_UNIFORM_DISTORTION_CORRECTION";
constexpr const char* kUniversalKeyword = "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION";

// No real data file comes near this; anything larger is not one.
constexpr uint64_t kMaxFileBytes = uint64_t{64} << 20;

// The leading number of a line, text after it ignored, none giving 0.
float LeadingReal(const std::string& line) { return static_cast<float>(plat::AtofC(line.c_str())); }

// Values outside the int range are clamped, since a plain cast could turn a huge count into a
// small or negative one: "3000000000" gives INT_MAX, which the line-count test in the parser then
// refuses. A line without a number gives 0.
int LeadingInt(const std::string& line) {
  errno = 0;
  const long long value = std::strtoll(line.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string Quoted(const char* text, const std::string& path) { return std::string(text) + " \"" + path + "\""; }

}  // namespace

bool DistortionCorrection_ParseData(std::string_view text, DistortionData& data) {
  const std::vector<std::string> lines = plat::SplitTextLines(text);
  size_t next = 0;
  // Moves to the next line, or returns false and leaves *line untouched when there are none left.
  auto take = [&](std::string* line) {
    if (next >= lines.size()) return false;
    *line = lines[next++];
    return true;
  };
  std::string line;
  if (!take(&line)) return false;
  std::string keyword = line;
  String_Trim(keyword);
  // Any first line that is neither of the two other keywords selects radial, which is what lets a
  // bare number through.
  data.kind = keyword == kNonUniformKeyword ? kDistortionNonUniform
              : keyword == kUniversalKeyword ? kDistortionUniversal
                                             : kDistortionRadial;
  switch (data.kind) {
    // With "0.25" as the first line no further line is taken, and the coefficient is read from
    // that same line. With the keyword there, the next line must exist.
    case kDistortionRadial:
      // A file may hold the bare coefficient without its keyword.
      if (keyword == kRadialKeyword && !take(&line)) return false;
      data.radialCoefficient = LeadingReal(line);
      return true;
    case kDistortionNonUniform:
      // The five lines follow the order of DistortionPosition, from top left to bottom right, so
      // reordering that enum would change the meaning of existing files.
      for (float& coefficient : data.nonUniform) {
        if (!take(&line)) return false;
        coefficient = LeadingReal(line);
      }
      return true;
    default:
      break;
  }
  // The old list goes before the count is read, so a missing, negative or oversized count leaves
  // no points of earlier data behind.
  data.FreePointList();
  if (!take(&line)) return false;
  const int count = LeadingInt(line);
  if (count < 0) return false;
  // An empty list is valid and has no centre line after it, matching what the formatter writes.
  if (count == 0) return true;
  // Two lines per point and the centre number must still follow: a larger
  // count is a truncated file, refused before anything is allocated.
  if (static_cast<uint64_t>(count) * 2 + 1 > lines.size() - next) return false;
  // A count of 3 needs 7 more lines: six coordinates and the centre number. The test above has
  // established that they exist, which is why the results of the take calls below are not checked.
  data.points.resize(static_cast<size_t>(count));
  data.pointListPresent = 1;
  data.pointCount = count;
  for (NXR_POINT_2Df& point : data.points) {
    take(&line);
    point.x = LeadingReal(line);
    take(&line);
    point.y = LeadingReal(line);
  }
  take(&line);
  data.centrePoint = LeadingInt(line);
  // The centre is a zero-based index into the list, so a list of 3 points accepts 0 to 2.
  return data.centrePoint >= 0 && data.centrePoint < count;
}

std::string DistortionCorrection_FormatData(const DistortionData& data) {
  std::string out;
  // Fifteen decimals in fixed notation, one value per line: 0.5 becomes "0.500000000000000".
  auto real = [&out](float value) { out += plat::FormatC("%.15f\n", static_cast<double>(value)); };
  switch (data.kind) {
    case kDistortionNonUniform:
      out = plat::FormatC("%s\n", kNonUniformKeyword);
      for (float coefficient : data.nonUniform) real(coefficient);
      break;
    case kDistortionUniversal: {
      out = plat::FormatC("%s\n", kUniversalKeyword);
      // The flag and the vector decide together, and the count written is the vector's own size,
      // so it always agrees with the number of coordinate lines. Without a list a single 0 is
      // written and the centre line is left out.
      const bool list = data.pointListPresent == 1 && !data.points.empty();
      out += plat::FormatC("%d\n", list ? static_cast<int>(data.points.size()) : 0);
      if (!list) break;
      for (const NXR_POINT_2Df& point : data.points) {
        real(point.x);
        real(point.y);
      }
      out += plat::FormatC("%d\n", data.centrePoint);
      break;
    }
    default:
      out = plat::FormatC("%s\n", kRadialKeyword);
      real(data.radialCoefficient);
      break;
  }
  return out;
}

std::string DistortionCorrection_DefaultFilePath() { return App_PathInRoot("qnZoZuza.dist"); }

int DistortionCorrection_ReadFile(plat::Window* owner) {
  const std::string path = DistortionCorrection_Settings().dataFilePath;
  if (!App_FileExists(path)) return 0;
  auto text = plat::ReadFile(path, kMaxFileBytes);
  if (!text) {
    App_MessageBox(owner, Quoted("Error opening the distortion correction data file", path).c_str(), "ERROR!", 0);
    return 0;
  }
  bool read = false;
  // The resize in the parser may run out of memory. Leaving the try block releases the lock before
  // the handler opens its box.
  try {
    auto hold = DistortionCorrection_Lock();
    read = DistortionCorrection_ParseData(*text, DistortionCorrection_Settings().data);
  } catch (const std::bad_alloc&) {
    App_MessageBox(owner, kPointVectorError, "ERROR!", 0);
    return 0;
  }
  if (!read) {
    App_MessageBox(owner, Quoted("Error reading the distortion correction data file", path).c_str(), "ERROR!", 0);
    return 0;
  }
  return 1;
}

// With any ask value other than 1 the data go to the path they are read from. A name chosen in the
// dialog is remembered in saveAsPath as the next suggestion, but dataFilePath stays unchanged, so
// a later refresh still reads the former file.
void DistortionCorrection_WriteFile(plat::Window* owner, int ask) {
  DistortionCorrectionSettings& settings = DistortionCorrection_Settings();
  std::string path = settings.dataFilePath;
  if (ask == 1) {
    plat::FileDialogRecord record;
    record.owner = owner;
    record.filter = "Distortion Correction Function files (*.dist)|*.dist|All files (*.*)|*.*|";
    record.title = "Save Distortion Correction file";
    record.defaultExt = "DIST";
    record.initialDir = App_Folders().distortionCalibration;
    // The suggested name is cut to 256 characters before it goes into the dialog record.
    record.fileName = settings.saveAsPath.substr(0, 256);
    record.flags = plat::kOfnOverwritePrompt | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
    if (!plat::GetSaveFileName(record)) return;
    settings.saveAsPath = record.fileName;
    path = record.fileName;
  }
  const std::string content = DistortionCorrection_FormatData(DistortionCorrection_Snapshot());
  if (!plat::SafeSave(path, content))
    App_MessageBox(owner, Quoted("Error writing distortion correction data to file", path).c_str(), "ERROR!", 0);
}

}  // namespace app
