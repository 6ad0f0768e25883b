// UI text table and language file.
#include "common/uitext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/textconv.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// A text's position is its number, which menu nodes, dialogs and the language file's lines all
// rely on, so an insertion in the middle shifts everything after it; empty strings hold their
// places. The list must fill all kUiTextCount entries, because a shorter one would end in null
// pointers that UiText_LoadDefaults would read.
const char* const kDefaults[kUiTextCount] = {
    "File", "Edit", "View", "Customize", "Security", "Settings", "Command", "Tools", "Data groups",
    "Inputs/Outputs", "Variables", "Help",
    "Setup", "Image", "Data", "Print image", "Exit",
    "Open", "Save as", "Quick save image", "Close", "Undo/Redo", "Copy image to clipboard",
    "Paste image from clipboard", "Flip top-to-bottom", "Flip left-to-right", "Rotate clockwise",
    "Rotate counter-clockwise", "Arbitrary rotation", "Resize Image", "Cutout", "Magnify", "Full screen",
    "Image info", "Acquisition hardware info", "Processor info",
    "User interface", "Data transfer", "Excel", "Security Manager", "",
    "Select camera", "Camera #", "Image capture device properties", "Image capture device format",
    "Image capture settings", "Image display settings", "Units", "FOV zero offsets", "Measurement mode",
    "Snap mode", "General preferences", "Annotation Preferences", "Live image overlay",
    "Motion control settings",
    "Grab Single Image", "Distortion Correction", "Radial Distortion Correction",
    "Non-Uniform Distortion Correction", "Parcentrality Correction", "Dead Pixel Correction",
    "Optical Calibration", "LASER Calibration", "Measure", "Counting && Sizing", "Live Video",
    "Program Toolbox", "Computer-Controlled Illumination", "Zoom && Focus Control", "Multi-Mag Lens Control",
    "Motion Control",
    "Settings Toolbox", "Measurement Toolbox", "Overlay Toolbox", "Motion Toolbox", "Annotation",
    "Annotation Toolbox", "Annotation Preferences", "Text", "Label", "Line", "Free-hand", "Arrow",
    "Auto arrow", "Line arrow", "Rectangle", "Filled rectangle", "Circle", "Filled circle", "Ellipse",
    "Filled ellipse", "Timer", "Coordinate toolbox", "Pixel viewer", "Focus meter", "Horizontal profile",
    "Vertical profile", "Edge map", "Focus based image blending",
    "Setup data groups", "Test digital inputs", "Set digital outputs", "Read analog inputs",
    "Manage Numerical Variables", "Manage String Variables", "How to use help", "", "", "About",
    "Data Group", "Image capture device crossbar", "Quick Save", "Illumination", "Open all Data Groups",
    "Close all Data Groups", "Horizontal direction (Vertical line)", "Vertical direction (Horizontal line)",
    "Manage Data Groups", "Refresh from File", "Remote Program Communication", "ProLink", "Status Box",
    "IO Monitoring/Conditions", "2D XY Stage Mapping", "Universal Non-Uniform Distortion Correction",
    "Output", "Angle Correction", "Setup Operator Mode",
    "OK", "Cancel", "Reset",
    "Linear Dimensions", "Inches", "inch", "Mils (i.e. 1 mil = 0.001 in.)", "mil", "Millimeters",
    "millimeter", "Microns", "micron", "Pixels", "pixel", "Angular Dimensions", "Degrees",
    "Degrees (decimals)", "Degrees (Minutes && Seconds)", "Deg.", "Min.", "Sec.", "Radians",
    "Significant Digits", "Set Automatically (recommended)", "Set by the User", "Number", "Advanced",
    "Stretching coefficients", "X-axis stretching coefficient", "Y-axis stretching coefficient",
    "Current Measurement Units",
    "No Snap", "Snap to Edge", "Snap radius (pixels)",
    "Load", "Print", "String Variables", "Current String Variable Values", "Numerical Variables",
    "Current Numerical Variable Values", "Setup Numerical Variable Number", "Number Type", "Integer", "Real",
    "Clear All",
    "Specify a label for this measurement tool", "Configure Label", "Buttton #",
    "Customize Label Sent to the Data Group", "Append String Variable", "Append Numerical Variable",
    "Include Current Measurement Toolbox Label", "Preview", "User-Defined Label", "Snap", "Mode", "Set",
    "Options", "10 Measurement tools", "20 Measurement tools",
    "Leave measurements on image", "Multiple measurements", "Allow user to confirm measurements",
    "Confirm Measurement", "Do over...", "Measured value", "Line Finder located a Line.",
    "An Edge Break was located.", "Area Measurement", "Straight Line", "Free-Hand", "Close Area",
    "Select the Area to Measure.",
    "Straight Line Drawing Active. Select the next point to continue drawing or Close the area.",
    "Select the first point to start outlining the Area.", "Accept Closed Area?", "Yes", "No",
    "Free-Hand Drawing Active. Click the mouse button to pause.",
    "Free-Hand Drawing Paused. Select the next point to continue drawing or Close the Area.",
    "Add a label to the image", "Annotation label text", "Preferences", "Additional Setup", "Distance",
    "Use alternate projected point calculation method",
    ("Project a point a user-specified distance from point 3 (in the direction of point 4) then perform the "
     "measurement from the projected point to the reference line."),
    "Measurement tool", "Manage Machines",
};

