// The button column at the right edge of the main window: the fixed
// buttons, the optional ones chosen in the user-interface customisation and
// the I/O monitoring switch. The buttons are child push buttons whose
// control ids are their commands. GUI thread only.
#pragma once

#include "platform/window.h"

namespace app {

void App_ComputeButtonMetrics();
void App_CreateButtonColumn(plat::Window* mainWindow);
void App_CreateOptionalButtons();
void App_DestroyOptionalButtons();
void App_DestroyButtonColumn();
void App_DestroyAllButtons();
void App_RebuildButtonColumn(plat::Window* mainWindow);

void App_DisableIlluminationButton();
void App_DisableMotionControlButton();
void App_EnableStatusBoxButton(int enable);
void App_EnableOpenAllDataGroupsButton(int enable);
void App_EnableIoMonitoringButton(int enable);
void App_UpdateIoMonitoringButtonText();

// The x where the column begins: the width left for the image.
int App_GetButtonColumnLeft();
int App_GetButtonHeight();
// The button of a command, null when it does not exist.
plat::Window* App_GetButton(unsigned command);

// What the column asks of subsystems above it; each registers when the
// program loads. Unregistered: no data group, monitoring off, no presetter.
void App_SetDataGroupCountQuery(int (*count)());
void App_SetIoMonitoringQuery(int (*isOn)());
struct PresetterButtons {
  void (*create)(plat::Window* mainWindow, int left, float row, int width, int height, float offset);
  void (*destroy)();
};
void App_SetPresetterButtons(const PresetterButtons* buttons);

}  // namespace app
