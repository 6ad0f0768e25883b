// "DXFOverlayToolbox.sav" and the correspondence file. The .sav is 1571
// lines: the product and version lines, 40 records of 39 lines, then the
// buttons displayed, the two placements (three lines each), the pinned
// count and the page. Older files lack whole groups of lines, each group
// added by a version (the gates below); a file before 15.575 has 20 records.
#include "cad/overlay_toolbox_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_presets.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/textconv.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kSaveName = "DXFOverlayToolbox.sav";
constexpr const char* kCorrespondenceName = "DXFOverlayToolboxCorrespondenceFile.txt";
// 1571 lines of at most a few thousand bytes; anything far larger is not
// one of ours.
constexpr std::uint64_t kSaveFileLimit = 16u << 20;
constexpr std::uint64_t kCorrespondenceFileLimit = 64u << 20;
constexpr std::size_t kCorrespondenceLineLimit = 4095;
constexpr std::size_t kLookUpTextLimit = 2047;

// Versions from which a group of lines is in the file (read when the
// file's version is strictly above).
constexpr float kGateReferences = 8.155f, kGateMagnifications = 10.255f, kGateMirror = 7.005f,
                kGateStageOffset = 7.335f, kGateCentre = 8.095f, kGateStageLock = 7.445f,
                kGateAncillary = 7.635f, kGatePlacements = 6.595f, kGatePinned = 15.465f, kGatePage = 15.575f;

// Lines of a text as the runtime's text mode gives them: the BOM dropped,
// each line without its line end (LF, and the CR before it).
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }
  bool Next(std::string_view* line) {
    if (text_.empty()) return false;
    const std::size_t end = text_.find('\n');
    std::string_view l = text_.substr(0, end);
    text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    *line = l;
    return true;
  }

 private:
  std::string_view text_;
};

float FloatOf(std::string_view line) {
  const double v = plat::AtofC(std::string(line).c_str());
  if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return 0.0f;
  return static_cast<float>(v);
}

// The leading integer as "%d" wrote it, held within int32.
int IntOf(std::string_view line) {
  std::size_t k = 0;
  while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
  bool negative = false;
  if (k < line.size() && (line[k] == '-' || line[k] == '+')) negative = line[k++] == '-';
  long long v = 0;
  for (; k < line.size() && line[k] >= '0' && line[k] <= '9'; ++k) v = std::min(v * 10 + (line[k] - '0'), 1LL << 32);
  v = negative ? -v : v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Reads one record; false at its first missing line.
bool ReadRecord(Lines& lines, float version, OverlayToolboxButton& b) {
  std::string_view l;
  b = OverlayToolboxButton{};
  const auto next = [&] { return lines.Next(&l); };
  const auto nextFloat = [&](float& v) { return next() && ((v = FloatOf(l)), true); };
  const auto nextInt = [&](std::int32_t& v) { return next() && ((v = IntOf(l)), true); };
  if (!next()) return false;
  b.name = CutText(Utf8ToUtf16(l), kToolboxNameLimit);
  if (!next()) return false;
  b.dxfFile = CutText(Utf8ToUtf16(l), kToolboxPathLimit);
  if (!nextFloat(b.translationX) || !nextFloat(b.translationY) || !nextFloat(b.rotation)) return false;
  if (version > kGateReferences &&
      (!nextFloat(b.translationRefX) || !nextFloat(b.translationRefY) || !nextFloat(b.rotationRef)))
    return false;
  if (version > kGateMagnifications) {
    for (int m = 0; m < 3; ++m) {
      float skipped = 0;
      std::int32_t skippedInt = 0;
      if (!nextFloat(skipped) || !nextFloat(skipped) || !nextFloat(b.magnificationTranslations[2 * m]) ||
          !nextFloat(b.magnificationTranslations[2 * m + 1]) || !nextInt(skippedInt))
        return false;
    }
  }
  if (version > kGateMirror && !nextInt(b.mirrored)) return false;
  if (version > kGateStageOffset && (!nextFloat(b.stageOffsetX) || !nextFloat(b.stageOffsetY))) return false;
  if (version > kGateCentre && (!nextInt(b.centreMode) || !nextFloat(b.userCentreX) || !nextFloat(b.userCentreY)))
    return false;
  if (version > kGateStageLock &&
      (!nextInt(b.stageLocked) || !nextFloat(b.stageX) || !nextFloat(b.stageY) || !nextFloat(b.stageZ)))
    return false;
  if (version > kGateAncillary) {
    if (!nextInt(b.hasAncillary) || !next()) return false;
    b.ancillaryFile = CutText(l, kToolboxAncillaryLimit);
    if (!nextInt(b.ancillaryX) || !nextInt(b.ancillaryY) || !nextInt(b.ancillaryWidth) ||
        !nextInt(b.ancillaryHeight))
      return false;
  }
  return true;
}

void Error(plat::Window* owner, const char* what, const std::string& path) {
  const std::string text = std::string(what) + " " + path;
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

std::string F(float v) { return plat::FormatC("%.10f\r\n", static_cast<double>(v)); }
std::string I(int v) { return plat::FormatC("%d\r\n", v); }

// Correspondence fields: pieces between commas, runs of commas one
// separator, each trimmed of white space.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t k = 0;
  while (k < line.size() && fields.size() < 10) {
    while (k < line.size() && line[k] == ',') ++k;
    if (k >= line.size()) break;
    const std::size_t end = std::min(line.find(',', k), line.size());
    std::string_view f = line.substr(k, end - k);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!f.empty() && blank(f.front())) f.remove_prefix(1);
    while (!f.empty() && blank(f.back())) f.remove_suffix(1);
    fields.push_back(f);
    k = end;
  }
  return fields;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The DXF overlay folder itself: the browse dialogs move
// `FolderPaths::overlayDrawings` to wherever the user last chose a drawing.
std::string OverlayFolder() { return plat::JoinPath(App_Folders().liveOverlays, "DXF"); }

// The toolbox as start-up left it when it refused its file (its text, to
// tell a change); empty when it read the file or there was none.
std::optional<std::string> gRefusedAtStart;

}  // namespace