// Written on the GUI thread at start-up only, read everywhere afterwards.
std::array<std::u16string, kUiTextCount>& Table() {
  static std::array<std::u16string, kUiTextCount> table;
  return table;
}

constexpr const char16_t* kConfigCaption = u"Local language configuration file error";
constexpr const char16_t* kScrambledHeader = u"Quarnel ZoZuza";
constexpr size_t kHeaderRecordLimit = 26;
// Far above what the files can usefully hold (two short lines; 217 texts of
// at most 1024 characters), so only a file that is no such file is refused.
constexpr std::uint64_t kConfigFileLimit = std::uint64_t{1} << 20;
constexpr std::uint64_t kLanguageFileLimit = std::uint64_t{16} << 20;

// An empty text is ignored, so an entry that the language file leaves blank keeps its default. An
// index outside the table is ignored as well.
void Store(int index, std::u16string text) {
  if (index >= 0 && index < kUiTextCount && !text.empty()) Table()[index] = CutText(text, kUiTextLimit);
}

// A text of blanks alone becomes empty, which Store then skips.
void TrimBlanks(std::u16string& s) {
  size_t b = s.find_first_not_of(u" \t\r\n");
  size_t e = s.find_last_not_of(u" \t\r\n");
  s = b == std::u16string::npos ? std::u16string() : s.substr(b, e - b + 1);
}

// The plain form: line n becomes entry n; a line longer than 1023
// characters is read in pieces, each counting as a line.
void ReadPlain(const std::u16string& text) {
  int index = 0;
  size_t pos = 0;
  while (pos < text.size() && index < kUiTextCount) {
    size_t end = text.find(u'\n', pos);
    size_t stop = end == std::u16string::npos ? text.size() : end + 1;
    // The newline counts too, so a line that ends in one has room for 1022 characters. A line of
    // 1500 characters gives its first 1023 to entry n and the rest to entry n + 1, which moves all
    // later lines on by one.
    if (stop - pos > 1023) stop = pos + 1023;
    std::u16string line = text.substr(pos, stop - pos);
    pos = stop;
    TrimBlanks(line);
    // The index advances for an empty line too, which keeps line and entry numbers in step.
    Store(index++, line);
  }
}

// The scrambled form: records end at the scrambled line end.
struct Records {
  // Only a reference: the text must outlive the reader. Setting pos back to 0 starts again at the
  // first record.
  const std::u16string& text;
  size_t pos = 0;
  // The next record, at most `limit` characters of it. With `stopAtLimit`
  // a longer record is left where the limit fell, so its rest is read as the
  // next record (the header's fixed-length reads behave so).
  bool Next(std::u16string* out, size_t limit, bool stopAtLimit = false) {
    // False means that the text was used up before this call; an empty record still returns true.
    if (pos >= text.size()) return false;
    out->clear();
    while (pos < text.size()) {
      // Tested before a character is taken. With limit 26, a record of 30 characters gives 26 now
      // and 4 on the next call; one of exactly 26 leaves its record end behind, so the next call
      // returns an empty record.
      if (stopAtLimit && out->size() == limit) return true;
      char16_t c = text[pos++];
      // The end mark is compared as it stands in the file, before unscrambling.
      if (c == kScrambledRecordEnd) break;
      // Characters past the limit are still consumed, so the next call starts at the next record
      // and not in the rest of this one.
      if (out->size() < limit) out->push_back(UiText_Unscramble(c));
    }
    return true;
  }
};

