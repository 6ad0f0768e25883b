// Duplicating one step record onto another: the insert, delete and copy
// commands move whole records, and each record must keep owning its own
// pattern images and point series afterwards.
#pragma once

#include "runtime/step_record.h"

namespace app {

// `destination` becomes an independent duplicate of `source`: plain
// settings assigned, pattern images duplicated (or dropped where the source
// has none), the point series rebuilt with the source's rows. Copying a
// record onto itself does nothing.
void ProgTbx_CopyStepRecord(ProgTbxStepRecord& destination, const ProgTbxStepRecord& source);

}  // namespace app
