// The Set Numerical & String Variables step as a run executes it: one
// variable set from a constant, a data group's newest value, the date and
// time or an increment; two string variables combined; something appended
// to a string variable; a whole type cleared, saved or loaded.
#include <cstdlib>
#include <mutex>
#include <string>

#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "common/session.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/set_variables.h"
#include "generalsteps/step_clock.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "toolwindows/ids.h"
#include "variables/variables.h"

namespace app {
namespace {

using View = SetVariablesFields<const StepVariablesSettings>;

bool IsVariable(int number) { return number >= 1 && number <= kVariableCount; }

void ReportConfiguration(bool numerical) {
  ProgTbx_ReportStepError(numerical ? "Invalid Numerical Variables setup configuration"
                                    : "Invalid String Variables setup configuration");
}

// The delimiter of a combine or append: none when not included, a blank for 0.
std::u16string Delimiter(int include, char16_t character) {
  if (include != 1) return {};
  return std::u16string(1, character == 0 ? u' ' : character);
}

// The newest value or text of data group `group` (1-based) into variable n.
void SetFromDataGroup(bool numerical, int n, int group) {
  if (DataPack_CheckInitialized() != kDpOk) {
    ProgTbx_ReportStepError("DataPack not initialized.");
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(DataPack_TableLock());
  DataGroupTable* table = DataPack_GetTable();
  if (!table || group < 1 || group > table->count()) {
    ProgTbx_ReportStepError("Invalid data group number.");
    return;
  }
  int kind = 0, count = 0;
  if (DataPack_GetKind(table, group - 1, &kind) != kDpOk) {
    ProgTbx_ReportStepError("Error getting the Data Group Type");
    return;
  }
  if (DataPack_GetValueCount(table, group - 1, &count) != kDpOk) {
    ProgTbx_ReportStepError("Error getting the number of values in the Data Group");
    return;
  }
  if (count < 1) {
    ProgTbx_ReportStepError("The Data Group is empty");
    return;
  }
  const char* unreadable = "Error getting the most recent numerical values in the Data Group";
  if (numerical && kind == kKindNumerical) {
    float value = 0;
    if (DataPack_GetLastValue(table, group - 1, &value) != kDpOk) return ProgTbx_ReportStepError(unreadable);
    Variables_SetNumericalVariable(n, value);
  } else if (!numerical && kind == kKindStrings) {
    std::string text;
    if (DataPack_GetLastString(table, group - 1, &text) != kDpOk) return ProgTbx_ReportStepError(unreadable);
    Variables_SetStringVariable(n, text);
  } else {
    ProgTbx_ReportStepError("Invalid data group type");
  }
}

// Set Value; the combinations that cannot be were refused before.
void SetValue(const View& v, int n) {
  const bool numerical = v.type() == 0;
  switch (v.source()) {
    case kVarFromDirectly:
      if (numerical) {
        // strtod takes what leads the text as a number; no number gives 0.
        const std::string text = Utf16ToUtf8(v.valueText());
        Variables_SetNumericalVariable(n, static_cast<float>(std::strtod(text.c_str(), nullptr)));
      } else {
        Variables_SetStringVariableW(n, v.valueText());
      }
      return;
    case kVarFromDataGroup: SetFromDataGroup(numerical, n, v.group()); return;
    case kVarFromDateTime:
      Variables_SetStringVariable(n, GeneralSteps_DateTimeText(GeneralSteps_Now(), v.dateTimeFormat()));
      return;
    case kVarFromIncrement: {
      float value = 0;
      int real = 0, decimals = 0;
      NumericalVariables_Get(n, &value, &real, &decimals);
      Variables_SetNumericalVariable(n, value + 1.0f);
      return;
    }
    default: return;
  }
}

void Combine(const View& v, int n) {
  if (!IsVariable(v.firstVariable()) || !IsVariable(v.secondVariable())) return ReportConfiguration(false);
  Variables_SetStringVariableW(n, StringVariables_Get(v.firstVariable()) +
                                      Delimiter(v.combineInclude(), v.combineDelimiter()) +
                                      StringVariables_Get(v.secondVariable()));
}

void Append(const View& v, int n) {
  std::u16string tail;
  switch (v.appendWhat()) {
    case kVarAppendsText: tail = v.appendText(); break;
    case kVarAppendsString:
      if (!IsVariable(v.appendStringVariable())) return ReportConfiguration(false);
      tail = StringVariables_Get(v.appendStringVariable());
      break;
    case kVarAppendsDateTime:
      tail = Utf8ToUtf16(GeneralSteps_DateTimeText(GeneralSteps_Now(), v.appendDateTimeFormat()));
      break;
    case kVarAppendsNumerical:
      if (!IsVariable(v.appendNumericalVariable())) return ReportConfiguration(false);
      tail = Utf8ToUtf16(NumericalVariables_Text(v.appendNumericalVariable()));
      break;
    default: return;
  }
  Variables_SetStringVariableW(n, StringVariables_Get(n) + Delimiter(v.appendInclude(), v.appendDelimiter()) + tail);
}

void ReportCannotOpen(const std::u16string& path) {
  ProgTbx_ReportStepError(("Cannot open file \"" + Utf16ToUtf8(path) + "\"").c_str());
}

// The table's refresh command, posted: the table rewrites its cells from
// the variables when the GUI thread gets to it.
void RefreshTable(bool numerical) {
  plat::Window* table = numerical ? Variables_GetNumericalWindow() : Variables_GetStringWindow();
  if (table) plat::PostMessage(table, plat::kWmCommand, numerical ? kVarNumRefresh : kVarStrRefresh, 0);
}

}  // namespace

const char* SetVariables_ConfigurationError(int type, int operation, int source) {
  if (type == 0 && (operation == kVarOpCombine || operation == kVarOpAppend ||
                    (operation == kVarOpSetValue && source == kVarFromDateTime)))
    return "Invalid Numerical Variables setup configuration";
  if (type != 0 && operation == kVarOpSetValue && source == kVarFromIncrement)
    return "Invalid String Variables setup configuration";
  return nullptr;
}

void ProgTbxStep_ExecuteSetVariables(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const View v{ProgTbx_Program().steps[static_cast<size_t>(index)].settings.variables};
  const bool numerical = v.type() == 0;
  const int n = v.variable();
  const int op = v.operation();
  if (const char* error = SetVariables_ConfigurationError(v.type(), op, v.source())) {
    ProgTbx_ReportStepError(error);
    return;
  }
  // A variable number that only a program file could bring is refused
  // before anything is written.
  if ((op == kVarOpSetValue || op == kVarOpCombine || op == kVarOpAppend) && !IsVariable(n))
    return ReportConfiguration(numerical);
  switch (op) {
    case kVarOpSetValue: SetValue(v, n); return;
    case kVarOpCombine: Combine(v, n); return;
    case kVarOpAppend: Append(v, n); return;
    case kVarOpClear:
      // Cleared here, before the next step can set a variable; an open
      // table is told to show it without the run waiting for the GUI.
      Variables_ClearAll(numerical ? 0 : 1);
      RefreshTable(numerical);
      return;
    case kVarOpSave: {
      const int ok = numerical ? Variables_WriteNumericalFile(App_MainWindow(), v.savePath())
                               : Variables_WriteStringFile(App_MainWindow(), v.savePath());
      if (!ok) ReportCannotOpen(v.savePath());
      return;
    }
    case kVarOpLoad: {
      const int ok = numerical ? Variables_ReadNumericalFile(App_MainWindow(), v.loadPath())
                               : Variables_ReadStringFile(App_MainWindow(), v.loadPath());
      if (!ok) ReportCannotOpen(v.loadPath());
      else RefreshTable(numerical);
      return;
    }
    default: return;
  }
}

}  // namespace app
