// The Set Numerical & String Variables step: what each field of its step
// record means. The record's names come from its file layout; the executor
// and the settings dialog read and write the fields through these names.
#pragma once

#include "runtime/step_settings.h"

namespace app {

enum SetVariablesOperation { kVarOpSetValue = 0, kVarOpCombine, kVarOpAppend, kVarOpClear, kVarOpSave, kVarOpLoad };
enum SetVariablesSource { kVarFromDirectly = 0, kVarFromDataGroup, kVarFromDateTime, kVarFromIncrement };
enum SetVariablesAppend { kVarAppendsText = 0, kVarAppendsString, kVarAppendsDateTime, kVarAppendsNumerical };

// S is StepVariablesSettings, const or not.
template <class S>
struct SetVariablesFields {
  S& s;
  auto& type() const { return s.variableKindSelector; }  // 0 numerical, 1 string
  auto& operation() const { return s.variableSetting1; }
  auto& variable() const { return s.variableVariableNumber; }
  auto& source() const { return s.dataGroupOutput; }
  auto& group() const { return s.dataGroupNumber; }
  auto& valueText() const { return s.valueText; }
  auto& dateTimeFormat() const { return s.variableSetting2; }
  auto& combineInclude() const { return s.includeDelimiter1; }
  auto& combineDelimiter() const { return s.delimiter1; }
  auto& firstVariable() const { return s.variableSetting3; }
  auto& secondVariable() const { return s.variableSetting4; }
  auto& appendWhat() const { return s.variableSetting5; }
  auto& appendText() const { return s.variableText2; }
  auto& appendStringVariable() const { return s.variableSetting6; }
  auto& appendNumericalVariable() const { return s.variableSetting8; }
  auto& appendDateTimeFormat() const { return s.variableSetting7; }
  auto& appendInclude() const { return s.includeDelimiter2; }
  auto& appendDelimiter() const { return s.delimiter2; }
  auto& savePath() const { return s.variableText3; }
  auto& loadPath() const { return s.variableText4; }
};
template <class S>
SetVariablesFields(S&) -> SetVariablesFields<S>;

// The configuration error of settings that cannot go together (a numerical
// variable combined, appended to or set from the date; a string variable
// incremented), or null.
const char* SetVariables_ConfigurationError(int type, int operation, int source);

}  // namespace app
