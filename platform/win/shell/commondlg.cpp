// Open, save, colour, font and folder choosers: a scripted answer when a
// test gave one, else Qt's dialogs on the GUI thread. Both routes end in the
// same steps that fill the caller's record.
#include "platform/commondlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QFontDialog>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "../qt_bridge.h"
#include "dialog_host.h"
#include "platform/msgbox.h"
#include "platform/files.h"

namespace plat {
namespace {

using detail::DialogRoute;

// Pixels per inch used to turn font heights into points and back: 16 pixels are 16 * 72 / 96 = 12
// points.
constexpr int kScreenDpi = 96;

// Strips blanks and tabs at both ends and keeps those inside. Text of nothing else gives an empty
// string, tested through b because substr would throw on npos.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A missing field reads the same as an empty one, which lets Number fall back to the value already
// in force.
std::string Field(const ScriptedAnswer& a, const char* name) {
  auto it = a.fields.find(name);
  return it == a.fields.end() ? std::string() : it->second;
}

// Base 0 takes the base from the prefix: "0x10" is 16, "010" is 8 and "12px" is 12. Text with no
// leading number, or one too large, makes stoll throw and gives the fallback.
long long Number(const std::string& text, long long fallback) {
  if (text.empty()) return fallback;
  try {
    return std::stoll(text, nullptr, 0);
  } catch (...) {
    return fallback;
  }
}

// ---- files -----------------------------------------------------------------------

QStringList QtFilters(const std::vector<FileFilter>& filters) {
  // Builds one entry per filter in the same order, such as "Images (*.png *.jpg)". ShowFileDialog
  // relies on that order to turn list positions into filter indexes.
  QStringList list;
  for (const FileFilter& f : filters) {
    QStringList patterns;
    for (const std::string& p : f.patterns) patterns << QString::fromStdString(p);
    list << QString::fromStdString(f.description) + " (" + patterns.join(' ') + ")";
  }
  return list;
}

// Names a file's type from its extension alone, as the desktop's own
// chooser does. Qt's provider reads every file's first bytes to find its
// type, on the GUI thread each time the folder changes: a busy folder such
// as /tmp froze the chooser for minutes.
class ExtensionIconProvider : public QFileIconProvider {
 public:
  ExtensionIconProvider() { setOptions(DontUseCustomDirectoryIcons); }
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    // A root is a folder too, so it has to be tested first to get the drive icon.
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("File Folder");
    // suffix() is the part after the last dot, so "a.tar.gz" shows as "GZ File".
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }
};

// The chooser lists a folder as it opens it. Watching it as well
// re-listed a busy folder such as /tmp on the GUI thread at each of its
// changes, and the chooser stopped answering.
void ListWithoutWatching(QFileDialog& dialog, ExtensionIconProvider& icons) {
  // The dialog keeps only a pointer to the provider, so callers declare icons before the dialog
  // and it is destroyed after it.
  dialog.setIconProvider(&icons);
  if (auto* model = dialog.findChild<QFileSystemModel*>()) model->setOption(QFileSystemModel::DontWatchForChanges);
}

// A chooser that closes its name field's completion list before it closes
// itself. The list holds the keyboard while it shows; left to close with
// the chooser's destruction, it held it on after the chooser had gone,
// while the program read the chosen file, and the keys typed then went to
// the list and were lost.
class Chooser : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void done(int result) override {
    // Each hide() uncovers the pop-up below, which the next round then finds. The limit keeps a
    // pop-up that refuses to hide from holding the loop forever.
    for (int open = 0; open < 8; ++open) {  // pop-ups stack; a few at most
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) break;
      popup->hide();
    }
    QFileDialog::done(result);
  }
};

// What the user picked, before it is checked and written to the record.
struct FileChoice {
  // Holds at least one path once AskFile has returned true; FinishFile calls front() without
  // checking.
  std::vector<std::string> paths;
  // Counts from 1, like the record's own filterIndex.
  int filterIndex = 0;  // 0: unchanged
};

