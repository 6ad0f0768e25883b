// The setup file's last runs of lines, from the CAD pass/fail output options
// to the single-capture time-out that ends the file: datum and line lists of
// measurement mode, retraction and five-axis options, display options, the
// I/O monitoring block, the ProLink factors, the cross-section report, the
// coordinate-system names and the thread settings. Each line is read into
// its owner and written from it; obsolete lines are written as constants.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "apf/apf.h"
#include "apf/cs_analysis.h"
#include "apf/cs_report.h"
#include "apf/entity_setup.h"
#include "drawing/settings.h"
#include "cad/cad_mapping.h"
#include "cad/cad_navigator.h"
#include "cad/dxf_overlay.h"
#include "cad/translation_rotation.h"
#include "cad/overlay_toolbox_presets.h"
#include "common/log.h"
#include "common/msgbox.h"
#include "common/textconv.h"
#include "datagroups/excel_dde.h"
#include "datagroups/prolink.h"
#include "imagecmds/imagecmds.h"
#include "io/io_monitoring.h"
#include "io/output_conditions.h"
#include "io/remote_comm.h"
#include "generalsteps/reorientation_step.h"
#include "measure/measure.h"
#include "motion/control_window.h"
#include "motion/coordinate_systems.h"
#include "motion/five_axis.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "nxr/acquisition.h"
#include "operatormode/operatormode.h"
#include "platform/gdi.h"
#include "settings/general_preferences.h"
#include "settings/ui_customisation.h"
#include "setupfiles/line_table.h"
#include "setupfiles/placement_bindings.h"
#include "setupfiles/segment_bindings.h"
#include "setupfiles/setupfiles.h"
#include "runtime/toolbox_window.h"