// Records 0-2 are the header (product text, a second short record, and a
// third record); record 3 + n is entry n.
void ReadScrambled(Records& records) {
  // The reader must stand at position 0, because the three header records are counted off by
  // position and their contents are not checked here.
  std::u16string record;
  records.Next(&record, kHeaderRecordLimit, true);
  records.Next(&record, kHeaderRecordLimit, true);
  records.Next(&record, kUiTextLimit);
  // A file with fewer records ends the loop early, and the remaining entries keep their defaults.
  for (int index = 0; index < kUiTextCount && records.Next(&record, kUiTextLimit); ++index) {
    TrimBlanks(record);
    Store(index, record);
  }
}

// A number of 0 means no number. "Camera #" with number 2 and dots set becomes "Camera #2...".
std::string JoinLabel(const std::u16string& text, const MenuNode& node) {
  std::string label = Utf16ToUtf8(text);
  if (node.number) label += plat::FormatC("%d", node.number);
  if (node.dots) label += "...";
  return label;
}

// Walks the menu and its layout side by side, matching them by position alone, so the nodes must
// stand in the same order as the menu's items.
void Relabel(plat::Menu* menu, const std::vector<MenuNode>& nodes) {
  if (!menu) return;
  for (size_t pos = 0; pos < nodes.size(); ++pos) {
    const MenuNode& n = nodes[pos];
    // A node without a text is left alone but still takes up its position in the menu.
    if (n.text < 0) continue;
    unsigned p = static_cast<unsigned>(pos);
    std::string label = UiText_MenuLabel(n);
    // An id of 0 marks a submenu, whose own items are then relabelled in turn.
    if (n.id == 0) {
      // Changing the item sets its target together with its text, so the existing submenu is
      // fetched first and handed back.
      plat::Menu* sub = plat::GetSubMenu(menu, static_cast<int>(pos));
      plat::ModifyMenu(menu, p, plat::kMfByPosition | plat::kMfPopup, reinterpret_cast<std::uintptr_t>(sub),
                       label.c_str());
      Relabel(sub, n.items);
    } else {
      unsigned state = plat::GetMenuState(menu, p, plat::kMfByPosition);
      // The check mark and the greyed or disabled state would be lost with the new label unless
      // passed along. The error value is no set of flags and must not be masked as one.
      unsigned keep = state == plat::kMenuError ? 0 : state & (plat::kMfChecked | plat::kMfGrayed | plat::kMfDisabled);
      plat::ModifyMenu(menu, p, plat::kMfByPosition | keep, n.id, label.c_str());
    }
  }
}

}  // namespace

// The reference points into the table, so its text changes when the table is loaded again. A
// number out of range yields a lasting empty string, so callers need no test of their own.
const std::u16string& UiText_Get(int index) {
  static const std::u16string empty;
  return index >= 0 && index < kUiTextCount ? Table()[index] : empty;
}

// Exclusive-or undoes itself, so the same call also scrambles: "A" (0x41) becomes "T" (0x54), and
// "T" becomes "A" again.
char16_t UiText_Unscramble(char16_t c) { return static_cast<char16_t>(c ^ 0x15); }

void UiText_LoadDefaults() {
  for (int i = 0; i < kUiTextCount; ++i) Table()[i] = Utf8ToUtf16(kDefaults[i]);
}

