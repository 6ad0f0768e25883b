// Dialog and menu templates of the inputs, outputs and remote communication,
// file by file.
#include "io/templates.h"

namespace app {

void Io_RegisterTemplates() {
  Io_RegisterComPortMeasurementTemplates();
  Io_RegisterComPortOutputTemplates();
  Io_RegisterDialogTemplates();
  Io_RegisterIlluminationTemplates();
  Io_RegisterIlluminationWindowTemplates();
  Io_RegisterMonitoringSheetTemplates();
  Io_RegisterRemoteSettingsTemplates();
  Io_RegisterTimerToolTemplates();
}

}  // namespace app
