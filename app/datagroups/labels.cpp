// Composing result labels.
#include "datagroups/labels.h"

#include <algorithm>

#include "common/strings.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "datagroups/ids.h"
#include "datagroups/program_hooks.h"
#include "platform/numbers.h"
#include "variables/variables.h"

namespace app {
namespace {

// Builds the label texts for steps and toolbox buttons. A step label grows in a fixed order from
// name or custom text to the point suffix, and is cut to the limit after each addition. A toolbox
// label follows the order stored in its settings; the real label and the preview share one
// template and differ only in the function that supplies each part's text.
constexpr size_t kStepLabelBytes = 255;
// Counts UTF-16 units, while the step limit above counts bytes of UTF-8.
constexpr size_t kToolboxLabelChars = 79;

std::string Bounded(std::string s) {
  if (s.size() <= kStepLabelBytes) return s;
  // s[end] is the first byte to be dropped. If it continues a character, the cut moves back to
  // that character's first byte: a two-byte character at 254 and 255 gives a length of 254, not
  // half a character.
  size_t end = kStepLabelBytes;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
  return s;
}

}  // namespace

std::string DataPack_ComposeStepLabelFrom(const StepLabelSettings& s, const std::string& stepName, int stepNumber,
                                          int iteration, int pointNumber) {
  std::string label = Bounded(stepName);
  // Without customizing the label is the bare name; none of the other switches count, and it is
  // not trimmed.
  if (s.customize != 1) return label;
  if (s.customizeText == 1) label = s.text;
  // Step 3 named "Circle" in iteration 2 gives "3: Circle It.#2". As the cut takes the end, a
  // label already at the limit loses its later suffixes.
  if (s.includeStepNumber == 1) label = Bounded(std::to_string(stepNumber) + ": " + label);
  if (s.appendStringVariable == 1)
    label = Bounded(label + " " + Bounded(Utf16ToUtf8(StringVariables_Get(s.stringVariableNumber))));
  if (s.appendNumericalVariable == 1) label = Bounded(label + " " + NumericalVariables_Text(s.numericalVariableNumber));
  if (s.appendIteration == 1) label = Bounded(label + " It.#" + std::to_string(iteration));
  if (s.appendPoint == 1 && pointNumber > 0) label = Bounded(label + " Pt.#" + std::to_string(pointNumber));
  // With an empty custom text and only the iteration on, " It.#1" becomes "It.#1".
  String_Trim(label);
  return label;
}

std::string DataPack_ComposeStepLabel() {
  DataPackProgramHooks hooks = DataPack_GetProgramHooks();
  std::string name;
  int number = 0;
  StepLabelSettings settings;
  // A missing hook and a hook that reports no step both give an empty label.
  if (!hooks.currentStep || !hooks.currentStep(&name, &number, &settings)) return {};
  // The hook counts finished iterations, so the first run, with 0 finished, is iteration 1.
  int iteration = (hooks.completedIterations ? hooks.completedIterations() : 0) + 1;
  const DataPackStepHooks steps = DataPack_GetStepHooks();
  // 0 means no series of points and suppresses the "Pt.#" suffix.
  int point = steps.currentPointNumber ? steps.currentPointNumber() : 0;
  return DataPack_ComposeStepLabelFrom(settings, name, number, iteration, point);
}

namespace {

// UI text 181, or its English default before the table is filled.
std::u16string UserDefinedLabelText() {
  if (!UiText_Get(kTextUserDefinedLabel).empty()) return UiText_Get(kTextUserDefinedLabel);
  // The default text is looked up by menu node, so a temporary node carries just the entry's
  // number.
  MenuNode node;
  node.text = kTextUserDefinedLabel;
  return Utf8ToUtf16(UiText_DefaultMenuLabel(node));
}

// The parts in their order, joined by blanks; `part` gives a kind's text.
template <class Part>
std::u16string ComposeToolboxLabel(const ToolboxLabelSettings& s, const std::u16string& buttonLabel, Part part) {
  std::u16string label;
  if (s.customize != 1) {
    label = buttonLabel.substr(0, kToolboxLabelChars);
  } else {
    for (int kind : s.order) {
      // 0 ends the order. Other values outside 1 to 4 end it as well, which keeps the index into
      // the switches below within its four entries.
      if (kind < 1 || kind > 4) break;
      const int on[] = {s.userLabelOn, s.stringVariableOn, s.numericalVariableOn, s.buttonLabelOn};
      // A kind may stand in the order while its switch is off; it is then passed over.
      if (on[kind - 1] != 1) continue;
      // An empty first part leaves no leading blank before the next one.
      const std::u16string text = part(kind);
      label = label.empty() ? text : label + u" " + text;
      if (label.size() > kToolboxLabelChars) label.resize(kToolboxLabelChars);
    }
  }
  // Trimming follows the cut, so a label cut just behind a blank ends up shorter than 79.
  String_TrimW(label);
  return label;
}

}  // namespace

std::u16string DataPack_ComposeToolboxLabelFrom(const ToolboxLabelSettings& s, const std::u16string& buttonLabel) {
  // Takes the variables' values at the moment of the call. The default case is kind 4, since the
  // template lets no other kind through.
  return ComposeToolboxLabel(s, buttonLabel, [&](int kind) -> std::u16string {
    switch (kind) {
      case 1: return s.userLabel;
      case 2: return StringVariables_Get(s.stringVariableNumber);
      case 3: return Utf8ToUtf16(NumericalVariables_Text(s.numericalVariableNumber));
      default: return buttonLabel;
    }
  });
}

std::u16string DataPack_ComposeToolboxLabelPreview(const ToolboxLabelSettings& s, const std::u16string& buttonLabel) {
  // Placeholders stand for variables even if they hold a value, so the preview shows which
  // variable is used: number 3 gives "[STRING VAR#3]".
  return ComposeToolboxLabel(s, buttonLabel, [&](int kind) -> std::u16string {
    switch (kind) {
      case 1: return s.userLabel.empty() ? u"[" + UserDefinedLabelText() + u"]" : s.userLabel;
      case 2: return Utf8ToUtf16(plat::FormatC("[STRING VAR#%d]", s.stringVariableNumber));
      case 3: return Utf8ToUtf16(plat::FormatC("[NUM. VAR#%d]", s.numericalVariableNumber));
      default: return buttonLabel.empty() ? u"[BUTTON LABEL]" : buttonLabel;
    }
  });
}

void DataPack_RemoveToolboxLabelPart(ToolboxLabelSettings& s, int kind) {
  // std::remove keeps the order of the rest but leaves old values behind the new end, so these are
  // filled with 0: {1, 2, 3, 4} without 2 becomes {1, 3, 4, 0}. A kind that is not there changes
  // nothing.
  auto end = std::remove(s.order.begin(), s.order.end(), kind);
  std::fill(end, s.order.end(), 0);
}

}  // namespace app
