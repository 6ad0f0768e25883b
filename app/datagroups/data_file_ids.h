// Ids of the data file type dialog and the overwrite question, apart from
// the other data output ids so that end-to-end scripts can name them beside
// the step dialogs' own.
#pragma once

namespace app {

inline constexpr const char* kSelectDataFileTypeDialog = "SelectDataFileTypeDialogBox";

// Data file type and overwrite question.
inline constexpr int kTypeProLinkFactors = 308;
inline constexpr int kTypeProLinkBrowse = 309;
inline constexpr int kTypeGenericText = 310;
inline constexpr int kTypeProLink = 311;
inline constexpr int kTypeProLinkLabel = 312;
inline constexpr int kTypeProLinkName = 313;
inline constexpr int kOverwriteText = 320;
inline constexpr int kOverwrite = 321;
inline constexpr int kAppend = 322;

}  // namespace app