namespace app {

namespace {

// Labels composed from parts live as long as the program: the table's
// entries point into them. A deque keeps their addresses.
std::string_view Label(std::string text) {
  // emplace_back returns a reference to the string just stored, and the function's return type
  // turns it into a view. Growing a deque at its end leaves the existing strings where they are. A
  // vector would move them, and a short text kept inside the string object itself would then leave
  // its view pointing at freed memory.
  static std::deque<std::string> labels;
  return labels.emplace_back(std::move(text));
}

// Fills only the first integer slot and leaves the rest of the value as constructed. The getters
// that answer with a fixed number or a plain function result use it, so they need not name the
// value type themselves.
SetupValue IntValue(long long value) {
  SetupValue v;
  v.n[0] = value;
  return v;
}

// A field of the machine's five-axis settings, read from a copy and
// changed in one stored whole, both under the module's lock: the move
// workers read the record meanwhile.
template <class Value>
SetupBinding FiveAxis(Value FiveAxisMachineSettings::*field) {
  // The member pointer is captured by value, so the binding stays usable after this function
  // returns. The index argument is unnamed because the setting is a single one, not a repeated
  // entry.
  return {[field](int) {
            SetupValue value;
            // The field's own type decides at compile time which slot carries the number: a
            // floating-point field goes through real, an integer or flag field through n[0]. The
            // line made from the binding has to be of the matching form, SetupReal for the first
            // and SetupInt for the second, or it would look at the slot that was not filled.
            if constexpr (std::is_floating_point_v<Value>)
              value.real = MotionControl_CopyFiveAxisMachineSettings().*field;
            else
              value.n[0] = MotionControl_CopyFiveAxisMachineSettings().*field;
            return value;
          },
          [field](const SetupValue& value, int) {
            // The record is copied afresh for each line, because the lines before this one have
            // already stored their own fields. A copy taken once, when the table is built, would
            // put old values back over them.
            FiveAxisMachineSettings machine = MotionControl_CopyFiveAxisMachineSettings();
            if constexpr (std::is_floating_point_v<Value>)
              machine.*field = static_cast<Value>(value.real);
            else
              machine.*field = static_cast<Value>(value.n[0]);
            // The record goes back whole. The fields this line does not name return with the
            // values they had in the copy, so one line changes one setting.
            MotionControl_StoreFiveAxisMachineSettings(machine);
          }};
}

// A field of the motion-control settings.
template <class Field>
SetupBinding Motion(Field MotionControlSettings::*field) {
  // Takes the address of the settings accessor, not of the settings, so the record is looked up
  // when a line is read or written and not while the table is built.
  return SetupFieldBinding(&MotionControl_Settings, field);
}

// The homing question's flag, taken only while the motion start-up settings
// were not read from their own file this session (theirs stands then).
SetupBinding WarnBeforeHoming() {
  // Only the setter is conditional. The getter reports the flag now in force, so a saved file
  // holds the real choice even when it came from the start-up settings' own file.
  return SetupIntBinding([] { return MotionControl_StartupSettings().warnBeforeHoming; },
                         [](int warn) {
                           MotionStartupSettings& startup = MotionControl_StartupSettings();
                           // With loaded at 0 a line holding 1 sets the flag to 1. With loaded at
                           // any other value the same line is still consumed, but the flag keeps
                           // what it had.
                           if (startup.loaded == 0) startup.warnBeforeHoming = warn;
                         });
}

// A line that always writes `value` and whose value is never taken.
SetupLine Constant(std::string_view label, long long value) {
  // The binding has a getter and no setter, so the kIgnored rule is part of the construction:
  // under a rule that takes the value there would be nothing to hand it to. The line still has to
  // be in the table, because it occupies a place in the file.
  SetupBinding binding;
  binding.get = [value](int) { return IntValue(value); };
  return SetupInt(label, binding, SetupRule::kIgnored);
}

// The numbers of `text` split at blanks from its start, at most `count`.
std::vector<long long> Tokens(std::string_view text, int count) {
  // Cuts the text at blanks and turns each piece into a number. For "1 2  7" and a count of 4 the
  // result is 1, 2, 7: the double blank yields no empty number, and the caller sees from the size
  // that the fourth is absent. Only the blank separates; a tab stays inside its piece. A count of
  // 0 or less gives an empty list.
  std::vector<long long> numbers;
  size_t at = 0;
  while (static_cast<int>(numbers.size()) < count) {
    while (at < text.size() && text[at] == ' ') ++at;
    // Reached when the text is used up or when only blanks were left. Without this test trailing
    // blanks would add one more number made from an empty piece.
    if (at >= text.size()) break;
    // The last number usually has no blank after it. find then answers npos, and the end of the
    // text takes its place so that the length below is right and the next pass stops.
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    numbers.push_back(SetupFile_ParseInt(text.substr(at, end - at)));
    at = end;
  }
  return numbers;
}

// A window's position or size: "label x y", the numbers after the ':',
// through the window owner's getter and setter. A position without its
// first number stays as it was; a size without its width becomes 0 by 0. A
// missing second number keeps (position) or zeroes (size) the second.
SetupLine Pair(std::string_view label, bool isSize, void (*get)(int*, int*), void (*set)(int, int)) {
  // One block entry instead of two number lines, since both numbers share a text line. With 10 20
  // stored, a position line holding only 300 becomes 300 20; with 640 480 stored, a size line
  // holding only 300 becomes 300 0. The flag isSize selects between the two behaviours. The label
  // is kept as a view, so it has to outlive the table, as the literals passed here do.
  return SetupBlock(
      [label, get](SetupWriter& writer) {
        int x = 0, y = 0;
        get(&x, &y);
        // The labels passed in already end in a blank and one more is added here, so two blanks
        // stand between the colon and the first number. The reader takes what follows the colon,
        // so the extra blank does not matter to it.
        writer.Line(std::string(label) + ' ' + std::to_string(x) + ' ' + std::to_string(y));
      },
      [isSize, get, set](SetupReader& reader) {
        std::string text;
        // With no line left, false tells the caller that the line was missing, and the setter is
        // not called. Every other way out of this reader returns true, because the line was
        // consumed even if it held nothing useful.
        if (!reader.Next(&text)) return false;
        const std::vector<long long> numbers = SetupFile_ParseAfterColon(text, 2);
        // Returns before the setter is called, so the window owner is not told of a position at
        // all. A size goes on from here with no numbers and ends up as 0 by 0.
        if (numbers.empty() && !isSize) return true;
        int x = 0, y = 0;
        get(&x, &y);
        // The current pair was fetched just above so that y already holds the old value. For a
        // position with one number nothing more has to be done to keep it; for a size the branch
        // below overwrites it with 0.
        x = numbers.empty() ? 0 : static_cast<int>(numbers[0]);
        if (numbers.size() > 1)
          y = static_cast<int>(numbers[1]);
        else if (isSize)
          y = 0;
        set(x, y);
        return true;
      });
}

// A field of the cross-section analysis settings or of the report's,
// changed in a copy given back whole.
template <class Settings>
SetupBinding CrossSectionOption(Settings (*get)(), void (*set)(const Settings&), int Settings::*field) {
  // Getter, setter and member pointer are captured by value, so one template serves the analysis
  // record and the report record alike. Both records can be changed only as a whole through their
  // modules, which is why a single option takes a read, a change and a store.
  return SetupIntBinding([get, field] { return get().*field; },
                         [get, set, field](int value) {
                           // A fresh copy for each line: the options are spread over many lines,
                           // and each must build on what the previous one stored.
                           Settings settings = get();
                           settings.*field = value;
                           set(settings);
                         });
}

// The analysis record also holds the annotation font. Since an option changes a full copy, the
// font members read by their own lines survive it, and the other way round.
SetupBinding AnalysisOption(int CrossSectionAnalysisSettings::*field) {
  return CrossSectionOption(APF_GetCrossSectionAnalysisSettings, APF_SetCrossSectionAnalysisSettings, field);
}

SetupBinding ReportOption(int CrossSectionReportSettings::*field) {
  return CrossSectionOption(APF_GetCrossSectionReportSettings, APF_SetCrossSectionReportSettings, field);
}

// A member of the cross-section annotation font; a byte member keeps the
// low 8 bits of what is read.
template <class Member>
SetupBinding AnnotationFontMember(Member plat::LogFont::*member) {
  // The getter widens the member to int so that the int and byte members of the font share one
  // line form.
  return SetupIntBinding([member] { return static_cast<int>(APF_GetCrossSectionAnalysisSettings().font.*member); },
                         [member](int value) {
                           CrossSectionAnalysisSettings settings = APF_GetCrossSectionAnalysisSettings();
                           // For a byte member 400 becomes 144 (400 - 256) and -1 becomes 255. The
                           // wider members take the number unchanged, so a negative height, which
                           // a font may well have, keeps its sign.
                           settings.font.*member = static_cast<Member>(sizeof(Member) == 1 ? (value & 0xFF) : value);
                           APF_SetCrossSectionAnalysisSettings(settings);
                         });
}

// An option of the overlay toolbox's tolerance bands.
template <class Field>
SetupBinding BandOption(Field CadBandSettings::*field) {
  // The bands are part of the larger toolbox record. As with the five-axis fields, the field's
  // type picks the real or the integer slot, so flags and tolerances go through the same template.
  return {[field](int) {
            SetupValue value;
            if constexpr (std::is_floating_point_v<Field>)
              value.real = DXFOverlayToolbox_GetSettings().bands.*field;
            else
              value.n[0] = DXFOverlayToolbox_GetSettings().bands.*field;
            return value;
          },
          [field](const SetupValue& value, int) {
            // The whole toolbox record is copied, not only the bands, because that is what the
            // setter takes. The toolbox options outside the bands therefore pass through
            // unchanged.
            OverlayToolboxSettings settings = DXFOverlayToolbox_GetSettings();
            if constexpr (std::is_floating_point_v<Field>)
              settings.bands.*field = static_cast<Field>(value.real);
            else
              settings.bands.*field = static_cast<Field>(value.n[0]);
            DXFOverlayToolbox_SetSettings(settings);
          }};
}

// The Translation / Rotation window's position "x y": a line without
// numbers keeps the position, a single number keeps its y.
SetupLine TranslationRotationPosition() {
  // The window keeps both coordinates in one 64-bit number, x in the low 32 bits and y in the high
  // 32. The writer splits it and the reader puts it together again. Pair cannot serve here, as it
  // expects a getter and setter for two separate ints.
  constexpr std::string_view kLabel = "DXF Overlay Translation/Rotation Window Position: ";
  return SetupBlock(
      [kLabel](SetupWriter& writer) {
        const std::int64_t packed = DXFOverlay_GetTranslationRotationWindowPos();
        // The cast to a signed 32-bit number restores the sign of x after masking: low bits
        // FFFFFFFB are written as -5, not as 4294967291. A window left of or above the main screen
        // has such coordinates.
        writer.Line(std::string(kLabel) + ' ' + std::to_string(static_cast<std::int32_t>(packed & 0xFFFFFFFF)) + ' ' +
                    std::to_string(static_cast<std::int32_t>(packed >> 32)));
      },
      [](SetupReader& reader) {
        std::string text;
        if (!reader.Next(&text)) return false;
        const std::vector<long long> numbers = SetupFile_ParseAfterColon(text, 2);
        if (numbers.empty()) return true;
        // The old position is fetched only for its y, which is needed when the line holds a single
        // number.
        const std::int64_t old = DXFOverlay_GetTranslationRotationWindowPos();
        // Unsigned on purpose. A signed -5 widened to 64 bits would fill the upper half with ones,
        // and the OR below would then destroy y. As an unsigned number it widens to
        // 00000000FFFFFFFB and leaves the upper half free.
        const auto x = static_cast<std::uint32_t>(numbers[0]);
        // Shifting the old number right by 32 brings its y down. With 100 50 stored, a line
        // holding only 300 gives 300 50.
        const auto y = numbers.size() > 1 ? static_cast<std::uint32_t>(numbers[1]) : static_cast<std::uint32_t>(old >> 32);
        DXFOverlay_SetTranslationRotationWindowPos(static_cast<std::int64_t>(x) |
                                                   (static_cast<std::int64_t>(y) << 32));
        return true;
      });
}

// ---- bindings of the pass/fail output to display options runs ---------------

// A marker's datum count and its list line: the label, one more blank and
// "%d " for each of the first n datums. A count beyond the list is cut to
// it; a list line shorter than its count leaves the datums it does not reach.
void MarkerDatums(SetupLines& out, std::string_view countLabel, std::string_view listLabel,
                  std::int32_t MeasurementSettings::*count,
                  std::int32_t (MeasurementSettings::*datums)[kSettingsDatumListSize]) {
  // The count is pushed before the list because the list's reader uses the count already stored to
  // know how many numbers to take. With the two lines exchanged the list would be read against the
  // count of the previous setup.
  out.push_back(SetupInt(countLabel, SetupIntBinding([count] { return Measure_Settings().*count; },
                                                     [count](int n) {
                                                       // The cut is made while reading, so code that later
                                                       // walks the list by its count stays inside the
                                                       // array. A negative count becomes 0.
                                                       Measure_Settings().*count =
                                                           std::clamp(n, 0, kSettingsDatumListSize);
                                                     })));
  out.push_back(SetupBlock(
      [listLabel, count, datums](SetupWriter& writer) {
        const MeasurementSettings& settings = Measure_Settings();
        std::string text(listLabel);
        text += ' ';
        // Limited again here because the count lives in the shared settings and other code may
        // have changed it since it was read. The loop below indexes the array with it.
        const int n = std::clamp(settings.*count, 0, kSettingsDatumListSize);
        for (int i = 0; i < n; ++i) text += std::to_string((settings.*datums)[i]) + ' ';
        // With a count of 3 and datums 4, 7 and 9 the text ends in "4 7 9 ", with a blank after
        // the last number. With a count of 0 only the label and its blanks are written, so the
        // line keeps its place in the file.
        writer.Line(text);
      },
      [count, datums](SetupReader& reader) {
        std::string text;
        if (!reader.Next(&text)) return false;
        MeasurementSettings& settings = Measure_Settings();
        const std::vector<long long> numbers =
            SetupFile_ParseAfterColon(text, std::clamp(settings.*count, 0, kSettingsDatumListSize));
        // Runs over the numbers found, not over the count. With a count of 5 and a line holding "4
        // 7", entries 0 and 1 are replaced and entries 2 to 4 keep their former datums. The parser
        // was given the count as its limit, so the index cannot pass the array's end.
        for (size_t i = 0; i < numbers.size(); ++i) (settings.*datums)[i] = static_cast<std::int32_t>(numbers[i]);
        return true;
      }));
}

// The field of view's X (0) or Y (1) zero offset.
SetupBinding FovZeroOffset(int axis) {
  // axis indexes a local array of two, so it must be 0 or 1. Two separate bindings are needed
  // because the offsets have a line each, although the application hands them out as a pair.
  return {[axis](int) {
            float offsets[2] = {};
            App_GetFovZeroOffsets(&offsets[0], &offsets[1]);
            SetupValue value;
            value.real = offsets[axis];
            return value;
          },
          [axis](const SetupValue& value, int) {
            float offsets[2] = {};
            // Both offsets are fetched first, since the setter takes the pair. Starting from
            // zeros, reading the Y line would wipe the X offset that the line before it had just
            // stored.
            App_GetFovZeroOffsets(&offsets[0], &offsets[1]);
            offsets[axis] = static_cast<float>(value.real);
            App_SetFovZeroOffsets(offsets[0], offsets[1]);
          }};
}

// Used for the numeric transfer options. The row and column letters are in the same record but
// need a binding of their own, as they are wide text with a rule for empty input.
SetupBinding ExcelOption(int ExcelTransferOptions::*field) {
  return SetupIntBinding([field] { return ExcelDDE_GetTransferOptions().*field; },
                         [field](int value) {
                           ExcelTransferOptions options = ExcelDDE_GetTransferOptions();
                           options.*field = value;
                           ExcelDDE_SetTransferOptions(options);
                         });
}

// The row or column letter of Excel cell references: the first character of
// the trimmed text. An empty text keeps the letter, or every cell reference
// would lose its row or column marker.
SetupBinding ExcelLetter(std::u16string ExcelTransferOptions::*letter) {
  // The getter gives the stored letter back as it is. The shortening is done only in the setter,
  // so the file may hold "Row" and the option becomes "R".
  return {[letter](int) {
            SetupValue value;
            value.wide = ExcelDDE_GetTransferOptions().*letter;
            return value;
          },
          [letter](const SetupValue& value, int) {
            // Returns before the options are copied or stored, so an empty line has no effect at
            // all.
            if (value.wide.empty()) return;
            // Tests for the first half of a UTF-16 surrogate pair. 'R' is 0052, and masked with
            // FC00 it gives 0, so one unit is taken. D83D masked gives D800, so two units are
            // taken when a second one exists. Cutting such a character in half would leave an
            // invalid string.
            const bool pair = (value.wide[0] & 0xFC00) == 0xD800 && value.wide.size() > 1;
            ExcelTransferOptions options = ExcelDDE_GetTransferOptions();
            options.*letter = value.wide.substr(0, pair ? 2 : 1);
            ExcelDDE_SetTransferOptions(options);
          }};
}

// ---- CAD pass/fail output to retraction -------------------------------------

SetupLines BuildPassFailOutputToRetraction() {
  // The order of the entries is the order of the lines in the file, the empty ones included.
  // Inserting, dropping or moving an entry shifts those after it against the files already
  // written. The numbers given to the gates rise through the run, so an addition belongs behind a
  // gate of its own, after the existing ones.
  SetupLines out;
  out.push_back(SetupGate(9.445));
  out.push_back(SetupInt("CAD Auto Pass/Fail - Output Overall Pass / Fail Result: ",
                         SetupApfField(&APFSettings::outputOverallResult)));
  out.push_back(SetupInt("CAD Auto Pass/Fail - Overall Pass / Fail Result Data Group No.: ",
                         SetupApfField(&APFSettings::overallResultDataGroup)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(9.565));
  out.push_back(SetupInt("Measurement Mode - LASER Profiling Tool Flag: ",
                         SetupMeasurementBinding(&MeasurementSettings::laserProfilingTool)));
  out.push_back(SetupReal("Measurement Mode - LASER Profiling Minimum Grayscale Value: ", 20,
                          SetupMeasurementBinding(&MeasurementSettings::laserMinimumGrayscale)));
  out.push_back(SetupReal("Measurement Mode - LASER Profiling Maximum Grayscale Value: ", 20,
                          SetupMeasurementBinding(&MeasurementSettings::laserMaximumGrayscale)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(9.985));
  out.push_back(SetupInt("Program Toolbox - Number of buttons flag: ",
                         SetupIntBinding(&ProgTbx_QuickButtonIndex, &ProgTbx_SetQuickButtonCount)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.095));
  out.push_back(SetupInt("Settings | General Preferences - warn before homing stage on startup: ", WarnBeforeHoming()));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.215));
  out.push_back(SetupReal("Settings | Measurement Mode - Nominal Measurement (m): ", 20,
                          SetupMeasurementBinding(&MeasurementSettings::nominal)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.275));
  out.push_back(SetupReal("Measurement Mode - Circle Minimum Grayscale Value: ", 20,
                          SetupMeasurementBinding(&MeasurementSettings::circleMinimumGrayscale)));
  out.push_back(SetupReal("Measurement Mode - Circle Maximum Grayscale Value: ", 20,
                          SetupMeasurementBinding(&MeasurementSettings::circleMaximumGrayscale)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.285));
  // A 1 goes into the file whatever the machine settings hold, and a 0 found in an older file
  // changes nothing. The offset on the next line is a live setting.
  out.push_back(Constant("Motion Control - Apply 5 axis transforms: ", 1));
  out.push_back(SetupReal("Motion Control - 5 axis transforms - Chuck offset:   ", 20,
                          FiveAxis(&FiveAxisMachineSettings::chuckOffset)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.425));
  // The whole trimmed text is taken: the letter is its first character.
  out.push_back(SetupWide("Customize Data Transfer - Excel - Row string: ", 0,
                          ExcelLetter(&ExcelTransferOptions::rowString), SetupRule::kText));
  out.push_back(SetupWide("Customize Data Transfer - Excel - Column string: ", 0,
                          ExcelLetter(&ExcelTransferOptions::columnString), SetupRule::kText));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.445));
  // Both lines carry the "(x)" label: the first is X, the second Y.
  out.push_back(SetupReal("Field-of-view zero offsets (x): ", 10, FovZeroOffset(0)));
  // Since the label does not tell the axes apart, only the position of the two entries does.
  // Exchanging them would exchange the X and Y offsets of existing files without any error.
  out.push_back(SetupReal("Field-of-view zero offsets (x): ", 10, FovZeroOffset(1)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.495));
  // Unlike the transform flag above, this switch is a real setting: the file's value reaches the
  // machine record and is written back from it.
  out.push_back(
      SetupInt("Motion Control - Apply 5 axis corrections: ", FiveAxis(&FiveAxisMachineSettings::correctionsOn)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.655));
  out.push_back(SetupInt("CAD Auto-Pass/Fail - Create multiple control sections: ",
                         SetupApfField(&APFSettings::createMultipleSections)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.665));
  out.push_back(SetupInt("CAD Auto-Pass/Fail - Create multiple entities: ",
                         SetupIntBinding(APF_IsEntityMultiSelectOn, APF_SetEntityMultiSelectOn)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.765));
  out.push_back(SetupInt("Measurement Mode - Circle - Enable Save As Datum: ",
                         SetupMeasurementBinding(&MeasurementSettings::circleSaveAsDatum)));
  out.push_back(SetupInt("Measurement Mode - Circle - Save As Datum Number: ",
                         SetupMeasurementBinding(&MeasurementSettings::circleDatumNumber)));
  out.push_back(SetupInt("Measurement Mode - Marker 1 - Enable Save As Datum: ",
                         SetupMeasurementBinding(&MeasurementSettings::marker1SaveAsDatum)));
  out.push_back(SetupInt("Measurement Mode - Marker 1 - Save As Datum Number: ",
                         SetupMeasurementBinding(&MeasurementSettings::marker1DatumNumber)));
  out.push_back(SetupInt("Measurement Mode - Marker 2 - Enable Save As Datum: ",
                         SetupMeasurementBinding(&MeasurementSettings::marker2SaveAsDatum)));
  out.push_back(SetupInt("Measurement Mode - Marker 2 - Save As Datum Number: ",
                         SetupMeasurementBinding(&MeasurementSettings::marker2DatumNumber)));
  // Adds two entries, the count and its list, so the four datum lines of both markers come from
  // two calls. The labels are literals, which the entries go on pointing to.
  MarkerDatums(out, "Measurement Mode - Marker 1 - Number of Datums: ", "Measurement Mode - Marker 1 - Datums: ",
               &MeasurementSettings::marker1NumberOfDatums, &MeasurementSettings::marker1Datums);
  MarkerDatums(out, "Measurement Mode - Marker 2 - Number of Datums: ", "Measurement Mode - Marker 2 - Datums: ",
               &MeasurementSettings::marker2NumberOfDatums, &MeasurementSettings::marker2Datums);
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.925));
  out.push_back(SetupInt("Motion control settings - always retract on move flag: ",
                         Motion(&MotionControlSettings::alwaysRetract)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(10.945));
  // An axis outside 0-19 would send the move workers past their records: it
  // leaves the old one in place.
  out.push_back(SetupInt("Motion Control - axis to retract:   ",
                         SetupIntBinding([] { return MotionControl_Retraction().retractAxis; },
                                         [](int axis) {
                                           if (axis >= 0 && axis < kMaxAxes)
                                             MotionControl_Retraction().retractAxis = axis;
                                         })));
  out.push_back(SetupEmpty());
  out.push_back(SetupReal("Motion Control - retracted position:   ", 20,
                          SetupFieldBinding(&MotionControl_Retraction, &RetractionSetting::retractPosition)));
  out.push_back(SetupEmpty());
  return out;
}

