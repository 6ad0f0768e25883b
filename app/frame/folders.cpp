// Program folders, the settings-file version rule, the readers' string
// routines and the display-adapter check.
#include "frame/folders.h"

#include <cctype>

#include "frame/msgbox.h"
#include "frame/product.h"
#include "frame/textconv.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/library.h"
#include "platform/numbers.h"
#include "platform/screen.h"

namespace app {

// Works out the program's folders, builds and checks the version header of its files, trims and
// decodes text, and decides whether the screen will do. App_InitFoldersFrom fills the paths that
// App_Folders shares, so it must succeed before they are used. The version line built here is also
// what App_RunningVersion parses, so its number must begin at the ninth character, where
// App_ParseFileVersion looks in a file. The display check opens modal dialogs whose results become
// 1 to go on or 0 to stop.
std::string App_VersionLine() { return std::string(kVersionText) + " " + kVersionDate; }

// Five lines, each followed by lineEnd: product, blank, version, maker, blank. A reader therefore
// finds the version on the third line.
std::string App_FileHeader(const char* lineEnd) {
  std::string out;
  for (const std::string& line : {std::string(kProductLine), std::string(), App_VersionLine(),
                                  std::string(kMakerNotice), std::string()})
    out += line + lineEnd;
  return out;
}

FolderPaths& App_Folders() {
  static FolderPaths paths;
  return paths;
}

int App_InitFolders(plat::Window* owner) { return App_InitFoldersFrom(owner, plat::ProgramFolder()); }

int App_InitFoldersFrom(plat::Window* owner, const std::string& rootIn) {
  // Trailing slashes are dropped, but a lone "/" is kept as a valid root: "/opt/app//" becomes
  // "/opt/app".
  std::string root = plat::NativePath(rootIn);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || root.size() > 1024) {
    App_MessageBox(owner, "Unable to determine the application's root directory.", "ERROR!", 0);
    return 0;
  }
  // Filled locally and stored in one assignment at the end, so a refused root leaves the earlier
  // paths untouched.
  FolderPaths p;
  p.root = root;
  auto sub = [&](const char* name) { return plat::JoinPath(root, name); };
  p.help = sub("Help");
  p.images = sub("Images");
  p.setups = sub("Setups");
  p.setupDialogs = p.setups;
  p.settingsToolboxFiles = p.setups;
  p.variablesFiles = p.setups;
  p.misc = sub("Misc");
  p.ocrLibraries = sub("OCL");
  p.programs = sub("Programs");
  p.programCarryover = p.programs;
  p.liveOverlays = sub("LiveImageOverlays");
  p.overlayDrawings = sub("LiveImageOverlays/DXF");
  p.overlayDrawingsW = Utf8ToUtf16(p.overlayDrawings);
  p.imageSequences = sub("SEQImages");
  p.avi = sub("AVI");
  p.cameraFormats = root;
  p.distortionCalibration = sub("DC");
  p.reportTemplates = sub("Reports/Templates");
  App_Folders() = p;
  return 1;
}

// Reads the number after an eight-character lead such as "Version ". Four characters are enough
// for "4.56"; of "12.34" they give 12.3, which is at least 10, so five are read to keep the second
// decimal. A line of eight characters or fewer gives 0.
float App_ParseFileVersion(const std::string& versionLine) {
  std::string line = versionLine.substr(0, 1024);
  auto field = [&](size_t count) {
    if (line.size() <= 8) return 0.0f;
    return static_cast<float>(plat::AtofC(line.substr(8, count).c_str()));
  };
  float version = field(4);
  if (version >= 10.0f) version = field(5);
  return version;
}

float App_RunningVersion() {
  static const float version = App_ParseFileVersion(App_VersionLine());
  return version;
}

bool App_CheckFileVersion(plat::Window* owner, float fileVersion, const std::string& fileKind,
                          const std::string& caption) {
  // Half of a 0.01 step is allowed for float rounding. With 4.56 running, a 4.56 file passes,
  // while 4.57 leaves 4.565 and is refused. A version of 0, from a line too short to parse, counts
  // as older and passes.
  if (fileVersion - 0.005f <= App_RunningVersion()) return true;
  std::string text = "The " + fileKind + " cannot be read.\n" +
                     "It was created using a more recent version\nof " + kProductLine +
                     " than the one that you are currently running.";
  App_MessageBox(owner, text.c_str(), caption.c_str(), 0);
  return false;
}

// ---- string routines ----------------------------------------------------------

namespace {
// Removes spaces and line feeds only, so a tab or carriage return stops it. The UTF-16 caller also
// has 0xFEFF, the byte-order mark, removed.
template <class S>
void TrimRightOf(S& s, bool bom) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || (bom && s.back() == 0xFEFF))) s.pop_back();
}
template <class S>
void TrimLeftOf(S& s) {
  // The last character is never removed: "  a" becomes "a", but three spaces become one.
  // String_Trim still empties such text, because it trims the right end as well.
  if (s.size() < 2) return;
  size_t n = 0;
  while (n + 1 < s.size() && s[n] == ' ') ++n;
  s.erase(0, n);
}
}  // namespace