std::string DXFOverlayToolbox_SavePath() { return plat::JoinPath(OverlayFolder(), kSaveName); }

int DXFOverlayToolbox_ReadText(std::string_view text) {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  Lines lines(text);
  std::string_view first;
  if (!lines.Next(&first)) return 0;
  float version = 0;
  int records = 20;
  // Without the product line the first line is the first record's name.
  Lines body = lines;
  if (first.substr(0, std::char_traits<char>::length(kProductLine)) == kProductLine) {
    std::string_view versionLine;
    if (!body.Next(&versionLine)) return 0;
    version = App_ParseFileVersion(std::string(versionLine));
    if (version >= kGatePage) records = 40;
  } else {
    body = Lines(text);
  }
  for (int r = 0; r < records; ++r)
    if (!ReadRecord(body, version, s.buttons[r])) return 0;
  std::string_view l;
  if (!body.Next(&l)) return 0;
  const int displayed = IntOf(l);
  if (displayed != 10 && displayed != 20 && displayed != 40) return 0;
  s.displayed = displayed;
  if (version > kGatePlacements) {
    for (ToolboxPlacementSlot* slot : {&s.crosshair, &s.second}) {
      for (float* v : {&slot->translationX, &slot->translationY, &slot->rotation}) {
        if (!body.Next(&l)) return 0;
        *v = FloatOf(l);
      }
    }
  }
  if (version > kGatePinned) {
    if (!body.Next(&l)) return 0;
    s.pinned = std::clamp(IntOf(l), 0, kToolboxButtonCount);
  }
  if (version > kGatePage) {
    if (!body.Next(&l)) return 0;
    s.page = IntOf(l) == 20 ? 20 : 0;
  }
  return 1;
}

