// The setup file's lines from the quick-save naming to the axis movement
// conditions: quick save and Extended Quick Save, overlay toolbox options,
// capture filters, annotation preferences, live video, tolerances, axis
// order, live image overlay, pass/fail display, variables, markers, snap,
// shortcut buttons, remembered folders, frame filters, auto-align and the
// movement conditions.
//
// A line is bound to its module: reading applies the value at once,
// writing takes the module's own. The segments are built afresh on each
// call.
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "drawing/settings.h"
#include "buttons/buttons.h"
#include "buttons/ids.h"
#include "cad/auto_align.h"
#include "cad/cad_mapping.h"
#include "cad/cad_navigator.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_presets.h"
#include "cad/translation_rotation.h"
#include "common/folders.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "correction/dead_pixel.h"
#include "generalsteps/motion_step_dialog.h"
#include "io/illumination.h"
#include "measure/measure.h"
#include "measure/settings_record.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "platform/gdi.h"
#include "settings/general_preferences.h"
#include "settings/snap_mode.h"
#include "settings/ui_customisation.h"
#include "setupfiles/line_table.h"
#include "setupfiles/placement_bindings.h"
#include "setupfiles/segment_bindings.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/coordinate_toolbox.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/settings_toolbox.h"
#include "variables/variables.h"

