// Dialog templates and control ids of the shared services' dialogs.
#pragma once

namespace app {

// The program icon's resource, "PellixIcon.png" in the program folder.
inline constexpr const char* kProgramIcon = "PellixIcon";

inline constexpr const char* kAboutDialog = "AboutDialogBox";
inline constexpr int kAboutProductText = 3294;
inline constexpr int kAboutVersionText = 3296;
inline constexpr int kAboutDateText = 3297;
inline constexpr int kAboutLibraryVersionText = 3300;
inline constexpr int kAboutLibraryDateText = 3301;
inline constexpr int kAboutContactButton = 3293;

inline constexpr const char* kContactInfoDialog = "ContactInfoDialogBox";

}  // namespace app