// ---- navigator outline to display options -------------------------------------

// The ProLink source and extra strings moved to the Program Toolbox's step
// settings; a file that still switches them on is told so once.
struct ProLinkRelocation {
  // Holds the two old switches as 0 or 1 between the reading of their lines and the message that
  // depends on them. Nothing else of the old ProLink strings is kept.
  int includeSource = 0, includeExtra = 0;
};

// One record for the program's life, shared by the setters that fill it and the later step that
// looks at it. It needs no clearing between files: both flag lines store 0 as well as 1, so
// reading them replaces what an earlier file left.
ProLinkRelocation& Relocation() {
  static ProLinkRelocation relocation;
  return relocation;
}

// The getter answers 0 and ignores the record. A file saved after the warning therefore no longer
// has the switches on, and reading it back brings no message. In the setter any number but 0
// counts as on.
SetupLine RelocationFlag(std::string_view label, int ProLinkRelocation::*flag) {
  SetupBinding binding;
  binding.get = [](int) { return IntValue(0); };
  binding.set = [flag](const SetupValue& value, int) { Relocation().*flag = value.n[0] != 0; };
  return SetupInt(label, binding);
}

// A marker-to-marker user coordinate as typed, cut to its field on a
// character boundary.
SetupBinding UserCoordinate(char (MeasurementSettings::*field)[kSettingsTextBytes]) {
  // The settings hold the coordinate as a fixed array of bytes. strnlen stops at the array's end,
  // so the getter does not run past it even if no zero byte is found.
  return {[field](int) {
            const char* text = Measure_Settings().*field;
            SetupValue value;
            value.text.assign(text, strnlen(text, kSettingsTextBytes));
            return value;
          },
          [field](const SetupValue& value, int) {
            // One byte less than the field is allowed, which leaves room for the closing zero.
            const std::string text = CutText(value.text, kSettingsTextBytes - 1);
            char* target = Measure_Settings().*field;
            // The whole field is cleared before the copy, which supplies the closing zero and
            // removes the rest of a longer text. Without it "12.5" written over "100.25" would
            // read as "12.525".
            std::memset(target, 0, kSettingsTextBytes);
            std::memcpy(target, text.data(), text.size());
          }};
}

// A switch of the running system: the value read acts, right after its
// line and with the reader's owner window, only when it differs from the
// present state.
void SwitchLine(SetupLines& out, std::string_view label, std::function<int()> present,
                std::function<void(plat::Window* owner, int value)> change) {
  // The value read and the step that acts on it are two table entries, so they need a place in
  // common. The shared pointer keeps it alive for as long as either entry, or a copy of it,
  // exists. It is optional so that no value can be told from a value of 0.
  auto read = std::make_shared<std::optional<int>>();
  // The setter only notes the number. It has no owner window to give to the change; the step after
  // it receives one through its context.
  out.push_back(SetupInt(label, SetupIntBinding(present, [read](int value) { *read = value; })));
  out.push_back(SetupApply([read, present, change](const SetupReadContext& context) {
    // Takes the noted value and empties the place in one go. Otherwise a later read in which this
    // line supplied no value would act on the number of an earlier file.
    const std::optional<int> value = std::exchange(*read, std::nullopt);
    // The state is asked for now and not when the table was built. If the log is on and the file
    // says 1, nothing happens; without the comparison, loading a setup would start a new log file
    // each time.
    if (value && *value != present()) change(context.owner, *value);
  }));
}

// One field of the CAD Navigator's own pen (a colour byte keeps the low 8
// bits of what is read).
template <typename Field>
SetupLine NavigatorLine(std::string_view label, Field field) {
  // field is a small function that returns a reference into the settings it is given. The same one
  // serves both directions: the getter reads through the reference and the setter assigns through
  // it. It always works on a local copy, which reaches the overlay only through its own setter.
  return SetupInt(label, SetupIntBinding(
                             [field] {
                               CadNavigatorLineSettings s = DXFOverlay_GetNavigatorLineSettings();
                               return static_cast<int>(field(s));
                             },
                             [field](int value) {
                               CadNavigatorLineSettings s = DXFOverlay_GetNavigatorLineSettings();
                               // The type of the referenced field is worked out from the call, so
                               // one line of code serves colour bytes and ints. A colour of 300 is
                               // stored as 44 (300 - 256).
                               field(s) = static_cast<std::remove_reference_t<decltype(field(s))>>(value);
                               DXFOverlay_SetNavigatorLineSettings(s);
                             }));
}

// Most entries here go straight to their owner. The exceptions are the log and remote switches,
// which act in a step after their line, and the old ProLink lines, which are collected first and
// end in a message.
SetupLines BuildNavigatorToDisplayOptions() {
  SetupLines out;
  out.push_back(SetupGate(11.025));
  out.push_back(SetupInt("Main window button location flag: ",
                         SetupIntBinding([] { return UiCustomisation_Settings().buttonColumnPosition; },
                                         [](int place) { UiCustomisation_Settings().buttonColumnPosition = place; })));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(11.235));
  out.push_back(SetupInt("Customize Data Transfer - Excel - Startup Delay: ",
                         ExcelOption(&ExcelTransferOptions::startupDelayMs)));
  out.push_back(SetupGate(11.275));
  out.push_back(SetupReal("Measurement Mode - Threshold Object Minimum Grayscale Value: ", 20,
                          SetupMeasurementBinding(&MeasurementSettings::thresholdedObjectMinimumGrayscale)));
  out.push_back(SetupReal("Measurement Mode - Threshold Object Maximum Grayscale Value: ", 20,
                          SetupMeasurementBinding(&MeasurementSettings::thresholdedObjectMaximumGrayscale)));
  out.push_back(SetupGate(11.295));
  out.push_back(SetupEmpty());
  out.push_back(
      SetupInt("Measurement Mode - Angle Measurement Quadrant: ", SetupMeasurementBinding(&MeasurementSettings::angleQuadrant)));
  out.push_back(SetupEmpty());
  // The outline's colour, blue first; black until set.
  out.push_back(NavigatorLine("Live image DXF overlay | CAD Navigation | FOV Line Color: B: ",
                              [](CadNavigatorLineSettings& s) -> auto& { return s.color.b; }));
  out.push_back(NavigatorLine("Live image DXF overlay | CAD Navigation | FOV Line Color: G: ",
                              [](CadNavigatorLineSettings& s) -> auto& { return s.color.g; }));
  out.push_back(NavigatorLine("Live image DXF overlay | CAD Navigation | FOV Line Color: R: ",
                              [](CadNavigatorLineSettings& s) -> auto& { return s.color.r; }));
  out.push_back(NavigatorLine("Live image DXF overlay | CAD Navigation | FOV Line Style: ",
                              [](CadNavigatorLineSettings& s) -> auto& { return s.style; }));
  out.push_back(NavigatorLine("Live image DXF overlay | CAD Navigation | FOV Line Thickness: ",
                              [](CadNavigatorLineSettings& s) -> auto& { return s.width; }));
  out.push_back(NavigatorLine("Live image DXF overlay | CAD Navigation | Draw with DXF Styles: ",
                              [](CadNavigatorLineSettings& s) -> auto& { return s.cadLineStyles; }));
  out.push_back(NavigatorLine("Live image DXF overlay | CAD Navigation | Draw with DXF Colors: ",
                              [](CadNavigatorLineSettings& s) -> auto& { return s.cadColors; }));
  out.push_back(SetupGate(11.385));
  out.push_back(SetupEmpty());
  out.push_back(SetupInt("Control sections Send Undefined Control Sections to data groups: ",
                         SetupApfField(&APFSettings::sendUndefinedSections)));
  out.push_back(SetupReal("Control sections Undefined Control Sections Value: ", 6,
                          SetupApfField(&APFSettings::undefinedSectionValue)));
  out.push_back(SetupGate(11.735));
  out.push_back(SetupEmpty());
  out.push_back(SetupInt("Measurement Mode - Marker to Marker - User Specified Coordinates Type: ",
                         SetupMeasurementBinding(&MeasurementSettings::m2mUserCoordinatesType)));
  out.push_back(SetupText("Measurement Mode - Marker to Marker - User Specified Coordinates X: ", kSettingsTextBytes,
                          UserCoordinate(&MeasurementSettings::m2mUserCoordinateX)));
  out.push_back(SetupText("Measurement Mode - Marker to Marker - User Specified Coordinates Y: ", kSettingsTextBytes,
                          UserCoordinate(&MeasurementSettings::m2mUserCoordinateY)));
  out.push_back(SetupGate(11.765));
  out.push_back(SetupEmpty());
  static constexpr const char* kCorrections[] = {"DX", "DY", "DZ", "RX", "RY", "RZ"};
  // Gives twelve lines, the lower limit before the upper for each correction: DX lower, DX upper,
  // DY lower and so on to RZ upper. k and upper also index the stored limits, so the order of the
  // names has to match the order the reorientation step uses.
  for (int k = 0; k < 6; ++k)
    for (int upper = 0; upper < 2; ++upper) {
      // The text is put together in a temporary string, and the line keeps only a view of its
      // label. Label stores the text for good; without it the view would dangle after this
      // statement.
      const std::string_view label = Label(std::string("Part Reorientation - ") + kCorrections[k] + " Correction " +
                                           (upper ? "Upper" : "Lower") + " Limit: ");
      // k and upper are captured by value. The bindings are called long after the loop has ended,
      // so references to its counters would be invalid.
      out.push_back(SetupReal(label, 6,
                              {[k, upper](int) {
                                 SetupValue v;
                                 v.real = ProgTbxStep_GetReorientationLimit(k, upper);
                                 return v;
                               },
                               [k, upper](const SetupValue& v, int) {
                                 ProgTbxStep_SetReorientationLimit(k, upper, static_cast<float>(v.real));
                               }}));
    }
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(11.845));
  out.push_back(SetupInt("CAD Auto Pass/Fail - Disregard Image Borders: ",
                         SetupApfField(&APFSettings::disregardImageBorders)));
  out.push_back(SetupInt("CAD Auto Pass/Fail - Border Width: ", SetupApfField(&APFSettings::borderWidth)));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(12.035));
  // The getter asks the application and not the customisation settings, so the file records the
  // mode in force. The setter updates both and then refreshes the output, in that order, so that
  // the refresh comes after the new mode is set.
  out.push_back(SetupInt("Customized UI - Silent Mode Flag: ", SetupIntBinding(&App_IsSilentMode, [](int on) {
                           UiCustomisation_Settings().silentMode = on;
                           App_SetSilentMode(on);
                           OutputConditions_UpdateSilentModeOutput();
                         })));
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(12.105));
  // Switched on, the log starts a new file; switched off, it forgets its file.
  SwitchLine(out, "Settings | General Preferences - enable log file: ", &Log_IsLoggingOn,
             [](plat::Window* owner, int value) {
               // The preference is stored for either direction before the log itself is touched,
               // so the settings agree with the requested state. Any number but 1 is taken as off.
               DrawingDefaults preferences = GeneralPreferences_Get();
               preferences.logFile = value == 1 ? 1 : 0;
               GeneralPreferences_Set(preferences);
               if (value == 1) {
                 // Logging is switched on before the session is opened, and in the other branch
                 // the session is closed before logging is switched off. The result of opening
                 // goes to the failure report with the reader's owner window, so a log that cannot
                 // be opened is told to the user and reading goes on.
                 Log_SetLoggingOn(1);
                 App_ReportFailure(owner, Log_OpenSession());
               } else {
                 Log_CloseSession();
                 Log_SetLoggingOn(0);
               }
             });
  // Started as its own settings say; the menu checks follow the state it
  // reaches, which a failed start leaves off.
  SwitchLine(out, "Tools | Enable Remote Program Communication: ", &RemoteCommEnabledFlag,
             [](plat::Window* owner, int value) { RemoteComm_SetEnabled(owner, value == 1 ? 1 : 0); });
  out.push_back(SetupEmpty());
  out.push_back(SetupGate(12.315));
  // ProLink options that live in the Program Toolbox now: constants here.
  out.push_back(RelocationFlag("Data File - ProLink - Include Source String: ", &ProLinkRelocation::includeSource));
  out.push_back(SetupObsolete("Data File - ProLink - Source Data String Type: "));
  out.push_back(SetupObsolete("Data File - ProLink - Source Variable Number: "));
  // The text form is stated because the line once held words and not a number; the entries before
  // it use the default form.
  out.push_back(SetupObsolete("Data File - ProLink - Source User-Specified Text: ", SetupForm::kText));
  out.push_back(RelocationFlag("Data File - ProLink - Include Extra String: ", &ProLinkRelocation::includeExtra));
  out.push_back(SetupObsolete("Data File - ProLink - Extra Data String Type: "));
  out.push_back(SetupObsolete("Data File - ProLink - Extra Variable Number: "));
  out.push_back(SetupObsolete("Data File - ProLink - Extra User-Specified Text: ", SetupForm::kText));
  // Placed after all eight lines, so both switches are known by now and a file that has both on
  // brings one message, not two. The step has no line of its own in the file.
  out.push_back(SetupApply([](const SetupReadContext& context) {
    if (Relocation().includeSource || Relocation().includeExtra)
      App_MessageBox(context.owner,
                     "The Source and Extra data options to send to ProLink have been relocated to the Program Toolbox "
                     "step settings under ProLink Data Output.",
                     "Warning!", 0);
  }));
  out.push_back(SetupGate(12.485));
  out.push_back(SetupEmpty());
  out.push_back(SetupInt("Display status box as a separate window: ",
                         SetupIntBinding([] { return UiCustomisation_Settings().statusBoxPopOut; },
                                         [](int popOut) { UiCustomisation_Settings().statusBoxPopOut = popOut; })));
  out.push_back(SetupGate(12.815));
  out.push_back(SetupEmpty());
  return out;
}