void String_TrimRight(std::string& s) { TrimRightOf(s, false); }
void String_TrimRightW(std::u16string& s) { TrimRightOf(s, true); }
void String_TrimLeft(std::string& s) { TrimLeftOf(s); }
void String_TrimLeftW(std::u16string& s) { TrimLeftOf(s); }
void String_Trim(std::string& s) {
  String_TrimRight(s);
  String_TrimLeft(s);
}
void String_TrimW(std::u16string& s) {
  String_TrimRightW(s);
  String_TrimLeftW(s);
}

int String_IsHexDigit(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') ? 1 : 0;
}

// Upper-cases the pair in place, so the buffer must be writable. "3f" gives 3 * 16 + 15 = 63. A
// bad digit gives 0, the same as "00", so a caller that must tell them apart has to test the
// digits with String_IsHexDigit.
int String_HexPairToByte(char* pair) {
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    pair[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pair[i])));
    if (!String_IsHexDigit(pair[i])) return 0;
    value = value * 16 + (pair[i] <= '9' ? pair[i] - '0' : pair[i] - 'A' + 10);
  }
  return value;
}

// ---- display adapter ------------------------------------------------------------

namespace {

struct AdapterFacts {
  int width, height, depth;
};

// The start-up dialogs are centred on the primary screen every time.
void CentreOnScreen(plat::Window* dialog) {
  plat::Rect r;
  plat::GetWindowRect(dialog, &r);
  int sw = plat::ScreenMetric(plat::kSmCxScreen), sh = plat::ScreenMetric(plat::kSmCyScreen);
  int x = static_cast<std::uint16_t>(r.left + sw - r.right) / 2;
  int y = static_cast<std::uint16_t>(r.top + sh - r.bottom) / 2;
  plat::SetWindowPos(dialog, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

std::intptr_t ResolutionProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    auto* facts = reinterpret_cast<const AdapterFacts*>(lParam);
    CentreOnScreen(dialog);
    plat::SetDlgItemText(dialog, 125, plat::FormatC("%d x %d", facts->width, facts->height));
    plat::SetDlgItemText(dialog, 127, plat::FormatC("%d x %d", 1024, 768));
    return 1;
  }
  if (message == plat::kWmCommand && (plat::LoWord(wParam) == plat::kIdOk || plat::LoWord(wParam) == plat::kIdCancel)) {
    plat::EndDialog(dialog, plat::kIdOk);
    return 1;
  }
  return 0;
}

std::intptr_t DepthProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    auto* facts = reinterpret_cast<const AdapterFacts*>(lParam);
    CentreOnScreen(dialog);
    plat::SetDlgItemText(dialog, 128, plat::FormatC("%d", facts->depth));
    plat::SetDlgItemText(dialog, 129, plat::FormatC("%d", 24));
    return 1;
  }
  if (message == plat::kWmCommand) {
    unsigned id = plat::LoWord(wParam);
    if (id == 3311) plat::EndDialog(dialog, 1);
    if (id == 200 || id == plat::kIdCancel) plat::EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

}  // namespace

// Below 1024 x 768 the user gets a notice and no choice; at 24 bits or more no dialog opens. Only
// a lower depth, such as 16, is left to the user.
int App_CheckDisplayAdapterFor(plat::Window* mainWindow, int width, int height, int depth) {
  AdapterFacts facts{width, height, depth};
  if (width < 1024 || height < 768) {
    plat::DialogBoxParam(plat::GetModuleInstance(), "DisplayAdapterResolutionDialogBox", mainWindow,
                         &ResolutionProc, reinterpret_cast<plat::LParam>(&facts));
    return 0;
  }
  if (depth >= 24) return 1;
  return plat::DialogBoxParam(plat::GetModuleInstance(), "DisplayAdapterColorDepthDialogBox", mainWindow,
                              &DepthProc, reinterpret_cast<plat::LParam>(&facts)) == 1
             ? 1
             : 0;
}

int App_CheckDisplayAdapter(plat::Window* mainWindow) {
  std::vector<plat::MonitorInfo> monitors = plat::EnumDisplayMonitors();
  // An empty monitor list is taken as 24 bits, so it cannot raise the depth dialog.
  int depth = monitors.empty() ? 24 : monitors.front().depth;
  return App_CheckDisplayAdapterFor(mainWindow, plat::ScreenMetric(plat::kSmCxScreen),
                                    plat::ScreenMetric(plat::kSmCyScreen), depth);
}

}  // namespace app