// Reads the language file's name from the configuration file, then lays that file's texts over the
// table. A problem with the configuration is reported to the user and ends the load, leaving the
// table as it was, so the defaults must be loaded beforehand.
void LoadUiLanguage(plat::Window* owner) {
  std::string configPath = plat::JoinPath(App_Folders().root, "qnZozuza.mlc");
  std::u16string configW = Utf8ToUtf16(configPath);
  if (!plat::FileExists(configPath)) {
    std::u16string message = u"File " + configW + u" does not exist.";
    App_MessageBoxW(owner, message.c_str(), kConfigCaption, 0);
    return;
  }
  plat::Result<std::string> config = plat::ReadFile(configPath, kConfigFileLimit);
  if (!config) {
    std::u16string message = u"Cannot open file " + configW;
    App_MessageBoxW(owner, message.c_str(), kConfigCaption, 0);
    return;
  }
  std::vector<std::string> lines = plat::SplitTextLines(config.value());
  // The first line must start with the number 1 and the second names the language file. A first
  // line that is no number reads as 0 and is refused.
  if (lines.size() < 2 || std::atoi(lines[0].c_str()) != 1) {
    std::u16string message = u"Error reading file " + configW;
    App_MessageBoxW(owner, message.c_str(), kConfigCaption, 0);
    return;
  }
  std::u16string name = Utf8ToUtf16(lines[1]);
  TrimBlanks(name);
  // The language file lives in the program folder: a name that leads out
  // of it (another folder, a device) makes the configuration unreadable.
  std::string languagePath = App_PathInRoot(Utf16ToUtf8(name));
  if (languagePath.empty()) {
    std::u16string message = u"Error reading file " + configW;
    App_MessageBoxW(owner, message.c_str(), kConfigCaption, 0);
    return;
  }
  plat::Result<std::string> language = plat::ReadFile(languagePath, kLanguageFileLimit);
  if (!language) return;  // the defaults stay
  std::string bytes = language.value();
  // A byte order mark would otherwise become the first character, spoiling the header comparison
  // or sticking to entry 0.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  std::u16string text = Utf8ToUtf16(bytes);
  Records records{text};
  std::u16string first;
  // The first record is unscrambled on trial and must equal the product text exactly, without
  // trimming; anything else is taken for the plain form.
  if (records.Next(&first, kHeaderRecordLimit, true) && first == kScrambledHeader) {
    // The trial consumed record 0. Without going back, record 4 instead of record 3 would become
    // entry 0.
    records.pos = 0;
    ReadScrambled(records);
  } else {
    ReadPlain(text);
  }
}

// Both menus are matched against the same layout, so they must have the same structure; a null
// menu is skipped.
void LocaliseMainMenus(plat::Menu* mainMenu, plat::Menu* floatingMenu, const std::vector<MenuNode>& layout) {
  Relabel(mainMenu, layout);
  Relabel(floatingMenu, layout);
}

void UiText_Initialize(plat::Window* owner, plat::Menu* mainMenu, plat::Menu* floatingMenu,
                       const std::vector<MenuNode>& layout) {
  for (auto& entry : Table()) entry.clear();
  // The order matters: the defaults fill the table, the language file replaces what it supplies,
  // and only then are the menu labels built from the result.
  UiText_LoadDefaults();
  LoadUiLanguage(owner);
  LocaliseMainMenus(mainMenu, floatingMenu, layout);
}

// Measures from the highest top to the lowest bottom of the items, so a bar wrapped into rows at
// 20 to 40 and 40 to 60 gives 40. A window without a menu returns 0 and leaves *height untouched.
int App_GetMenuBarHeight(plat::Window* window, int* height) {
  plat::Menu* menu = plat::GetMenu(window);
  if (!menu) return 0;
  int top = 0, bottom = 0;
  bool any = false;
  for (int i = 0, n = plat::GetMenuItemCount(menu); i < n; ++i) {
    plat::Rect r;
    if (!plat::GetMenuItemRect(window, menu, static_cast<unsigned>(i), &r)) continue;
    // The first measured item sets both edges; comparing it with the initial 0 would stretch the
    // span to the top of the screen.
    top = any ? std::min(top, r.top) : r.top;
    bottom = any ? std::max(bottom, r.bottom) : r.bottom;
    any = true;
  }
  int result = any ? bottom - top : 0;
  if (height) *height = result;
  return result;
}

void UiText_SetDlgItemText(plat::Window* dialog, int control, int index) {
  plat::SetDlgItemText(dialog, control, Utf16ToUtf8(UiText_Get(index)));
}

void UiText_SetDlgItemLabel(plat::Window* dialog, int control, int index) {
  // The cut leaves room for the colon, which keeps the label within 1023 characters.
  plat::SetDlgItemText(dialog, control, Utf16ToUtf8(CutText(UiText_Get(index), 1022) + u":"));
}

std::string UiText_DefaultMenuLabel(const MenuNode& node) {
  // Takes the built-in text whatever language is loaded. The range test guards the array, and a
  // node without a valid text yields only its number and dots.
  return JoinLabel(Utf8ToUtf16(node.text >= 0 && node.text < kUiTextCount ? kDefaults[node.text] : ""), node);
}

// Uses the table as it is now, so a label built before the language file is loaded shows the
// default text.
std::string UiText_MenuLabel(const MenuNode& node) { return JoinLabel(UiText_Get(node.text), node); }

}  // namespace app
