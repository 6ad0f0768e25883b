// The whole line table: the segments joined in file order.
#include <iterator>

#include "setupfiles/line_table.h"

namespace app {

// The lambda runs once, on the first call, and C++ makes that initialisation thread-safe; later
// calls return a reference to the same table.
const SetupLines& SetupFile_Table() {
  static const SetupLines table = [] {
    SetupLines all;
    // The order of this list is the order of the table, so moving a segment here moves its lines.
    for (SetupLines (*segment)() :
         {SetupLines_DisplayUnitsOptics, SetupLines_DataGroups, SetupLines_MotionCaptureIllumination,
          SetupLines_AutoFocusOverlaySmart, SetupLines_QuickSaveToAnnotation, SetupLines_LiveVideoToPassFailText,
          SetupLines_VariablesToMarkers, SetupLines_SnapToFolders, SetupLines_FiltersToMovementConditions,
          SetupLines_PassFailOutputToRetraction, SetupLines_NavigatorToDisplayOptions, SetupLines_IoMonitoring,
          SetupLines_ReferencesToProLink, SetupLines_CadPassFailToReport, SetupLines_LineReferencesToEnd}) {
      SetupLines lines = segment();
      // `lines` is a local about to go, so its entries are moved out, not copied.
      all.insert(all.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    }
    return all;
  }();
  return table;
}

}  // namespace app