namespace app {

namespace {

// ---- the tool windows' settings -------------------------------------------

// The owners cut texts to their fields on a character boundary, as the
// table does when it writes them.
template <class T>
SetupBinding ExtendedQuickSave(T ExtendedQuickSaveSettings::*field) {
  // T follows from the member pointer, so this one helper serves the text fields (folder, name
  // parts, labels) as well as the number fields (number, extension flag). Nothing here ties the
  // field's type to the kind of line: the caller must pair a text field with a text line and a
  // number field with SetupInt.
  return SetupCopyField(ExtendedQuickSave_GetSettings, ExtendedQuickSave_SetSettings, field);
}

template <class T>
SetupBinding CoordinateToolbox(T CoordinateToolboxSettings::*field) {
  return SetupCopyField(CoordinateToolbox_GetSettings, CoordinateToolbox_SetSettings, field);
}

// The toolbox shows 10 or 20 tools; any other number leaves the count as it
// is. An open toolbox is laid out again for the new count.
SetupBinding MeasurementToolCount() {
  // Reading ends in up to two calls: the count is stored first and the relayout follows, because
  // the relayout takes no argument and can learn the new count only from the module. With 10 tools
  // set, a file value of 20 does both, while 15 or another 10 does neither.
  return SetupIntBinding(MeasurementToolbox_GetToolCount, [](int count) {
    // The comparison with the present count spares an open toolbox a relayout that would change
    // nothing.
    if ((count != 10 && count != 20) || count == MeasurementToolbox_GetToolCount()) return;
    MeasurementToolbox_SetToolCount(count);
    MeasurementToolbox_Relayout();
  });
}

// A LOGFONT member by member, in the file's order; the face name holds 31
// characters and its terminator.
constexpr size_t kFaceNameBytes = 32;
using FontLabels = std::array<std::string_view, 14>;

// A face name into its member: at most 31 bytes, cut on a character
// boundary so that no half character reaches the font chooser.
void CopyFaceName(char (&face)[kFaceNameBytes], std::string_view text) {
  // The limit is one less than the field, so at most 31 bytes come back and index 31 stays free
  // for the terminator. If a two-byte character would take bytes 31 and 32, it is dropped whole
  // and the name ends after 30 bytes.
  const std::string cut = SetupFile_CutUtf8(text, kFaceNameBytes - 1);
  std::copy(cut.begin(), cut.end(), face);
  // The bytes behind the terminator keep what they held. Writing "Arial" over "Times New Roman"
  // leaves "New Roman" standing after the zero, so the field has to be read up to its first zero
  // and must not be compared as a block of 32 bytes.
  face[cut.size()] = '\0';
}

// Wraps an integer in slot 0, the slot the integer setters here read back. The colours use slots 0
// to 2 of the same array.
SetupValue Number(long long n) {
  SetupValue value;
  value.n[0] = n;
  return value;
}

// A colour of the CAD auto pass/fail settings; `follow` brings what shares
// it along.
SetupBinding ApfColour(RgbColor& (*colour)(APFSettings&), void (*follow)(APFSettings&) = nullptr) {
  // One accessor serves both directions: `colour` hands out a reference into the settings, which
  // the getter reads and the setter assigns through. It is a plain function pointer, so the
  // lambdas passed in may not capture anything.
  return SetupApfBinding(
      [colour](const APFSettings& s) {
        // The accessor wants settings it may change, but the getter is given const ones. Working
        // on a copy lets reading and writing share the accessor without casting the const away.
        APFSettings copy = s;
        const RgbColor c = colour(copy);
        SetupValue value;
        value.n = {c.R, c.G, c.B, 0};
        return value;
      },
      [colour, follow](APFSettings& s, const SetupValue& v) {
        // A component that reaches this point outside 0-255 is reduced modulo 256 by the cast, so
        // 300 would become 44 and -1 would become 255.
        colour(s) = RgbColor{static_cast<unsigned char>(v.n[0]), static_cast<unsigned char>(v.n[1]),
                             static_cast<unsigned char>(v.n[2])};
        // Runs after the colour is stored, so that `follow` sees the new one. The PASS and FAIL
        // colours pass no `follow`: their texts pick the colours up later, when the last line of
        // the text font is read.
        if (follow) follow(s);
      });
}

// The thirteen number lines of a font, in record order, each bound by
// `member`(the field, whether the file keeps it as a byte).
template <class Member>
void AddFontNumbers(SetupLines& lines, const FontLabels& labels, Member member) {
  // The order of these thirteen calls is the order of the lines in the file, and label i must name
  // the member bound beside it. Label 13, the face name, is left to the caller because it is text.
  // `member` is called with pointers to members of different types, so it has to be a generic
  // lambda.
  lines.push_back(SetupInt(labels[0], member(&plat::LogFont::height, false)));
  lines.push_back(SetupInt(labels[1], member(&plat::LogFont::width, false)));
  lines.push_back(SetupInt(labels[2], member(&plat::LogFont::escapement, false)));
  lines.push_back(SetupInt(labels[3], member(&plat::LogFont::orientation, false)));
  lines.push_back(SetupInt(labels[4], member(&plat::LogFont::weight, false)));
  // From here on the members are single bytes, which is what `true` tells the binding: the value
  // is masked to its low eight bits before it is stored. The five members above are passed through
  // without a mask.
  lines.push_back(SetupInt(labels[5], member(&plat::LogFont::italic, true)));
  lines.push_back(SetupInt(labels[6], member(&plat::LogFont::underline, true)));
  lines.push_back(SetupInt(labels[7], member(&plat::LogFont::strikeOut, true)));
  lines.push_back(SetupInt(labels[8], member(&plat::LogFont::charSet, true)));
  lines.push_back(SetupInt(labels[9], member(&plat::LogFont::outPrecision, true)));
  lines.push_back(SetupInt(labels[10], member(&plat::LogFont::clipPrecision, true)));
  lines.push_back(SetupInt(labels[11], member(&plat::LogFont::quality, true)));
  lines.push_back(SetupInt(labels[12], member(&plat::LogFont::pitchAndFamily, true)));
}

// A font of the CAD auto pass/fail settings member by member, as AddFont
// lays it out; `follow` brings what shares the font along once its face name
// is read, the last of its lines.
void AddApfFont(SetupLines& lines, const FontLabels& labels, plat::LogFont& (*font)(APFSettings&),
                void (*follow)(APFSettings&)) {
  // Makes the binding for one LOGFONT member. `font` picks the font inside the settings and
  // `field` the member inside the font, so the same code serves the PASS text font and the number
  // font.
  auto member = [font](auto field, bool byte) {
    return SetupApfBinding(
        [font, field](const APFSettings& s) {
          APFSettings copy = s;
          return Number(font(copy).*field);
        },
        [font, field, byte](APFSettings& s, const SetupValue& v) {
          // The mask keeps the low byte: 255 stays 255, -1 becomes 255 and 256 becomes 0. Since
          // `.*` on an lvalue gives an lvalue, decltype names a reference type here, and the cast
          // below needs the reference stripped to get the member's own type.
          const long long n = byte ? (v.n[0] & 0xFF) : v.n[0];
          font(s).*field = static_cast<std::remove_reference_t<decltype(font(s).*field)>>(n);
        });
  };
  AddFontNumbers(lines, labels, member);
  // The face name is the font's last line, and `follow` hangs on it for that reason: by then the
  // thirteen numbers are stored and whatever shares the font can be brought along complete. A font
  // line added later must go before this one.
  lines.push_back(SetupText(labels[13], kFaceNameBytes,
                            SetupApfBinding(
                                [font](const APFSettings& s) {
                                  APFSettings copy = s;
                                  SetupValue value;
                                  // The assignment reads up to the first zero, so the field must
                                  // hold a terminator. CopyFaceName writes one whenever a name
                                  // comes in from the file.
                                  value.text = font(copy).faceName;
                                  return value;
                                },
                                [font, follow](APFSettings& s, const SetupValue& v) {
                                  // The name has to be in place before `follow` runs. The PASS
                                  // text's `follow` copies the whole font to the FAIL text, which
                                  // would otherwise keep the former face. Unlike in ApfColour,
                                  // `follow` is called without a test for null, so each caller
                                  // must supply one.
                                  CopyFaceName(font(s).faceName, v.text);
                                  follow(s);
                                })));
}

// The position ties a label to its member: AddFontNumbers takes entries 0 to 12 and the caller
// takes 13 for the face name. Swapping two entries still compiles, but puts each label in front of
// the other's value. The blank at the end of each text belongs to the label.
constexpr FontLabels kAnnotationFont = {
    "Annotation Preferences - Text (logFont) lfHeight: ",
    "Annotation Preferences - Text (logFont) lfWidth: ",
    "Annotation Preferences - Text (logFont) lfEscapement: ",
    "Annotation Preferences - Text (logFont) lfOrientation: ",
    "Annotation Preferences - Text (logFont) lfWeight: ",
    "Annotation Preferences - Text (logFont) lfItalic: ",
    "Annotation Preferences - Text (logFont) lfUnderline: ",
    "Annotation Preferences - Text (logFont) lfStrikeOut: ",
    "Annotation Preferences - Text (logFont) lfCharSet: ",
    "Annotation Preferences - Text (logFont) lfOutPrecision: ",
    "Annotation Preferences - Text (logFont) lfClipPrecision: ",
    "Annotation Preferences - Text (logFont) lfQuality: ",
    "Annotation Preferences - Text (logFont) lfPitchAndFamily: ",
    "Annotation Preferences - Text (logFont) lfFaceName: ",
};

// The annotation preferences, read and set in place.
SetupBinding AnnotationColour(RgbColor& (*colour)()) {
  // `colour` returns a reference into the live preferences, so an assignment through it takes
  // effect without a setter. It is called anew for each read and write. The unnamed int is the
  // index that repeated lines use, as in AddStringVariables; a line that occurs once has no need
  // of it.
  return {[colour](int) {
            const RgbColor c = colour();
            SetupValue value;
            value.n = {c.R, c.G, c.B, 0};
            return value;
          },
          [colour](const SetupValue& v, int) {
            colour() = RgbColor{static_cast<unsigned char>(v.n[0]), static_cast<unsigned char>(v.n[1]),
                                static_cast<unsigned char>(v.n[2])};
          }};
}

// Lays out the same fourteen lines as AddApfFont. The preferences can be changed in place, so no
// copy is needed to read them, and nothing else shares this font, so no `follow` step hangs on the
// face name.
void AddAnnotationFont(SetupLines& lines) {
  const FontLabels& labels = kAnnotationFont;
  auto member = [](auto field, bool byte) -> SetupBinding {
    return {[field](int) { return Number(AnnotationToolbox_Preferences().font.font.*field); },
            [field, byte](const SetupValue& v, int) {
              // `target` is declared as a reference, so decltype gives a reference type and the
              // plain member type has to be recovered for the cast. The mask applies to the byte
              // members alone; a height of -16, for instance, must keep its sign and goes through
              // unmasked.
              auto& target = AnnotationToolbox_Preferences().font.font.*field;
              target = static_cast<std::remove_reference_t<decltype(target)>>(byte ? (v.n[0] & 0xFF) : v.n[0]);
            }};
  };
  AddFontNumbers(lines, labels, member);
  lines.push_back(SetupText(labels[13], kFaceNameBytes,
                            {[](int) {
                               SetupValue value;
                               const char* face = AnnotationToolbox_Preferences().font.font.faceName;
                               // strnlen stops at the end of the field, so a name that fills all
                               // 32 bytes without a terminator is still read within bounds.
                               value.text.assign(face, strnlen(face, kFaceNameBytes));
                               return value;
                             },
                             [](const SetupValue& v, int) {
                               CopyFaceName(AnnotationToolbox_Preferences().font.font.faceName, v.text);
                             }}));
}

// The labels of the PASS text's font. There is no set for the FAIL text: its font is a copy of
// this one, made when the face name at index 13 has been read. The order carries the same meaning
// as in kAnnotationFont.
constexpr FontLabels kPassFailTextFont = {
    "CAD Auto Pass/Fail - Text (logFont) lfHeight: ",
    "CAD Auto Pass/Fail - Text (logFont) lfWidth: ",
    "CAD Auto Pass/Fail - Text (logFont) lfEscapement: ",
    "CAD Auto Pass/Fail - Text (logFont) lfOrientation: ",
    "CAD Auto Pass/Fail - Text (logFont) lfWeight: ",
    "CAD Auto Pass/Fail - Text (logFont) lfItalic: ",
    "CAD Auto Pass/Fail - Text (logFont) lfUnderline: ",
    "CAD Auto Pass/Fail - Text (logFont) lfStrikeOut: ",
    "CAD Auto Pass/Fail - Text (logFont) lfCharSet: ",
    "CAD Auto Pass/Fail - Text (logFont) lfOutPrecision: ",
    "CAD Auto Pass/Fail - Text (logFont) lfClipPrecision: ",
    "CAD Auto Pass/Fail - Text (logFont) lfQuality: ",
    "CAD Auto Pass/Fail - Text (logFont) lfPitchAndFamily: ",
    "CAD Auto Pass/Fail - Text (logFont) lfFaceName: ",
};

// The labels of the font for the measured numbers. They differ from the text font's labels in one
// word, and their lines stand in a later segment, SetupLines_VariablesToMarkers, behind the search
// line colour.
constexpr FontLabels kPassFailNumberFont = {
    "CAD Auto Pass/Fail - Number (logFont) lfHeight: ",
    "CAD Auto Pass/Fail - Number (logFont) lfWidth: ",
    "CAD Auto Pass/Fail - Number (logFont) lfEscapement: ",
    "CAD Auto Pass/Fail - Number (logFont) lfOrientation: ",
    "CAD Auto Pass/Fail - Number (logFont) lfWeight: ",
    "CAD Auto Pass/Fail - Number (logFont) lfItalic: ",
    "CAD Auto Pass/Fail - Number (logFont) lfUnderline: ",
    "CAD Auto Pass/Fail - Number (logFont) lfStrikeOut: ",
    "CAD Auto Pass/Fail - Number (logFont) lfCharSet: ",
    "CAD Auto Pass/Fail - Number (logFont) lfOutPrecision: ",
    "CAD Auto Pass/Fail - Number (logFont) lfClipPrecision: ",
    "CAD Auto Pass/Fail - Number (logFont) lfQuality: ",
    "CAD Auto Pass/Fail - Number (logFont) lfPitchAndFamily: ",
    "CAD Auto Pass/Fail - Number (logFont) lfFaceName: ",
};

// ---- lists of numbers on one line ---------------------------------------

constexpr int kListLength = 20;

// Only the space and the tab separate pieces. A carriage return left at the end of a line would
// count as part of the last piece.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first `count` blank-separated pieces of `text`, fewer when it holds
// fewer.
std::vector<std::string_view> Pieces(std::string_view text, int count) {
  // The pieces are views into `text` and own nothing, so the string behind it must outlive them.
  // The readers here keep their `line` in a local until the last piece is parsed. For " 3  7 1"
  // and a count of 2 the result is "3" and "7"; the rest of the line is ignored.
  std::vector<std::string_view> pieces;
  size_t at = 0;
  while (static_cast<int>(pieces.size()) < count) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    // Reached when only blanks were left. Stopping here keeps the blank that ends a written list
    // from becoming an empty last piece.
    if (at >= text.size()) break;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    pieces.push_back(text.substr(start, at - start));
  }
  return pieces;
}

// The same after the piece that begins at the first ':' (the label's end);
// none without a ':'.
std::vector<std::string_view> PiecesAfterColon(std::string_view line, int count) {
  // Traced on "Motion control axis sequence:  4 0 2": the first ':' ends "sequence:", the loop
  // moves on to the blank behind it, and Pieces gives "4", "0" and "2". Whatever is joined to the
  // colon is skipped with it, so "sequence:4 0 2" gives "0" and "2". A label read this way must
  // hold no earlier ':'.
  size_t at = line.find(':');
  // The empty result makes the callers' loops run zero times, so a line without a colon changes no
  // value and does not count as a failed read.
  if (at == std::string_view::npos) return {};
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return Pieces(line.substr(at), count);
}

// "%.<decimals>f" in the C locale.
std::string RealText(double value, int decimals) {
  // 512 bytes hold the longest result wanted here: the largest double has 309 digits before the
  // point, and with a sign, the point and 13 decimals that makes 324 characters.
  char buffer[512];
  // to_chars takes no notice of the locale, so the decimal sign is a point whatever the system's
  // regional settings are. RealText(0.5, 3) gives "0.500". Should the conversion fail, "0" is
  // written, so that the line keeps its number of pieces.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : "0";
}

// An axis index read from the file: one outside 0-19 would send the move
// workers past their 20 records, so it leaves the old index in place.
void SetAxisIndex(int32_t& field, long long value) {
  // The range is tested on the 64-bit value, before the cast. If the value were narrowed first,
  // 4294967297 would turn into 1 and pass as a valid axis.
  if (value >= 0 && value < kMaxAxes) field = static_cast<int32_t>(value);
}

// The order of a move one axis at a time: the label, one more blank and the
// 20 indexes each followed by a blank; read back from the ':' on. A line
// holding fewer numbers leaves the rest as they were.
SetupLine AxisSequenceLine() {
  // The label is static because the lambda that writes it runs after this function has returned;
  // being static, it also needs no capture.
  static constexpr std::string_view kLabel = "Motion control axis sequence: ";
  return SetupBlock(
      [](SetupWriter& out) {
        // The label ends in a blank and a second one is added, so two blanks stand between the
        // colon and the first index, and one more ends the line. Reading skips runs of blanks and
        // does not depend on their number.
        std::string text(kLabel);
        text += ' ';
        for (int32_t axis : MotionControl_AxisSequence()) text += std::to_string(axis) + ' ';
        out.Line(text);
      },
      [](SetupReader& in) {
        std::string line;
        // A missing line fails the read, unlike a short one, which is accepted below.
        if (!in.Next(&line)) return false;
        // The limit of 20 pieces is what keeps `sequence[i]` inside the array, so kListLength may
        // not grow beyond kMaxAxes. Numbers after the twentieth are ignored.
        const std::vector<std::string_view> pieces = PiecesAfterColon(line, kListLength);
        // This is the live sequence, changed entry by entry. With "3 1 99" on the line, entries 0
        // and 1 become 3 and 1, entry 2 keeps its old index because 99 is out of range, and
        // entries 3 to 19 stay as they were.
        std::array<int32_t, kMaxAxes>& sequence = MotionControl_AxisSequence();
        for (size_t i = 0; i < pieces.size(); ++i) SetAxisIndex(sequence[i], SetupFile_ParseInt(pieces[i]));
        return true;
      });
}

// ---- string variables ---------------------------------------------------

constexpr double kStringVariablesOnOwnLines = 14.335;

// Takes spaces and the characters from tab to carriage return off both ends and leaves those
// inside: "  a b " becomes "a b", and a text of nothing but white space becomes empty. Other white
// space, such as the no-break space, is left in place.
std::u16string WithoutOuterWhiteSpace(std::u16string_view text) {
  auto white = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  while (!text.empty() && white(text.front())) text.remove_prefix(1);
  while (!text.empty() && white(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

// The label line, then one line per variable: a copy without its outer
// white space, the variable keeping its own. Files up to 14.335 carry the
// values on the label line itself, separated by commas (runs of commas
// count as one), and no further lines.
void AddStringVariables(SetupLines& lines) {
  static constexpr std::string_view kLabel = "String Variable Values: ";
  // Writing puts only the label on this line, whatever version was read before. Reading has two
  // forms: a newer file is finished with this line at once and its values come from the repeated
  // lines added below, while an older one is taken apart here.
  lines.push_back(SetupBlock(
      [](SetupWriter& out) { out.Line(std::string(kLabel) + " "); },
      [](SetupReader& in) {
        std::string line;
        // The comma operator records the note and then returns false, so the read fails with a
        // number that names this line. The three numerical lists use 2, 3 and 4 in the same way.
        if (!in.Next(&line)) return in.NoteMissingLine(5), false;
        // The comparison is strict: a file of exactly 14.335 still has its values on the label
        // line. The same constant is handed to SetupAppendSince below, so the two forms change
        // over together.
        if (in.Context().version > kStringVariablesOnOwnLines) return true;
        // The values begin behind the blank that ends the piece at the ':'.
        const size_t colon = line.find(':');
        // A line without a colon, or without a blank behind it, carries no values. That is
        // accepted, and the variables keep what they had.
        if (colon == std::string::npos) return true;
        size_t at = line.find_first_of(" \t", colon);
        if (at == std::string::npos) return true;
        // Steps over one blank only. Any further blanks belong to the first value until it is
        // trimmed below.
        ++at;
        // Traced on "String Variable Values: a, b,,c": variable 1 gets "a", variable 2 gets "b"
        // after trimming, the two commas are skipped together, and variable 3 gets "c". An empty
        // value therefore takes no number of its own. Variables beyond the last value are left
        // alone, and values beyond kVariableCount are ignored.
        for (int number = 1; number <= kVariableCount && at < line.size(); ++number) {
          while (at < line.size() && line[at] == ',') ++at;
          if (at >= line.size()) break;
          // When no comma follows, find returns npos, the largest size_t, and the minimum turns it
          // into the end of the line. The last value thus needs no comma behind it.
          const size_t end = std::min(line.find(',', at), line.size());
          std::string value = line.substr(at, end - at);
          String_Trim(value);
          Variables_SetStringVariable(number, value);
          // Leaves `at` on the comma, which the next round skips, or at the end of the line, which
          // ends the loop.
          at = end;
        }
        return true;
      }));
  SetupLines perLine;
  // One unlabelled wide line, to be repeated below for each variable. The index `i` counts from 0
  // while the variables are numbered from 1, hence the `i + 1` in both directions. The capacity is
  // one more than the units a variable may hold, to leave room for the terminator.
  perLine.push_back(SetupWide({}, kStringVariableUnits + 1,
                              {[](int i) {
                                 // An open window may show text that the variables do not have
                                 // yet. Capturing its cells first puts that text into the file.
                                 // This happens before each of the lines, since the getter is
                                 // called for one variable at a time.
                                 if (Variables_IsStringWindowOpen()) Variables_CaptureStringCells();
                                 SetupValue value;
                                 value.wide = WithoutOuterWhiteSpace(StringVariables_Get(i + 1));
                                 return value;
                               },
                               [](const SetupValue& value, int i) {
                                 // The value is trimmed on the way in as well, so white space
                                 // around a value in a file edited by hand does not reach the
                                 // variable.
                                 Variables_SetStringVariableW(i + 1, WithoutOuterWhiteSpace(value.wide));
                               }},
                              SetupRule::kTextKeepBlanks));
  SetupLines repeated;
  // The number of lines is fixed and does not depend on the argument, so the lines always number
  // kVariableCount where this form applies. An empty variable still takes up a line; leaving it
  // out would move the values after it to the wrong variables.
  SetupAppendRepeat(repeated, [](double) { return kVariableCount; }, std::move(perLine));
  SetupAppendSince(lines, kStringVariablesOnOwnLines, std::move(repeated));
}

// ---- axis movement conditions -------------------------------------------

// 20 unlabelled lines "key axis minimum maximum", whatever the number of
// conditions in use. A line with fewer numbers keeps the others.
SetupLine MovementConditionLines() {
  // Both directions walk the same array of records, which keeps the number of lines written equal
  // to the number read. Writing only the conditions in use would make the reader take the lines
  // that follow for conditions.
  return SetupBlock(
      [](SetupWriter& out) {
        // A record written from axes 0 and 3 with the limits -12.5 and 40 reads "0 3
        // -12.5000000000 40.0000000000".
        for (const AxisMovementCondition& c : MotionControl_MovementConditions().records)
          out.Line(std::to_string(c.appliesToAxis) + " " + std::to_string(c.testedAxis) + " " +
                   RealText(c.minimum, 10) + " " + RealText(c.maximum, 10));
      },
      [](SetupReader& in) {
        std::string line;
        // The records are the live ones and change line by line. If the file ends early, the read
        // fails, but the records from the lines before keep their new values.
        for (AxisMovementCondition& c : MotionControl_MovementConditions().records) {
          if (!in.Next(&line)) return false;
          const std::vector<std::string_view> pieces = Pieces(line, 4);
          // The fields are tested one by one, so a line "2 5" sets the two axes and keeps both
          // limits, and an empty line changes nothing. An index for the tested axis outside 0-19
          // is dropped while the rest of the line still counts.
          if (pieces.size() > 0) c.appliesToAxis = static_cast<int32_t>(SetupFile_ParseInt(pieces[0]));
          if (pieces.size() > 1) SetAxisIndex(c.testedAxis, SetupFile_ParseInt(pieces[1]));
          if (pieces.size() > 2) c.minimum = static_cast<float>(SetupFile_ParseReal(pieces[2]));
          if (pieces.size() > 3) c.maximum = static_cast<float>(SetupFile_ParseReal(pieces[3]));
        }
        return true;
      });
}

// A flag of the motion-control settings.
SetupLine MotionFlag(std::string_view label, int32_t MotionControlSettings::*field) {
  // The accessor function and the member pointer together name the field. The flag is an int32_t
  // and takes whatever integer the line holds; no range is applied at this place.
  return SetupInt(label, SetupFieldBinding(&MotionControl_Settings, field));
}

// One of the Motion Control step's two coordinate-data options.
SetupLine CoordinateDataOption(std::string_view label, int CoordinateDataOptions::*field) {
  return SetupInt(label, SetupFieldBinding(&ProgTbxStep_CoordinateDataOptions, field));
}

}  // namespace

// ---- quick save, overlay toolbox, capture filters, annotation -----------

namespace {

SetupBinding QuickSaveName() {
  // The preferences are handed out and taken back as a whole, so one field is changed by copying
  // the record, altering the copy and giving it back through the setter.
  return {[](int) {
            SetupValue value;
            value.text = GeneralPreferences_Get().quickSaveName;
            return value;
          },
          [](const SetupValue& value, int) {
            // The copy must be made at this moment, when the line is read. One kept from the time
            // the binding was built would be out of date, and giving it back would undo the
            // numbering and extension flags read just before.
            DrawingDefaults d = GeneralPreferences_Get();
            d.quickSaveName = value.text;
            GeneralPreferences_Set(d);
          }};
}

// Whether the button column shows the optional button of `command` (1
// shown); the column shows the change when it is next built.
SetupBinding OptionalButtonShown(unsigned command) {
  // The flag is not stored as a number: it stands for the presence of `command` in the set of
  // chosen buttons. Any value but 0 inserts it, so a 2 in the file would be written back as 1.
  // Inserting a command already there, or erasing one that is not, has no effect, so repeated
  // reads do no harm.
  return SetupIntBinding([command] { return UiCustomisation_Settings().chosenButtons.count(command) ? 1 : 0; },
                         [command](int shown) {
                           std::set<unsigned>& chosen = UiCustomisation_Settings().chosenButtons;
                           if (shown)
                             chosen.insert(command);
                           else
                             chosen.erase(command);
                         });
}

// Files up to 10.215 have no nominal line: the nominal is the middle of the
// tolerances, and a newer file's own line replaces it further on.
SetupBinding UpperToleranceAndNominal() {
  // Takes the ordinary field binding and replaces its setter alone. Writing still gives the
  // maximum as it stands, while reading also derives the nominal.
  SetupBinding binding = SetupMeasurementBinding(&MeasurementSettings::toleranceMaximum);
  binding.set = [](const SetupValue& value, int) {
    // The minimum has to be in place already, and it is, because its line stands before this one.
    // If the two lines changed places, the nominal would be worked out from the former minimum.
    // With -0.002 and 0.004 m the nominal becomes 0.001 m.
    MeasurementSettings& m = Measure_Settings();
    m.toleranceMaximum = static_cast<float>(value.real);
    m.nominal = (m.toleranceMinimum + m.toleranceMaximum) / 2;
  };
  return binding;
}

SetupBinding CadOverlayOption(std::int32_t CadOverlaySettings::*field) {
  return SetupIntBinding([field] { return DXFOverlay_GetOverlaySettings().*field; },
                         [field](int value) {
                           // The current settings are fetched again for each value, so fields
                           // changed since the binding was built are given back unchanged.
                           CadOverlaySettings settings = DXFOverlay_GetOverlaySettings();
                           settings.*field = value;
                           DXFOverlay_SetOverlaySettings(settings);
                         });
}

// An option of the overlay toolbox, changed in a copy given back whole.
SetupBinding ToolboxOption(std::int32_t OverlayToolboxSettings::*field) {
  return SetupIntBinding([field] { return DXFOverlayToolbox_GetSettings().*field; },
                         [field](int value) {
                           OverlayToolboxSettings settings = DXFOverlayToolbox_GetSettings();
                           settings.*field = value;
                           DXFOverlayToolbox_SetSettings(settings);
                         });
}

SetupBinding CorrespondenceFile() {
  return {[](int) {
            SetupValue value;
            value.text = DXFOverlayToolbox_GetSettings().correspondenceFile;
            return value;
          },
          [](const SetupValue& value, int) {
            // Shares its record with ToolboxOption, whose lines come both before and after this
            // one. Changing a fresh copy keeps the options already read.
            OverlayToolboxSettings settings = DXFOverlayToolbox_GetSettings();
            settings.correspondenceFile = value.text;
            DXFOverlayToolbox_SetSettings(settings);
          }};
}

// A flag of the live image overlay's settings.
SetupBinding LiveOverlayOption(std::int32_t LiveImageOverlaySettings::*field) {
  return SetupIntBinding([field] { return LiveImageOverlay_GetSettings().*field; },
                         [field](int value) {
                           LiveImageOverlaySettings settings = LiveImageOverlay_GetSettings();
                           settings.*field = value;
                           LiveImageOverlay_SetSettings(settings);
                         });
}

// The overlay image's path, trimmed.
SetupBinding OverlayImagePath() {
  return {[](int) {
            SetupValue value;
            value.text = LiveImageOverlay_GetSettings().imagePath;
            return value;
          },
          [](const SetupValue& value, int) {
            // Stores the path in the settings. The picture itself is handed over by a separate
            // step that stands right behind this line in SetupLines_LiveVideoToPassFailText.
            LiveImageOverlaySettings settings = LiveImageOverlay_GetSettings();
            settings.imagePath = value.text;
            LiveImageOverlay_SetSettings(settings);
          }};
}

// A number of the overlay image's placement.
template <class Field>
SetupBinding OverlayImage(Field OverlayImageSettings::*field) {
  // The field's type decides which part of the value is used: `real` for a floating-point field,
  // slot 0 of `n` for an integer. The line must be of the matching kind, SetupReal for the
  // transparency and SetupInt for the type; a mismatch compiles, but would carry the value in the
  // part that nobody looks at.
  return {[field](int) {
            SetupValue value;
            if constexpr (std::is_floating_point_v<Field>)
              value.real = LiveImageOverlay_GetImageSettings().*field;
            else
              value.n[0] = LiveImageOverlay_GetImageSettings().*field;
            return value;
          },
          [field](const SetupValue& value, int) {
            OverlayImageSettings settings = LiveImageOverlay_GetImageSettings();
            if constexpr (std::is_floating_point_v<Field>)
              settings.*field = static_cast<Field>(value.real);
            else
              settings.*field = static_cast<Field>(value.n[0]);
            LiveImageOverlay_SetImageSettings(settings);
          }};
}

// Which copy of the drawing the overlay shows (1 the mirrored one).
SetupBinding CadMirror() {
  return SetupIntBinding([] { return DXFOverlay_GetPlacement().mirror; },
                         [](int value) {
                           // The placement also holds the repeat period, the interpolation and the
                           // marker colour, each set by a line of its own. The fresh copy keeps
                           // those while the mirror flag changes.
                           CadOverlayPlacement placement = DXFOverlay_GetPlacement();
                           placement.mirror = value;
                           DXFOverlay_SetPlacement(placement);
                         });
}

}  // namespace

// Builds the segment as a list in the file's order. The place in the list decides which value a
// line carries, not the label: one label below occurs twice with different meanings, and several
// lines have no label. A line added, removed or moved therefore shifts the meaning of the lines
// after it, unless a version condition covers it.
SetupLines SetupLines_QuickSaveToAnnotation() {
  constexpr size_t kQuickSaveNameBytes = 2048;
  constexpr size_t kExtendedQuickSaveBytes = 2048;
  constexpr size_t kExtendedQuickSaveLabelBytes = 1024;
  // The path limit counts characters without the terminator, and the line's capacity includes it,
  // hence the one more.
  constexpr size_t kCorrespondenceFileBytes = kCorrespondencePathLimit + 1;

  SetupLines lines;
  lines.push_back(SetupInt("Quick Save Image - Number and increment images flag: ",
                           SetupPreferenceBinding(&DrawingDefaults::quickSaveNumbering)));
  lines.push_back(SetupInt("Quick Save Image - File extension flag: ", SetupPreferenceBinding(&DrawingDefaults::quickSaveExtension)));
  // This line has no label, only the name itself, so nothing but its position identifies it.
  lines.push_back(SetupBareText(kQuickSaveNameBytes, QuickSaveName()));
  lines.push_back(SetupEmpty());
  // The gates rise down the file, from 6.095 here to 9.255 in the last segment. A line whose own
  // version lies above the gates that follow it is wrapped in SetupAppendSince instead, as the
  // display of edges is with 13.435 between the gates 7.395 and 7.405.
  lines.push_back(SetupGate(6.095));
  lines.push_back(SetupInt("DXF Overlay Toolbox - Enable Correspondence file functionality: ",
                           ToolboxOption(&OverlayToolboxSettings::correspondenceEnabled)));
  lines.push_back(SetupInt("DXF Overlay Toolbox - Use Correspondence file name as Quick Save file name: ",
                           ToolboxOption(&OverlayToolboxSettings::keyAsQuickSaveName)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.115));
  // The same label again: this line carries the Extended Quick Save
  // button's show flag.
  lines.push_back(SetupInt("DXF Overlay Toolbox - Use Correspondence file name as Quick Save file name: ",
                           OptionalButtonShown(kButtonQuickSave)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.125));
  // The folder and the two name parts are three bare lines in a row with the same capacity.
  // Swapping two of them would compile and read without an error, but exchange their values.
  lines.push_back(SetupBareText(kExtendedQuickSaveBytes, ExtendedQuickSave(&ExtendedQuickSaveSettings::folder)));
  lines.push_back(SetupBareText(kExtendedQuickSaveBytes, ExtendedQuickSave(&ExtendedQuickSaveSettings::firstPart)));
  lines.push_back(SetupBareText(kExtendedQuickSaveBytes, ExtendedQuickSave(&ExtendedQuickSaveSettings::secondPart)));
  lines.push_back(
      SetupInt("Extended Quick Save - Add number: ", ExtendedQuickSave(&ExtendedQuickSaveSettings::addNumber)));
  lines.push_back(SetupInt("Extended Quick Save - Number: ", ExtendedQuickSave(&ExtendedQuickSaveSettings::number)));
  // A type outside 0-2 is kept as read; the save takes it as BMP.
  lines.push_back(
      SetupInt("Extended Quick Save - Extension flag: ", ExtendedQuickSave(&ExtendedQuickSaveSettings::fileType)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.315));
  lines.push_back(
      SetupInt("Image Capture Settings - Transform to grayscale flag: ", SetupCaptureBinding(&CaptureSettings::grayscaleOn)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.325));
  lines.push_back(
      SetupInt("Image Capture Settings - Apply dead pixel correction: ", SetupCaptureBinding(&CaptureSettings::deadPixelOn)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.365));
  lines.push_back(SetupInt("Dead pixel correction channel threshold value: ",
                           SetupIntBinding(DeadPixelCorrection_GetMaxChannelIntensity,
                                           DeadPixelCorrection_SetMaxChannelIntensity)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.375));
  lines.push_back(
      SetupText("DXF Overlay Toolbox - Correspondence file name: ", kCorrespondenceFileBytes, CorrespondenceFile()));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.415));
  lines.push_back(SetupText("Extended Quick Save - Filename label 1: ", kExtendedQuickSaveLabelBytes,
                            ExtendedQuickSave(&ExtendedQuickSaveSettings::firstLabel)));
  lines.push_back(SetupText("Extended Quick Save - Filename label 2: ", kExtendedQuickSaveLabelBytes,
                            ExtendedQuickSave(&ExtendedQuickSaveSettings::secondLabel)));
  lines.push_back(SetupInt("Extended Quick Save - Display confirmation window flag: ",
                           ExtendedQuickSave(&ExtendedQuickSaveSettings::showConfirmation)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.475));
  lines.push_back(SetupInt("Image Capture Settings - Optimize calculations for grayscale images: ",
                           SetupCaptureBinding(&CaptureSettings::optimiseGrayscale)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.495));
  lines.push_back(SetupInt("Settings | Measurement Mode - Measurement Mode: ", SetupMeasurementBinding(&MeasurementSettings::mode)));
  lines.push_back(SetupInt("Settings | Measurement Mode - Leave Measurements on Image: ",
                           SetupMeasurementBinding(&MeasurementSettings::leaveOnImage)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.505));
  // The return type has to be spelled out. Without it the lambda would return a copy of the
  // colour, which does not fit the function pointer AnnotationColour takes and could not be
  // assigned through. The same holds for the fill and text colours below.
  lines.push_back(SetupColour("Annotation Preferences - Line Color (r, g, b): ",
                              AnnotationColour([]() -> RgbColor& { return AnnotationToolbox_Preferences().line.color; })));
  lines.push_back(SetupInt("Annotation Preferences - Line Style: ",
                           SetupIntBinding([] { return AnnotationToolbox_Preferences().line.penStyle; },
                                           [](int v) { AnnotationToolbox_Preferences().line.penStyle = v; })));
  // The pen is never narrower than a pixel.
  lines.push_back(SetupInt("Annotation Preferences - Line Width: ",
                           SetupIntBinding([] { return AnnotationToolbox_Preferences().line.width; },
                                           [](int v) { AnnotationToolbox_Preferences().line.width = std::max(1, v); })));
  lines.push_back(SetupColour("Annotation Preferences - Fill Color (r, g, b): ",
                              AnnotationColour([]() -> RgbColor& { return AnnotationToolbox_Preferences().fill; })));
  lines.push_back(
      SetupColour("Annotation Preferences - Text Color (r, g, b): ",
                  AnnotationColour([]() -> RgbColor& { return AnnotationToolbox_Preferences().font.textColor; })));
  // Adds fourteen lines at this point, the thirteen numbers and the face name; the text alignment
  // follows them in the file.
  AddAnnotationFont(lines);
  lines.push_back(SetupInt("Annotation Preferences - Text Alignment: ",
                           SetupIntBinding([] { return AnnotationToolbox_Preferences().font.textAlignment; },
                                           [](int v) { AnnotationToolbox_Preferences().font.textAlignment = v; })));
  lines.push_back(SetupEmpty());
  return lines;
}

// ---- live video, tolerances, axis order, live image overlay, pass/fail --

SetupLines SetupLines_LiveVideoToPassFailText() {
  constexpr size_t kOverlayImagePathBytes = 1024;

  // The steps added with SetupApply carry no line of their own. They act on what the lines before
  // them have stored, so each must stay behind the last line it depends on.
  SetupLines lines;
  lines.push_back(SetupGate(6.545));
  lines.push_back(SetupInt("Crop incoming live video images flag: ", SetupCaptureBinding(&CaptureSettings::cropOn)));
  lines.push_back(SetupInt("Live video cropped image width (pixels): ", SetupCaptureBinding(&CaptureSettings::cropWidth)));
  lines.push_back(SetupInt("Live video cropped image height (pixels): ", SetupCaptureBinding(&CaptureSettings::cropHeight)));
  // The grabber crops only when it can and the file asks for it; otherwise
  // the size is only kept. The crop's own result is not reported.
  lines.push_back(SetupApply([](const SetupReadContext&) {
    // The flag, width and height are taken from the capture settings, where the three lines above
    // have just put them. Placed any earlier, this step would hand the grabber the former size.
    const int type = Acquisition_GetConfiguredDeviceType();
    const CaptureSettings& c = Acquisition_CaptureSettings();
    int status = 0;
    // Both tests ask for exactly 1, so a crop flag of 2 in the file is kept in the settings but
    // does not crop. `status` only satisfies the call and is not looked at.
    if (Acquisition_SupportsLiveVideoCropping(type, &status) == 1 && c.cropOn == 1)
      Acquisition_SetLiveVideoCropSize(type, c.cropWidth, c.cropHeight);
  }));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.555));
  lines.push_back(
      SetupInt("Carry out single buffer image capture flag: ", SetupCaptureBinding(&CaptureSettings::singleBuffer)));
  lines.push_back(SetupApply([](const SetupReadContext&) {
    // The mode runs opposite to the flag: a single-buffer flag of 1 gives mode 0, and any other
    // value gives mode 1.
    Acquisition_SetLiveVideoBufferMode(Acquisition_GetConfiguredDeviceType(),
                                       Acquisition_CaptureSettings().singleBuffer == 1 ? 0 : 1);
  }));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.565));
  // Despite the word "flag" in its label, this line carries the repeat period in milliseconds, as
  // an ordinary number.
  lines.push_back(SetupInt("Overlay translation / rotation speed flag: ",
                           SetupPlacementBinding(&CadOverlayPlacement::repeatPeriodMs)));
  // The current increments follow the restored period and speeds.
  lines.push_back(SetupApply([](const SetupReadContext&) { DXFOverlay_ApplySpeedIncrements(); }));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.655));
  lines.push_back(SetupInt("Settings | Measurement Mode - Apply Measurement Tolerances: ",
                           SetupMeasurementBinding(&MeasurementSettings::applyTolerances)));
  // Must stay before the maximum, whose setter works out the nominal from both limits.
  lines.push_back(SetupReal("Settings | Measurement Mode - Minimum Measurement Tolerance (m): ", 20,
                            SetupMeasurementBinding(&MeasurementSettings::toleranceMinimum)));
  lines.push_back(SetupReal("Settings | Measurement Mode - Maximum Measurement Tolerance (m): ", 20,
                            UpperToleranceAndNominal()));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.675));
  lines.push_back(SetupInt("Settings | Measurement Mode - Number of Points: ",
                           SetupMeasurementBinding(&MeasurementSettings::numberOfPoints)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.685));
  lines.push_back(SetupInt("Settings | Measurement Mode - Allow the user to confirm the measurement: ",
                           SetupMeasurementBinding(&MeasurementSettings::allowUserToConfirm)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.695));
  lines.push_back(
      MotionFlag("Motion control settings - move one axis at a time flag: ", &MotionControlSettings::moveInSequence));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.705));
  lines.push_back(AxisSequenceLine());
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.745));
  lines.push_back(SetupInt("Measurement Toolbox - No. of buttons flag: ", MeasurementToolCount()));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.875));
  lines.push_back(SetupInt("Live image overlay - overlay follows the stage motion: ",
                           CadOverlayOption(&CadOverlaySettings::followStage)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(6.985));
  lines.push_back(SetupInt("DXF live image overlay - display mirorred data: ", CadMirror()));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.095));
  lines.push_back(SetupText("Live image overlay - image overlay filepath: ", kOverlayImagePathBytes, OverlayImagePath()));
  // Handed over whatever the overlay's kind: the overlay reads the picture
  // only in image mode and reports its own failures to the reader's window.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    // The path is read back from the overlay's settings, not taken from the line, so this step has
    // to follow the path's line. The transparency, type, offsets and scaling are read only after
    // the picture has been handed over.
    LiveImageOverlay_ReadImageFile(context.owner, LiveImageOverlay_GetSettings().imagePath);
  }));
  lines.push_back(SetupReal("Live image overlay - image overlay transparency: ", 6,
                            OverlayImage(&OverlayImageSettings::transparency)));
  lines.push_back(SetupInt("Live image overlay - image overlay type: ", OverlayImage(&OverlayImageSettings::type)));
  lines.push_back(
      SetupReal("Live image overlay - image overlay X Offset: ", 6, OverlayImage(&OverlayImageSettings::offsetX)));
  lines.push_back(
      SetupReal("Live image overlay - image overlay Y Offset: ", 6, OverlayImage(&OverlayImageSettings::offsetY)));
  lines.push_back(SetupReal("Live image overlay - image overlay scaling coefficient: ", 6,
                            OverlayImage(&OverlayImageSettings::scaling)));
  // The interpolation is kept in two records, the drawing's placement and the overlay image's
  // settings. The setter writes it to both so that they agree; the getter asks the placement
  // alone. Code that changes only one of them would let the two drift apart.
  lines.push_back(SetupInt("Live image overlay - image overlay interpolation algorithm: ",
                           SetupIntBinding([] { return DXFOverlay_GetPlacement().interpolation; },
                                           [](int value) {
                                             CadOverlayPlacement p = DXFOverlay_GetPlacement();
                                             p.interpolation = value;
                                             DXFOverlay_SetPlacement(p);
                                             OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
                                             image.interpolation = value;
                                             LiveImageOverlay_SetImageSettings(image);
                                           })));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.105));
  lines.push_back(SetupInt("Image capture settings - insert pause on capture state change: ",
                           SetupCaptureBinding(&CaptureSettings::pauseOn)));
  lines.push_back(SetupInt("Image capture settings - capture state change pause duration (ms): ",
                           SetupCaptureBinding(&CaptureSettings::pauseMs)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.145));
  lines.push_back(SetupReal("CAD Auto Pass/Fail - Edge threshold: ", 10, SetupApfField(&APFSettings::edgeThreshold)));
  // The FAIL pen keeps the PASS pen's width.
  lines.push_back(SetupInt("CAD Auto Pass/Fail - Line width: ",
                           SetupApfBinding([](const APFSettings& s) { return Number(s.passPen.width); },
                                           [](APFSettings& s, const SetupValue& v) {
                                             // One number in the file sets both pens, and writing
                                             // takes the PASS pen's. The search line pen receives
                                             // the same width later, when its colour is read in
                                             // the next segment.
                                             s.passPen.width = s.failPen.width = static_cast<int>(v.n[0]);
                                           })));
  lines.push_back(SetupInt("CAD Auto Pass/Fail - Display overall result: ",
                           SetupApfField(&APFSettings::displayOverallResult)));
  lines.push_back(SetupInt("CAD Auto Pass/Fail - Display position: ", SetupApfField(&APFSettings::overallResultCorner)));
  // The two pen colours have to be read before the text font below, because the font's last step
  // copies them to the PASS and FAIL texts. Behind the font, they would reach the pens but leave
  // the texts in the former colours.
  lines.push_back(SetupColour("CAD Auto Pass/Fail - PASS color (r, g, b): ",
                              ApfColour([](APFSettings& s) -> RgbColor& { return s.passPen.color; })));
  lines.push_back(SetupColour("CAD Auto Pass/Fail - FAIL color (r, g, b): ",
                              ApfColour([](APFSettings& s) -> RgbColor& { return s.failPen.color; })));
  // The FAIL text is the PASS text's font in the FAIL colour; each overall
  // text takes the colour of its pen.
  AddApfFont(lines, kPassFailTextFont, [](APFSettings& s) -> plat::LogFont& { return s.passTextFont.font; },
             [](APFSettings& s) {
               // The whole record is copied first, colour included, and the two colours are set
               // afterwards. In the other order, the copy would overwrite the FAIL colour with
               // that of the PASS text.
               s.failTextFont = s.passTextFont;
               s.passTextFont.textColor = s.passPen.color;
               s.failTextFont.textColor = s.failPen.color;
             });
  // The current image draws with the new font, and the overall result is
  // placed by the size of "PASS" in it.
  lines.push_back(SetupApply([](const SetupReadContext&) { APF_MeasurePassTextSize(); }));
  lines.push_back(SetupEmpty());
  return lines;
}

