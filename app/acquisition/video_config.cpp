// Reading and writing "qnZozuza.cfg" and "qnZoZuza.dxs".
#include "acquisition/video_config.h"

#include <cctype>
#include <cstdlib>
#include <thread>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Two line-based text files in the root folder are turned into the shared AcquisitionState and
// back. Each parser pulls lines in sequence through a LineReader and stores values as it goes, and
// each formatter writes the same lines in the same order. The lines carry no labels, so position
// alone gives a value its meaning: a change in a formatter needs the matching change in its
// parser. The version in the header tells the parsers which lines an older file lacks. The file
// functions at the end join these to the disk, with the dialogs as fallback for the configuration.
constexpr const char* kConfigFile = "qnZozuza.cfg";
constexpr const char* kStreamFile = "qnZoZuza.dxs";

// One device type: the code kept in the state, the keyword stored in the file and the name shown
// to the user.
struct TypeRow {
  int code;
  const char* keyword;
  const char* name;
};
constexpr TypeRow kTypes[] = {
    {-1, "NONE", "None"},
    {0, "FLASHBUS_MV", "FlashBus MV (tm)"},
    {1, "FLASHBUS_MX", "FlashBus MX (tm)"},
    {2, "FLASHBUS_DX", "FlashBus DX (tm)"},
    {3, "THREE_D", "FlashPoint 3D / 3Dx / 4XL (tm)"},
    {4, "SPECTRIM", "FlashBus Spectrim (tm)"},
    {5, "XPRESS", "Xpress (tm)"},
    {6, "DIRECTX_VIDEO_ACQUISITION_DEVICE", "DirectX video capture device"},
    {7, "PIXCI_CL1", "PIXCI(r) D / CL / SV4 / SV5 / SV7"},
    {8, "SONY_XCI_SX1_SMART_CAMERA", "Sony XCI-SX1 Smart Camera"},
    {9, "SONY_XCI_V3_SMART_CAMERA", "Sony XCI-V3 Smart Camera"},
};
// The order the reader tries the keywords in.
constexpr int kKeywordOrder[] = {-1, 3, 0, 4, 5, 6, 7, 8, 9, 1, 2};

// Returns null for a code without a row. The config parser dereferences the result unchecked, so
// each code in kKeywordOrder must have a row in kTypes.
const TypeRow* FindType(int code) {
  for (const TypeRow& row : kTypes)
    if (row.code == code) return &row;
  return nullptr;
}

