// Common dialogs: open and save file names, colour, font and folder
// choosers. Each fills a record the caller prepared and returns true when
// the user confirmed, false when cancelled (the out fields then stay as they
// were).
//
// The dialogs run on the GUI thread whichever thread calls them, the caller
// waiting. A test answers them through the scripted responder of the test
// driver (testdriver.h) instead; with neither a script nor a display they
// return false as if cancelled.
//
// Scripted answers (kinds "open", "save", "color", "font", "folder"):
// result 1 confirms, anything else cancels. The request carries the
// record's title as caption, its flags, and fields: open/save "filter",
// "filterIndex", "initialDir", "defaultExt", "fileName"; color "color" and
// "custom" (16 comma-separated values); font "face", "height", "weight"
// (with kCfInitToLogFontStruct) and "color"; folder "initialDir". The
// answer gives: open/save the chosen paths in strings (relative ones are
// taken in initialDir) and optionally field "filterIndex"; color field
// "color" and optionally "custom" (comma-separated, replacing entries from
// the first); font fields "face", "points" (may have decimals), "weight",
// "italic", "underline", "strikeOut", "color" (each optional); folder the
// path in strings. The answer then goes through the same steps as a real
// dialog's (default extension, overwrite prompt, current directory).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace plat {

// ---- open and save -------------------------------------------------------------
// The filter is a list of description|patterns pairs, each part ended by
// '|' (the last '|' may be left out); several patterns are separated by
// ';': "BMP files (*.BMP)|*.bmp|All files (*.*)|*.*|".
enum FileDialogFlags : unsigned {
  kOfnReadOnly = 0x1,
  kOfnOverwritePrompt = 0x2,     // save: ask before replacing a file
  kOfnHideReadOnly = 0x4,
  kOfnNoChangeDir = 0x8,         // keep the current directory
  kOfnAllowMultiSelect = 0x200,  // open: several files
  kOfnPathMustExist = 0x800,
  kOfnFileMustExist = 0x1000,    // open: only existing files
  kOfnNoNetworkButton = 0x20000,
  kOfnExplorer = 0x80000,
};

struct FileDialogRecord {
  Window* owner = nullptr;
  std::string filter;
  int filterIndex = 1;               // 1-based; in and out
  std::string initialDir;            // empty: the current directory
  std::string title;                 // empty: "Open" or "Save As"
  std::string defaultExt;            // without the dot; added to a name that has none
  std::string fileName;              // in: proposed name; out: the chosen path
  std::vector<std::string> files;    // out: every chosen path (several with multi-select)
  unsigned flags = 0;
};

// On success the current directory becomes the chosen file's folder unless
// kOfnNoChangeDir is set.
bool GetOpenFileName(FileDialogRecord& record);
// With kOfnOverwritePrompt and an existing file, asks "<name> already
// exists.\nDo you want to replace it?" (caption: the dialog's title,
// Yes/No); No cancels.
bool GetSaveFileName(FileDialogRecord& record);

// The pairs of a filter text, in order.
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

// ---- colour ----------------------------------------------------------------------
enum ChooseColorFlags : unsigned {
  kCcRgbInit = 0x1,          // start from record.color
  kCcFullOpen = 0x2,
  kCcPreventFullOpen = 0x4,
  kCcSolidColor = 0x80,
  kCcAnyColor = 0x100,
};

using CustomColors = std::array<Color, 16>;

struct ChooseColorRecord {
  Window* owner = nullptr;
  Color color = 0;                       // in with kCcRgbInit; out
  CustomColors* customColors = nullptr;  // in and out; may be null
  unsigned flags = 0;
};
bool ChooseColor(ChooseColorRecord& record);

// ---- font ------------------------------------------------------------------------
enum ChooseFontFlags : unsigned {
  kCfScreenFonts = 0x1,
  kCfInitToLogFontStruct = 0x40,  // start from record.logFont
  kCfEffects = 0x100,             // offer underline, strike-out and colour
  kCfForceFontExist = 0x10000,
};

struct ChooseFontRecord {
  Window* owner = nullptr;
  LogFont logFont;      // in with kCfInitToLogFontStruct; out
  int pointSize = 0;    // out: tenths of a point
  Color color = 0;      // in and out with kCfEffects
  unsigned flags = 0;
};
// The height written is the character height at 96 pixels per inch,
// negative as the font record expects: -round(points * 96 / 72).
bool ChooseFont(ChooseFontRecord& record);

// ---- folder ------------------------------------------------------------------------
struct BrowseFolderRecord {
  Window* owner = nullptr;
  std::string title;
  std::string initialDir;
  std::string path;     // out
};
bool BrowseForFolder(BrowseFolderRecord& record);

}  // namespace plat