// ---- variables, pass/fail display options, markers ----------------------

namespace {

// What the module knows of one variable, gathered so that the three list lines can each take their
// part. In the file the parts are not kept together: all kinds come first, then all digits, then
// all values.
struct NumericalVariable {
  float value = 0;
  // The kind, written as a number on the types line and handed to Variables_SetNumericalKind
  // together with the decimals.
  int real = 0;
  int decimals = 0;
};

// Variables are numbered from 1 to kVariableCount. The members start at 0, which is what remains
// of any part the call does not fill in.
NumericalVariable NumericalVariableAt(int number) {
  NumericalVariable v;
  NumericalVariables_Get(number, &v.value, &v.real, &v.decimals);
  return v;
}

// A label, one more blank and one entry per variable, each followed by a
// blank; read back from the ':' on, each piece handed to `take` with its
// variable's number. A line holding fewer entries leaves the others alone.
// `missingNote`: the number the read failure names when the line is missing.
SetupLine VariableListLine(std::string_view label, int missingNote, std::function<std::string(int number)> entry,
                           std::function<void(int number, std::string_view piece)> take) {
  // The two functions are moved into the lambdas, which run after this call has returned. The
  // label is captured as a view, without its characters, so it must be a text that lasts, such as
  // the literals passed below.
  return SetupBlock(
      [label, entry = std::move(entry)](SetupWriter& out) {
        std::string text(label);
        text += ' ';
        // With the entries 0, 1 and 0 the types line begins "Numerical Variable Types:  0 1 0 ".
        // An entry must not contain a blank itself, because reading would take it for two entries
        // and move the following ones up by one.
        for (int number = 1; number <= kVariableCount; ++number) text += entry(number) + ' ';
        out.Line(text);
      },
      [missingNote, take = std::move(take)](SetupReader& in) {
        std::string line;
        if (!in.Next(&line)) return in.NoteMissingLine(missingNote), false;
        const std::vector<std::string_view> pieces = PiecesAfterColon(line, kVariableCount);
        // The pieces count from 0 and the variables from 1. PiecesAfterColon returns at most
        // kVariableCount pieces, so `take` is never given a number beyond the last variable.
        for (size_t i = 0; i < pieces.size(); ++i) take(static_cast<int>(i) + 1, pieces[i]);
        return true;
      });
}

// The kinds line, the digits line, then the values. A variable's kind and
// digits are set together once both lines are read, since the kind decides
// what the digits may be; entries a short line lacks keep what the variable
// had.
void AddNumericalVariables(SetupLines& lines) {
  constexpr int kValueDecimals = 13;  // "%.13f"
  // Holds the kinds and digits between the lines that read them and the step that applies them.
  // Index 0 belongs to variable 1.
  struct Kinds {
    std::array<int, kVariableCount> real{}, decimals{};
  };
  // Shared because the four lambdas below use the same record and run when the file is read, long
  // after this function has returned. The record lives as long as one of them does, and each call
  // of this function makes a new one.
  auto kinds = std::make_shared<Kinds>();
  // Fills the record from the variables when reading reaches this point, not when the list is
  // built. If the types line then holds three entries, variables 4 and up keep the present kinds
  // from here and are set again to what they already have.
  lines.push_back(SetupApply([kinds](const SetupReadContext&) {
    for (int number = 1; number <= kVariableCount; ++number) {
      const NumericalVariable v = NumericalVariableAt(number);
      kinds->real[number - 1] = v.real;
      kinds->decimals[number - 1] = v.decimals;
    }
  }));
  // Reading stores the kinds in the shared record only; the variables are not touched until the
  // digits line has been read too. If that line is missing, the kinds read here are never applied.
  lines.push_back(VariableListLine(
      "Numerical Variable Types: ", 2, [](int number) { return std::to_string(NumericalVariableAt(number).real); },
      [kinds](int number, std::string_view piece) {
        kinds->real[number - 1] = static_cast<int>(SetupFile_ParseInt(piece));
      }));
  lines.push_back(VariableListLine(
      "Numerical Variable Significant Digits: ", 3,
      [](int number) { return std::to_string(NumericalVariableAt(number).decimals); },
      [kinds](int number, std::string_view piece) {
        kinds->decimals[number - 1] = static_cast<int>(SetupFile_ParseInt(piece));
      }));
  // Goes through every variable, including those the lines did not mention, which is why the
  // record had to be filled beforehand. The values follow after this step, when kinds and digits
  // are settled.
  lines.push_back(SetupApply([kinds](const SetupReadContext&) {
    for (int number = 1; number <= kVariableCount; ++number)
      Variables_SetNumericalKind(number, kinds->real[number - 1], kinds->decimals[number - 1]);
  }));
  lines.push_back(VariableListLine(
      "Numerical Variable Values: ", 4,
      [](int number) {
        // What the user typed into an open table but has not taken over yet
        // is saved too.
        if (Variables_IsNumericalWindowOpen()) Variables_CaptureNumericalCells();
        // The value is a float printed with 13 decimals, more than it can hold exactly, so the
        // digits show the stored number and not what was typed: 0.1 appears as "0.1000000014901".
        // Reading that text back gives the same float.
        return RealText(NumericalVariableAt(number).value, kValueDecimals);
      },
      [](int number, std::string_view piece) {
        Variables_SetNumericalVariable(number, static_cast<float>(SetupFile_ParseReal(piece)));
      }));
}

}  // namespace