// Reads the record but leaves it unchanged: the result goes to choice, and FinishFile writes it
// back. The lambda works on this function's locals by reference, and accepted is read right after
// it.
bool ShowFileDialog(FileDialogRecord& r, bool save, FileChoice* choice) {
  std::vector<FileFilter> filters = ParseFileFilter(r.filter);
  bool accepted = false;
  detail::RunOnGuiThread([&] {
    QString title = QString::fromStdString(r.title.empty() ? (save ? "Save As" : "Open") : r.title);
    ExtensionIconProvider icons;  // outlives the dialog that uses it
    Chooser dialog(detail::DialogParent(r.owner), title,
                   QString::fromStdString(r.initialDir.empty() ? CurrentDirectory() : r.initialDir));
    ListWithoutWatching(dialog, icons);
    QStringList names = QtFilters(filters);
    dialog.setNameFilters(names);
    // The record counts filters from 1 and the list from 0, so index 2 selects names[1]. An index
    // outside the list leaves the dialog's own choice.
    if (r.filterIndex >= 1 && r.filterIndex <= names.size()) dialog.selectNameFilter(names[r.filterIndex - 1]);
    if (save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, as for scripts
    } else {
      // Multiple selection is tested first, so it wins when both flags are set; ExistingFiles also
      // asks for files that exist.
      dialog.setFileMode((r.flags & kOfnAllowMultiSelect) ? QFileDialog::ExistingFiles
                         : (r.flags & kOfnFileMustExist) ? QFileDialog::ExistingFile
                                                         : QFileDialog::AnyFile);
    }
    if (!r.fileName.empty()) dialog.selectFile(QString::fromStdString(r.fileName));
    // Declared after the dialog, so the scope ends while the dialog still exists.
    detail::NativeModalScope modal(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    for (const QString& f : dialog.selectedFiles()) choice->paths.push_back(f.toStdString());
    // indexOf gives -1 for a filter not in the list, which becomes 0, the value for unchanged.
    choice->filterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    accepted = !choice->paths.empty();
  });
  return accepted;
}

// Sends the request to a script or to the dialog and leaves the outcome in choice, in the same
// form either way. False means cancelled or no usable path.
bool AskFile(FileDialogRecord& r, bool save, FileChoice* choice) {
  ScriptedRequest request;
  request.caption = r.title;
  request.flags = r.flags;
  request.owner = r.owner;
  request.fields = {{"filter", r.filter}, {"filterIndex", std::to_string(r.filterIndex)},
                    {"initialDir", r.initialDir}, {"defaultExt", r.defaultExt}, {"fileName", r.fileName}};
  ScriptedAnswer answer;
  switch (detail::RouteDialog(save ? "save" : "open", request, &answer)) {
    case DialogRoute::kCancelled: return false;
    case DialogRoute::kShow: return ShowFileDialog(r, save, choice);
    case DialogRoute::kAnswered: break;
  }
  // A scripted answer counts as accepted only with result 1 and at least one string.
  if (answer.result != 1 || answer.strings.empty()) return false;
  // Empty strings are dropped. A path starting with '/' is kept as it is; a relative one is joined
  // to initialDir if there is one, so "a.txt" with "/data" names a file in /data.
  for (const std::string& p : answer.strings)
    if (!p.empty()) choice->paths.push_back(p.front() == '/' || r.initialDir.empty() ? p : JoinPath(r.initialDir, p));
  if (choice->paths.empty()) return false;
  choice->filterIndex = static_cast<int>(Number(Field(answer, "filterIndex"), 0));
  return true;
}

// Adds the default extension to a name that has none.
std::string WithDefaultExt(const std::string& path, const std::string& ext) {
  // Only the last path component is searched for a dot: "/a.b/notes" with "txt" becomes
  // "/a.b/notes.txt". A leading or trailing dot counts as an extension, so ".profile" and "notes."
  // stay unchanged.
  if (ext.empty()) return path;
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') == std::string::npos ? path + "." + ext : path;
}

// Completes both routes. The extension is added first, so that the overwrite question is about the
// name finally returned. Nothing in the record changes before that question is answered, so a
// refusal leaves it as it was.
bool FinishFile(FileDialogRecord& r, bool save, FileChoice& choice) {
  for (std::string& p : choice.paths) p = WithDefaultExt(p, r.defaultExt);
  if (save && (r.flags & kOfnOverwritePrompt) && FileExists(choice.paths.front())) {
    std::string name = QFileInfo(QString::fromStdString(choice.paths.front())).fileName().toStdString();
    std::string caption = r.title.empty() ? "Save As" : r.title;
    if (MessageBox(r.owner, name + " already exists.\nDo you want to replace it?", caption,
                   kMbYesNo | kMbIconWarning) != kIdYes)
      return false;
  }
  // A script may give several paths even when the caller asked for one; the first is kept.
  if (!save && !(r.flags & kOfnAllowMultiSelect)) choice.paths.resize(1);
  if (save) choice.paths.resize(1);
  r.files = choice.paths;
  r.fileName = choice.paths.front();
  if (choice.filterIndex > 0) r.filterIndex = choice.filterIndex;
  // Unless the caller opts out, the current directory follows the choice: "/data/a.txt" moves it
  // to /data. Later dialogs with no initialDir then start there.
  if (!(r.flags & kOfnNoChangeDir)) {
    std::string folder = QFileInfo(QString::fromStdString(r.fileName)).absolutePath().toStdString();
    SetCurrentDirectory(folder);
  }
  return true;
}

bool FileDialog(FileDialogRecord& r, bool save) {
  FileChoice choice;
  // The && keeps FinishFile from running on a cancelled choice, whose paths may be empty.
  return AskFile(r, save, &choice) && FinishFile(r, save, choice);
}

// ---- colours -----------------------------------------------------------------------

QColor QtColor(Color c) { return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c))); }
Color ColorOf(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

// Writes decimal values parted by commas, the form ChooseColor also reads back from an answer.
// Each number adds at least one digit, so text is empty just for the first.
std::string ColorList(const CustomColors& colors) {
  std::string text;
  for (Color c : colors) text += (text.empty() ? "" : ",") + std::to_string(c);
  return text;
}

// ---- fonts -------------------------------------------------------------------------

QFont QtFont(const LogFont& lf) {
  // strnlen stops at the end of the array, so a face name that fills it without a terminator is
  // still read within bounds.
  QFont font(QString::fromUtf8(lf.faceName, static_cast<int>(strnlen(lf.faceName, sizeof lf.faceName))));
  // Negative heights are character heights, positive ones cell heights;
  // both are taken as the size here.
  if (lf.height != 0) font.setPointSizeF(std::abs(lf.height) * 72.0 / kScreenDpi);
  // Zero means no preference and leaves the font's own weight; other values are clamped to the 1
  // to 1000 that QFont accepts.
  if (lf.weight != 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight, 1, 1000)));
  font.setItalic(lf.italic != 0);
  font.setUnderline(lf.underline != 0);
  font.setStrikeOut(lf.strikeOut != 0);
  return font;
}

