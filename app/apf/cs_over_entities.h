// "Create Control Sections Over All Entities": every cross section whose two
// bands were found (one in every decimation + 1 of them) becomes a control
// section at its nominal point, along its band, used for auto-align; they
// follow the existing sections and the ".APF" file is written.
// GUI thread only.
#pragma once

#include <cstdint>

#include "apf/entity_data.h"
#include "drawing/control_sections.h"
#include "platform/window.h"

namespace app {

// The command: 0 (nothing to add included), or 5 when a set cannot be made
// (copying the existing sections cannot fail here).
int APF_CreateControlSectionsOverAllEntities(plat::Window* owner, EntityPassFailData* data);

// Fills sections of `set` from the record's qualifying cross sections:
// the decimation counter and the added count run on across records. 1, or 0
// after "Error copying Entity cross-section data." and for a null record or
// set; a record that is not selected gives 1 at once.
int APF_AddControlSectionsFromEntity(plat::Window* owner, const EntityPassFailRecord* record, ControlSectionSet* set,
                                     int* nextIndex, int size, float decimation, std::int32_t* counter, int* added,
                                     int toAdd);

// How many sections the command would add with that decimation (below 1
// taken as 1).
int APF_CountControlSectionsOverEntities(const EntityPassFailData& data, float decimation);

}  // namespace app
