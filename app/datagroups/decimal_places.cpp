// The display decimals of every data group follow the calibration: after a
// calibration (and a units switch) each group shows as many decimals as the
// current scale resolves.
#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datagroups/register.h"
#include "nxr/measurement.h"
#include "settings/units.h"

namespace app {

void DataPack_RegisterDecimalPlacesListener() {
  Calibration_AddCompletionListener([](plat::Window* owner) { DataPack_UpdateDecimalPlacesForAll(owner, 1); });
}

void DataPack_UpdateDecimalPlacesForAll(plat::Window* owner, int refresh) {
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  int status = 0;
  // The decimals come from a measurement on the image; a structure made
  // only for that is taken away again.
  const bool borrowed = NXR_MeasurementIsStructurePresent(image, &status) == 0;
  if (borrowed && NXR_MeasurementCreateStructure(image) != 0)
    App_MessageBox(owner, "An error occured when creating the measurement structure.", "ERROR!", 0);
  Units_ApplyScaleAndUnitsToImage(image);
  const int decimals = Units_GetAutoDecimals(owner, image, 0);
  if (decimals >= 0 && decimals <= 18) {
    std::lock_guard guard(DataPack_TableLock());
    DataGroupTable* table = DataPack_GetTable();
    const int count = table ? table->count() : 0;
    for (int i = 0; i < count; ++i) {
      if (refresh == 1) {
        DataPack_SetDecimalPlaces(table, i, decimals);  // refreshes the group's window too
      } else {
        table->groups[static_cast<size_t>(i)]->decimals = decimals;
        DataPack_UpdateStatistics(table, i);
      }
    }
  }
  if (borrowed && NXR_MeasurementDestroyStructure(image) != 0)
    App_MessageBox(owner, "An error occured when destroying the measurement structure.", "ERROR!", 0);
}

}  // namespace app