// Follows on from the previous segment in more than position. The search lines take their width,
// and the numbers their colour, from the PASS pen, which SetupLines_LiveVideoToPassFailText reads.
// This segment must therefore be read after that one.
SetupLines SetupLines_VariablesToMarkers() {
  SetupLines lines;
  lines.push_back(SetupGate(7.315));
  AddNumericalVariables(lines);
  AddStringVariables(lines);
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.385));
  lines.push_back(SetupInt("Enable CAD Auto Pass/Fail: ", SetupApfField(&APFSettings::enabled)));
  lines.push_back(SetupGate(7.395));
  lines.push_back(SetupInt("CAD Auto Pass/Fail - Display deviation from nominal: ",
                           SetupApfField(&APFSettings::displayDeviation)));
  lines.push_back(
      SetupInt("CAD Auto Pass/Fail - Display search range: ", SetupApfField(&APFSettings::displaySearchRange)));
  // Stands between older lines, so it carries a version condition of its own. A file before 13.435
  // goes straight from the search range display to the search range factor, and without the
  // condition its factor would be read as this flag.
  SetupAppendSince(lines, 13.435,
                   {SetupInt("CAD Auto Pass/Fail - Display edges: ", SetupApfField(&APFSettings::displayEdges))});
  lines.push_back(
      SetupReal("CAD Auto Pass/Fail - Search range factor: ", 10, SetupApfField(&APFSettings::searchRangeFactor)));
  // The search lines are drawn as wide as the PASS lines.
  lines.push_back(SetupColour("CAD Auto Pass/Fail - Search Line color (r, g, b): ",
                              ApfColour([](APFSettings& s) -> RgbColor& { return s.searchLinePen.color; },
                                        [](APFSettings& s) { s.searchLinePen.width = s.passPen.width; })));
  // The numbers are written in the PASS colour.
  AddApfFont(lines, kPassFailNumberFont, [](APFSettings& s) -> plat::LogFont& { return s.numberFont.font; },
             [](APFSettings& s) { s.numberFont.textColor = s.passPen.color; });
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.405));
  lines.push_back(
      SetupInt("Settings | Measurement Mode - Marker 1 Measurement Mode: ", SetupMeasurementBinding(&MeasurementSettings::marker1Kind)));
  lines.push_back(SetupInt("Settings | Measurement Mode - Marker 1 Threshold Min Value: ", SetupMeasurementBinding(&MeasurementSettings::marker1ThresholdMin)));
  lines.push_back(SetupInt("Settings | Measurement Mode - Marker 1 Threshold Max Value: ", SetupMeasurementBinding(&MeasurementSettings::marker1ThresholdMax)));
  lines.push_back(
      SetupInt("Settings | Measurement Mode - Marker 2 Measurement Mode: ", SetupMeasurementBinding(&MeasurementSettings::marker2Kind)));
  lines.push_back(SetupInt("Settings | Measurement Mode - Marker 2 Threshold Min Value: ", SetupMeasurementBinding(&MeasurementSettings::marker2ThresholdMin)));
  lines.push_back(SetupInt("Settings | Measurement Mode - Marker 2 Threshold Max Value: ", SetupMeasurementBinding(&MeasurementSettings::marker2ThresholdMax)));
  lines.push_back(SetupInt("Settings | Measurement Mode - Primary Measurement: ", SetupMeasurementBinding(&MeasurementSettings::primaryMeasurement)));
  lines.push_back(SetupEmpty());
  return lines;
}