// Lines as a reader with a 1024-byte buffer sees them: a longer line comes
// in pieces of 1023 bytes.
class LineReader {
 public:
  explicit LineReader(std::string_view text) {
    for (const std::string& line : plat::SplitTextLines(text)) {
      // The cutting loop below adds nothing for an empty line, yet the line must still count,
      // since values are found by position.
      if (line.empty()) {
        lines_.push_back(line);
        continue;
      }
      // A line of 2500 characters becomes three entries of 1023, 1023 and 454.
      for (size_t at = 0; at < line.size(); at += 1023) lines_.push_back(line.substr(at, 1023));
    }
  }
  // At the end of the text it returns false and leaves the caller's string as it was.
  bool Next(std::string* line) {
    if (next_ >= lines_.size()) return false;
    *line = lines_[next_++];
    return true;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

std::string Trimmed(std::string s) {
  String_Trim(s);
  return s;
}

// Text without a leading number gives 0, so a garbled camera count fails the range check while a
// garbled flag reads as off.
int TrimmedInt(const std::string& line) { return std::atoi(Trimmed(line).c_str()); }

// The first blank-separated token, trimmed and upper-cased; empty when the
// line holds no token.
std::string Word(const std::string& line) {
  size_t begin = line.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  size_t end = line.find(' ', begin);
  // Only the space character ends a token, so "  pal  x" gives "PAL".
  std::string word = Trimmed(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

bool ReadHeader(LineReader& in, float* version) {
  std::string line;
  for (int i = 2; i <= 5; ++i) {
    if (!in.Next(&line)) return false;
    if (i == 3) *version = App_ParseFileVersion(line);
  }
  return true;
}

bool InCameraRange(int n) { return n >= 1 && n <= kMaxCameras; }

void ReportWriteFailure(plat::Window* owner, const char* what, const std::string& path) {
  App_MessageBox(owner, (std::string(what) + " \"" + path + "\"").c_str(), "ERROR!", 0);
}

}  // namespace

const char* Acquisition_GetDeviceTypeName(int type) {
  const TypeRow* row = FindType(type);
  return row ? row->name : " - - - ";
}

const char* Acquisition_DeviceTypeKeyword(int type) {
  const TypeRow* row = FindType(type);
  return row ? row->keyword : nullptr;
}

int Acquisition_IsDirectXDevice(int type) { return type == kTypeDirectX; }
int Acquisition_IsPixciDevice(int type) { return type == kTypePixci; }
int Acquisition_IsPixciDeviceActive(int type) { return type == kTypePixci; }
int Acquisition_IsMultiCameraDevice(int type) { return type == kTypeDirectX || type == kTypePixci; }

bool Acquisition_ParseVideoConfig(std::string_view text, AcquisitionState& state) {
  LineReader in(text);
  std::string line;
  if (!in.Next(&line)) return false;
  // Searching backwards from position 0 makes this a prefix test, so text after the product name
  // does not matter. Files without this header are accepted too, in a shorter layout.
  const bool header = line.rfind(kProductLine, 0) == 0;
  float version = 0;
  if (header) {
    if (!ReadHeader(in, &version) || !in.Next(&line)) return false;
  }
  const std::string keyword = Word(line);
  if (keyword.empty()) return false;
  bool matched = false;
  // The comparison is exact and the keywords differ from one another, so at most one code can
  // match.
  for (int code : kKeywordOrder) {
    if (keyword == FindType(code)->keyword) {
      state.deviceType = code;
      matched = true;
      // The oldest boards need a moment after their keyword is known.
      if (code == 2) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      break;
    }
  }
  if (!matched) return false;

  const double v = version;
  if (header) {
    if (!in.Next(&line)) return false;
    const int cameras = TrimmedInt(line);
    if (!InCameraRange(cameras)) return false;
    state.cameraCount = cameras;
    // The threshold lies between two-decimal versions, which keeps float rounding from deciding:
    // 6.54 has this line, 6.53 does not. For an older file the field keeps the value it had.
    if (v > 6.535) {
      if (!in.Next(&line)) return false;
      state.serialPortOn = TrimmedInt(line);
    }
    if (v > 7.845) {
      if (!in.Next(&line)) return false;
      state.svCommandsOn = TrimmedInt(line);
    }
  }

  // Only analog boards have these two lines, the standard first and then the input. Reading them
  // for another type would shift every later value.
  if (Acquisition_IsAnalogDevice(state.deviceType)) {
    if (!in.Next(&line)) return false;
    const std::string standard = Word(line);
    if (standard == "NTSC") state.videoStandard = 0;
    else if (standard == "PAL") state.videoStandard = 1;
    else return false;
    if (!in.Next(&line)) return false;
    const std::string input = Word(line);
    if (input == "YC") state.videoInput = 1;
    else if (input == "RGB") state.videoInput = 2;
    else if (input == "COMPOSITE") state.videoInput = 0;
    else return false;
  }

  if (header) {
    if (state.deviceType == kTypeDirectX) {
      for (int i = 0; i < state.cameraCount; ++i) {
        if (!in.Next(&line)) return false;
        state.slots[i].deviceNumber = TrimmedInt(line);
        // With two cameras, a 7.80 file has four lines here, number and crossbar input in turn,
        // and a 7.70 file has two.
        if (v >= 7.745) {
          if (!in.Next(&line)) return false;
          state.slots[i].crossbarInput = TrimmedInt(line);
        } else {
          state.slots[i].crossbarInput = 0;
        }
      }
    }
    state.configRead = 1;
    return true;
  }
  // Without a header the camera count comes last, after the analog lines, and may be absent; one
  // camera is then assumed.
  if (!in.Next(&line)) {
    state.cameraCount = 1;
    return true;
  }
  const int cameras = TrimmedInt(line);
  if (!InCameraRange(cameras)) return false;
  state.cameraCount = cameras;
  state.configRead = 1;
  return true;
}

// Writes the layout with a header and all version-dependent lines, so the version in that header
// must lie above each threshold the parser tests.
std::string Acquisition_FormatVideoConfig(const AcquisitionState& state) {
  std::string out = App_FileHeader("\n");
  // A type without a row is stored as "NONE", which reads back as code -1.
  const char* keyword = Acquisition_DeviceTypeKeyword(state.deviceType);
  out += std::string(keyword ? keyword : "NONE") + "\n";
  out += plat::FormatC("%d\n%d\n%d\n", state.cameraCount, state.serialPortOn, state.svCommandsOn);
  if (Acquisition_IsAnalogDevice(state.deviceType)) {
    // Indexed by the videoInput code, so the order must agree with the parser: 0 COMPOSITE, 1 YC,
    // 2 RGB. A value outside 0 to 2 is written as COMPOSITE.
    static constexpr const char* kInputs[] = {"COMPOSITE", "YC", "RGB"};
    out += state.videoStandard == 1 ? "PAL\n" : "NTSC\n";
    const int input = state.videoInput >= 0 && state.videoInput <= 2 ? state.videoInput : 0;
    out += std::string(kInputs[input]) + "\n";
  }
  if (state.deviceType == kTypeDirectX) {
    // Keeps the loop inside the slot table when the state holds a count out of range.
    const int n = InCameraRange(state.cameraCount) ? state.cameraCount : 1;
    for (int i = 0; i < n; ++i)
      out += plat::FormatC("%d\n%d\n", state.slots[i].deviceNumber, state.slots[i].crossbarInput);
  }
  return out;
}

bool Acquisition_ParseStreamFormats(std::string_view text, AcquisitionState& state) {
  LineReader in(text);
  std::string line;
  if (!in.Next(&line) || line.rfind(kProductLine, 0) != 0) return false;
  float version = 0;
  if (!ReadHeader(in, &version)) return false;
  for (CameraSlot& slot : state.slots) {
    // The four numbers are collected first, so a file that ends among them leaves this slot's
    // format untouched.
    int values[4];
    for (int& value : values) {
      if (!in.Next(&line)) return false;
      value = std::atoi(line.c_str());
    }
    slot.format.width = values[0];
    slot.format.height = values[1];
    slot.format.bitCount = values[2];
    slot.format.frameInterval = values[3];
    // A stored format is marked for restoring only when width, height and bit count are all
    // non-zero; 640, 480, 24 with a frame interval of 0 still qualifies.
    slot.restore = values[0] != 0 && values[1] != 0 && values[2] != 0 ? 1 : 0;
    // Older files hold four lines per slot and no property block; the properties then keep their
    // values.
    if (version >= 15.235f) {
      for (int& property : slot.properties) {
        if (!in.Next(&line)) return false;
        property = std::atoi(line.c_str());
      }
    }
  }
  return true;
}

std::string Acquisition_FormatStreamFormats(const AcquisitionState& state) {
  std::string out = App_FileHeader("\n");
  // Every slot is written, whatever the camera count, because the parser demands a block for each.
  for (const CameraSlot& slot : state.slots) {
    out += plat::FormatC("%d\n%d\n%d\n%lld\n", slot.format.width, slot.format.height, slot.format.bitCount,
                         static_cast<long long>(slot.format.frameInterval));
    for (int property : slot.properties) out += plat::FormatC("%d\n", property);
  }
  return out;
}

int Acquisition_ReadVideoConfig() {
  plat::Window* main = App_MainWindow();
  AcquisitionState& state = Acquisition_State();
  // A name that leads out of the root folder or reaches no regular file is
  // refused at once and named before the settings are asked again.
  const RootFileRead file = App_ReadRootFile(kConfigFile, plat::kReadFileLimit);
  // A file that was read but does not parse brings no message here; control goes straight to the
  // dialogs, and their result becomes the return value.
  if (file.present && file.error.empty() && Acquisition_ParseVideoConfig(file.text, state)) return 1;
  if (!file.error.empty())
    App_MessageBox(main, ("Error reading video signal format from file \"" + file.path + "\"\n" + file.error).c_str(),
                   "ERROR!", 0);
  return Acquisition_ShowConfigurationDialogs(main);
}

void Acquisition_WriteVideoConfig(plat::Window* owner) {
  const std::string path = plat::JoinPath(App_Folders().root, kConfigFile);
  if (!plat::SafeSave(path, Acquisition_FormatVideoConfig(Acquisition_State())))
    ReportWriteFailure(owner, "Error writing video signal format to file", path);
}

// A missing, unreadable or malformed file gives 0 without a message. After a malformed one, the
// slots read before the fault have already changed.
int Acquisition_ReadStreamFormats() {
  const std::string path = App_PathInRoot(kStreamFile);
  if (!plat::FileExists(path)) return 0;
  auto text = plat::ReadFile(path);
  if (!text) return 0;
  return Acquisition_ParseStreamFormats(*text, Acquisition_State()) ? 1 : 0;
}

int Acquisition_WriteStreamFormats(plat::Window* owner) {
  const std::string path = plat::JoinPath(App_Folders().root, kStreamFile);
  if (!plat::SafeSave(path, Acquisition_FormatStreamFormats(Acquisition_State()))) {
    ReportWriteFailure(owner, "Error writing DirectX stream format settings information to file", path);
    return 0;
  }
  return 1;
}

}  // namespace app