// ---- I/O monitoring and output conditions ------------------------------------

// A field of a record its module hands out and takes back whole (input
// monitoring's settings, the output conditions' slots): each line changes
// its field in a fresh copy and gives the copy back.
template <class Record, class Value>
SetupBinding RecordField(Record (*get)(), void (*set)(const Record&), std::function<Value&(Record&, int)> field) {
  // field is given a record and the index of a repeated entry and returns a reference to the place
  // meant. The getter calls it on a temporary copy, the setter on a copy that it then gives back.
  // Records with nested parts or lists thus need only a different accessor, not a different
  // binding.
  return {[get, field](int index) {
            Record record = get();
            SetupValue value;
            // Three kinds of value are covered: float through real, string through text, and the
            // remainder as an integer. A field of another type would fall into the last branch, so
            // a new kind needs a branch of its own both here and in the setter.
            if constexpr (std::is_same_v<Value, float>) value.real = field(record, index);
            else if constexpr (std::is_same_v<Value, std::string>) value.text = field(record, index);
            else value.n[0] = field(record, index);
            return value;
          },
          [get, set, field](const SetupValue& value, int index) {
            // The copy is taken when the line is read, so it contains the changes of the lines
            // before. In a repeated group this means one copy and one store for each entry.
            Record record = get();
            if constexpr (std::is_same_v<Value, float>) field(record, index) = static_cast<float>(value.real);
            else if constexpr (std::is_same_v<Value, std::string>) field(record, index) = value.text;
            else field(record, index) = static_cast<int>(value.n[0]);
            set(record);
          }};
}

// Callers have to name the value type, as in SlotsField<int>, because the compiler cannot deduce
// it from a lambda handed to a std::function parameter.
template <class Value>
SetupBinding SlotsField(std::function<Value&(OutputConditionSlots&, int)> field) {
  return RecordField<OutputConditionSlots, Value>(&OutputConditions_GetSlots, &OutputConditions_SetSlots,
                                                  std::move(field));
}

// The counterpart for the input side. The two records have separate owners, so a line must use the
// wrapper of the record its field is in.
template <class Value>
SetupBinding InputField(std::function<Value&(InputMonitoringSettings&, int)> field) {
  return RecordField<InputMonitoringSettings, Value>(&IOMonitoring_GetSettings, &IOMonitoring_SetSettings,
                                                     std::move(field));
}

// The index is left unnamed since the field exists once in the record. The reference return type
// is spelled out; a lambda returning a plain int would give the setter a copy to change and the
// record would stay as it was.
SetupLine SlotsInt(std::string_view label, int OutputConditionSlots::*field) {
  return SetupInt(label, SlotsField<int>([field](OutputConditionSlots& s, int) -> int& { return s.*field; }));
}

SetupLine InputInt(std::string_view label, int InputMonitoringSettings::*field) {
  return SetupInt(label, InputField<int>([field](InputMonitoringSettings& s, int) -> int& { return s.*field; }));
}

// Two member pointers are applied one after the other: the first picks one of the conditions in
// the slots, the second a field inside it. That lets one function describe the same four lines for
// every condition.
SetupLine ConditionInt(std::string_view label, OutputCondition OutputConditionSlots::*condition,
                       int OutputCondition::*field) {
  return SetupInt(label, SlotsField<int>([condition, field](OutputConditionSlots& s, int) -> int& {
                    return (s.*condition).*field;
                  }));
}

SetupLine ActionInt(std::string_view label, InputAction InputMonitoringSettings::*action, int InputAction::*field) {
  return SetupInt(label, InputField<int>([action, field](InputMonitoringSettings& s, int) -> int& {
                    return (s.*action).*field;
                  }));
}

// Joins the common prefix with the two parts: "Program Paused" and "Channel" become "IO
// Monitoring/Conditions - Program Paused Channel: ". The result is stored by Label because the
// line entries point to it.
std::string_view IoLabel(std::string_view name, std::string_view field) {
  return Label("IO Monitoring/Conditions - " + std::string(name) + " " + std::string(field) + ": ");
}

// Adds four lines in a fixed order: enabled, level, channel, reserved. Only the order and the
// labels connect a line to its field, so a condition whose lines stand differently in the file
// cannot use this function; the emergency stop is spelled out below for that reason.
void Condition(SetupLines& out, std::string_view name, OutputCondition OutputConditionSlots::*c) {
  out.push_back(ConditionInt(IoLabel(name, "Enabled"), c, &OutputCondition::enabled));
  out.push_back(ConditionInt(IoLabel(name, "High/Low Flag"), c, &OutputCondition::level));
  out.push_back(ConditionInt(IoLabel(name, "Channel"), c, &OutputCondition::channel));
  out.push_back(ConditionInt(IoLabel(name, "Block Signal Reset"), c, &OutputCondition::reserved));
}

// The first three lines match those of a condition, but the fourth is the timer interval. The
// fields belong to the input settings and not to the output slots.
void Action(SetupLines& out, std::string_view name, InputAction InputMonitoringSettings::*a) {
  out.push_back(ActionInt(IoLabel(name, "Enabled"), a, &InputAction::enabled));
  out.push_back(ActionInt(IoLabel(name, "High/Low Flag"), a, &InputAction::level));
  out.push_back(ActionInt(IoLabel(name, "Channel"), a, &InputAction::channel));
  out.push_back(ActionInt(IoLabel(name, "Timer Interval"), a, &InputAction::intervalMs));
}

