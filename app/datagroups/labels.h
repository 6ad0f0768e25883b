// Result labels: the label a program step or a measurement-toolbox button
// gives the values it sends to a data group. Labels are composed bounded:
// a step label at most 255 bytes, a toolbox label at most 79 characters.
#pragma once

#include <array>
#include <string>

namespace app {

struct StepLabelSettings {
  int customize = 0;
  int includeStepNumber = 0;
  int customizeText = 0;
  std::string text;  // at most 79 bytes
  int appendIteration = 0;
  int appendPoint = 0;
  int appendStringVariable = 0;
  int stringVariableNumber = 1;
  int appendNumericalVariable = 0;
  int numericalVariableNumber = 1;
};

struct ToolboxLabelSettings {
  int customize = 0;
  int userLabelOn = 0;
  std::u16string userLabel;  // at most 79 characters
  int stringVariableOn = 0;
  int stringVariableNumber = 1;
  int numericalVariableOn = 0;
  int numericalVariableNumber = 1;
  int buttonLabelOn = 0;
  std::array<int, 4> order{};  // part kinds 1-4 in the order switched on; 0 ends
};

// The label from explicit facts: `iteration` is the 1-based program
// iteration, `pointNumber` 0 when the step has no series of points.
std::string DataPack_ComposeStepLabelFrom(const StepLabelSettings& settings, const std::string& stepName,
                                          int stepNumber, int iteration, int pointNumber);
// The running step's label (empty when no program is loaded).
std::string DataPack_ComposeStepLabel();
std::u16string DataPack_ComposeToolboxLabelFrom(const ToolboxLabelSettings& settings, const std::u16string& buttonLabel);
// The toolbox label dialog's preview: the parts that have no value yet shown
// by name in brackets ("[STRING VAR#3]").
std::u16string DataPack_ComposeToolboxLabelPreview(const ToolboxLabelSettings& settings, const std::u16string& buttonLabel);

// Switching a toolbox label part off: its kind leaves the order and the
// later parts move up.
void DataPack_RemoveToolboxLabelPart(ToolboxLabelSettings& settings, int kind);

}  // namespace app

#include "platform/window.h"

namespace app {

// The "Configure Label for Data Group" dialog on a working copy of
// `settings` for step `stepNumber` named `stepName`; OK stores it (the text
// becomes the step's name while the custom text is off) and gives 1,
// Cancel leaves `settings` and gives 0.
int DataPack_ShowConfigureLabelDialog(plat::Window* owner, StepLabelSettings& settings, const std::string& stepName,
                                      int stepNumber);
// The Measurement Toolbox's label dialog on a working copy of `settings`,
// previewed with the caption `buttonLabel`; OK stores it and gives 1,
// Cancel leaves `settings` and gives 0.
int DataPack_ShowToolboxLabelDialog(plat::Window* owner, ToolboxLabelSettings& settings,
                                    const std::u16string& buttonLabel);

}  // namespace app