std::string DXFOverlayToolbox_WriteText() {
  const OverlayToolboxState& s = DXFOverlayToolbox_State();
  std::string out = "\xEF\xBB\xBF";
  out += std::string(kProductLine) + "\r\n" + App_VersionLine() + "\r\n";
  for (const OverlayToolboxButton& b : s.buttons) {
    out += Utf16ToUtf8(b.name) + "\r\n" + Utf16ToUtf8(b.dxfFile) + "\r\n";
    out += F(b.translationX) + F(b.translationY) + F(b.rotation);
    out += F(b.translationRefX) + F(b.translationRefY) + F(b.rotationRef);
    for (int m = 0; m < 3; ++m)
      out += F(0) + F(0) + F(b.magnificationTranslations[2 * m]) + F(b.magnificationTranslations[2 * m + 1]) + I(0);
    out += I(b.mirrored) + F(b.stageOffsetX) + F(b.stageOffsetY);
    out += I(b.centreMode) + F(b.userCentreX) + F(b.userCentreY);
    out += I(b.stageLocked) + F(b.stageX) + F(b.stageY) + F(b.stageZ);
    out += I(b.hasAncillary) + b.ancillaryFile + "\r\n";
    out += I(b.ancillaryX) + I(b.ancillaryY) + I(b.ancillaryWidth) + I(b.ancillaryHeight);
  }
  out += I(s.displayed);
  for (const ToolboxPlacementSlot& slot : {s.crosshair, s.second})
    out += F(slot.translationX) + F(slot.translationY) + F(slot.rotation);
  out += I(s.pinned) + I(s.page);
  return out;
}

int DXFOverlayToolbox_ReadFile(plat::Window* owner, const std::string& path) {
  const auto text = plat::ReadFile(plat::NativePath(path), kSaveFileLimit);
  if (!text) {
    Error(owner, "Cannot open file", path);
    return 0;
  }
  if (DXFOverlayToolbox_ReadText(text.value()) == 1) return 1;
  Error(owner, "Error reading file", path);
  return 0;
}

int DXFOverlayToolbox_WriteFile(plat::Window* owner, const std::string& path) {
  if (plat::WriteFile(plat::NativePath(path), DXFOverlayToolbox_WriteText())) return 1;
  Error(owner, "Cannot open file", path);
  return 0;
}

void DXFOverlayToolbox_SetDefaultCorrespondenceFile() {
  OverlayToolboxSettings settings = DXFOverlayToolbox_GetSettings();
  settings.correspondenceFile = plat::JoinPath(OverlayFolder(), kCorrespondenceName);
  DXFOverlayToolbox_SetSettings(settings);
}

void DXFOverlayToolbox_Load() {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  for (OverlayToolboxButton& b : s.buttons) b = OverlayToolboxButton{};
  // A first start has no file, and nothing to say about it.
  const std::string path = DXFOverlayToolbox_SavePath();
  gRefusedAtStart.reset();
  if (plat::FileExists(path) && DXFOverlayToolbox_ReadFile(App_MainWindow(), path) != 1)
    gRefusedAtStart = DXFOverlayToolbox_WriteText();
  const int kind = LiveImageOverlay_GetKind();
  if (kind == kOverlayCrosshair || kind == kOverlayBullseye || kind == kOverlayImage) {
    const ToolboxPlacementSlot slot = kind == kOverlayCrosshair ? s.crosshair : s.second;
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.translationX = slot.translationX;
    p.translationY = slot.translationY;
    p.rotation = slot.rotation;
    DXFOverlay_SetPlacement(p);
  }
}

void DXFOverlayToolbox_Save() {
  DXFOverlayToolbox_Close();
  const int kind = LiveImageOverlay_GetKind(), active = DXFOverlayToolbox_State().active;
  DXFOverlay_StorePlacement(kind, active);
  DXFOverlay_StoreStageOffset(kind, active);
  // The old file stays whole until the new one is: the temporary is
  // written first and renamed over it.
  const std::string path = DXFOverlayToolbox_SavePath();
  const std::string tmp = plat::TemporaryName(path);
  // A fresh station may not have the folder yet; a failure shows as the
  // write's own.
  (void)plat::CreateFolders(OverlayFolder());
  // A file start-up refused is not written over unseen.
  if (App_KeepRefusedToolFile(App_MainWindow(), &gRefusedAtStart, path, DXFOverlayToolbox_WriteText()) != 1) return;
  if (DXFOverlayToolbox_WriteFile(App_MainWindow(), tmp) != 1) return;
  if (!plat::MoveFileReplace(tmp, path)) Error(App_MainWindow(), "Cannot open file", path);
}