// Builds the plain list of lines. It is not put into a table directly: BuildIoMonitoring wraps it
// into one block so that the work after reading is done however the reading ends.
SetupLines IoMonitoringLines() {
  using S = OutputConditionSlots;
  using I = InputMonitoringSettings;
  SetupLines out;
  // Files before 13.845 lack the first run and go on with the Silent Mode
  // condition; newer ones stop the monitors before their first line.
  SetupLines first;
  // Each line below stores a complete settings record, so running monitors would see a mixture of
  // old and new channels and levels in between. They are started again by the block around these
  // lines.
  first.push_back(SetupApply([](const SetupReadContext&) { IOMonitoring_Stop(); }));
  first.push_back(SlotsInt("IO Monitoring/Conditions - Output Conditions Enabled: ", &S::master));
  first.push_back(InputInt("IO Monitoring/Conditions - Input Monitoring Enabled: ", &I::master));
  first.push_back(InputInt("IO Monitoring/Conditions - Quick Setting Enabled: ", &I::switchOn));
  Condition(first, "Program Ready To Run", &S::ready);
  Condition(first, "Program Running", &S::running);
  Condition(first, "Program Paused", &S::paused);
  Condition(first, "Program Error", &S::error);
  Condition(first, "Program Completed", &S::completed);
  Condition(first, "Program Result", &S::result);
  first.push_back(SlotsInt("IO Monitoring/Conditions - Program Result Data Group Number: ", &S::resultGroup));
  Action(first, "Load Program", &I::loadProgram);
  first.push_back(
      InputInt("IO Monitoring/Conditions - Start of Program Selection Channel: ", &I::firstSelectionChannel));
  // A path is cut to its 1023 bytes on a character boundary as it is read.
  SetupAppendRepeat(first, [](double) { return kProgramSlots; },
                    {SetupText("IO Monitoring/Conditions - Program Path: ", kProgramPathLimit + 1,
                               InputField<std::string>([](I& s, int slot) -> std::string& {
                                 // slot is the number of the repetition, counted by the repeat
                                 // entry, and picks one path out of the list. The reference lets
                                 // the same accessor read and replace it.
                                 return s.programPaths[static_cast<size_t>(slot)];
                               }))});
  Action(first, "Start Program", &I::startProgram);
  Action(first, "Stop Program", &I::stopProgram);
  Action(first, "Pause Program", &I::pauseProgram);
  Action(first, "Clear Program Errors", &I::clearErrors);
  Action(first, "Check Software Status", &I::checkStatus);
  first.push_back(InputInt("IO Monitoring/Conditions - Software Status Reply High/Low Flag: ", &I::replyLevel));
  first.push_back(InputInt("IO Monitoring/Conditions - Software Status Reply Channel: ", &I::replyChannel));
  first.push_back(
      InputInt("IO Monitoring/Conditions - Software Status Reply Block Signal Reset: ", &I::replyReserved));
  first.push_back(
      InputInt("IO Monitoring/Conditions - Software Status Reply Output Duration: ", &I::replyPulseMs));
  // Moves the collected lines into the output as a group tied to 13.845. A file of an earlier
  // version skips the group and continues with the next entry, which a plain gate in the middle of
  // the run would not express.
  SetupAppendSince(out, 13.845, std::move(first));

  // These lines stand outside the groups, so they are read from files on either side of 13.845.
  Condition(out, "Silent Mode", &S::silentMode);
  Action(out, "Stop Motion", &I::stopMotion);
  out.push_back(
      InputInt("IO Monitoring/Conditions - Stop Motion - Pause Program on Input: ", &I::stopMotionPausesPrograms));

  SetupLines inPosition;
  // Collected in a list of its own, because the four condition lines, the interval and the
  // repeated axis lines all depend on the same version, 13.925.
  Condition(inPosition, "In-Position", &S::inPosition);
  inPosition.push_back(SlotsInt("IO Monitoring/Conditions - In-Position Timer Interval: ", &S::inPositionIntervalMs));
  // Makes an accessor for one of the per-axis lists. The auto parameter accepts lists of ints and
  // of floats alike, and the auto& return type hands out the element itself, so that the setter
  // changes the record. The list pointer is captured by value, since the accessor lives on in the
  // table.
  auto axis = [](auto S::*list) {
    return [list](S& s, int a) -> auto& { return (s.*list)[static_cast<size_t>(a)]; };
  };
  // The three lines form one group that is repeated for each axis: include, coordinate and error
  // of the first axis, then the same three of the second. They are not three separate lists one
  // after the other.
  SetupAppendRepeat(inPosition, [](double) { return kInPositionAxes; },
                    {SetupInt("IO Monitoring/Conditions - In-Position Axis Include Axis?: ",
                              SlotsField<int>(axis(&S::axisIncluded))),
                     SetupReal("IO Monitoring/Conditions - In-Position Axis Machine Coordinates: ", 20,
                               SlotsField<float>(axis(&S::axisTarget))),
                     SetupReal("IO Monitoring/Conditions - In-Position Axis Positional Error: ", 20,
                               SlotsField<float>(axis(&S::axisError)))});
  SetupAppendSince(out, 13.925, std::move(inPosition));

  // The emergency-stop condition names its channel before its level.
  SetupAppendSince(
      out, 14.085,
      {ConditionInt("IO Monitoring/Conditions - EStop Enabled Condition Enabled: ", &S::emergencyStop,
                    &OutputCondition::enabled),
       ConditionInt("IO Monitoring/Conditions - EStop Enabled Channel: ", &S::emergencyStop, &OutputCondition::channel),
       ConditionInt("IO Monitoring/Conditions - EStop Enabled High/Low Flag: ", &S::emergencyStop,
                    &OutputCondition::level),
       ConditionInt("IO Monitoring/Conditions - EStop Enabled Block Signal Reset: ", &S::emergencyStop,
                    &OutputCondition::reserved)});
  return out;
}

// The block is read as one: whether it ends or a file is cut inside it, the
// reserved outputs are rebuilt and the monitors run again before anything
// else happens, so a Stop Motion input is never left unwatched behind an
// error message.
SetupLines BuildIoMonitoring() {
  // Both functions of the block need the list, and the block itself may be copied into several
  // tables. A shared pointer to a constant list lets them all use one set of lines, and it stays
  // alive with the last of them.
  auto lines = std::make_shared<const SetupLines>(IoMonitoringLines());
  // To the table around it the whole section is a single entry. The lines inside are written and
  // read by the same routines that a table uses, only called from here.
  return {SetupBlock([lines](SetupWriter& writer) { SetupFile_WriteLines(*lines, writer); },
                     [lines](SetupReader& reader) {
                       // The result is kept and not returned at once, since the two calls below
                       // have to follow in every case, a file that ends too early included.
                       const SetupReadResult result = SetupFile_ReadLines(*lines, reader);
                       // Comes before the restart, so that the monitors begin with a table that
                       // matches the slots just read.
                       OutputConditions_BuildReservedChannelTable();
                       IOMonitoring_Restart();
                       // Only a missing line counts as failure for the table around this block;
                       // any other outcome lets the reading go on with the entries after it.
                       return result != kSetupReadMissing;
                     })};
}

// ---- measurement references to ProLink ----------------------------------------

constexpr size_t kProLinkFactors = kProLinkFactorCount;
// Counts the closing zero, which is why the reader and the writer both cut to one byte less, 31.
constexpr size_t kProLinkFactorText = 32;

// The global ProLink factor set, five lines per factor: text label, numeric
// label, user text, user number, then "text source, numeric source, text
// variable, numeric variable". Texts are taken whole and trimmed; each field
// holds 31 bytes, so a longer text is written cut to them on a character
// boundary, as it would read back. A numbers line short of four numbers
// keeps the values it does not reach.
SetupLine ProLinkFactors() {
  // The lines carry no labels, so their order alone gives them meaning. Text and numeric factors
  // of the same index are interleaved: both labels, both values, then one line with the four
  // numbers.
  return SetupBlock(
      [](SetupWriter& writer) {
        // One copy serves all the lines, so the section written is consistent in itself even
        // though it runs over many lines.
        const ProLinkFactorSet f = ProLink_GetFactors();
        for (size_t i = 0; i < kProLinkFactors; ++i) {
          const ProLinkFactor& t = f.text[i];
          const ProLinkFactor& n = f.numeric[i];
          for (const std::string* text : {&t.label, &n.label, &t.value, &n.value})
            writer.Line(SetupFile_CutUtf8(*text, kProLinkFactorText - 1));
          // A text factor with source 1 and variable 5 beside a numeric one with source 2 and
          // variable 8 gives "1 2 5 8": both sources first, then both variables. The reader lists
          // its fields in this same order.
          writer.Line(std::to_string(t.source) + ' ' + std::to_string(n.source) + ' ' + std::to_string(t.variable) +
                      ' ' + std::to_string(n.variable));
        }
      },
      [](SetupReader& reader) {
        // Starts from the factors now in force and not from an empty set, so that storing after
        // each line does not erase the factors not yet reached.
        ProLinkFactorSet f = ProLink_GetFactors();
        std::string line;
        for (size_t i = 0; i < kProLinkFactors; ++i) {
          ProLinkFactor& t = f.text[i];
          ProLinkFactor& n = f.numeric[i];
          for (std::string* text : {&t.label, &n.label, &t.value, &n.value}) {
            // Ends the section at once when the file has no more lines. Nothing is lost by that,
            // since each text was stored as soon as it was read.
            if (!reader.Next(&line)) return false;
            *text = SetupFile_Trim(SetupFile_CutUtf8(line, kProLinkFactorText - 1));
            // A file cut short keeps what was read before the cut.
            ProLink_SetFactors(f);
          }
          if (!reader.Next(&line)) return false;
          // Split from the start of the line, because this line has no label and no colon to look
          // for.
          const std::vector<long long> numbers = Tokens(line, 4);
          // Pointers into the local set, in the order the writer uses. The line "1 2 5" sets the
          // text source to 1, the numeric source to 2 and the text variable to 5; the numeric
          // variable keeps its old value.
          std::int32_t* fields[4] = {&t.source, &n.source, &t.variable, &n.variable};
          for (size_t k = 0; k < numbers.size() && k < 4; ++k) *fields[k] = static_cast<std::int32_t>(numbers[k]);
          // The four numbers change only the local copy until this call. A file that ends right
          // after this line therefore keeps the factor complete.
          ProLink_SetFactors(f);
        }
        return true;
      });
}

// A ProLink transfer option, read and stored through the module.
SetupLine ProLinkOption(std::string_view label, std::int32_t ProLinkTransferOptions::*field) {
  // The options are read again from the module for every line and given back whole, so the mode,
  // the action for unsent data and the two data-group options do not overwrite one another.
  return SetupInt(label, SetupIntBinding([field] { return ProLink_GetTransferOptions().*field; },
                                         [field](int value) {
                                           ProLinkTransferOptions o = ProLink_GetTransferOptions();
                                           o.*field = value;
                                           ProLink_SetTransferOptions(o);
                                         }));
}

SetupLine ProLinkFactorSwitch(std::string_view label, std::int32_t ProLinkFactorSet::*field) {
  // The two switches are in the same record as the factors themselves. Storing a changed fresh
  // copy leaves the factors as they are, and the factor lines further down in turn keep the
  // switches.
  return SetupInt(label, SetupIntBinding([field] { return ProLink_GetFactors().*field; },
                                         [field](int value) {
                                           ProLinkFactorSet f = ProLink_GetFactors();
                                           f.*field = value;
                                           ProLink_SetFactors(f);
                                         }));
}

SetupLine ProLinkDatabaseName() {
  SetupBinding binding;
  binding.get = [](int) {
    SetupValue value;
    value.text = ProLink_GetDatabaseName();
    return value;
  };
  binding.set = [](const SetupValue& value, int) { ProLink_SetDatabaseName(value.text); };
  // The size counts a closing zero, as it does for the program paths, so up to 1023 bytes of the
  // name are taken. This label ends at the colon without a blank, and it has to stay so to match
  // the files.
  return SetupText("Data File - ProLink - Database Name:", 1024, binding);
}

// A line of a field of the measurement settings; `field` is a member or a
// function giving the field.
template <class Field>
SetupLine MeasurementInt(std::string_view label, Field field) {
  // The field is passed on untouched, so a caller may give a member pointer for a plain setting or
  // a lambda for one inside a nested array, as the thread lines do.
  return SetupInt(label, SetupMeasurementBinding(field));
}

template <class Field>
SetupLine MeasurementReal(std::string_view label, int decimals, Field field) {
  return SetupReal(label, decimals, SetupMeasurementBinding(field));
}

// A count line of the measurement settings and the list line after it: the
// label, a blank and "%d " for each of the first n entries. A count beyond
// the list's room is cut to it; the list line gives at most n numbers after
// its ':' and the entries it does not reach keep their values.
template <size_t Room>
void MeasurementList(SetupLines& out, std::string_view countLabel, std::string_view listLabel,
                     std::int32_t MeasurementSettings::*count, std::int32_t (MeasurementSettings::*list)[Room]) {
  // The room is deduced from the array's type, so it cannot disagree with the real size. Being
  // static and constant, it can be used inside the lambdas without being captured.
  static constexpr int kRoom = static_cast<int>(Room);
  out.push_back(SetupInt(countLabel, SetupIntBinding([count] { return Measure_Settings().*count; },
                                                     [count](int value) {
                                                       // For a list with room for 2 a count of 5 is stored
                                                       // as 2 and a count of -1 as 0. The list line that
                                                       // follows relies on this number.
                                                       Measure_Settings().*count = std::clamp(value, 0, kRoom);
                                                     })));
  out.push_back(SetupBlock(
      [count, list, listLabel](SetupWriter& writer) {
        const MeasurementSettings& s = Measure_Settings();
        std::string text(listLabel);
        text += ' ';
        for (int i = 0; i < std::clamp(s.*count, 0, kRoom); ++i) text += std::to_string((s.*list)[i]) + ' ';
        writer.Line(text);
      },
      [count, list](SetupReader& reader) {
        std::string text;
        if (!reader.Next(&text)) return false;
        MeasurementSettings& s = Measure_Settings();
        // The limit handed to the parser keeps the loop below inside the array: a line with more
        // numbers than the count has its surplus ignored.
        const std::vector<long long> numbers = SetupFile_ParseAfterColon(text, std::clamp(s.*count, 0, kRoom));
        for (size_t i = 0; i < numbers.size(); ++i) (s.*list)[i] = static_cast<std::int32_t>(numbers[i]);
        return true;
      }));
}

