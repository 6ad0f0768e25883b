// Placeholder bodies: the parts of the tool presetter not built yet (the
// views).
#include "presetter/presetter.h"

namespace app {

void QNPS_RegisterEccentricityViewClass() {}  // placeholder: does nothing
void QNPS_RegisterUnfoldedViewClass() {}  // placeholder: does nothing
void QNPS_UnregisterEccentricityViewClass() {}  // placeholder: nothing was registered
void QNPS_UnregisterUnfoldedViewClass() {}  // placeholder: nothing was registered
void QNPS_ShowEccentricityView(plat::Window*) {}  // placeholder: the view does not open
void QNPS_ShowUnfoldedView(plat::Window*) {}  // placeholder: the view does not open
void QNPS_RefreshEccentricityView() {}  // placeholder: the view never opens
void QNPS_RefreshUnfoldedView() {}  // placeholder: the view never opens
void QNPS_CloseEccentricityView() {}  // placeholder: the view never opens
void QNPS_CloseUnfoldedView() {}  // placeholder: the view never opens
void QNPS_RepaintEccentricityView() {}  // placeholder: the view never opens
void QNPS_RepaintUnfoldedView() {}  // placeholder: the view never opens

}  // namespace app
