// Data groups follow a switch of units: the values they hold, with the
// limits and nominals kept beside them, are restated in the new unit, and
// their decimals follow the new scale, so that a group never shows a value
// under the name of a unit it is not in.
#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "datagroups/register.h"
#include "settings/units.h"

namespace app {
namespace {

// The factor for a value of the given unit type: lengths by the linear
// ratio, angles by the angle ratio, areas by the linear ratio squared;
// counts and other plain numbers stay as they are.
float FactorOf(int unitType, float linearRatio, float angleRatio) {
  switch (unitType) {
    case 0: return linearRatio;
    case 1: return angleRatio;
    case 2: return linearRatio * linearRatio;
    default: return 1.0f;
  }
}

void Rescale(float linearRatio, float angleRatio) { DataPack_RescaleValues(linearRatio, angleRatio, 0); }

// The map views follow too: their axes are in the linear unit.
void Refresh(plat::Window* owner, float, float) {
  DataPack_UpdateDecimalPlacesForAll(owner, 1);
  DataPack_RefreshMapViews();
}

const UnitsListener kUnitsListener{Rescale, Refresh};

}  // namespace

void DataPack_RegisterUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

int DataPack_RescaleValues(float linearRatio, float angleRatio, int refresh) {
  std::lock_guard guard(DataPack_TableLock());
  DataGroupTable* table = DataPack_GetTable();
  if (!table) return kDpNoTable;
  for (int index = 0; index < table->count(); ++index) {
    DataGroup& g = *table->groups[static_cast<size_t>(index)];
    if (!g.hasValues || g.count == 0) continue;
    // The process-capability limits belong to the whole group: they follow
    // its values when every value is of one unit type.
    int commonType = g.unitTypes[static_cast<size_t>(g.SlotOf(0))];
    for (int i = 0; i < g.count; ++i) {
      const size_t slot = static_cast<size_t>(g.SlotOf(i));
      const float factor = FactorOf(g.unitTypes[slot], linearRatio, angleRatio);
      if (g.unitTypes[slot] != commonType) commonType = -1;
      g.values[slot] *= factor;
      if (g.hasLimits) {
        g.lowerLimits[slot] *= factor;
        g.upperLimits[slot] *= factor;
      }
      g.nominals[slot] *= factor;
    }
    if (commonType >= 0) {
      const float factor = FactorOf(commonType, linearRatio, angleRatio);
      g.userUpperLimit *= factor;
      g.userLowerLimit *= factor;
    }
    DataPack_UpdateStatistics(table, index);
    if (refresh == 1) DataPack_RefreshTableWindow(table, index);
  }
  return kDpOk;
}

}  // namespace app