// A marker's old "defined by datums" line: written as 0 now, read into the
// marker's definition type, which its own line sets again in newer files.
SetupLine MarkerDefinedByDatums(std::string_view label, std::int32_t MeasurementSettings::*definitionType) {
  SetupBinding binding;
  binding.get = [](int) { return IntValue(0); };
  // Only 1 means defined by datums; any other number gives type 0. A marker of type 2 is thus
  // saved as 0 here, set to 0 when read, and set to 2 again by its definition-type line, which
  // comes in a later run behind the 14.755 gate.
  binding.set = [definitionType](const SetupValue& value, int) {
    Measure_Settings().*definitionType = value.n[0] == 1 ? 1 : 0;
  };
  return SetupInt(label, binding);
}

// The transfer options come first, then the factor switches and the database name, then the factor
// lines. They share two records in the ProLink module, and each line changes only its own part of
// them.
SetupLines BuildReferencesToProLink() {
  using M = MeasurementSettings;
  SetupLines out;
  out.push_back(SetupGate(12.975));
  out.push_back(SetupEmpty());
  out.push_back(MeasurementInt("Measurement Mode - Marker to Marker - Angle Type: ", &M::m2mAngleType));
  out.push_back(SetupGate(13.005));
  out.push_back(SetupEmpty());
  out.push_back(MeasurementInt("Measurement Mode - Define Using Datums: ", &M::miscDefineUsingDatums));
  out.push_back(SetupEmpty());
  MeasurementList(out, "Measurement Mode - Number of Datums: ", "Measurement Mode - Datums: ", &M::miscNumberOfDatums,
                  &M::miscDatums);
  out.push_back(SetupGate(13.185));
  out.push_back(SetupEmpty());
  out.push_back(SetupInt("Motion Control - 5 axis transforms - Apply 5-axis Corrections to Manual Operations:   ",
                         FiveAxis(&FiveAxisMachineSettings::correctionsManual)));
  out.push_back(SetupInt("Motion Control - 5 axis transforms - Apply 5-axis Transforms to Manual Operations:   ",
                         FiveAxis(&FiveAxisMachineSettings::transformsManual)));
  out.push_back(SetupInt("Motion Control - 5 axis transforms - Apply Center of Rotation Offset to Manual Operations:   ",
                         FiveAxis(&FiveAxisMachineSettings::corManual)));
  out.push_back(SetupEmpty());
  out.push_back(MeasurementReal("Measurement Mode - Roll Pin Distance - Radius: ", 30, &M::rollPinRadius));
  out.push_back(MeasurementInt("Measurement Mode - Roll Pin Distance - Return Result: ", &M::rollPinReturnResult));
  out.push_back(
      MeasurementInt("Measurement Mode - Roll Pin Distance - Save Points As Datums: ", &M::rollPinSavePointsAsDatums));
  out.push_back(
      MeasurementInt("Measurement Mode - Roll Pin Distance - Save Result In Datum 1: ", &M::rollPinResultDatum1));
  out.push_back(
      MeasurementInt("Measurement Mode - Roll Pin Distance - Save Result In Datum 2: ", &M::rollPinResultDatum2));
  out.push_back(SetupGate(13.245));
  out.push_back(SetupEmpty());
  out.push_back(MeasurementInt("General Measurement Mode - Define Using Datums: ", &M::generalDefineUsingDatums));
  MeasurementList(out, "General Measurement Mode - Number of Datums: ", "General Measurement Mode - Datums: ",
                  &M::generalNumberOfDatums, &M::generalDatums);
  out.push_back(
      MarkerDefinedByDatums("Measurement Mode - Marker 1 - Define Using Datums: ", &M::marker1DefinitionType));
  out.push_back(
      MarkerDefinedByDatums("Measurement Mode - Marker 2 - Define Using Datums: ", &M::marker2DefinitionType));
  out.push_back(SetupGate(13.275));
  out.push_back(SetupEmpty());
  out.push_back(ProLinkOption("Customize Data Transfer - ProLink - Data Output Mode: ", &ProLinkTransferOptions::mode));
  out.push_back(
      ProLinkOption("Customize Data Transfer - ProLink - Action for Unsent Data: ", &ProLinkTransferOptions::unsentAction));
  out.push_back(ProLinkFactorSwitch("Data File - ProLink - Configure Text Factors:", &ProLinkFactorSet::textOn));
  out.push_back(ProLinkFactorSwitch("Data File - ProLink - Configure Numeric Factors:", &ProLinkFactorSet::numericOn));
  out.push_back(ProLinkDatabaseName());
  // A heading without a value. It takes up one line in the file, directly before the unlabelled
  // factor lines, so the two entries belong together and must stay next to each other.
  out.push_back(SetupLabelOnly("Data File - ProLink - Factors Data:"));
  out.push_back(ProLinkFactors());
  out.push_back(SetupGate(13.375));
  out.push_back(SetupEmpty());
  out.push_back(
      ProLinkOption("Customize Data Transfer - ProLink - Output from Data Group: ", &ProLinkTransferOptions::manualOutput));
  out.push_back(ProLinkOption("Customize Data Transfer - ProLink - Clear Data Group After Output: ",
                              &ProLinkTransferOptions::clearAfterOutput));
  return out;
}

// ---- CAD pass/fail to the cross-section report ----------------------------------

// A marker's old single line number: written as 0, read into the first entry
// of the marker's line list.
SetupLine MarkerLineNumber(std::string_view label, std::int32_t (MeasurementSettings::*lines)[2]) {
  // Only the first entry of the list is set; the second and the count of lines stay as they are.
  // In newer files the 0 written here lands in the first entry for a moment, and the list line
  // behind the 15.675 gate puts the real number back when its count is at least 1.
  SetupBinding binding;
  binding.get = [](int) { return IntValue(0); };
  binding.set = [lines](const SetupValue& value, int) {
    (Measure_Settings().*lines)[0] = static_cast<std::int32_t>(value.n[0]);
  };
  return SetupInt(label, binding);
}

