// Dialog and control ids of the ProLink dialogs, apart from the other data
// output ids so that a step's dialog tests can name them beside their own.
#pragma once

namespace app {

// ProLink: the transfer options, the factors and a producer's output.
inline constexpr const char* kProLinkCustomizeDialog = "CustomizeDataTransfer_ProLink_DialogBox";
inline constexpr const char* kProLinkFactorsDialog = "SetupProLinkFactorsDialogBox";
inline constexpr const char* kProLinkOutputDialog = "ConfigureProLinkOutputDialogBox";

// Each dialog finds its controls by number, so an id must be unique within it; this block fills
// 11032 to 11039 without gaps.
inline constexpr int kPlRealTime = 11032, kPlOnCommand = 11033;
inline constexpr int kPlActionLabel = 11034;
inline constexpr int kPlPrompt = 11035, kPlSendAutomatically = 11036, kPlDiscardAutomatically = 11037;
inline constexpr int kPlManualOutput = 11038, kPlClearAfterOutput = 11039;

// The text and numeric halves mirror each other, but not at one fixed distance. The numeric half
// has no counterpart to kPfTextString, so kPfNumericNumber is kPfTextNumber + 12 (16414 and 16402)
// while kPfNumericValue is kPfTextValue + 11 (16420 and 16409). Name each id instead of computing
// one from the other.
inline constexpr int kPfTextLabel = 16401, kPfTextNumber = 16402, kPfTextSpin = 16403;
inline constexpr int kPfTextNameLabel = 16404, kPfTextName = 16405;
inline constexpr int kPfTextString = 16406, kPfTextNumerical = 16407, kPfTextUser = 16408;
inline constexpr int kPfTextValue = 16409;
inline constexpr int kPfTextVariableLabel = 16410, kPfTextVariable = 16411, kPfTextVariableSpin = 16412;
inline constexpr int kPfNumericLabel = 16413, kPfNumericNumber = 16414, kPfNumericSpin = 16415;
inline constexpr int kPfNumericNameLabel = 16416, kPfNumericName = 16417;
inline constexpr int kPfNumericNumerical = 16418, kPfNumericUser = 16419;
inline constexpr int kPfNumericValue = 16420;
inline constexpr int kPfNumericVariableLabel = 16421, kPfNumericVariable = 16422, kPfNumericVariableSpin = 16423;
inline constexpr int kPfTextOn = 16424, kPfNumericOn = 16425;

// Numbering continues straight after kPfNumericOn (16425), so these ids never collide with the
// factors dialog's. The source, extra and note blocks repeat one pattern at uneven distances:
// kPoExtraOn is kPoSourceOn + 5, but kPoExtraVariable is only kPoSourceVariable + 3.
inline constexpr int kPoSend = 16426;
inline constexpr int kPoSourceOn = 16427, kPoSourceNumerical = 16428, kPoSourceString = 16429, kPoSourceUser = 16430;
inline constexpr int kPoSourceText = 16431;
inline constexpr int kPoExtraOn = 16432, kPoExtraNumerical = 16433, kPoExtraString = 16434, kPoExtraUser = 16435;
inline constexpr int kPoExtraText = 16436;
inline constexpr int kPoSourceVariableLabel = 16437, kPoSourceVariable = 16438, kPoSourceVariableSpin = 16439;
inline constexpr int kPoExtraVariableLabel = 16440, kPoExtraVariable = 16441, kPoExtraVariableSpin = 16442;
inline constexpr int kPoNoteOn = 16443, kPoNoteNumerical = 16444, kPoNoteString = 16445, kPoNoteUser = 16446;
inline constexpr int kPoNoteText = 16447;
inline constexpr int kPoNoteVariableLabel = 16448, kPoNoteVariable = 16449, kPoNoteVariableSpin = 16450;

}  // namespace app
