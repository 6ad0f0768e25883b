// The folder's registration at start-up (register.h).
#include "measstep/register.h"

#include "measstep/kinds.h"

namespace app {

// Fields and unit listeners are separate registrations: Cable, Calipers, Circle, Laser and Trace
// Width have fields alone, while the other pages also have a listener. A page gets registered here
// just by its call in this list, so a new one needs its line.
void MeasStep_Register() {
  ProgTbxMeas_RegisterMarkersPageFields();
  ProgTbxMeas_RegisterCablePageFields();
  ProgTbxMeas_RegisterCalipersPageFields();
  ProgTbxMeas_RegisterCirclePageFields();
  ProgTbxMeas_RegisterLaserPageFields();
  ProgTbxMeas_RegisterLinePageFields();
  ProgTbxMeas_RegisterLinePageUnitsListener();
  ProgTbxMeas_RegisterMarkersPageUnitsListener();
  ProgTbxMeas_RegisterMiscellaneousPageFields();
  ProgTbxMeas_RegisterMiscellaneousPageUnitsListener();
  ProgTbxMeas_RegisterThreadsPageFields();
  ProgTbxMeas_RegisterThreadsPageUnitsListener();
  ProgTbxMeas_RegisterTraceWidthPageFields();
  ProgTbxMeas_RegisterTruePositionPageFields();
  ProgTbxMeas_RegisterTruePositionPageUnitsListener();
  ProgTbxMeas_RegisterSheetUnitsListener();
  MeasStep_RegisterKinds();
}

}  // namespace app
