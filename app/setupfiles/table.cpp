// The whole line table: the segments joined in file order.
#include "setupfiles/line_table.h"

namespace app {

// While the segments land one by one, a missing one leaves a hole that the
// program still links over; the table then lacks its lines.
[[gnu::weak]] SetupLines SetupLines_DisplayUnitsOptics();
[[gnu::weak]] SetupLines SetupLines_DataGroups();
[[gnu::weak]] SetupLines SetupLines_MotionCaptureIllumination();
[[gnu::weak]] SetupLines SetupLines_AutoFocusOverlaySmart();
[[gnu::weak]] SetupLines SetupLines_QuickSaveToAnnotation();
[[gnu::weak]] SetupLines SetupLines_LiveVideoToPassFailText();
[[gnu::weak]] SetupLines SetupLines_VariablesToMarkers();
[[gnu::weak]] SetupLines SetupLines_SnapToFolders();
[[gnu::weak]] SetupLines SetupLines_FiltersToMovementConditions();
[[gnu::weak]] SetupLines SetupLines_PassFailOutputToRetraction();
[[gnu::weak]] SetupLines SetupLines_NavigatorToDisplayOptions();
[[gnu::weak]] SetupLines SetupLines_IoMonitoring();
[[gnu::weak]] SetupLines SetupLines_ReferencesToProLink();
[[gnu::weak]] SetupLines SetupLines_CadPassFailToReport();
[[gnu::weak]] SetupLines SetupLines_LineReferencesToEnd();

const SetupLines& SetupFile_Table() {
  static const SetupLines table = [] {
    SetupLines all;
    for (SetupLines (*segment)() :
         {SetupLines_DisplayUnitsOptics, SetupLines_DataGroups, SetupLines_MotionCaptureIllumination,
          SetupLines_AutoFocusOverlaySmart, SetupLines_QuickSaveToAnnotation, SetupLines_LiveVideoToPassFailText,
          SetupLines_VariablesToMarkers, SetupLines_SnapToFolders, SetupLines_FiltersToMovementConditions,
          SetupLines_PassFailOutputToRetraction, SetupLines_NavigatorToDisplayOptions, SetupLines_IoMonitoring,
          SetupLines_ReferencesToProLink, SetupLines_CadPassFailToReport, SetupLines_LineReferencesToEnd}) {
      if (!segment) continue;
      SetupLines lines = segment();
      all.insert(all.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    }
    return all;
  }();
  return table;
}

}  // namespace app