// ---- snap, shortcut buttons, capture options, remembered folders --------

namespace {

// A folder a file dialog remembers. An empty line (a file cut short or
// edited by hand; the program never remembers an empty folder) keeps the
// folder the program has: read as a folder, it would send the files kept
// there to whatever directory is current.
SetupLine FolderLine(size_t capacity, std::string FolderPaths::*field) {
  // The accessor is asked each time, and the field is assigned in place. Unlike in the other bare
  // text lines here, an empty text is not stored.
  return SetupBareText(capacity, {[field](int) {
                                    SetupValue value;
                                    value.text = App_Folders().*field;
                                    return value;
                                  },
                                  [field](const SetupValue& value, int) {
                                    if (!value.text.empty()) App_Folders().*field = value.text;
                                  }});
}

}  // namespace

SetupLines SetupLines_SnapToFolders() {
  constexpr size_t kFolderBytes = 1024;  // 1023 characters and the terminator

  SetupLines lines;
  lines.push_back(SetupGate(7.4315));
  // Given a label but no binding, so it sets nothing in any module. Its entry has to stay all the
  // same, because it keeps the place of the line in the file; dropping it would shift the lines
  // after it.
  lines.push_back(SetupObsolete("DXF Overlay Toolbox - Enable Stage Lock functionality: "));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.495));
  lines.push_back(SetupInt("Snap mode: ", SetupIntBinding(SnapMode_IsEnabled, SnapMode_SetEnabled)));
  lines.push_back(SetupInt("Snap radius (pixels): ", SetupIntBinding(SnapMode_GetRadius, SnapMode_SetRadius)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.535));
  lines.push_back(SetupInt("Control sections snap mode: ", SetupApfField(&APFSettings::snapMode)));
  lines.push_back(SetupInt("Control sections snap radius: ", SetupApfField(&APFSettings::snapRadius)));
  // A gate without an empty line before it: this flag belongs to the group of the control section
  // lines above, and the empty line that ends the group comes after it.
  lines.push_back(SetupGate(7.565));
  lines.push_back(SetupInt("Control sections set orientation normal to the CAD data: ",
                           SetupApfField(&APFSettings::orientationNormalToCad)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.595));
  // These lines only change the set of chosen buttons. The column is built once, by the step after
  // the last of them, and not once for each button.
  lines.push_back(SetupInt("Display measurement toolbox button in main window: ", OptionalButtonShown(kButtonMeasurementToolbox)));
  lines.push_back(SetupInt("Display overlay toolbox button in main window: ", OptionalButtonShown(kButtonOverlayToolbox)));
  lines.push_back(SetupInt("Display annotation toolbox button in main window: ", OptionalButtonShown(kButtonAnnotationToolbox)));
  lines.push_back(SetupInt("Display settings toolbox button in main window: ", OptionalButtonShown(kButtonSettingsToolbox)));
  SetupAppendSince(lines, 11.625,
                   {SetupInt("Display data groups button in main window: ", OptionalButtonShown(kButtonOpenAllDataGroups))});
  SetupAppendSince(lines, 13.845,
                   {SetupInt("Display I/O Monitoring button in main window: ", OptionalButtonShown(kButtonIoMonitoring))});
  // After the last button line the file holds, whatever its version.
  lines.push_back(SetupApply([](const SetupReadContext&) { App_CreateOptionalButtons(); }));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.625));
  lines.push_back(
      SetupInt("DXF Overlay Toolbox File Load Delay: ", ToolboxOption(&OverlayToolboxSettings::ancillaryDelayMs)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.665));
  lines.push_back(SetupInt("Image capture settings - wait for first image in video stream: ", SetupCaptureBinding(&CaptureSettings::firstImageDelayOn)));
  lines.push_back(SetupInt("Image capture settings - delay for first image in video stream (ms): ", SetupCaptureBinding(&CaptureSettings::firstImageDelayMs)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.685));
  // Both lines carry the label with "Marker 1": the second is marker #2's.
  lines.push_back(SetupReal("Settings | Measurement Mode - Marker 1 Minimum Edge Magnitude: ", 30, SetupMeasurementBinding(&MeasurementSettings::marker1MinimumEdgeMagnitude)));
  lines.push_back(SetupReal("Settings | Measurement Mode - Marker 1 Minimum Edge Magnitude: ", 30, SetupMeasurementBinding(&MeasurementSettings::marker2MinimumEdgeMagnitude)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.695));
  lines.push_back(SetupInt("Settings | Measurement Mode - Marker 1 Number of Points: ", SetupMeasurementBinding(&MeasurementSettings::marker1NumberOfPoints)));
  lines.push_back(SetupInt("Settings | Measurement Mode - Marker 2 Number of Points: ", SetupMeasurementBinding(&MeasurementSettings::marker2NumberOfPoints)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.725));
  lines.push_back(
      SetupInt("Image capture settings - Carry out image averaging: ", SetupCaptureBinding(&CaptureSettings::averagingOn)));
  lines.push_back(
      SetupInt("Image capture settings - Number of images in average: ", SetupCaptureBinding(&CaptureSettings::averagingCount)));
  lines.push_back(SetupReal("Image capture settings - Live video image refresh period (in seconds): ", 10,
                            SetupCaptureBinding(&CaptureSettings::refreshPeriod)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.805));
  lines.push_back(SetupInt(
      "Settings: General Preferences - Carryover directory selections from session to session: ",
      SetupPreferenceBinding(&DrawingDefaults::includeDirectories)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.815));
  // The twelve folders and their empty line exist only while the flag just
  // read (or, when writing, the flag set) is 1.
  SetupLines folders;
  // The folders have no labels, so the order alone tells them apart. A new folder put in among
  // them would shift the remaining ones in the files already saved.
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::images));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::setupDialogs));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::misc));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::programs));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::ocrLibraries));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::settingsToolboxFiles));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::liveOverlays));
  // The one folder of the twelve kept as wide text, which is why it needs a binding of its own in
  // place of FolderLine. It follows the same rule that an empty line leaves the present folder
  // alone.
  folders.push_back(SetupWide({}, kFolderBytes,
                              {[](int) {
                                 SetupValue value;
                                 value.wide = App_Folders().overlayDrawingsW;
                                 return value;
                               },
                               [](const SetupValue& value, int) {
                                 if (!value.wide.empty()) App_Folders().overlayDrawingsW = value.wide;
                               }},
                              SetupRule::kText));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::imageSequences));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::avi));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::cameraFormats));
  folders.push_back(FolderLine(kFolderBytes, &FolderPaths::motionToolbox));
  folders.push_back(SetupEmpty());
  // A repeat of one or zero serves as a condition: thirteen lines, or none. The flag is asked for
  // inside the lambda because its line stands earlier in this same segment; asked while the list
  // is built, it would give the value from before the read. Only exactly 1 brings the folders in.
  SetupAppendRepeat(
      lines, [](double) { return GeneralPreferences_Get().includeDirectories == 1 ? 1 : 0; }, std::move(folders));
  lines.push_back(SetupGate(7.825));
  lines.push_back(SetupInt("Live Image Overlay - Automatically change over to CAD file units: ",
                           SetupIntBinding([] { return DXFOverlay_GetOverlaySettings().autoUnitChange; },
                                           [](int on) {
                                             CadOverlaySettings settings = DXFOverlay_GetOverlaySettings();
                                             settings.autoUnitChange = on;
                                             DXFOverlay_SetOverlaySettings(settings);
                                           })));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.835));
  lines.push_back(SetupInt("Entities snap radius: ", SetupIntBinding(APF_GetEntitySnapRadius, APF_SetEntitySnapRadius)));
  lines.push_back(SetupEmpty());
  return lines;
}