// The way back from QtFont, used by the scripted and the shown route alike. It builds a new
// LogFont, so fields not set here do not carry over from the caller's old one.
void FillFontRecord(const QFont& font, ChooseFontRecord& r) {
  LogFont lf;
  std::string face = font.family().toStdString();
  std::strncpy(lf.faceName, face.c_str(), sizeof lf.faceName - 1);
  // A font sized in pixels reports a point size of -1, so its size is worked out from the pixels:
  // 16 gives 12 points.
  double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / kScreenDpi;
  // Stored negative, as a character height, and rounded to whole pixels: 12 points give -16, and
  // 10 points, 13.33 pixels, give -13.
  lf.height = -static_cast<std::int32_t>(std::lround(points * kScreenDpi / 72.0));
  lf.weight = font.weight();
  lf.italic = font.italic();
  lf.underline = font.underline();
  lf.strikeOut = font.strikeOut();
  r.logFont = lf;
  // In tenths of a point, taken before the rounding to pixels: 10.5 points give 105.
  r.pointSize = static_cast<int>(std::lround(points * 10));
}

}  // namespace

// Splits description and pattern pairs: "Text|*.txt; *.md|All|*" gives two filters, the first with
// two trimmed patterns.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(filter);
  while (std::getline(in, part, '|')) parts.push_back(part);
  std::vector<FileFilter> filters;
  // Steps by pairs; a last description without patterns is left out.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f{parts[i], {}};
    std::istringstream patterns(parts[i + 1]);
    std::string p;
    while (std::getline(patterns, p, ';'))
      if (!Trim(p).empty()) f.patterns.push_back(Trim(p));
    // Added even when it has no patterns, so that later filters keep their place and filterIndex
    // still matches.
    filters.push_back(f);
  }
  return filters;
}

bool GetOpenFileName(FileDialogRecord& record) { return FileDialog(record, false); }
bool GetSaveFileName(FileDialogRecord& record) { return FileDialog(record, true); }

// The record changes only when the choice is accepted, by script or by the user.
bool ChooseColor(ChooseColorRecord& r) {
  ScriptedRequest request;
  request.flags = r.flags;
  request.owner = r.owner;
  request.fields["color"] = std::to_string(r.color);
  if (r.customColors) request.fields["custom"] = ColorList(*r.customColors);
  ScriptedAnswer answer;
  switch (detail::RouteDialog("color", request, &answer)) {
    case DialogRoute::kCancelled: return false;
    case DialogRoute::kAnswered: {
      if (answer.result != 1) return false;
      // A missing or unreadable colour keeps the present one. The mask leaves the low 24 bits, the
      // three colour parts.
      r.color = static_cast<Color>(Number(Field(answer, "color"), r.color)) & 0xFFFFFFu;
      if (r.customColors) {
        std::istringstream in(Field(answer, "custom"));
        std::string value;
        // Stops at the end of the shorter list, so entries the answer does not reach stay. An
        // empty item keeps its entry too: ",255" changes just the second.
        for (size_t i = 0; i < r.customColors->size() && std::getline(in, value, ','); ++i)
          (*r.customColors)[i] = static_cast<Color>(Number(Trim(value), (*r.customColors)[i])) & 0xFFFFFFu;
      }
      return true;
    }
    case DialogRoute::kShow: break;
  }
  bool accepted = false;
  detail::RunOnGuiThread([&] {
    // Qt keeps one table of 16 custom colours, like the caller's.
    if (r.customColors)
      for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, QtColor((*r.customColors)[i]));
    // Without kCcRgbInit the dialog starts at black, whatever colour the record holds.
    QColorDialog dialog(QtColor((r.flags & kCcRgbInit) ? r.color : 0), detail::DialogParent(r.owner));
    detail::NativeModalScope modal(&dialog);
    accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) r.color = ColorOf(dialog.selectedColor());
    // After a cancel the caller's table is left alone, even if the user edited custom colours in
    // the dialog.
    if (accepted && r.customColors)
      for (int i = 0; i < 16; ++i) (*r.customColors)[i] = ColorOf(QColorDialog::customColor(i));
  });
  return accepted;
}

