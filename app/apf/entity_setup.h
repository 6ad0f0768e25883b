// The entity setup dialog "Setup the Entities and Tolerances": the list of
// the entities the entity-based checks test (the selected records, in the
// order they were added), the current entity's tolerances, test and display
// options, the defaults new entities take, and the undo copy that Cancel
// puts back. The add and select modes on the image (entity_modes.h) start
// from its buttons and call back into it through the operations below.
//
// Threads: the dialog and its state belong to the GUI thread; the overlay
// drawing of other threads reads only the active and ended flags, which are
// atomics.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

struct EntityPassFailData;

// Runs "Setup the Entities and Tolerances", or "Setup the Entity
// Parameters" while the tolerances came from the tolerance drawings: 1
// after OK, 0 after Cancel (declared in apf.h for the settings dialog).
int APF_ShowEntitySetupDialog(plat::Window* owner);

// ---- the setup's state -------------------------------------------------------
// 1 from the end of the opening until the window is destroyed.
int APF_IsEntitySetupActive();
// 1 from OK or a confirmed Cancel until the next opening.
int APF_HasEntitySetupEnded();
// The current entity: its list position (0-based), kept between openings.
int APF_GetSetupCurrentEntity();
void APF_SetSetupCurrentEntity(int position);
// Back to 0 when a drawing's entity data is loaded or made.
void APF_ResetSetupCurrentEntity();
// While the setup is active and the list is not empty: 1 with the current
// entity's type code and number (-1 and 0 when its position resolves to
// nothing); else 0 with -1 and 0.
int APF_GetSelectedSetupEntity(int* typeCode, int* number);
// Marks (1) or clears (0) the changes Cancel would lose.
void APF_SetEntitySetupUnsaved(int flag);
int APF_IsEntitySetupUnsaved();
// The "Multi-Select" check box (kept between openings) and whether adding
// in that mode runs ("Add an Entity" then reads "Stop Adding Entities").
int APF_IsEntityMultiSelectOn();
void APF_SetEntityMultiSelectOn(int on);
int APF_IsEntityMultiSelectArmed();
void APF_SetEntityMultiSelectArmed(int flag);

// ---- the entity list ---------------------------------------------------------
// The selected flag of a record; 0 for codes that are no entities.
int APF_IsEntitySelected(int typeCode, int number);
// 1 with the record's list position when it is selected; 0 with position 0
// when it is not or the type code is -1; 0 with the position unchanged for
// any other code.
int APF_GetEntityPosition(int* position, int typeCode, int number);
// The record at a list position, walking the nine lists in file order: 1
// with its type code and number, else 0 with -1 and 0.
int APF_FindEntityByPosition(int position, int* typeCode, int* number);

// The settings of one record in record order, as the add mode enters a
// picked entity (and clears an abandoned one) and a drawing made from a
// point list selects its entity.
struct EntityRecordFields {
  std::int32_t selected = 0;
  std::int32_t selectionOrder = -1;
  std::int32_t toleranceMode = 0;
  float positiveTolerance = 0, negativeTolerance = 0;
  float beginPositiveTolerance = 0, beginNegativeTolerance = 0;
  float endPositiveTolerance = 0, endNegativeTolerance = 0;
  float markerX = 0, markerY = 0;
  float markerAngle = 0;
  std::int32_t reversed = 0;
  float decimation = 3.0f;
  float outOfSpecPercent = 0;
  std::int32_t test = 0;
  std::int32_t profileNumber = 1;
  std::int32_t crestOrRoot = 0;
  std::int32_t hideNominal = 0;
  std::int32_t showMaxDeviation = 0;
};
// Writes them into the record; codes that are no entities do nothing.
void APF_SetEntityRecordFields(int typeCode, int number, const EntityRecordFields& fields);

// ---- what the add and select modes call on the dialog ---------------------------
// Reads the current entity's controls into the record at `position`
// (nothing for an empty list or a position that resolves to nothing).
void APF_StoreSetupEntity(plat::Window* dialog, int position);
// Fills the "Entity Information" groups from the entity at `position` ("- -
// -" for an empty list); `updateEnables` 1 also enables the uniform or the
// linear tolerance fields by its mode (the add mode passes 0 so what it
// disabled stays disabled).
void APF_ShowSetupEntity(plat::Window* dialog, int position, int updateEnables);
void APF_ShowSelectedEntityCount(plat::Window* dialog);
// The "Default values:" groups into the entity data's defaults: the six
// tolerances; the decimation (at least 1, written back); the out-of-tolerance
// percentage (0 to 100, written back); the test, profile number and crest
// or root.
void APF_ReadDefaultTolerances(plat::Window* dialog);
void APF_ReadDefaultDecimation(plat::Window* dialog);
void APF_ReadDefaultOutOfSpec(plat::Window* dialog);
void APF_ReadDefaultTest(plat::Window* dialog);
// "Add an Entity": stores the current entity, starts the add mode and
// redraws unless live video runs.
void APF_StartAddingEntity(plat::Window* dialog);

// ---- the settings dialogs (entity_settings_dialogs.cpp) ------------------------
// "Setup the Entity Parameters", the reduced setup while the tolerances came
// from the tolerance drawings: 1 after OK (the ".EBA" file written), 0 after Cancel.
int APF_ShowReadInEntitySetupDialog(plat::Window* owner);
// "Setup Entities: General Settings" (snap radius, cross-section analysis)
// and "Setup Entities: Output Settings" (the edge-point file of the entity
// data): 1 after OK, 0 after Cancel.
int CADAutoPassFail_SetupEntitiesGeneralSettingsDialogBox(plat::Window* owner);
int CADAutoPassFail_SetupEntitiesOutputSettingsDialogBox(plat::Window* owner);
// Writes the test into every record of the nine lists: 0.
int APF_SetTestKindForAllEntities(int test);

// Dialog templates of the entity setup and of its settings dialogs.
void APF_RegisterEntitySetupTemplates();
void APF_RegisterEntitySettingsTemplates();

// ---- later issues (app/apf/apf.cpp) -----------------------------------------------
// Control sections along the selected entities, one at every n-th cross
// section (n the data's control-section decimation).
int APF_CreateControlSectionsOverAllEntities(plat::Window* owner, EntityPassFailData* data);

}  // namespace app