// ---- frame filters, overlay and auto-align options, movement conditions -

namespace {

// A field of the overlay auto-align settings, changed in a copy given back whole.
template <class Field>
SetupBinding AutoAlignBinding(Field AutoAlignSettings::*field) {
  // Works as OverlayImage does: the field's type chooses between `real` and slot 0 of `n`, so the
  // iteration count needs an integer line, and the criteria and accelerations need real ones.
  return {[field](int) {
            SetupValue value;
            if constexpr (std::is_floating_point_v<Field>)
              value.real = DXFOverlay_GetAutoAlignSettings().*field;
            else
              value.n[0] = DXFOverlay_GetAutoAlignSettings().*field;
            return value;
          },
          [field](const SetupValue& value, int) {
            // The three to five auto-align lines each change one field of the same record.
            // Starting from the current settings each time keeps what the lines before have set.
            AutoAlignSettings settings = DXFOverlay_GetAutoAlignSettings();
            if constexpr (std::is_floating_point_v<Field>)
              settings.*field = static_cast<Field>(value.real);
            else
              settings.*field = static_cast<Field>(value.n[0]);
            DXFOverlay_SetAutoAlignSettings(settings);
          }};
}

}  // namespace

SetupLines SetupLines_FiltersToMovementConditions() {
  SetupLines lines;
  lines.push_back(SetupGate(7.965));
  lines.push_back(SetupInt("Settings | Measurement Mode - Send to Data Group: ",
                           SetupMeasurementBinding(&MeasurementSettings::sendToDataGroup)));
  lines.push_back(
      SetupInt("Settings | Measurement Mode - Data Group #: ", SetupMeasurementBinding(&MeasurementSettings::dataGroupNumber)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(7.995));
  lines.push_back(CoordinateDataOption("Motion Control settings - read in coordinate data: Header is present: ",
                                       &CoordinateDataOptions::headerPresent));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.005));
  lines.push_back(CoordinateDataOption("Motion Control settings - read in coordinate data: data is in meters: ",
                                       &CoordinateDataOptions::inMetres));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.085));
  // The marker has a colour type of its own, CadRgb, and sits inside the overlay's placement,
  // which is given back whole. The colour helpers used for the annotation and pass/fail settings
  // therefore do not fit.
  lines.push_back(SetupColour("DXF user-specified center of rotation marker color (r, g, b): ",
                              {[](int) {
                                 const CadRgb c = DXFOverlay_GetPlacement().markerColor;
                                 SetupValue value;
                                 value.n = {c.r, c.g, c.b, 0};
                                 return value;
                               },
                               [](const SetupValue& value, int) {
                                 CadOverlayPlacement p = DXFOverlay_GetPlacement();
                                 // Only the low byte of each component is kept, so 256 would
                                 // become 0.
                                 p.markerColor = {static_cast<std::uint8_t>(value.n[0] & 0xFF),
                                                  static_cast<std::uint8_t>(value.n[1] & 0xFF),
                                                  static_cast<std::uint8_t>(value.n[2] & 0xFF)};
                                 DXFOverlay_SetPlacement(p);
                               }}));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.165));
  lines.push_back(SetupInt("Settings | Measurement Mode - Multiple Measurements: ",
                           SetupMeasurementBinding(&MeasurementSettings::multipleMeasurements)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.265));
  lines.push_back(SetupInt("Settings | Image Capture Settings - Apply image sharpening: ",
                           SetupCaptureBinding(&CaptureSettings::sharpeningOn)));
  lines.push_back(SetupReal("Settings | Image Capture Settings - Image sharpening coefficient: ", 3,
                            SetupCaptureBinding(&CaptureSettings::sharpening)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.295));
  lines.push_back(SetupInt("Settings | Image Capture Settings - Carry-out median filtering: ",
                           SetupCaptureBinding(&CaptureSettings::medianOn)));
  lines.push_back(SetupInt("Settings | Image Capture Settings - Carry-out noise reduction filtering: ",
                           SetupCaptureBinding(&CaptureSettings::noiseReductionOn)));
  lines.push_back(SetupReal("Settings | Image Capture Settings - Noise reduction range coefficient: ", 3,
                            SetupCaptureBinding(&CaptureSettings::noiseRange)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.365));
  lines.push_back(SetupInt("Counting and Sizing - How results are expressed flag: ",
                           SetupCopyField(CountingAndSizing_GetSettings, CountingAndSizing_SetSettings,
                                          &CountingSizingSettings::resultExpression)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.385));
  lines.push_back(SetupInt("Overlay Toolbox | Settings - Display button numbers: ",
                           ToolboxOption(&OverlayToolboxSettings::displayButtonNumbers)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.485));
  lines.push_back(SetupInt("Live image overlay - Draw Line Styles from DXF: ",
                           LiveOverlayOption(&LiveImageOverlaySettings::cadLineStyles)));
  lines.push_back(
      SetupInt("Live image overlay - Draw colors from DXF: ", LiveOverlayOption(&LiveImageOverlaySettings::cadColors)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.565));
  lines.push_back(SetupInt("Computer-controlled illumination scrollbar control mode flag: ",
                           SetupIntBinding(&CCI_GetSliderMode, &CCI_SetSliderMode)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.695));
  lines.push_back(SetupInt("Settings toolbox display button numbers flag: ",
                           SetupIntBinding(&SettingsToolbox_GetDisplayButtonNumbers,
                                           &SettingsToolbox_SetDisplayButtonNumbers)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.745));
  lines.push_back(SetupReal("Measurement Mode - Minimum Edge Magnitude: ", 10,
                            SetupMeasurementBinding(&MeasurementSettings::minimumEdgeMagnitude)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.765));
  lines.push_back(MotionFlag("Motion control settings - set autofocus at runtime flag: ",
                             &MotionControlSettings::autoFocusRoiAtRuntime));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.815));
  lines.push_back(SetupInt("Settings | Measurement Mode - Trace width edge flag: ",
                           SetupMeasurementBinding(&MeasurementSettings::traceWidthEdgeFlag)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.875));
  lines.push_back(SetupInt("CAD Auto-Align - Maximum number of iterations: ",
                           AutoAlignBinding(&AutoAlignSettings::maximumIterations)));
  lines.push_back(SetupReal("CAD Auto-Align - Translation convergence criterion (in pixels): ", 10,
                            AutoAlignBinding(&AutoAlignSettings::translationCriterion)));
  lines.push_back(SetupReal("CAD Auto-Align - Rotation convergence criterion (in radians): ", 10,
                            AutoAlignBinding(&AutoAlignSettings::rotationCriterion)));
  // The two accelerations come and go together under one condition. In a file before 14.795 the
  // empty line follows the rotation criterion directly, and the accelerations keep their present
  // values.
  SetupAppendSince(lines, 14.795,
                   {SetupReal("CAD Auto-Align - Translation acceleration: ", 10,
                              AutoAlignBinding(&AutoAlignSettings::translationAcceleration)),
                    SetupReal("CAD Auto-Align - Rotation acceleration: ", 10,
                              AutoAlignBinding(&AutoAlignSettings::rotationAcceleration))});
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.955));
  lines.push_back(MotionFlag("Motion Control settings - apply conditions for axis movement: ",
                             &MotionControlSettings::applyMovementConditions));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.965));
  lines.push_back(SetupInt("Live Image Overlay - Notify in the case of UNITLESS CAD file: ",
                           SetupIntBinding([] { return DXFOverlay_GetOverlaySettings().notifyUnitless; },
                                           [](int notify) {
                                             CadOverlaySettings settings = DXFOverlay_GetOverlaySettings();
                                             settings.notifyUnitless = notify;
                                             DXFOverlay_SetOverlaySettings(settings);
                                           })));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(8.975));
  // The count was never checked: one outside 0-20 is cut to that range.
  lines.push_back(SetupInt("Motion control | axis motion conditions - Number of conditions: ",
                           SetupIntBinding([] { return MotionControl_MovementConditions().count; },
                                           [](int count) {
                                             // A count of 25 becomes 20 and one of -3 becomes 0,
                                             // so the count never points beyond the 20 records.
                                             MotionControl_MovementConditions().count = std::clamp(count, 0, kMaxAxes);
                                           })));
  lines.push_back(SetupEmpty());
  // Comes after the count but does not depend on it: with three conditions in use there are still
  // 20 lines to read and write. An empty line stands on either side of the block.
  lines.push_back(MovementConditionLines());
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(9.005));
  lines.push_back(SetupInt("Live image DXF overlay | CAD Navigation Enabled: ",
                           SetupIntBinding(&DXFOverlay_IsCadNavigatorEnabled, &DXFOverlay_SetCadNavigatorEnabled)));
  lines.push_back(SetupEmpty());
  // Files that come this far send the axes' accelerations from here; older
  // ones did so after the per-axis block.
  lines.push_back(
      SetupApply([](const SetupReadContext& context) { SetupSendAccelerations(context.owner); }));
  lines.push_back(SetupGate(9.205));
  lines.push_back(SetupInt("Coordinate Toolbox - File Type: ", CoordinateToolbox(&CoordinateToolboxSettings::outputType)));
  lines.push_back(SetupInt("Coordinate Toolbox - Invert Y Data: ", CoordinateToolbox(&CoordinateToolboxSettings::invertY)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(9.215));
  lines.push_back(SetupInt("Coordinate Toolbox - Invert X Data: ", CoordinateToolbox(&CoordinateToolboxSettings::invertX)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(9.255));
  // The getter and setter are passed as they are, so the number from the file reaches the
  // navigator without a check here.
  lines.push_back(SetupInt("Live image DXF overlay | CAD Navigation | Click-to-move flag: ",
                           SetupIntBinding(&DXFOverlay_GetNavigatorClickTarget, &DXFOverlay_SetNavigatorClickTarget)));
  lines.push_back(SetupEmpty());
  return lines;
}

}  // namespace app