bool ChooseFont(ChooseFontRecord& r) {
  ScriptedRequest request;
  request.flags = r.flags;
  request.owner = r.owner;
  // The font is described to the script only if the caller marked logFont as filled in.
  if (r.flags & kCfInitToLogFontStruct) {
    request.fields["face"] = std::string(r.logFont.faceName, strnlen(r.logFont.faceName, sizeof r.logFont.faceName));
    request.fields["height"] = std::to_string(r.logFont.height);
    request.fields["weight"] = std::to_string(r.logFont.weight);
  }
  request.fields["color"] = std::to_string(r.color);
  ScriptedAnswer answer;
  switch (detail::RouteDialog("font", request, &answer)) {
    case DialogRoute::kCancelled: return false;
    case DialogRoute::kAnswered: {
      if (answer.result != 1) return false;
      // The starting font, as the dialog would get it; each field in the answer then replaces one
      // property, and absent fields leave theirs.
      QFont font = QtFont((r.flags & kCfInitToLogFontStruct) ? r.logFont : SystemFontLogFont());
      if (std::string face = Field(answer, "face"); !face.empty()) font.setFamily(QString::fromStdString(face));
      // Read with strtod so that sizes such as 10.5 work. Missing or unreadable text gives 0, and
      // the size stays.
      if (double points = std::strtod(Field(answer, "points").c_str(), nullptr); points > 0) font.setPointSizeF(points);
      // Clamped while still a long long, so a huge number cannot wrap in the cast.
      font.setWeight(static_cast<QFont::Weight>(std::clamp<long long>(Number(Field(answer, "weight"), font.weight()), 1, 1000)));
      font.setItalic(Number(Field(answer, "italic"), font.italic()) != 0);
      font.setUnderline(Number(Field(answer, "underline"), font.underline()) != 0);
      font.setStrikeOut(Number(Field(answer, "strikeOut"), font.strikeOut()) != 0);
      FillFontRecord(font, r);
      // The colour is taken over only when the caller asked for effects.
      if (r.flags & kCfEffects) r.color = static_cast<Color>(Number(Field(answer, "color"), r.color)) & 0xFFFFFFu;
      return true;
    }
    case DialogRoute::kShow: break;
  }
  bool accepted = false;
  detail::RunOnGuiThread([&] {
    QFontDialog dialog(QtFont((r.flags & kCfInitToLogFontStruct) ? r.logFont : SystemFontLogFont()),
                       detail::DialogParent(r.owner));
    detail::NativeModalScope modal(&dialog);
    accepted = dialog.exec() == QDialog::Accepted;
    // Runs inside the lambda because the dialog is destroyed when the lambda ends.
    if (accepted) FillFontRecord(dialog.selectedFont(), r);
  });
  return accepted;
}

// Fills path on success and leaves the record unchanged otherwise.
bool BrowseForFolder(BrowseFolderRecord& r) {
  ScriptedRequest request;
  request.caption = r.title;
  request.owner = r.owner;
  request.fields["initialDir"] = r.initialDir;
  ScriptedAnswer answer;
  switch (detail::RouteDialog("folder", request, &answer)) {
    case DialogRoute::kCancelled: return false;
    case DialogRoute::kAnswered:
      if (answer.result != 1 || answer.strings.empty()) return false;
      // The scripted path is taken as given; unlike in AskFile, it is not joined to initialDir.
      r.path = answer.strings.front();
      return true;
    case DialogRoute::kShow: break;
  }
  // Stays empty when the user cancels, so it also serves as the flag for success.
  QString chosen;
  detail::RunOnGuiThread([&] {
    ExtensionIconProvider icons;
    Chooser dialog(detail::DialogParent(r.owner), QString::fromStdString(r.title),
                   QString::fromStdString(r.initialDir));
    ListWithoutWatching(dialog, icons);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    detail::NativeModalScope modal(&dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().front();
  });
  if (chosen.isEmpty()) return false;
  r.path = chosen.toStdString();
  return true;
}

}  // namespace plat