CorrespondenceAction DXFOverlayToolbox_ParseVariableAction(std::string_view v) {
  CorrespondenceAction a;
  if (v.empty() || DXFOverlayToolbox_IsNone(std::string(v).c_str()) == 1) return a;
  const bool string = v.substr(0, 2) == "S#", number = v.substr(0, 2) == "N#";
  if (v.size() <= 6 || (!string && !number)) {
    a.action = kActionFile;
    a.text = Utf8ToUtf16(v);
    return a;
  }
  // At least seven characters: the number, the opening quote and a text.
  if (v[4] != '"') return a;
  a.action = string ? kActionString : kActionNumber;
  const bool digits = v[2] >= '0' && v[2] <= '9' && v[3] >= '0' && v[3] <= '9';
  const int n = digits ? (v[2] - '0') * 10 + (v[3] - '0') : 0;
  a.number = n >= 1 && n <= 20 ? n : 0;
  a.text = Utf8ToUtf16(v.substr(5, v.size() - 6));
  return a;
}

int DXFOverlayToolbox_LookUpCorrespondenceText(std::string_view text, const std::string& key, int screenWidth,
                                               int screenHeight, CorrespondenceMatch* out) {
  *out = CorrespondenceMatch{};
  out->width = screenWidth - 1;
  out->height = screenHeight - 1;
  std::string_view trimmedKey = key;
  while (!trimmedKey.empty() && (trimmedKey.front() == ' ' || trimmedKey.front() == '\t')) trimmedKey.remove_prefix(1);
  while (!trimmedKey.empty() && (trimmedKey.back() == ' ' || trimmedKey.back() == '\t')) trimmedKey.remove_suffix(1);
  const std::string wanted = Upper(trimmedKey);
  Lines lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    // A longer line is no line of the format: it is passed over whole.
    if (line.size() > kCorrespondenceLineLimit) continue;
    const std::vector<std::string_view> f = Fields(line);
    if (f.empty() || f[0].empty()) return 0;
    if (Upper(f[0]) != wanted) continue;
    const auto text16 = [](std::string_view s) { return CutText(Utf8ToUtf16(s), kLookUpTextLimit); };
    out->dxfFile = f.size() > 1 && !f[1].empty() ? text16(f[1]) : u"NONE";
    if (f.size() < 3 || f[2].empty()) return 1;
    out->hasAncillary = 1;
    out->ancillaryFile = CutText(f[2], kLookUpTextLimit);
    if (f.size() < 5) return 1;
    out->x = IntOf(f[3]);
    out->y = IntOf(f[4]);
    if (f.size() < 7) return 1;
    out->width = IntOf(f[5]);
    out->height = IntOf(f[6]);
    if (f.size() < 8 || f[7].empty()) return 1;
    if (DXFOverlayToolbox_IsNone(std::string(f[7]).c_str()) == 0) {
      out->hasMeasurementToolbox = 1;
      out->measurementToolboxFile = text16(f[7]);
    }
    if (f.size() < 9) return 1;
    out->actions[0] = DXFOverlayToolbox_ParseVariableAction(f[8]);
    if (f.size() < 10) return 1;
    out->actions[1] = DXFOverlayToolbox_ParseVariableAction(f[9]);
    return 1;
  }
  return 0;
}

int DXFOverlayToolbox_LookUpCorrespondence(const std::string& key, CorrespondenceMatch* out) {
  const std::string path = DXFOverlayToolbox_GetSettings().correspondenceFile;
  const auto text = plat::ReadFile(plat::NativePath(path), kCorrespondenceFileLimit);
  if (!text) {
    *out = CorrespondenceMatch{};
    return 0;
  }
  return DXFOverlayToolbox_LookUpCorrespondenceText(text.value(), key, plat::GetSystemMetrics(plat::kSmCxScreen),
                                                    plat::GetSystemMetrics(plat::kSmCyScreen), out);
}

}  // namespace app