// `text` without the white space at either end (blanks, tabs, line ends).
std::string WithoutWhiteSpace(std::string_view text) {
  // The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
  // return. A text made only of such characters shrinks to an empty string, which the emptiness
  // tests in both loops allow for.
  auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && white(text.front())) text.remove_prefix(1);
  while (!text.empty() && white(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The manual lock of axes 1 to 20 on one line, "%d " each. They are
// restored only by the setups start-up reads, and only when the motion
// start-up settings ask for it; a longer line sets axes 1 to 20 alone.
SetupLine AxisLocks() {
  // The writer puts out all axes whatever the restore setting says, so a file can serve a session
  // in which restoring is switched on later. The conditions apply to reading alone.
  static constexpr std::string_view kLabel = "Motion control manual axis lock settings: ";
  return SetupBlock(
      [](SetupWriter& writer) {
        std::string text(kLabel);
        text += ' ';
        for (int i = 0; i < kMaxAxes; ++i) text += std::to_string(MotionControl_IsAxisLocked(i)) + ' ';
        writer.Line(text);
      },
      [](SetupReader& reader) {
        std::string text;
        if (!reader.Next(&text)) return false;
        // The line is taken from the reader before this test. Returning earlier would leave it
        // there, and the next entry would read it as its own. Once start-up is complete, loading a
        // setup does not touch the locks.
        if (MotionControl_StartupSettings().restoreAxisLock != 1 || SetupFile_IsStartupComplete()) return true;
        // The limit keeps the index below the number of axes. A line with fewer numbers sets only
        // the axes it reaches, and the others keep their lock state.
        const std::vector<long long> numbers = SetupFile_ParseAfterColon(text, kMaxAxes);
        for (size_t i = 0; i < numbers.size(); ++i)
          MotionControl_SetAxisLocked(static_cast<int>(i), static_cast<int>(numbers[i]));
        return true;
      });
}

SetupLine OperatorModeEnabled() {
  SetupBinding binding;
  binding.get = [](int) { return IntValue(OperatorMode_IsConfigured()); };
  binding.set = [](const SetupValue& value, int) {
    OperatorMode_SetConfiguredFromSetupFile(static_cast<int>(value.n[0]));
  };
  return SetupInt("Security - Enable Operator Mode: ", binding);
}

// The run mixes live settings with lines that only hold a place. Some labels occur more than once,
// so an entry is recognised by its position and not by its text.
SetupLines BuildCadPassFailToReport() {
  using M = MeasurementSettings;
  SetupLines out;
  out.push_back(SetupGate(13.525));
  out.push_back(SetupObsolete("Tooth Checker Draw Results Flag: "));
  // The form and the 4 decimals keep the look of the old threshold line, although its value no
  // longer belongs to any setting.
  out.push_back(SetupObsolete("Tooth Checker Root Threshold: ", SetupForm::kReal, 4));
  out.push_back(SetupObsolete("Tooth Checker Crest Threshold: ", SetupForm::kReal, 4));
  out.push_back(SetupGate(13.565));
  out.push_back(SetupInt("Do not draw entities during the setup of the control sections: ",
                         SetupApfField(&APFSettings::noEntitiesInSectionSetup)));
  out.push_back(SetupGate(13.635));
  out.push_back(SetupInt("DXF Overlay Toolbox - Settings - Advanced - Read-in tolerances flag: ",
                         BandOption(&CadBandSettings::readToleranceBands)));
  out.push_back(SetupGate(13.675));
  out.push_back(SetupInt("DXF Overlay Toolbox - Settings - Advanced - Apply Maximum Tolerance Criterion flag: ",
                         BandOption(&CadBandSettings::applyMaximumTolerance)));
  out.push_back(SetupReal("DXF Overlay Toolbox - Settings - Advanced - Maximum Tolerance Criterion (in meters): ", 10,
                          BandOption(&CadBandSettings::maximumTolerance)));
  out.push_back(SetupGate(13.685));
  // Eight integer lines kept only for their places. The loop can pass the labels directly because
  // string literals last as long as the program; no call of Label is needed.
  for (const char* label :
       {"Tooth Checker - Output Profile #1 Crests Flag: ", "Tooth Checker - Output Profile #1 Roots Flag: ",
        "Tooth Checker - Output Profile #2 Crests Flag: ", "Tooth Checker - Output Profile #2 Roots Flag: ",
        "Tooth Checker - Profile #1 Crests Data Group #: ", "Tooth Checker - Profile #1 Roots Data Group #: ",
        "Tooth Checker - Profile #2 Crests Data Group #: ", "Tooth Checker - Profile #2 Roots Data Group #: "})
    out.push_back(SetupObsolete(label));
  out.push_back(SetupGate(14.085));
  out.push_back(MeasurementInt("Measurement Mode - Use Angle Direction: ", &M::useAngleDirection));
  out.push_back(MeasurementInt("Measurement Mode - Angle Direction: ", &M::angleDirection));
  out.push_back(MeasurementInt("Measurement Mode - Angle Half-Axis: ", &M::angleHalfAxis));
  out.push_back(MeasurementInt("Measurement Mode - 2-Point Angle Type: ", &M::twoPointAngleType));
  out.push_back(SetupGate(14.105));
  // The choice 0-7 of the capture settings; the grayscale list entry follows it.
  out.push_back(SetupInt("Image Capture Settings - Grayscale Variable: ",
                         SetupIntBinding([] { return Acquisition_CaptureSettings().grayscaleVariable; },
                                         [](int value) {
                                           // The choice is stored first, because the call after it
                                           // takes no argument and works out the list entry from
                                           // the stored variable.
                                           Acquisition_CaptureSettings().grayscaleVariable = value;
                                           Acquisition_SetGrayscaleListFromVariable();
                                         })));
  out.push_back(SetupGate(14.155));
  out.push_back(SetupObsolete("Entities - Display maximum absolute deviation from nominal for all entities flag: "));
  out.push_back(SetupGate(14.195));
  out.push_back(Constant("Image Capture Settings - MORVA Behavior Flag: ", 1));
  out.push_back(SetupGate(14.275));
  // Starts as an ordinary preference binding; only its setter is extended below. The getter still
  // reads the stored preference.
  SetupBinding usageTracking = SetupPreferenceBinding(&DrawingDefaults::usageTracking);
  // The old setter is copied into the lambda before the assignment replaces it. Calling
  // usageTracking.set from inside would instead refer to a local variable that is gone by the time
  // a file is read.
  usageTracking.set = [set = usageTracking.set](const SetupValue& value, int index) {
    set(value, index);
    // Passes the value on to the log as well, so the setting takes effect in the running program
    // and not only in the stored preferences.
    Log_SetUsageTracking(static_cast<int>(value.n[0]));
  };
  out.push_back(SetupInt("Settings | General Preferences - enable usage tracking log: ", usageTracking));
  out.push_back(SetupGate(14.425));
  // The flag is read with load() because it is an atomic. Returning the field itself would make
  // the lambda's result an atomic, which cannot be copied.
  out.push_back(SetupInt("Image Capture Settings - Allow Live Video when working outside of software: ",
                         SetupIntBinding([] { return Acquisition_CaptureSettings().allowOutside.load(); },
                                         [](int value) { Acquisition_CaptureSettings().allowOutside = value; })));
  out.push_back(SetupGate(14.605));
  out.push_back(SetupInt("CAD Auto Pass/Fail - Line Style Flag: ", SetupApfField(&APFSettings::lineStyle)));
  out.push_back(
      SetupInt("CAD Auto Pass/Fail - Dotted Line Granularity: ", SetupApfField(&APFSettings::dottedLineGranularity)));
  out.push_back(
      SetupInt("CAD Auto Pass/Fail - Dotted Line Movement Flag: ", SetupApfField(&APFSettings::dottedLineMovement)));
  out.push_back(SetupGate(14.685));
  out.push_back(SetupInt("Live image overlay - DXF Translation Rotation Window - Output Button Audible Confirmation Flag: ",
                         SetupPlacementBinding(&CadOverlayPlacement::audibleOutput)));
  out.push_back(SetupGate(14.725));
  // The datum and the line number of the saved result share one label.
  out.push_back(MeasurementInt("Measurement Mode - Save Measurement Result As Datum: ", &M::saveResultAsDatum));
  out.push_back(MeasurementInt("Measurement Mode - Save Measurement Result As Datum Num:", &M::resultDatumNumber));
  out.push_back(MeasurementInt("Measurement Mode - Save Measurement Result As Line: ", &M::saveResultAsLine));
  out.push_back(MeasurementInt("Measurement Mode - Save Measurement Result As Datum Num:", &M::resultLineNumber));
  out.push_back(MeasurementReal("Measurement Mode - Line - Minimum Edge Magnitude:", 6, &M::lineMinimumEdgeMagnitude));
  out.push_back(MeasurementReal("Measurement Mode - Line - Edge Break Threshold:", 6, &M::edgeBreakThreshold));
  out.push_back(SetupGate(14.755));
  out.push_back(
      MeasurementInt("Measurement Mode - Marker 1 - Measurement Definition Type:", &M::marker1DefinitionType));
  out.push_back(
      MeasurementInt("Measurement Mode - Marker 2 - Measurement Definition Type:", &M::marker2DefinitionType));
  out.push_back(MarkerLineNumber("Measurement Mode - Marker 1 - Line Number:", &M::marker1Lines));
  out.push_back(MarkerLineNumber("Measurement Mode - Marker 2 - Line Number:", &M::marker2Lines));
  out.push_back(SetupGate(14.835));
  // A restored setup sets the mode runs use as well as the default.
  out.push_back(SetupInt("CAD Auto Pass/Fail - Default Auto-Align Mode: ",
                         SetupIntBinding(&DXFOverlay_GetDefaultAutoAlignMode, &DXFOverlay_SetAutoAlignModes)));
  out.push_back(SetupGate(14.985));
  out.push_back(OperatorModeEnabled());
  out.push_back(SetupGate(15.235));
  out.push_back(SetupInt("Motion control display Lock Settings flag: ",
                         SetupIntBinding([] { return MotionControl_GetDisplaySettings().lockColumn; },
                                         [](int lockColumn) {
                                           // The display settings are copied and given back whole,
                                           // so the other display options keep their values.
                                           MotionControlDisplaySettings display = MotionControl_GetDisplaySettings();
                                           display.lockColumn = lockColumn;
                                           MotionControl_SetDisplaySettings(display);
                                         })));
  // Several settings in one line, so it has a block of its own. It stands behind the same 15.235
  // gate as the lock-column flag.
  out.push_back(AxisLocks());
  out.push_back(SetupGate(15.295));
  out.push_back(SetupInt("Motion Control - Reverse XY Cross-Polarity Flag:   ",
                         FiveAxis(&FiveAxisMachineSettings::reverseXYCrossPolarity)));
  out.push_back(SetupInt("Motion Control - Reverse YX Cross-Polarity Flag:   ",
                         FiveAxis(&FiveAxisMachineSettings::reverseYXCrossPolarity)));
  out.push_back(SetupGate(15.505));
  out.push_back(SetupInt("Entities enable cross section analysis report options: ",
                         SetupIntBinding(APF_IsCrossSectionAnalysisEnabled, APF_SetCrossSectionAnalysisEnabled)));
  out.push_back(SetupInt("APF Entities Cross Section Analysis snap radius: ",
                         AnalysisOption(&CrossSectionAnalysisSettings::snapRadius)));
  // A position, so a line without numbers leaves the window where it is. The report window below
  // uses the same function once for its position and once, with true, for its size.
  out.push_back(Pair("APF Entities Cross Section Analysis Window Position: ", false,
                     APF_GetCrossSectionAnalysisWindowPos, APF_SetCrossSectionAnalysisWindowPos));
  out.push_back(TranslationRotationPosition());
  // Three report options under one label, told apart by their order: which
  // results, found edges only, maximum deviation only.
  out.push_back(SetupInt("APF Entities Cross Section Report Display Pass/Fail Results Option: ",
                         ReportOption(&CrossSectionReportSettings::filter)));
  out.push_back(SetupInt("APF Entities Cross Section Report Display Pass/Fail Results Option: ",
                         ReportOption(&CrossSectionReportSettings::foundEdgesOnly)));
  out.push_back(SetupInt("APF Entities Cross Section Report Display Pass/Fail Results Option: ",
                         ReportOption(&CrossSectionReportSettings::maxDeviationOnly)));
  out.push_back(SetupGate(15.575));
  out.push_back(SetupInt("APF Entities Cross Section Analysis Snap Only To Fail Option: ",
                         AnalysisOption(&CrossSectionAnalysisSettings::failedOnly)));
  out.push_back(SetupInt("APF Entities Cross Section Analysis Include Entity Data Option: ",
                         AnalysisOption(&CrossSectionAnalysisSettings::includeData)));
  out.push_back(SetupInt("APF Entities Cross Section Report Display Magnified Cross Section: ",
                         ReportOption(&CrossSectionReportSettings::magnify)));
  // 1 is the small box; any other value the large one.
  out.push_back(SetupInt("APF Entities Cross Section Report Magnified Region Size: ",
                         SetupIntBinding([] { return APF_GetCrossSectionReportSettings().large == 1 ? 0 : 1; },
                                         [](int size) {
                                           CrossSectionReportSettings settings = APF_GetCrossSectionReportSettings();
                                           // The stored flag and the number in the file run in
                                           // opposite directions. A small box has large at 0, is
                                           // written as 1 and is read back as 0; a large one is
                                           // written as 0 and read back as 1.
                                           settings.large = size == 1 ? 0 : 1;
                                           APF_SetCrossSectionReportSettings(settings);
                                         })));
  out.push_back(Pair("APF Entities Cross Section Report Window Position: ", false, APF_GetCrossSectionReportWindowPos,
                     APF_SetCrossSectionReportWindowPos));
  out.push_back(Pair("APF Entities Cross Section Report Window Size: ", true, APF_GetCrossSectionReportWindowSize,
                     APF_SetCrossSectionReportWindowSize));
  // The annotation font, member by member: five ints, eight bytes, the face.
  const std::string fontLabel = "APF Entities Cross Section Analysis Annotation (logFont) ";
  // Makes one int line per font member: "lfWeight" gives the label with "(logFont) lfWeight: " at
  // its end. The composed text is kept by Label. The lambda itself captures by reference, which is
  // fine as it is used only inside this function.
  auto fontLine = [&](const char* member, SetupBinding binding) {
    out.push_back(SetupInt(Label(fontLabel + member + ": "), std::move(binding)));
  };
  // The thirteen numeric members follow in the order in which they stand in the font record. In
  // the file they are ordinary number lines, one each.
  fontLine("lfHeight", AnnotationFontMember(&plat::LogFont::height));
  fontLine("lfWidth", AnnotationFontMember(&plat::LogFont::width));
  fontLine("lfEscapement", AnnotationFontMember(&plat::LogFont::escapement));
  fontLine("lfOrientation", AnnotationFontMember(&plat::LogFont::orientation));
  fontLine("lfWeight", AnnotationFontMember(&plat::LogFont::weight));
  fontLine("lfItalic", AnnotationFontMember(&plat::LogFont::italic));
  fontLine("lfUnderline", AnnotationFontMember(&plat::LogFont::underline));
  fontLine("lfStrikeOut", AnnotationFontMember(&plat::LogFont::strikeOut));
  fontLine("lfCharSet", AnnotationFontMember(&plat::LogFont::charSet));
  fontLine("lfOutPrecision", AnnotationFontMember(&plat::LogFont::outPrecision));
  fontLine("lfClipPrecision", AnnotationFontMember(&plat::LogFont::clipPrecision));
  fontLine("lfQuality", AnnotationFontMember(&plat::LogFont::quality));
  fontLine("lfPitchAndFamily", AnnotationFontMember(&plat::LogFont::pitchAndFamily));
  // The face name is cut to its 31 bytes on a character boundary by the line.
  out.push_back(SetupText("APF Entities Cross Section Analysis Annotation (logFont) lfFaceName:",
                          sizeof(plat::LogFont::faceName),
                          {[](int) {
                             // The font is copied first, because the getter returns the settings
                             // by value and a pointer into that temporary would not last beyond
                             // the statement.
                             const plat::LogFont font = APF_GetCrossSectionAnalysisSettings().font;
                             SetupValue value;
                             // The length is bounded by the array, so a face name that fills it
                             // without a closing zero is still read correctly.
                             value.text.assign(font.faceName, strnlen(font.faceName, sizeof font.faceName));
                             return value;
                           },
                           [](const SetupValue& value, int) {
                             CrossSectionAnalysisSettings settings = APF_GetCrossSectionAnalysisSettings();
                             // Limited once more to one byte less than the array, which keeps the
                             // copy and the closing zero within it even if the text arrives longer
                             // than the line allows. For "Arial" n is 5.
                             const size_t n = std::min(value.text.size(), sizeof settings.font.faceName - 1);
                             std::copy_n(value.text.data(), n, settings.font.faceName);
                             // Bytes of a longer former name may remain after this zero. They do
                             // no harm, as the getter stops at the first zero.
                             settings.font.faceName[n] = '\0';
                             APF_SetCrossSectionAnalysisSettings(settings);
                           }}));
  out.push_back(SetupInt("APF Entities Cross Section Analysis Analyze Only Found Edges: ",
                         AnalysisOption(&CrossSectionAnalysisSettings::foundEdgesOnly)));
  return out;
}

// ---- line references to the end of the file -----------------------------------

std::string_view ThreadLabel(std::string_view text) {
  // Puts two blanks after the colon, as this group of lines has them in the file. The text is
  // copied into the stored label, so callers may pass temporary strings.
  return Label("Measurement Mode - Threads - " + std::string(text) + ":  ");
}

SetupLines BuildLineReferencesToEnd() {
  using M = MeasurementSettings;
  SetupLines out;
  out.push_back(SetupGate(15.645));
  out.push_back(
      MeasurementInt("Measurement Mode - Line - Apply Iterative Refinement: ", &M::lineApplyIterativeRefinement));
  out.push_back(SetupGate(15.675));
  // Comes after the old single line numbers of the previous run, so in files that have both, these
  // lists decide. The lists of a marker's lines have room for two entries, and a larger count is
  // cut to that.
  MeasurementList(out, "Measurement Mode - Marker 1 - Number of Lines: ", "Measurement Mode - Marker 1 - Lines: ",
                  &M::marker1NumberOfLines, &M::marker1Lines);
  MeasurementList(out, "Measurement Mode - Marker 2 - Number of Lines: ", "Measurement Mode - Marker 2 - Lines: ",
                  &M::marker2NumberOfLines, &M::marker2Lines);
  out.push_back(SetupGate(15.735));
  out.push_back(MeasurementInt("General Measurement Mode - Define Using Lines: ", &M::generalDefineUsingLines));
  MeasurementList(out, "General Measurement Mode - Number of Lines: ", "General Measurement Mode - Lines: ",
                  &M::generalNumberOfLines, &M::generalLines);
  out.push_back(MeasurementInt("Misc Measurement Mode - Define Using Lines: ", &M::miscDefineUsingLines));
  MeasurementList(out, "Misc Measurement Mode - Number of Lines: ", "Misc Measurement Mode - Lines: ",
                  &M::miscNumberOfLines, &M::miscLines);
  out.push_back(SetupGate(15.775));
  // The image library learns of the rotation for the configured device; what
  // it answers is of no use here.
  out.push_back(SetupInt("Image Capture Settings - Rotate camera flag: ",
                         SetupIntBinding([] { return Acquisition_CaptureSettings().rotatedCamera; },
                                         [](int value) {
                                           Acquisition_CaptureSettings().rotatedCamera = value;
                                           NXR_AcquisitionSetRotatedCameraFlag(
                                               static_cast<FrameGrabberType>(Acquisition_GetConfiguredDeviceType()),
                                               value);
                                         })));
  out.push_back(SetupGate(15.815));
  // Heads the names that follow. These have no labels, so only their position after this line says
  // which coordinate system a name belongs to.
  out.push_back(SetupLabelOnly("Motion Control - Coordinate System Names: "));
  // Each name trimmed, then cut to the 29 bytes a name holds on a
  // character boundary; a blank the cut leaves at the end goes too, so the
  // name reads back from the written file as it was stored.
  SetupAppendRepeat(out, [](double) { return kCoordinateSystemCount; },
                    {SetupBareText(0,
                                   {[](int system) {
                                      SetupValue v;
                                      v.text = MotionControl_GetCoordinateSystemName(system);
                                      return v;
                                    },
                                    [](const SetupValue& v, int system) {
                                      // Trimmed before the cut so that leading blanks do not use
                                      // up the name's bytes, and again after it. With 28 letters,
                                      // a blank and more letters, the cut to 29 bytes ends in the
                                      // blank, and the second trim leaves the 28 letters.
                                      const std::string name = WithoutWhiteSpace(v.text);
                                      MotionControl_SetCoordinateSystemName(
                                          system,
                                          WithoutWhiteSpace(SetupFile_CutUtf8(name, kCoordinateSystemNameLimit)));
                                    }},
                                   SetupRule::kTextKeepBlanks)});
  out.push_back(SetupGate(15.875));
  out.push_back(SetupEmpty());
  out.push_back(MeasurementInt("Measurement Mode - RS232 Device No: ", &M::rs232DeviceNumber));
  out.push_back(SetupGate(15.895));
  out.push_back(MeasurementInt("Measurement Mode - Use Projected Point Method for Parallelism/Perpendicularity",
                               &M::useProjectedPointMethod));
  out.push_back(MeasurementReal("Measurement Mode - Projected Point Distance", 6, &M::projectedPointDistance));
  out.push_back(SetupGate(16.075));
  out.push_back(MeasurementReal(ThreadLabel("Minimum Edge Magnitude"), 20, &M::threadsMinimumEdgeMagnitude));
  static constexpr const char* kResults[6] = {"Average Minor Diameter", "Average Major Diameter",
                                              "Average Pitch Diameter", "Min Pitch Diameter",
                                              "Max Pitch Diameter",     "Average Pitch"};
  // Seven lines for each of the six results, 42 in all. r chooses both the name in the label and
  // the entry in the settings' array, so the order of kResults must agree with that array.
  for (int r = 0; r < 6; ++r) {
    const std::string name = kResults[r];
    // Builds the accessor for one field of result r. It returns a reference into the settings, so
    // the binding can read and assign through it, and it accepts int and real fields alike. r and
    // field are copied into it, because it is called long after this loop.
    auto result = [r](auto ThreadResultOutput::*field) {
      return [r, field](M& s) -> auto& { return s.threadResults[r].*field; };
    };
    using T = ThreadResultOutput;
    out.push_back(MeasurementInt(ThreadLabel("Report " + name), result(&T::report)));
    out.push_back(MeasurementInt(ThreadLabel("Apply Tolerances for " + name), result(&T::applyTolerances)));
    out.push_back(MeasurementReal(ThreadLabel(name + " Min Tolerance"), 20, result(&T::toleranceMinimum)));
    out.push_back(MeasurementReal(ThreadLabel(name + " Max Tolerance"), 20, result(&T::toleranceMaximum)));
    out.push_back(MeasurementReal(ThreadLabel(name + " Nominal"), 20, result(&T::nominal)));
    out.push_back(MeasurementInt(ThreadLabel("Send " + name + " To Data Group"), result(&T::sendToDataGroup)));
    out.push_back(MeasurementInt(ThreadLabel(name + " Data Group Num"), result(&T::dataGroupNumber)));
  }
  static constexpr const char* kPoints[6] = {"Top Max Crest", "Bottom Max Crest", "Top Min Root", "Bottom Min Root",
                                             "Center Avg Major Diameter Pos", "Center Avg Pitch Diameter Pos"};
  // Two lines for each of the six points, a switch and a datum number. As with the results, p ties
  // the name in kPoints to the entry of the same index in the settings.
  for (int p = 0; p < 6; ++p) {
    const std::string name = kPoints[p];
    out.push_back(MeasurementInt(ThreadLabel("Save " + name + " as Datum"),
                                 [p](M& s) -> std::int32_t& { return s.threadDatums[p].saveAsDatum; }));
    out.push_back(MeasurementInt(ThreadLabel("Save " + name + " as Datum Num"),
                                 [p](M& s) -> std::int32_t& { return s.threadDatums[p].datumNumber; }));
  }
  out.push_back(SetupGate(16.355));
  out.push_back(MeasurementInt("Measurement Mode - Threads - Orientation: ", &M::threadsOrientation));
  out.push_back(SetupGate(16.565));
  // Written as its opposite: 1 for asynchronous output.
  out.push_back(SetupInt("Customize Data Transfer - Excel - Asynchronous Output: ",
                         SetupIntBinding([] { return ExcelDDE_GetTransferOptions().synchronous ? 0 : 1; },
                                         [](int asynchronous) {
                                           ExcelTransferOptions options = ExcelDDE_GetTransferOptions();
                                           // Only 0 selects synchronous output; any other number
                                           // counts as asynchronous. A stored 1 is written as 0
                                           // and comes back as 1, so the option survives saving
                                           // and loading.
                                           options.synchronous = asynchronous == 0 ? 1 : 0;
                                           ExcelDDE_SetTransferOptions(options);
                                         })));
  out.push_back(SetupInt("Customize Data Transfer - Excel - Synchronous Output Timeout: ",
                         ExcelOption(&ExcelTransferOptions::timeoutMs)));
  out.push_back(SetupGate(16.795));
  out.push_back(
      SetupReal("DXF Overlay Toolbox - Settings - Advanced - Decimation: ", 5, BandOption(&CadBandSettings::decimation)));
  out.push_back(SetupGate(16.825));
  out.push_back(SetupInt("DXF Overlay Toolbox - Settings - Advanced - Same Entity Type Flag: ",
                         BandOption(&CadBandSettings::sameEntityType)));
  out.push_back(SetupGate(16.855));
  out.push_back(SetupInt("General Preferences - Drawing Accelerations Flag: ",
                         SetupPreferenceBinding(&DrawingDefaults::drawingAccelerations)));
  out.push_back(SetupGate(16.865));
  out.push_back(SetupInt("Live Image Overlay - Fast Draw CAD Entities Flag: ",
                         SetupIntBinding([] { return DXFOverlay_GetOverlaySettings().fastDraw; },
                                         [](int on) {
                                           // Fast drawing is one field of the overlay settings,
                                           // which are exchanged whole. Starting from a fresh copy
                                           // keeps the remaining fields.
                                           CadOverlaySettings settings = DXFOverlay_GetOverlaySettings();
                                           settings.fastDraw = on;
                                           DXFOverlay_SetOverlaySettings(settings);
                                         })));
  out.push_back(SetupGate(16.875));
  out.push_back(SetupInt("DXF Overlay Toolbox - Settings - Advanced - 1-2-1 Entity Type Correspondence Flag: ",
                         BandOption(&CadBandSettings::oneToOneCorrespondence)));
  out.push_back(SetupGate(16.905));
  // The file's last line: nothing is written or read after it.
  out.push_back(SetupInt("Image capture settings - timeout for single image capture: ",
                         SetupIntBinding([] { return Acquisition_CaptureSettings().pixciGrabTimeoutMs.load(); },
                                         [](int value) { Acquisition_CaptureSettings().pixciGrabTimeoutMs = value; })));
  return out;
}

// Each run is built once; every table made from it shares its entries.
template <SetupLines (*Build)()>
const SetupLines& Built() {
  // Build is a template argument, so each run has a static list of its own, made on the first call
  // and kept until the program ends. Composed labels are therefore added to the store once and not
  // again for every table. C++ guarantees that only one thread builds a given static.
  static const SetupLines lines = Build();
  return lines;
}

}  // namespace

// Returned by value, so a caller may move or extend its list without changing the one kept here.
// What the entries hold through shared pointers, such as the noted value of a switch line, stays
// common to all the copies.
SetupLines SetupLines_PassFailOutputToRetraction() { return Built<BuildPassFailOutputToRetraction>(); }
SetupLines SetupLines_NavigatorToDisplayOptions() { return Built<BuildNavigatorToDisplayOptions>(); }
// A list with a single entry, the block that contains the whole monitoring section. The other runs
// return their lines one by one.
SetupLines SetupLines_IoMonitoring() { return Built<BuildIoMonitoring>(); }
SetupLines SetupLines_ReferencesToProLink() { return Built<BuildReferencesToProLink>(); }
SetupLines SetupLines_CadPassFailToReport() { return Built<BuildCadPassFailToReport>(); }
SetupLines SetupLines_LineReferencesToEnd() { return Built<BuildLineReferencesToEnd>(); }

}  // namespace app
